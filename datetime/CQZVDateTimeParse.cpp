// Reading dates and times from texts, building date and time numbers from
// parts, and a file's time stamps.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "datetime/CQZVDateTime.h"
#include "datetime/CivilCalendar.h"
#include "datetime/ClockServices.h"
#include "datetime/DateFields.h"
#include "datetime/DateTimeLog.h"
#include "datetime/DateTimeText.h"
#include "platform/FileTimes.h"
#include "platform/TimeZone.h"
#include "txt/AsciiCase.h"
#include "txt/FileStatus.h"
#include "txt/TextHelpers.h"

using namespace quillet::dt;

namespace {

// The trimmed working copy of a text that the parsers read.
struct WorkingCopy {
  // Holds at most kMaxParsedText characters and the terminator; a longer source is cut at that
  // length.
  char text[CQZVDateTime::kMaxParsedText + 1];
  int length;
  // A null source reads as an empty text, and length takes StrTrimBlanks's result, which the
  // parsers use as the trimmed length.
  explicit WorkingCopy(const char* source) {
    // strnlen stops at kMaxParsedText, so the copy can never run past text.
    const std::size_t n = source == nullptr ? 0 : strnlen(source, CQZVDateTime::kMaxParsedText);
    std::memcpy(text, source == nullptr ? "" : source, n);
    text[n] = '\0';
    length = StrTrimBlanks(text);
  }
};

// kNone marks an ordinary text; the other four name the current time, local or Eastern, with or
// without its time of day.
enum class Keyword { kNone, kNow, kToday, kNowEastern, kTodayEastern };

// The comparisons run in order and the first match wins, so "TodayEST" and "NowEST" are tested
// before "Today" and "Now", and "LIVE" gives the same result as "TodayEST".
Keyword KeywordOf(const char* text) {
  // Every keyword begins with a letter; most texts begin with a digit.
  if (!quillet::IsAsciiLetter(text[0])) return Keyword::kNone;
  // Each keyword is compared without regard to case.
  auto is = [text](const char* word) { return StrCompareNoCase(text, word, 1) == 0; };
  if (is("TodayEST") || is("LIVE")) return Keyword::kTodayEastern;
  if (is("NowEST")) return Keyword::kNowEastern;
  if (is("Today")) return Keyword::kToday;
  if (is("Now")) return Keyword::kNow;
  return Keyword::kNone;
}

// Now, local or Eastern, as a keyword names it.
CQZVDateTime NowFor(Keyword keyword) {
  // Eastern keywords read the clock through SetNowEST and all others through SetNow.
  CQZVDateTime now;
  if (keyword == Keyword::kNowEastern || keyword == Keyword::kTodayEastern)
    now.SetNowEST();
  else
    now.SetNow();
  return now;
}

// A date number the value can take: IsDate passes it and its year fits
// the year field. Otherwise it is logged as an invalid date.
bool AcceptDate(int date) {
  // date / 10000 is the year part of a YYYYMMDD number, so 20240315 checks the year 2024 against
  // the year field.
  if (CQZVDateTime::IsDate(static_cast<unsigned long>(date)) && YearFits(date / 10000)) return true;
  LogInvalidDate(date);
  return false;
}

// Needs at least two characters; "pm", "Pm" and "PM" all count.
bool EndsWithPm(const WorkingCopy& copy) {
  return copy.length >= 2 && quillet::AsciiToUpper(copy.text[copy.length - 2]) == 'P' &&
         quillet::AsciiToUpper(copy.text[copy.length - 1]) == 'M';
}

}  // namespace

// A quick reading is tried first; the trimmed copy, the keywords and ReadDateTimeText follow only
// when it fails. The result is 0 on success, -1 for a date that fails and -2 for a time that
// fails.
int CQZVDateTime::SetDT(const char* text) {
  int date, time;
  if (ReadCommonDateTime(text, &date, &time))
    return SetDT(static_cast<unsigned long>(date), static_cast<unsigned long>(time));
  const WorkingCopy copy(text);
  // A blank text empties the value and still counts as success.
  if (copy.length == 0) {
    Reset();
    return 0;
  }
  const Keyword keyword = KeywordOf(copy.text);
  if (keyword != Keyword::kNone) {
    *this = NowFor(keyword);
    // "Today" forms keep the date and set the time to 00:00:00.
    if (keyword == Keyword::kToday || keyword == Keyword::kTodayEastern) SetTime(0, 0, 0);
    return 0;
  }
  const TextReading reading = ReadDateTimeText(copy.text);
  switch (reading.kind) {
    // Text with no number returns 0 and leaves the value as it was.
    case TextReading::kNoNumber:
      return 0;
    case TextReading::kNoDate:
      return -1;
    case TextReading::kNoTime:
      return -2;
    case TextReading::kTimeAlone:
      // Stored, and the missing date reported.
      return SetDT(0UL, static_cast<unsigned long>(reading.time));
    case TextReading::kDateTime:
      break;
  }
  // The time is checked before the date, so a text where both are bad returns -2.
  if (!IsTime(static_cast<unsigned long>(reading.time))) {
    LogInvalidTime(reading.time);
    return -2;
  }
  if (!AcceptDate(reading.date)) return -1;
  return SetDT(static_cast<unsigned long>(reading.date), static_cast<unsigned long>(reading.time));
}

int CQZVDateTime::SetTime(const char* text) {
  int time;
  bool endsWithPm;
  // When the quick reading fails, the trimmed copy is parsed, and a keyword's current time
  // replaces what ParseTimeText gave.
  if (!ReadCommonTime(text, &time, &endsWithPm)) {
    const WorkingCopy copy(text);
    if (copy.length == 0) return SetTime(0, 0, 0);
    time = ParseTimeText(copy.text);
    const Keyword keyword = KeywordOf(copy.text);
    if (keyword != Keyword::kNone) time = static_cast<int>(NowFor(keyword).GetTime());
    if (!IsTime(static_cast<unsigned long>(time))) {
      LogInvalidTime(time);
      return -2;
    }
    endsWithPm = EndsWithPm(copy);
  }
  // A trailing "PM" counts once more; an hour past the day's end goes back.
  int h = time / 10000;
  // For example, "11:30:00PM" gives 11 + 12 = 23, "12:00:00PM" gives 24 and goes back to 12, and
  // "23:00:00PM" gives 35 and goes back to 23.
  if (endsWithPm) h += 12;
  if (h >= 24) h -= 12;
  return SetTime(static_cast<unsigned char>(h), static_cast<unsigned char>(time % 10000 / 100),
                 static_cast<unsigned char>(time % 100));
}

// Sets the date with the time 00:00:00; ParseDateText's negative result means the text held no
// date.
int CQZVDateTime::SetDate(const char* text) {
  int date;
  if (ReadCommonDate(text, &date)) return SetDT(static_cast<unsigned long>(date), 0UL);
  date = ParseDateText(text);
  if (date < 0 || !AcceptDate(date)) return -1;
  return SetDT(static_cast<unsigned long>(date), 0UL);
}

int CQZVDateTime::SetDTCheck(const char* text) {
  // A text that SetDT accepts without setting a valid value, such as one with no number, also
  // gives -1 here.
  if (SetDT(text) < 0) return -1;
  return IsValid() ? 0 : -1;
}

// With yearField 1 the fields read year-month-day; otherwise the day is field 1 and the month is
// field 2.
int CQZVDateTime::SetDTDash(const char* text, int yearField) {
  const int y = GetFieldInt(text, '-', yearField);
  CivilDate date;
  // A year below kFirstYear counts as an offset from it; the 64-bit sum keeps that addition from
  // overflowing.
  date.year = y >= kFirstYear ? y : static_cast<std::int64_t>(y) + kFirstYear;
  date.month = GetFieldInt(text, '-', 2);
  date.day = GetFieldInt(text, '-', yearField == 1 ? 3 : 1);
  // Returns 0 when the date cannot be stored, otherwise IsValid's result.
  if (!StoreDate(*this, date)) return 0;
  return IsValid();
}

// The number reads as YYYYMMDDhhmmss: 20240315123000 gives the date 20240315 and the time 123000.
int CQZVDateTime::SetDT64(const char* text) {
  const std::int64_t v = LeadingInt64(text);
  const std::int64_t date = v / 1000000;
  if (date <= 0) {
    Reset();
    return -1;
  }
  // A date part beyond 32 bits is no date; it is reported as the largest.
  const unsigned long datePart =
      date > 0xFFFFFFFFLL ? 0xFFFFFFFFUL : static_cast<unsigned long>(date);
  const int result = SetDT(datePart, static_cast<unsigned long>(v % 1000000));
  // A failed set leaves the value empty, not partly set.
  if (result < 0) Reset();
  return result;
}

int CQZVDateTime::SetDTFile(const char* path, char kind) {
  // Every early return below therefore leaves an empty value.
  Reset();
  const char k = quillet::AsciiToUpper(kind);
  if (k == 'S') {
    const int modified = StatFileTime(path);
    if (modified == -1) return -1;
    SetDTUnix(modified);
    return 0;
  }
  // Any other kind returns 0 with the value empty.
  if (k != 'A' && k != 'C' && k != 'M') return 0;
  quillet::plat::FileTimes times;
  const quillet::plat::FileTimesRead read = quillet::plat::ReadOpenedFileTimes(path, times);
  if (read == quillet::plat::FileTimesRead::kCannotRead) return -2;
  // The entry's own times are read only when the file cannot be opened.
  if (read == quillet::plat::FileTimesRead::kCannotOpen &&
      !quillet::plat::ReadEntryTimes(path, times))
    return -1;
  // 'A' picks the accessed time, 'C' the created time and 'M' the written time.
  const quillet::plat::FileStamp& stamp =
      k == 'A' ? times.accessed : (k == 'C' ? times.created : times.written);
  quillet::plat::LocalTime local;
  // A stamp that cannot be turned into local time leaves the value empty and still returns 0.
  if (quillet::plat::LocalTimeAt(stamp.seconds, local)) StoreClockReading(*this, local);
  return 0;
}

// Returns a YYYYMMDD number, or 1, 2 or 3 when the year, month or day fails.
int CQZVDateTime::GetDateAlpha(const char* text, int yearField, int monthField, int dayField,
                               char delimiter) {
  if (text == nullptr) text = "";
  const int leading = LeadingInt(text);
  if (IsDate(static_cast<unsigned long>(leading))) return leading;

  // The rewritten forms: "year/month/day" from day-Mon-year, "/month/day"
  // from a month name and a day.
  char rewritten[3 * 12 + 3];
  if (CountDelim(text, '-') >= 3 && monthField == 2) {
    TextField monthText(text, '-', 2, 2);
    StrTrimBlanks(monthText.text);
    const int month = MatchMonthName(monthText.text, LeadingInt(monthText.text));
    std::snprintf(rewritten, sizeof rewritten, "%d/%d/%d", GetFieldInt(text, '-', 3), month,
                  leading);
    text = rewritten;
  }
  // A month word and a day become "/month/day", so field 1, the year, is empty and the local
  // clock's year is used.
  if (yearField == -1) {
    TextField word(text, ' ', 1, 1);
    if (StrTrimBlanks(word.text) == 0) return 1;
    const int month = MatchMonthName(word.text, 0);
    if (month == 0) return 2;
    const int dayNumber = GetFieldInt(text, ' ', 2);
    std::snprintf(rewritten, sizeof rewritten, "/%d/%d", month, dayNumber);
    text = rewritten;
    yearField = 1;
  }

  const TextField yearText(text, delimiter, yearField, yearField);
  int year = yearText.length > 0 ? GetFieldInt(text, delimiter, yearField) : ReadLocalClock().year;
  year = ExpandYear(year);
  if (!IsParsedYear(year)) return 1;
  TextField monthText(text, delimiter, monthField, monthField);
  StrTrimBlanks(monthText.text);
  // A numeric month is read first, and MatchMonthName gets both the text and that number.
  int month = monthText.text[0] >= '0' && monthText.text[0] <= '9' ? LeadingInt(monthText.text) : 0;
  month = MatchMonthName(monthText.text, month);
  if (month < 1 || month > 12) return 2;
  const int day = GetFieldInt(text, delimiter, dayField);
  // The upper bound is the month's own length from DayMonth.
  if (day < 1 || day > DayMonth(year, month)) return 3;
  // For example, 2024, 3 and 15 give 20240315.
  return year * 10000 + month * 100 + day;
}

int CQZVDateTime::GetTimeAlpha(const char* text) {
  if (text == nullptr) text = "";
  // With two or more colons the text reads as fields; a whole or non-finite leading number reads
  // as an integer time.
  if (CountDelim(text, ':') >= 2) return TimeNumberOfFields(text, false);
  const double x = LeadingDouble(text);
  if (!std::isfinite(x) || x == std::trunc(x)) return TimeNumberOfInteger(text);
  // Decimal hours. Beyond what a time number can hold the hour is refused.
  if (std::fabs(x) >= 214748.0) return -1;
  const int h = static_cast<int>(std::trunc(x));
  const int s = static_cast<int>(std::trunc((x - h) * 3600.0));
  // For example, 1.5 hours gives h = 1 and s = 1800, so 1 * 10000 + 30 * 100 + 0 = 13000, which is
  // 01:30:00.
  return h * 10000 + (s / 60) * 100 + s % 60;
}

int CQZVDateTime::GetWeekDayVal(const char* name, int mondayBased) {
  const int day = MatchWeekDayName(name);
  // A negative result passes through unchanged; for Monday-based numbers, 0 becomes 6 and every
  // other day drops by one.
  if (day < 0 || mondayBased != 1) return day;
  return day == 0 ? 6 : day - 1;
}

unsigned long CQZVDateTime::GetDateMDY(int year, int month, int day) {
  const int y = ExpandYear(year);
  if (!IsParsedYear(y)) return 1;
  if (month < 1 || month > 12) return 2;
  // Only 31 bounds the day, so 2023, 2 and 30 give 20230230.
  if (day < 1 || day > 31) return 3;
  return static_cast<unsigned long>(y * 10000 + month * 100 + day);
}

unsigned long CQZVDateTime::GetTimeHMS(int hour, int minute, int second) {
  // The codes 4, 5 and 6 name the hour, minute or second that fails; 23, 59 and 59 give 235959.
  if (hour < 0 || hour > 23) return 4;
  if (minute < 0 || minute > 59) return 5;
  if (second < 0 || second > 59) return 6;
  return static_cast<unsigned long>(hour * 10000 + minute * 100 + second);
}
