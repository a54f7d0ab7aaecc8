// The text readers behind the date-time parsers (not installed): blank
// trimming, locale-independent number reading, the two-digit year rule,
// month and week-day names, and the date and time text parsers.
//
// Every reader stops at the text's terminating NUL and never reads past it;
// a null text counts as ''.
#ifndef QUILLET_DATETIME_DATETIMETEXT_H
#define QUILLET_DATETIME_DATETIMETEXT_H

#include <cstdint>

#include "datetime/CQZVDateTime.h"

namespace quillet::dt {

/// Fields first..last of a text as strfld cuts them, in a buffer of
/// CQZVDateTime::kFieldBuffer bytes (at most 99 characters).
struct TextField {
  char text[CQZVDateTime::kFieldBuffer];
  int length;  ///< characters in text (0 for a field beyond the text)
  TextField(const char* source, char delimiter, int first, int last);
};

/// Removes blanks and tabs from both ends of a writable text in place.
/// Result: the new length (0 for a text of blanks and tabs only).
int StrTrimBlanks(char* text);

/// The leading decimal integer as atol reads it (white space, an optional
/// sign, digits), kept within the int range; 0 without digits.
int LeadingInt(const char* text);
/// The same within the 64-bit range.
std::int64_t LeadingInt64(const char* text);
/// The leading decimal number as atof reads it in the "C" locale (white
/// space, sign, digits, '.', digits, exponent; also "inf" and "nan"; no
/// hexadecimal form); 0 without one or when it lies beyond the double range.
double LeadingDouble(const char* text);

/// The two-digit year rule: below 70 add 2000, then below 100 add 1900.
int ExpandYear(int year);
/// 1 when the year (after ExpandYear) lies in 1900..2999.
bool IsParsedYear(int year);

/// Tries "Jan".."Dec" in order against field; each that matches (one is a
/// prefix of the other, any case) sets the month to its number. Result:
/// the last match's number, or month when none matches.
int MatchMonthName(const char* field, int month);
/// 0 = Sunday .. 6 for the last of "Sun".."Sat" that begins name (any case);
/// -1 when none does.
int MatchWeekDayName(const char* name);

/// Date number from a date text: a leading 19000000..29991231 as it is;
/// month/day[/year] (an empty year: the current local year); year-month-day
/// with three dash fields; else a packed number whose leading digits before
/// the last four are the year. Results below 0: -1 year (or no date form),
/// -2 month, -3 day (beyond the month's length).
int ParseDateText(const char* text);

/// Time number from a time text: without two colon-separated fields a
/// number of whole hours (below 24), HHMM or HHMMSS (2400 and more);
/// otherwise hour:minute[:second], with "PM" anywhere adding 12 to an hour
/// below 12. Results below 0: -1 hour, -2 minute, -3 second.
int ParseTimeText(const char* text);

/// What SetDT makes of a trimmed text that is neither empty nor a keyword.
struct TextReading {
  enum Kind {
    kNoNumber,   ///< the first word does not begin with a non-zero number
    kTimeAlone,  ///< the first word is a time (in `time`); no date
    kNoTime,     ///< the first word is a time that does not parse, or words 2-3 are no time
    kNoDate,     ///< the first word is no date
    kDateTime,   ///< `date` from word 1, `time` from words 2-3 (00:00:00 when absent)
  };
  Kind kind = kNoNumber;
  int date = 0;
  int time = 0;
};

/// The general reading: the first blank-separated word (cut to 99
/// characters) is a time when it holds a colon, else a date (ParseDateText);
/// words 2 to 3 are the time (ParseTimeText).
TextReading ReadDateTimeText(const char* trimmed);

/// The forms price files and users write, read without copying or
/// splitting the text: 'yyyymmdd', 'y-m-d' and 'm/d/y' (years of 1 to 4
/// digits after the two-digit rule, month and day of one or two digits),
/// each alone or followed by blanks and a time: 'h:mm' or 'h:mm:ss' (parts of
/// one or two digits) with an optional 'AM' or 'PM', or a number of whole
/// hours, HHMM or HHMMSS; with blanks and tabs around, in at most
/// CQZVDateTime::kMaxParsedText characters. true, with the date and time
/// numbers, only when ReadDateTimeText of the trimmed text gives the same
/// kDateTime and the value takes both numbers as they are (IsTime; IsDate
/// and a year up to 2155); false leaves the text to the general reading.
bool ReadCommonDateTime(const char* text, int* date, int* time);

/// A text that is one date word of the direct reading ('yyyymmdd', 'y-m-d',
/// 'm/d/y' as ReadCommonDateTime takes them) and nothing else. true, with
/// the date number, only when ParseDateText of the text gives it and the
/// value takes it as it is; false leaves the text to ParseDateText.
bool ReadCommonDate(const char* text, int* date);

/// A text that is the time words of the direct reading ('h:mm', 'h:mm:ss'
/// with an optional 'AM' or 'PM', or a number of whole hours, HHMM or
/// HHMMSS) with blanks and tabs around, in at most
/// CQZVDateTime::kMaxParsedText characters. true, with the time number that
/// ParseTimeText of the trimmed text gives and the value takes as it is;
/// *endsWithPm tells whether the trimmed text ends in "PM" (any case).
bool ReadCommonTime(const char* text, int* time, bool* endsWithPm);

/// Time number of a text without colons read as ParseTimeText reads it
/// (whole hours, HHMM or HHMMSS), kept within the int range.
int TimeNumberOfInteger(const char* text);
/// Time number of hour:minute[:second] fields, with or without the "PM"
/// rule; -1, -2, -3 as ParseTimeText.
int TimeNumberOfFields(const char* text, bool pmRule);

}  // namespace quillet::dt

#endif
