// The Date header of an HTTP reply, read as a UTC date and time.
#ifndef QUILLET_APP_CLI_HTTPDATE_H
#define QUILLET_APP_CLI_HTTPDATE_H

#include <string>

#include "datetime/CQZVDateTime.h"

namespace quillet::cli {

/// Reads an HTTP date in any of its three forms: 'Sun, 06 Nov 1994
/// 08:49:37 GMT' (the one servers send now), 'Sunday, 06-Nov-94 08:49:37 GMT'
/// (a two-digit year below 70 is 20yy, else 19yy) and 'Sun Nov  6 08:49:37
/// 1994'. Names of months and days in any case; blanks around the text and
/// between its words are free. The day name is not checked against the
/// date; a leap second 60 reads as 59. false, utc unchanged, for anything
/// else: a month or day that does not exist, a time out of range, a year
/// outside 1900..2155, a zone other than GMT (or UTC).
bool ParseHttpDate(const std::string& text, CQZVDateTime& utc);

}  // namespace quillet::cli

#endif
