// The time page of the time servers, made from the clock of the machine the
// tests run on: for the tests of `quillet time` and for the time page server
// that a developer starts by hand.
#ifndef QUILLET_TESTS_COMMON_LIVETIMEPAGE_H
#define QUILLET_TESTS_COMMON_LIVETIMEPAGE_H

#include <cstdint>
#include <string>

#include "tests/common/LocalHttpServer.h"

namespace quillet::test {

/// The page for a moment (seconds since 1970 in the page's zone): the time
/// on one line, directly followed by '<', and 'SATURDAY, JUNE 05, 2010' on
/// the next.
std::string TimePageText(std::int64_t seconds);

/// The HTTP date of a moment in UTC: 'Sat, 05 Jun 2010 14:21:44 GMT'.
std::string HttpDateText(std::int64_t seconds);

/// Answers a request with the page of now: UTC, or US Eastern time (the
/// machine's own Eastern offset) when the query names "Eastern"; the reply
/// carries a Date header.
HttpAnswer LiveTimeAnswer(const HttpRequest& request);

}  // namespace quillet::test

#endif
