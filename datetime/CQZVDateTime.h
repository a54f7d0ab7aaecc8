// CQZVDateTime: one calendar date and one time of day, to the whole second,
// in six bytes. The value carries no time zone: it holds whatever wall-clock
// time its producer put there (local time for SetNow, UTC for SetNowGMT and
// the UTC time page, US Eastern time for SetNowEST and the Eastern page).
//
// Fields, in this order and nothing else: year (calendar year - 1900),
// month (1..12), day (1..month length), hour (0..23), minute, second. A value
// is empty when all six are 0 (the constructor and Reset make it so) and
// valid when month, day, hour, minute and second lie in those ranges; the
// year is not tested (every byte is a year: 1900..2155). A value can be
// filled and not valid: the setters store what passes their own, narrower
// checks (20100230 passes IsDate; 24:00:00, the end of a day, passes IsTime).
//
// Integer forms (5 June 2010, 10:21:44):
//   date number        year x 10000 + month x 100 + day         20100605
//   short date number  (year - 1900) x 10000 + month x 100 + day  1100605
//   time number        hour x 10000 + minute x 100 + second        102144
//   seconds of the day hour x 3600 + minute x 60 + second           37304
//   date-time number   date number x 1000000 + time number  20100605102144
//
// The years 1900..2155 are what the year field holds. Wherever a date
// outside them would be stored (a date number, a SYSTEMTIME or calendar time,
// a shift or a Julian day number that carries the year past either end), it
// is refused: the line "Invalid Date: %d" (with the date number that was
// refused) goes to the log, the member reports its failure where it has a
// result, and the value keeps its date. Nothing wraps into the wrong century.
//
// Log lines go through LogTrace with the source "DateTime" and level 0.
// Results follow the library's convention: 0 or more on success, negative
// codes for failures; nothing throws. Members that read "now" read the local
// clock at the call. A value is plain data: one value shared between
// threads needs its owner's lock; the library keeps no mutable state.
#ifndef QUILLET_DATETIME_CQZVDATETIME_H
#define QUILLET_DATETIME_CQZVDATETIME_H

#include <cstdint>
#include <string>

#include "../platform/SystemTime.h"

class CTxt;

class CQZVDateTime {
 public:
  // ---- Limits and constants -----------------------------------------------

  /// IsDate accepts date numbers from kMinDateNumber to kMaxDateNumber.
  static constexpr unsigned long kMinDateNumber = 19000101;
  static constexpr unsigned long kMaxDateNumber = 29991231;
  /// IsTime accepts time numbers up to kMaxTimeNumber (24:00:00).
  static constexpr unsigned long kMaxTimeNumber = 240000;
  /// The first and last year the year field holds.
  static constexpr int kFirstYear = 1900;
  static constexpr int kLastYear = 2155;
  /// Texts are parsed in a working copy of at most this many characters.
  static constexpr int kMaxParsedText = 999;
  /// A field taken out of a text holds at most kFieldBuffer - 1 characters.
  static constexpr int kFieldBuffer = 100;
  /// Number of GetTxt styles: 0 .. kStyleCount - 1.
  static constexpr int kStyleCount = 28;
  /// The time page: one read of at most kTimePageMaxBytes bytes is searched,
  /// in lines of at most kTimePageMaxLine characters (longer lines are cut).
  static constexpr int kTimePageMaxBytes = 10000;
  static constexpr int kTimePageMaxLine = 999;
  /// Fetches of the time page in one call, at most, while the page shows no
  /// usable time (or, in mode 1, the same time as the first reading); then
  /// the call gives kTimePageNotFound. Fifteen fetches, with the pause
  /// between them, span a second and a half: enough for a server's second
  /// to change in mode 1, small enough for an unusable page to end soon.
  static constexpr int kMaxTimePageFetches = 15;
  /// Result of the time page members when no usable time was found within
  /// kMaxTimePageFetches fetches.
  static constexpr int kTimePageNotFound = -5;
  /// SyncGMT sets the clock within the first kSyncWindowMs milliseconds of a
  /// local second: past them, it waits for the next second.
  static constexpr int kSyncWindowMs = 100;
  /// Single-precision factors from seconds to days, hours and minutes (the
  /// floats nearest 1/86400, 1/3600 and 1/60). Products are formed in double
  /// precision from the float as stored, so 3618 seconds give 1.0050000 h.
  static constexpr float kDaysPerSecond = 1.0f / 86400.0f;
  static constexpr float kHoursPerSecond = 1.0f / 3600.0f;
  static constexpr float kMinutesPerSecond = 1.0f / 60.0f;

  // ---- Fields (the exported layout, in this order) ------------------------

  unsigned char year;    ///< calendar year - 1900
  unsigned char month;   ///< 1..12 in a valid value
  unsigned char day;     ///< 1..DayMonth in a valid value
  unsigned char hour;    ///< 0..23 in a valid value (24: end of the day, not valid)
  unsigned char minute;  ///< 0..59 in a valid value
  unsigned char second;  ///< 0..59 in a valid value

  // ---- Construction, copying, state ---------------------------------------

  /// An empty value.
  CQZVDateTime();
  CQZVDateTime(const CQZVDateTime&) = default;
  /// Copies the six fields.
  CQZVDateTime& operator=(const CQZVDateTime&) = default;

  /// Makes the value empty.
  void Reset();
  /// Copies the source's six fields (a null source changes nothing).
  void Copy(const CQZVDateTime* source);

  /// 1 when all six fields are 0, else 0.
  int IsEmpty() const;
  /// 1 when the value is not empty, else 0.
  int IsFilled() const;
  /// 1 when month, day, hour, minute and second are in range, else 0.
  int IsValid() const;

  /// 1 when kMinDateNumber <= number <= kMaxDateNumber (month and day are
  /// not examined), else 0. A negative number converted to unsigned fails.
  static int IsDate(unsigned long number);
  /// 1 when number <= kMaxTimeNumber (minute and second are not examined;
  /// a negative number converted to unsigned fails), else 0.
  static int IsTime(unsigned long number);
  /// 365 or 366 by the Gregorian rule (on the signed remainder).
  static int DayYear(int year);
  /// Length of the month in that year; 0 for a month outside 1..12.
  static int DayMonth(int year, int month);

  // ---- Comparison -----------------------------------------------------------

  /// -1, 0 or 1 as this is before, equal to or after other, field by field
  /// as stored bytes. Level 1 compares years, 2 months, 3 dates, 4 hours,
  /// 5 minutes, any other level to the second. A null other means now.
  int Compare(const CQZVDateTime* other, int level) const;
  /// 0 when year, month and day are equal; else 3 when the days differ,
  /// 2 when the months differ, 1 when only the years differ. A null other
  /// means now.
  int SameDate(const CQZVDateTime* other) const;
  /// 1 when this is valid and lies within the bounds (to the second), else
  /// 0. A bound takes part only when it is not null and its month is not 0.
  int IsDTRange(const CQZVDateTime* from, const CQZVDateTime* to) const;
  /// 1 when this is valid and from <= GetDT() <= to, else 0 (0 is an
  /// ordinary bound: an upper bound of 0 excludes every valid value).
  int IsDTRange(std::int64_t from, std::int64_t to) const;

  // ---- Setting from numbers and records -------------------------------------

  /// Sets date and time. -2 and "Invalid Time: %d" when IsTime(time) fails:
  /// nothing changes. Otherwise the time is stored, then -1 and "Invalid
  /// Date: %d" when IsDate(date) fails or its year lies above 2155 (the date
  /// stays as it was). Otherwise 0; month and day are stored untested
  /// (20101399 gives month 13, day 99, not valid).
  int SetDT(unsigned long date, unsigned long time);
  /// Year, month, day, hour, minute and second from the record (day of week
  /// and milliseconds ignored). 0 when the result is valid, else -1 with the
  /// fields stored. A year outside 1900..2155, a month, day, hour, minute or
  /// second no byte holds, or a null record: -1 and the value unchanged (a
  /// year is also logged as an invalid date).
  int SetDT(const SYSTEMTIME* record);
  /// SetDT(date, GetTime()): a new date, the time unchanged; SetDT's results.
  int SetDate(int date);
  /// hour = s / 3600, minute = s % 3600 / 60, second = s % 60 (signed), each
  /// kept in its byte; no range check (86400 gives 24:00:00). Result 0.
  int SetTimeSec(int seconds);
  /// Stores the three fields unchecked. Result 0.
  int SetTime(unsigned char hour, unsigned char minute, unsigned char second);
  /// Stores hour = n / 10000, minute = n % 10000 / 100, second = n % 100,
  /// then reports: -1 hour above 24 or below 0; -2 minute outside 0..59;
  /// -3 second outside 0..59; -4 hour 24 with minutes or seconds; else 0.
  int SetTimeHMS(int number);
  /// The local date and time of a calendar time (seconds since 1970-01-01
  /// 00:00 UTC) by the zone's rules for that moment. 0; -1 (value unchanged)
  /// when the system cannot convert it or its year lies outside 1900..2155.
  int SetDTUnix(long calendarTime);
  /// The current local date and time, to the second: the calendar time
  /// now, converted as SetDTUnix converts it.
  void SetNow();
  /// Forces the fields into range: an empty value becomes 1900-01-01
  /// 00:00:00; month 0 -> 1, above 12 -> 12; day 0 -> 1, beyond the month's
  /// length -> that length; an hour above 24 -> 23:59:59 (24 is left as it
  /// is); minute and second above 59 -> 59. Result 0.
  int FixDate();

  // ---- Getters --------------------------------------------------------------

  /// year field + 1900.
  int GetYear() const;
  /// form < 0: no validity test; -1 gives the short date number, any other
  /// the date number. form >= 0: 0 for a value that is not valid; 1 gives
  /// the short date number, any other (0 is usual) the date number.
  unsigned long GetDate(int form) const;
  /// Time number of the stored fields (no validity test).
  unsigned long GetTime() const;
  /// Seconds of the day of the stored fields.
  unsigned long GetTimeSec() const;
  /// GetDate(0) x 1000000 + GetTime(): the time number alone for a value
  /// that is not valid.
  std::int64_t GetDT() const;
  /// Time number of the time of day moved by seconds and wrapped into one
  /// day: a result of 0..235959, or 240000 when it lands exactly on the
  /// end of a day going forward. The value does not change.
  unsigned long GetTimeShift(int seconds) const;
  /// Fills the record: year + 1900, month, day, hour, minute, second, day of
  /// week GetWeekDay(0), milliseconds 0. A null record is ignored.
  void GetSYSTEMTIME(SYSTEMTIME* record) const;

  // ---- Parsing texts ----------------------------------------------------------
  //
  // Two-digit years: 0..69 mean 2000..2069, 70..99 mean 1970..1999, negative
  // years get 2000 added; after that a year outside 1900..2999 is refused.
  // Month names: a field and "Jan".."Dec" match when one begins with the
  // other, any case; the last match wins ('Ju' is July, '' is December).
  // Keywords, the whole trimmed text in any case: "Now", "Today" (local),
  // "NowEST", "TodayEST", "LIVE" (US Eastern time: UTC shifted by -5 hours,
  // -4 while the local zone observes daylight saving). A null text counts
  // as ''. No parser reads outside its text.

  /// Date and time from one text, parsed in a working copy of at most
  /// kMaxParsedText characters, trimmed of blanks and tabs: '' empties the
  /// value (0); a keyword sets now or today 00:00:00 (0); a first word that
  /// does not begin with a non-zero number leaves the value unchanged (0). A
  /// first word with a colon is a time alone: stored, then -1 and "Invalid
  /// Date: 0" as SetDT(0, time) gives, or -2 when it is no time. Otherwise
  /// word 1 is the date (20100605, 6/5/2010, 6/5/10, 6/5, 2010-06-05,
  /// 100605) and words 2-3 the time (10:21:44, 10:21 PM, 1030, none:
  /// 00:00:00): -1 for a date, -2 for a time that does not parse or fit,
  /// with nothing changed (a parsed date the value cannot take, such as
  /// 19000000 or a year above 2155, is logged as an invalid date); else
  /// SetDT(date, time). The common forms ('20100605 14:21:44',
  /// '2010-06-05', '06/05/2010') are read without copying the text, with
  /// the same results.
  int SetDT(const char* text);
  /// The time from a text, the date unchanged: '' gives 00:00:00; a keyword
  /// the current local or Eastern time. A time that fails IsTime: -2 and
  /// "Invalid Time: %d" with it, nothing changed. A text ending in "PM"
  /// (any case) adds 12 hours, and an hour of 24 or more then loses 12, so
  /// '10PM', '10:30 pm' and '22:30 PM' give the afternoon once ('12:30 PM'
  /// and '12:30 AM' both 12:30:00; '240000' gives 12:00:00). Result 0.
  int SetTime(const char* text);
  /// The date of a date text alone (no trimming, no keywords), time
  /// 00:00:00. -1 and nothing changed when the text is no date, or a date
  /// the value cannot take (no IsDate, a year above 2155: logged as an
  /// invalid date); otherwise SetDT(date, 0)'s result.
  int SetDate(const char* text);
  /// SetDT(text); -1 when it fails or the value is then not valid, else 0.
  int SetDTCheck(const char* text);
  /// Date from dash-separated fields, the time untouched: the year is field
  /// yearField (1900 or more: the year; less: the year field itself, so 99
  /// means 1999 and 10 means 1910); month field 2; day field 3 when yearField
  /// is 1, else field 1. Result IsValid() (1 or 0). A year, month or day
  /// that no field can hold leaves the value unchanged (0).
  int SetDTDash(const char* text, int yearField);
  /// Date and time from a date-time number text (20100605102144): SetDT of
  /// its date and time parts. A date part of 0 or less, or a failed SetDT,
  /// leaves the value empty: -1 (or SetDT's -2).
  int SetDT64(const char* text);
  /// One of the file's time stamps, in local time by the zone's rules for
  /// its date. kind (any case): 'M' last write, 'A' last access, 'C'
  /// creation, read from the file opened for reading (others may read it
  /// too) or, when it cannot be opened, from its directory entry; 'S' the
  /// last write in whole seconds from the file's status, through SetDTUnix
  /// (the device name "NUL" gives the moment 0: 1970-01-01 00:00:00 UTC). On Linux 'C' is the birth
  /// time where the file system keeps one, else the last write; 'A' is the access time as the mount
  /// options keep it. The value is emptied first: 0 (any other kind: 0 with the value empty; a time
  /// outside 1900..2155 leaves it empty), -1 when neither file nor entry is found, -2 when the
  /// opened file gives no times.
  int SetDTFile(const char* path, char kind);

  /// Date number from a text: a leading date number is returned as it is;
  /// 'dd-Mon-yyyy' when monthField is 2; with yearField -1 a month name and
  /// a day ('Jun 5', the current year); otherwise the year, month (number or
  /// name) and day fields split at delimiter (an empty year field: the
  /// current year). Failures: 1 year, 2 month, 3 day.
  static int GetDateAlpha(const char* text, int yearField, int monthField, int dayField,
                          char delimiter);
  /// Time number from a text: decimal hours ('10.5' gives 103000), a number
  /// of whole hours, HHMM or HHMMSS, or hour:minute[:second] (no "PM" rule).
  /// A number takes one sign ('--10.5' reads as 0, as atof reads it).
  /// Failures: -1 hour, -2 minute, -3 second.
  static int GetTimeAlpha(const char* text);
  /// 0 = Sunday .. 6 = Saturday for a name that begins with "Sun".."Sat"
  /// (any case: 'Wednesday', 'WED'; 'We' is none); with mondayBased 1, 0 =
  /// Monday .. 6 = Sunday. -1 when none matches.
  static int GetWeekDayVal(const char* name, int mondayBased);
  /// Date number of the parts after the two-digit rule: 1 year outside
  /// 1900..2999, 2 month outside 1..12, 3 day outside 1..31 (the month's
  /// length is not consulted: (10, 6, 31) gives 20100631).
  static unsigned long GetDateMDY(int year, int month, int day);
  /// Time number of the parts: 4 hour outside 0..23, 5 minute, 6 second
  /// outside 0..59 (which are also the time numbers of 00:00:04..06).
  static unsigned long GetTimeHMS(int hour, int minute, int second);

  // ---- Formatting ---------------------------------------------------------------
  //
  // The stored fields are written as they are (no validity test). Year is
  // year field + 1900, yy = year field % 100, quarter = (month - 1) / 3 + 1
  // truncating, and the 12-hour clock writes hours 0..12 as stored with
  // "AM" and 13 and more as hour - 12 with "PM" (12:30 is 12:30AM).

  /// Replaces target with the value in one of kStyleCount styles (the
  /// examples show 5 June 2010, 10:21:44):
  ///   0 20100605 10:21:44    1 20100605             2 10:21:44
  ///   3 6/5/10 10:21:44      4 6/5/10               5 10:21
  ///   6 6/5/2010             7 10:21:44AM           8 10:21AM
  ///   9 6/5/2010 10:21:44   10 20100605_102144     11 102144
  ///  12 06/05/2010          13 06/05/2010 10:21    14 06/05
  ///  15 06/05/2010 10:21AM  16 06/05/2010 10:21:44AM
  ///  17 06/05/2010 10:21:44 18 6/5/2010,10:21:44   19 06/05/2010|10:21:44
  ///  20 6/2010              21 2010-Q2             22 Jun/2010
  ///  23 Jun/10              24 06/05/2010,10:21:44 25 06/05/2010,10:21
  ///  26 6/5                 27 6/5/2010 10:21
  /// Any other style leaves target unchanged.
  void GetTxt(CTxt& target, int style) const;
  /// GetTxt into a new, empty text, then target = that text (so any other
  /// style empties target).
  void GetStr(std::string& target, int style) const;
  /// The month's name, "Jan".."Dec" when abbreviated is not 0, else
  /// "January".."December"; "?%d" with the number outside 1..12.
  static void GetMonthTxt(int month, CTxt& target, int abbreviated);
  /// The week day's name ("Sun".."Sat" or "Sunday", "Monday", "Tuesday",
  /// "Wednsday", "Thursday", "Friday", "Saturday"); day is taken modulo 7
  /// keeping its sign, Sunday-based, or Monday-based (0 = Monday) when
  /// mondayBased is 1; "?%d" with the remainder when it is negative.
  static void GetWeekDayTxt(int day, CTxt& target, int abbreviated, int mondayBased);
  /// Today's local date in style 12 (06/05/2010).
  static void GetCurrDateCTxt(CTxt& target);
  /// The local date and time now in style 9 (6/5/2010 10:21:44).
  static void GetCurrDateTimeCTxt(CTxt& target);
  /// The same two as std::string, through GetStr.
  static void GetCurrDateStr(std::string& target);
  static void GetCurrDateTimeStr(std::string& target);
  /// The span from this to other (other - this, GetDiffSecBig; null or
  /// empty other: now) in its largest unit. Result and text: 3 "%.3f Days"
  /// from a day on; 2 "%.2f Hrs" from an hour; 1 "1 Min" for one minute,
  /// "%.0f Mins" for whole minutes, else "%.2f Mins"; 0 "%02lld Secs" below
  /// a minute, negative spans included ('-90 Secs').
  int GetDurTxt(CTxt& target, const CQZVDateTime* other) const;
  /// The same span as "HH:MM:SS" below one day (1), else "%.3f Days" (2). A
  /// negative span is written with a leading minus before the magnitude's
  /// hours, minutes and seconds ('-00:01:30' for -90 seconds), result 1.
  int GetDurTxtHMS(CTxt& target, const CQZVDateTime* other) const;

  // ---- Calendar arithmetic --------------------------------------------------
  //
  // Shifts work as stepping one unit at a time would (the day-stepping rule:
  // past a month's end to day 1 of the next month; back before day 1 to the
  // last day of the previous one), computed in constant time. A shift whose
  // date would leave 1900..2155 is refused as described at the top. Week
  // days: mode 0 is Sunday-based (0 = Sunday), any other mode Monday-based
  // (0 = Monday .. 6 = Sunday). Differences: GetDiffSec* and GetDiffDays*
  // give other - this, GetDiffMonth this - other.

  /// Adds years to the year field; nothing else changes (29 February may
  /// become an invalid date).
  void ShiftYear(int years);
  /// Moves by whole months. Forward, a day beyond the new month's length
  /// runs on into the next month (31 January + 1 gives 1 March); back, every
  /// month passed cuts the day to its length (31 March - 1 gives the last
  /// day of February). The time does not affect the date.
  void ShiftMonth(int months);
  /// Moves by whole days.
  void ShiftDate(int days);
  /// Moves by seconds, whole days carried into the date.
  void ShiftTime(int seconds);
  /// Seconds from this to other through Julian day numbers; a null or empty
  /// other means now. A span beyond the int range gives INT_MAX or INT_MIN.
  int GetDiffSec(const CQZVDateTime* other) const;
  /// The same in 64 bits.
  std::int64_t GetDiffSecBig(const CQZVDateTime* other) const;
  /// The same with both values taken as local times, daylight saving by the
  /// zone's rules for each date (a span across a change differs from
  /// GetDiffSec by the change); null or empty other: now. Out of int range:
  /// INT_MAX or INT_MIN.
  int GetDiffSecSpan(const CQZVDateTime* other) const;
  /// GetDiffSecBig x kDaysPerSecond.
  float GetDiffDays(const CQZVDateTime* other) const;
  /// GetDiffSecSpan in days (x kDaysPerSecond). A date of this that is no
  /// calendar date becomes 1900-01-01 (time kept); a null other means now;
  /// an other whose date fields are all 0 gets the date 1900-01-01 (the
  /// caller's value changes).
  float GetDiffDaysSpan(CQZVDateTime* other);
  /// Months from other to this (this - other), whole months counted on the
  /// dates, the fraction of the month in which the count stops from the
  /// time-of-day span (15 March against 10 January: 2 + 5/31). A null other
  /// means now.
  float GetDiffMonth(const CQZVDateTime* other) const;
  /// Week day of the date (mode: see above). For a month field above 12 all
  /// twelve month lengths count.
  int GetWeekDay(int mode) const;
  /// Sunday-based week day of 1 January of any year by the formula
  /// d = 4 + y + (y + 3) / 4, + (y - 1601) / 400 - (y - 1701) / 100 above
  /// 1800, + 3 above 1752; d % 7 (truncating divisions).
  static int Jan1(int year);
  /// Date number of the last day on or before the date whose week day (in
  /// that mode) is 0; 0 when the value is not valid.
  int GetWeekStart(int mode) const;
  /// Date number of the first day of the month; 0 when not valid.
  int GetMonthDate() const;
  /// Date number of the first (last 0) or last (other) day of the date's
  /// quarter; 0 when not valid.
  int GetQtrDate(int last) const;
  /// Julian day number of the date (2451545 for 1 January 2000).
  int GetJulian() const;
  /// (GetJulian() - GetWeekDay(mode)) / 7, truncating.
  int GetJulianWeek(int mode) const;
  /// year x 100 + the week's number in the year: the week (starting on
  /// Sunday or Monday) that holds 1 January is week 1, even when it starts
  /// in December, and so is the first week that starts in the year.
  int GetWeekSeq(int mode) const;
  /// Sets the date of a Julian day number, time 00:00:00. Result: the days
  /// from today's local date to it. A number outside 1900..2155 leaves
  /// today's date at 00:00:00 and is logged.
  int SetDTJul(int julian);
  /// The same with the leading decimal integer of the text (saturated to
  /// the int range; no number: 0).
  int SetDTJul(const char* text);
  /// Date and time from a serial day number (days since 1899-12-30 00:00,
  /// the fraction the time of day to the nearest second). 0 when the value
  /// is then valid; -1 when not (a fraction that rounds up to 86400 seconds
  /// gives 24:00:00), and -1 with the value empty for a number that is not
  /// finite or whose date lies outside 1900..2155.
  int SetDTFloat(double serial);
  /// (year - 1900) x 1000 + month x 31 + day + seconds of the day x
  /// kDaysPerSecond, as a float (sortable; about 11 minutes' resolution).
  float GetDateFloat() const;
  /// Bar index of fixed intervals: ((year field % 100) x 10000 + month x 100
  /// + day) x 10000 + (GetTimeSec() + offset) / step, in unsigned 32-bit
  /// arithmetic (years 2043 and later wrap). A step of 0 counts as 1.
  unsigned long GetIntervalIdx(int step, int offset) const;
  /// Cuts the time of day down to a multiple of step (below 1: 1), or with
  /// up 1 to the next multiple (an exact multiple moves up too). A result of
  /// exactly 86400 is 24:00:00 on the same date; beyond it the days carry
  /// into the date.
  void RoundToNearestSec(int step, int up);
  /// Calendar self-test: sets 1 January 2002 (time kept), writes one line
  /// per day to 31 December 2004 into "Lunar.csv" in the current folder
  /// (overwritten; weekdays "m/d/yyyy,Name,SeriesN,?", weekends
  /// "m/d/yyyy,Name", CR LF), checks GetJulian and GetWeekDay day by day and
  /// logs "Julian: Diff=%d/%d", "Julian: WeekDay=%d/%d" and "Julian:
  /// Error=%d" (source "TEST"). The value ends on 1 January 2005. The file
  /// is written whole once the checks are done: when it cannot be written,
  /// "Julian: Cannot write <full path> (<reason>)" is logged before the
  /// error count and a file already there keeps its bytes. Result: the
  /// number of check errors (0: all passed), or kTestJulianFileFailed when
  /// the file could not be written.
  int TestJulian();
  /// Result of TestJulian when its calendar file could not be written.
  static constexpr int kTestJulianFileFailed = -1;
  /// Always 0, whatever the arguments: the library has no holiday calendar.
  int IsHoliday(int, const char*) const;

  // ---- Clock sources and time synchronisation -------------------------------
  //
  // US Eastern time is UTC shifted by -5 hours, or by -4 hours while the
  // local zone observes daylight saving (its standard bias less its active
  // bias is above 0): it follows the local machine's daylight-saving state,
  // not the US rules. Without the zone's information it is UTC - 5 hours.
  // The biases (platform/TimeZone.h): on Windows the registry's "Bias" and
  // "ActiveTimeBias"; on Linux the offset in force now (tm_gmtoff) and the
  // zone's winter offset after tzset, so a changed TZ counts.
  //
  // The time page is http://HOST/timezone.cgi?QUERY, HOST being the setting
  // INTERNET/TimeHost (kKeyTimeHost of support/Settings.h): HOST or
  // HOST:PORT, optionally after "http://", or after "https://" for the
  // page's https address. The setting is empty by default (no server is
  // assumed), and an empty or malformed host fails as a page that cannot be
  // opened. Every fetch has time limits: 5 seconds to connect, 10 seconds
  // for the whole fetch (on Windows: for each wait for the server); 100 ms
  // pass between two fetches of one call. Redirects are followed, at most 5.
  // The page is searched for a line, upper-cased, that holds a time
  // 'hh:mm:ss' directly followed by '<', and the line after it for a date
  // in its comma-separated fields 2 and 3 ('SATURDAY, JUNE 05, 2010').
  //
  // Results of SetNowTimeEST and SetNowTimeGov, with the message text, which
  // each replaces whole:
  //    0 the value is the page's time; message: the value in GetTxt style 0
  //   -1 "SyncTime: Internet open error!" (no internet session)
  //   -2 "SyncTime: URL open error!" (no host, no connection, no answer in
  //      time, an error status (400 and above), too many redirects; also on
  //      a repeated fetch)
  //   -3 "SyncTime: URL reading error!" (the page broke off)
  //   kTimePageNotFound "SetGMT:  Clould not find Universal time" (no
  //      usable time within kMaxTimePageFetches fetches)
  // A time whose next line holds no usable date still counts as found: the
  // time is stored, the value keeps its date, "Invalid Date: %d" is logged,
  // and the result is 0 (callers that need the page's date start from an
  // empty value and test IsValid). "Invalid date/time in %s (%d, %d)" (the
  // date line, date and time numbers) stays in the message only while the
  // search goes on after a rejected reading. The time 00:00:00 reads as 0
  // and does not count as found. The search uses the process-wide line
  // reader (txt/LineReader.h): no two fetches, nor a fetch and another user
  // of that reader, may run at once. Nothing throws.

  /// The current UTC date and time from the machine's clock, to the second.
  void SetNowGMT();
  /// The current US Eastern date and time: SetNowGMT, then ShiftTime by the
  /// Eastern offset (-18000 or -14400 seconds; across midnight the date
  /// follows).
  void SetNowEST();
  /// Takes the value as UTC and makes it local time: ShiftTime by minus the
  /// local zone's bias in force now (UTC = local time + bias), whatever the
  /// value's date. Result 0.
  int AdjToLocal();
  /// SetNowTimeEST with a message of its own and mode 0. Result: 0 when the
  /// value is then valid, -2 when not.
  int SetNowURL();
  /// The UTC time page (query "UTC/s/0", agent name "SetNowTimeEST"). Mode 0:
  /// the first usable reading. Mode 1: the first reading is kept and the page
  /// fetched again until it shows another second (within kMaxTimePageFetches
  /// fetches), so the value holds a reading taken just after the server's
  /// clock ticked. Results and messages above.
  int SetNowTimeEST(CTxt& message, int mode);
  /// The same with the US Eastern time page (query "Eastern/d/-5 EST", the
  /// blank sent as %20; agent name "SetNowTimeGov").
  int SetNowTimeGov(CTxt& message, int mode);
  /// Sets the machine's clock from the value, taken as UTC: the local time
  /// of the value (AdjToLocal on a copy) is set at the start of a local
  /// second (past kSyncWindowMs milliseconds into the second, it waits for
  /// the next one: at most 899 ms). `adjusted` (may be null) receives the
  /// jump measured across the setting, in seconds (0 first; the jump also
  /// when setting fails). Result 0 with the message "Adjusted %6.3f Sec to
  /// %d/%d/%d %02d:%02d:%02d.%03d (From %d/%d/%d %02d:%02d:%02d.%03d)
  /// DiffNow=%d" (the jump; the local time set, month/day/year; the local
  /// time before; the jump in whole seconds expected beforehand); -1 with
  /// "SetLocalTime failed (Error %d=%s)" (the system's code and its text)
  /// when the system refuses, typically for want of the right to set the
  /// clock, or because the value is no calendar date and time.
  int SyncGMT(CTxt& message, float* adjusted) const;
};

static_assert(sizeof(CQZVDateTime) == 6, "CQZVDateTime is six bytes");

#endif
