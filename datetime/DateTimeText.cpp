#include "datetime/DateTimeText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstring>

#include "datetime/CQZVDateTime.h"
#include "datetime/CivilCalendar.h"
#include "datetime/ClockServices.h"
#include "datetime/DateTimeNames.h"
#include "platform/Clock.h"
#include "txt/AsciiCase.h"
#include "txt/TextHelpers.h"

namespace quillet::dt {

namespace {

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// White space as the C library's number readers skip it in the "C" locale.
bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips white space and a sign; *negative tells the sign.
const char* SkipToDigits(const char* text, bool* negative) {
  const char* p = text;
  while (IsCSpace(*p)) ++p;
  *negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  return p;
}

// Leading integer kept within -limit - 1 .. limit, as strtol keeps it.
std::int64_t LeadingIntWithin(const char* text, std::int64_t limit) {
  if (text == nullptr) return 0;
  bool negative;
  const char* p = SkipToDigits(text, &negative);
  const std::uint64_t cap = static_cast<std::uint64_t>(limit) + 1;
  std::uint64_t value = 0;
  for (; IsDigit(*p); ++p) {
    const unsigned digit = static_cast<unsigned>(*p - '0');
    value = value > (cap - digit) / 10 ? cap : value * 10 + digit;
  }
  if (negative) return value >= cap ? -limit - 1 : -static_cast<std::int64_t>(value);
  return value >= cap ? limit : static_cast<std::int64_t>(value);
}

int ClampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// The year a date text without one takes: the local clock in force.
int CurrentLocalYear() { return ReadLocalClock().year; }

// A field copied out of a text, NUL-terminated, at most 99 characters.
struct FieldCopy {
  char text[CQZVDateTime::kFieldBuffer];
  FieldCopy() { text[0] = '\0'; }
  // The count characters at p as strfld copies a field: cut at 99, a
  // trailing delimiter dropped.
  void Take(const char* p, int count, char delimiter) {
    int n = std::min(count, CQZVDateTime::kFieldBuffer - 1);
    std::memcpy(text, p, static_cast<std::size_t>(n));
    if (n > 0 && text[n - 1] == delimiter) --n;
    text[n] = '\0';
  }
};

// true when "PM" occurs in the text, in any case.
bool HasPm(const char* text) {
  for (; text[0] != '\0'; ++text)
    if (AsciiToUpper(text[0]) == 'P' && AsciiToUpper(text[1]) == 'M') return true;
  return false;
}

// GetFieldInt's reading of a field: white space, an optional sign, digits
// (kept at 2147483648 in magnitude), within count characters.
int FieldInt(const char* p, int count) {
  const char* const end = p + count;
  while (p < end && !IsDigit(*p) && std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = (*p++ == '-');
  long long value = 0;
  for (; p < end && IsDigit(*p); ++p) {
    value = value * 10 + (*p - '0');
    if (value > 2147483648LL) value = 2147483648LL;
  }
  if (negative) return static_cast<int>(-value);
  return value > 2147483647LL ? 2147483647 : static_cast<int>(value);
}

// The first three fields of a text split at a delimiter other than the
// blank, found in one pass: CountDelim's number of fields, and each field
// as strfld cuts it (the field and its delimiter, at most 99 characters, a
// trailing delimiter dropped) and GetFieldInt reads it.
class DelimitedFields {
 public:
  DelimitedFields(const char* text, char delimiter) : text_(text), delimiter_(delimiter) {
    int delimiters = 0, lastNonBlank = -1, i = 0;
    for (; text[i] != '\0'; ++i) {
      if (text[i] != ' ') lastNonBlank = i;
      if (text[i] == delimiter && ++delimiters <= 3) start_[delimiters + 1] = i + 1;
    }
    for (int n = delimiters + 2; n <= 4; ++n) start_[n] = i;
    count_ = lastNonBlank < 0 ? 0 : delimiters + (text[lastNonBlank] != delimiter ? 1 : 0);
  }

  int Count() const { return count_; }

  /// GetFieldInt of field n (1..3).
  int Int(int n) const { return n > count_ ? 0 : FieldInt(text_ + start_[n], CutLength(n)); }

  /// true when strfld gives field n (1..3) at least one character.
  bool HasText(int n) const {
    if (n > count_) return false;
    const int cut = CutLength(n);
    return cut > 1 || (cut == 1 && text_[start_[n]] != delimiter_);
  }

 private:
  // Characters strfld copies of field n: up to the next field, at most 99.
  int CutLength(int n) const {
    return std::min(start_[n + 1] - start_[n], CQZVDateTime::kFieldBuffer - 1);
  }

  const char* text_;
  char delimiter_;
  int count_ = 0;
  // start_[n]: where field n (1..4) begins; the text's length past the last.
  int start_[5] = {0, 0, 0, 0, 0};
};

// Year, month and day from three fields of a date text (the slash and the
// dash forms).
int DateOfFields(const DelimitedFields& fields, int yearField, int monthField, int dayField) {
  int year = fields.HasText(yearField) ? fields.Int(yearField) : CurrentLocalYear();
  year = ExpandYear(year);
  if (!IsParsedYear(year)) return -1;
  const int month = fields.Int(monthField);
  if (month < 1 || month > 12) return -2;
  const int day = fields.Int(dayField);
  if (day < 1 || day > DaysInMonth(year, month)) return -3;
  return year * 10000 + month * 100 + day;
}

// Hour:minute[:second] from the colon fields, with or without the "PM" rule.
int TimeOfFields(const char* text, const DelimitedFields& fields, bool pmRule) {
  int hour = fields.Int(1);
  if (hour < 0 || hour > 23) return -1;
  const int minute = fields.Int(2);
  if (minute < 0 || minute > 59) return -2;
  const int second = fields.Int(3);
  if (second < 0 || second > 59) return -3;
  if (pmRule && hour < 12 && HasPm(text)) hour += 12;
  return hour * 10000 + minute * 100 + second;
}

// Words of a text split at blanks as strfld cuts them: the first word, and
// the second and third together. A word keeps the blanks that follow it but
// the last (a run of blanks separates once); both are cut at 99 characters.
struct BlankWords {
  FieldCopy first;
  FieldCopy secondAndThird;
};

void SplitBlankWords(const char* text, BlankWords& w) {
  while (*text == ' ') ++text;
  // after[k]: where the k-th run of blanks ends (the start of word k + 1).
  int after[4] = {0, 0, 0, 0};
  int runs = 0, i = 0;
  for (; text[i] != '\0'; ++i)
    if (text[i] == ' ' && text[i + 1] != ' ' && ++runs <= 3) after[runs] = i + 1;
  const int length = i;
  for (int k = runs + 1; k <= 3; ++k) after[k] = length;
  const int words = runs + (length > 0 && text[length - 1] != ' ' ? 1 : 0);
  if (words >= 1) w.first.Take(text, after[1], ' ');
  if (words >= 2) w.secondAndThird.Take(text + after[1], after[std::min(3, words)] - after[1], ' ');
}

// Reads a run of minDigits..maxDigits digits at p (a longer run fails).
bool ReadDigits(const char*& p, int minDigits, int maxDigits, int* value) {
  int n = 0, v = 0;
  while (IsDigit(*p) && n <= maxDigits) {
    v = v * 10 + (*p++ - '0');
    ++n;
  }
  if (n < minDigits || n > maxDigits) return false;
  *value = v;
  return true;
}

// Month and day of the dash and slash forms after the year rule, as
// DateOfFields accepts them.
bool AcceptsMonthDay(int year, int month, int day) {
  return IsParsedYear(year) && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

// A date word of the direct reading at p: 'yyyymmdd' (a date number, month
// and day untested), 'y-m-d' with a year of 1 to 4 digits, or 'm/d/y' with
// month and day of 1 or 2 digits and a year of 1 to 4, the year after the
// two-digit rule and within the year field. p moves past the word.
bool ReadDateWord(const char*& p, int* date) {
  const char* const form = p;
  int first, year, month, day;
  if (!ReadDigits(p, 1, 8, &first) || first == 0) return false;
  const long digits = p - form;
  if (digits == 8) {
    if (first < 19000101 || first > 29991231) return false;
    year = first / 10000;
    *date = first;
  } else {
    if (digits <= 4 && *p == '-') {
      year = ExpandYear(first);
      if (!ReadDigits(++p, 1, 2, &month) || *p != '-' || !ReadDigits(++p, 1, 2, &day)) return false;
    } else if (digits <= 2 && *p == '/') {
      month = first;
      int written;
      if (!ReadDigits(++p, 1, 2, &day) || *p != '/' || !ReadDigits(++p, 1, 4, &written))
        return false;
      year = ExpandYear(written);
    } else {
      return false;
    }
    if (!AcceptsMonthDay(year, month, day)) return false;
    *date = year * 10000 + month * 100 + day;
  }
  return year <= CQZVDateTime::kLastYear;
}

// The time words of the direct reading at p: 'h:mm' or 'h:mm:ss' (parts of
// 1 or 2 digits) with an optional 'AM' or 'PM' (any case, after blanks or
// none), or a number of 1 to 6 digits (whole hours below 24, else HHMM, or
// HHMMSS from 2400 on), as a time the value takes. p moves past them.
bool ReadClockWords(const char*& p, int* time) {
  const char* const start = p;
  int first;
  if (!ReadDigits(p, 1, 6, &first)) return false;
  int hour, minute, second = 0;
  if (*p != ':') {
    int v = first < 24 ? first * 100 : first;
    if (v < 2400) v *= 100;
    hour = v / 10000;
    minute = v % 10000 / 100;
    second = v % 100;
  } else {
    hour = first;
    if (p - start > 2 || !ReadDigits(++p, 1, 2, &minute)) return false;
    if (*p == ':' && !ReadDigits(++p, 1, 2, &second)) return false;
    const char* half = p;
    while (*half == ' ') ++half;
    const char h = AsciiToUpper(half[0]);
    if ((h == 'A' || h == 'P') && AsciiToUpper(half[1]) == 'M') {
      // The time's words are read as one field of at most 99 characters: a
      // "PM" beyond is not seen.
      if (half + 2 - start > CQZVDateTime::kFieldBuffer - 1) return false;
      if (h == 'P' && hour < 12) hour += 12;
      p = half + 2;
    }
  }
  if (hour > 23 || minute > 59 || second > 59) return false;
  *time = hour * 10000 + minute * 100 + second;
  return true;
}

}  // namespace

TextField::TextField(const char* source, char delimiter, int first, int last) {
  length = strfld(source, delimiter, first, last, text, sizeof text);
  if (length < 0) length = 0;
}

int StrTrimBlanks(char* text) {
  if (text == nullptr) return 0;
  std::size_t end = std::strlen(text);
  while (end > 0 && IsBlankOrTab(text[end - 1])) --end;
  std::size_t begin = 0;
  while (begin < end && IsBlankOrTab(text[begin])) ++begin;
  std::memmove(text, text + begin, end - begin);
  text[end - begin] = '\0';
  return static_cast<int>(end - begin);
}

int LeadingInt(const char* text) { return static_cast<int>(LeadingIntWithin(text, INT_MAX)); }

std::int64_t LeadingInt64(const char* text) { return LeadingIntWithin(text, INT64_MAX); }

double LeadingDouble(const char* text) {
  if (text == nullptr) return 0.0;
  bool negative;
  const char* p = SkipToDigits(text, &negative);
  // One sign only, as atof reads it: from_chars would take a second '-'.
  if (*p == '+' || *p == '-') return 0.0;
  double value = 0.0;
  const std::from_chars_result read = std::from_chars(p, p + std::strlen(p), value);
  if (read.ec == std::errc::invalid_argument) return 0.0;
  return negative ? -value : value;
}

int ExpandYear(int year) {
  if (year < 70) year += 2000;
  if (year < 100) year += 1900;
  return year;
}

bool IsParsedYear(int year) { return year >= 1900 && year <= 2999; }

int MatchMonthName(const char* field, int month) {
  for (int i = 0; i < 12; ++i)
    if (StrCompareNoCase(field, kMonthAbbreviations[i], 0) == 0) month = i + 1;
  return month;
}

int MatchWeekDayName(const char* name) {
  int found = -1;
  for (int i = 0; i < 7; ++i)
    if (StrCompareNoCase(kWeekDayAbbreviations[i], name, 2) == 0) found = i;
  return found;
}

int ParseDateText(const char* text) {
  if (text == nullptr) text = "";
  const int leading = LeadingInt(text);
  if (leading >= 19000000 && leading <= 29991231) return leading;
  const DelimitedFields slashes(text, '/');
  if (slashes.Count() != 1) return DateOfFields(slashes, 3, 1, 2);
  const DelimitedFields dashes(text, '-');
  if (dashes.Count() == 3) return DateOfFields(dashes, 1, 2, 3);
  if (!IsDigit(text[0])) return -1;
  const int year = ExpandYear(leading / 10000);
  if (!IsParsedYear(year)) return -1;
  return year * 10000 + leading % 10000;
}

int TimeNumberOfInteger(const char* text) {
  std::int64_t v = LeadingInt(text);
  if (v < 24) v *= 100;
  if (v >= 2400) return ClampToInt(v);
  return ClampToInt(v * 100);
}

int TimeNumberOfFields(const char* text, bool pmRule) {
  if (text == nullptr) text = "";
  return TimeOfFields(text, DelimitedFields(text, ':'), pmRule);
}

TextReading ReadDateTimeText(const char* trimmed) {
  TextReading reading;
  if (trimmed == nullptr) trimmed = "";
  BlankWords words;
  SplitBlankWords(trimmed, words);
  const char* const first = words.first.text;
  if (LeadingInt(first) == 0) return reading;
  const DelimitedFields colons(first, ':');
  if (colons.Count() >= 2) {
    reading.time = TimeOfFields(first, colons, true);
    reading.kind = reading.time < 0 ? TextReading::kNoTime : TextReading::kTimeAlone;
    return reading;
  }
  reading.date = ParseDateText(first);
  if (reading.date < 0) {
    reading.kind = TextReading::kNoDate;
    return reading;
  }
  reading.time = ParseTimeText(words.secondAndThird.text);
  reading.kind = reading.time < 0 ? TextReading::kNoTime : TextReading::kDateTime;
  return reading;
}

bool ReadCommonDateTime(const char* text, int* date, int* time) {
  if (text == nullptr) return false;
  const char* p = text;
  while (IsBlankOrTab(*p)) ++p;
  if (!ReadDateWord(p, date)) return false;
  // Blanks, then a time or the end.
  const char* rest = p;
  while (IsBlankOrTab(*rest)) ++rest;
  int clock = 0;
  if (*rest != '\0') {
    if (*p != ' ') return false;
    while (*p == ' ') ++p;
    if (!ReadClockWords(p, &clock)) return false;
    while (IsBlankOrTab(*p)) ++p;
    if (*p != '\0') return false;
  } else {
    p = rest;
  }
  if (p - text > CQZVDateTime::kMaxParsedText) return false;
  *time = clock;
  return true;
}

bool ReadCommonDate(const char* text, int* date) {
  if (text == nullptr) return false;
  const char* p = text;
  return ReadDateWord(p, date) && *p == '\0';
}

bool ReadCommonTime(const char* text, int* time, bool* endsWithPm) {
  if (text == nullptr) return false;
  const char* p = text;
  while (IsBlankOrTab(*p)) ++p;
  const char* const start = p;
  if (!ReadClockWords(p, time)) return false;
  const char* const end = p;
  while (IsBlankOrTab(*p)) ++p;
  if (*p != '\0' || p - text > CQZVDateTime::kMaxParsedText) return false;
  *endsWithPm = end - start >= 2 && AsciiToUpper(end[-2]) == 'P' && AsciiToUpper(end[-1]) == 'M';
  return true;
}

int ParseTimeText(const char* text) {
  if (text == nullptr) text = "";
  const DelimitedFields colons(text, ':');
  if (colons.Count() < 2) return TimeNumberOfInteger(text);
  return TimeOfFields(text, colons, true);
}

}  // namespace quillet::dt
