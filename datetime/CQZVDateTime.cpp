// The value: states, comparison, integer forms, elementary setters and
// getters, and the local clock.
#include "datetime/CQZVDateTime.h"

#include <climits>
#include <cstdint>

#include "datetime/CivilCalendar.h"
#include "datetime/DateFields.h"
#include "datetime/DateTimeLog.h"
#include "datetime/FieldCompare.h"
#include "platform/Clock.h"
#include "platform/SystemTimeRecord.h"
#include "platform/TimeZone.h"

using quillet::dt::CivilDate;

namespace {

// The number as "%d" prints it: its low 32 bits, signed.
int AsLoggedNumber(unsigned long number) {
  return static_cast<int>(static_cast<std::uint32_t>(number));
}

// The time as one HHMMSS number: 12, 34, 56 gives 123456, with no range check.
unsigned long TimeNumberOf(long long hour, long long minute, long long second) {
  return static_cast<unsigned long>(hour * 10000 + minute * 100 + second);
}

}  // namespace

// All six fields zero is the empty value that IsEmpty tests.
CQZVDateTime::CQZVDateTime() : year(0), month(0), day(0), hour(0), minute(0), second(0) {}

void CQZVDateTime::Reset() { *this = CQZVDateTime(); }

void CQZVDateTime::Copy(const CQZVDateTime* source) {
  if (source != nullptr) *this = *source;
}

int CQZVDateTime::IsEmpty() const {
  return (year | month | day | hour | minute | second) == 0 ? 1 : 0;
}

int CQZVDateTime::IsFilled() const { return IsEmpty() ? 0 : 1; }

int CQZVDateTime::IsValid() const {
  // month is checked before DayMonth, so the lookup only ever sees 1 to 12; hour 24 counts as
  // invalid here.
  if (month < 1 || month > 12 || day < 1 || day > DayMonth(GetYear(), month)) return 0;
  return hour <= 23 && minute <= 59 && second <= 59 ? 1 : 0;
}

int CQZVDateTime::IsDate(unsigned long number) {
  return number >= kMinDateNumber && number <= kMaxDateNumber ? 1 : 0;
}

int CQZVDateTime::IsTime(unsigned long number) { return number <= kMaxTimeNumber ? 1 : 0; }

int CQZVDateTime::DayYear(int year) { return quillet::dt::DaysInYear(year); }

int CQZVDateTime::DayMonth(int year, int month) { return quillet::dt::DaysInMonth(year, month); }

// ---- Comparison ---------------------------------------------------------------

int CQZVDateTime::Compare(const CQZVDateTime* other, int level) const {
  CQZVDateTime now;
  // A null other is compared with the local time now.
  if (other == nullptr) {
    now.SetNow();
    other = &now;
  }
  return quillet::dt::CompareFields(*this, *other, level);
}

int CQZVDateTime::SameDate(const CQZVDateTime* other) const {
  CQZVDateTime now;
  if (other == nullptr) {
    now.SetNow();
    other = &now;
  }
  // The result names the first part that differs, checked day first: 3 day, 2 month, 1 year, 0
  // same date. Times are ignored.
  if (day != other->day) return 3;
  if (month != other->month) return 2;
  if (year != other->year) return 1;
  return 0;
}

int CQZVDateTime::IsDTRange(const CQZVDateTime* from, const CQZVDateTime* to) const {
  if (!IsValid()) return 0;
  // A bound whose month is 0 counts as unset and is skipped.
  if (from != nullptr && from->month != 0 && Compare(from, 6) < 0) return 0;
  if (to != nullptr && to->month != 0 && Compare(to, 6) > 0) return 0;
  return 1;
}

int CQZVDateTime::IsDTRange(std::int64_t from, std::int64_t to) const {
  if (!IsValid()) return 0;
  // The bounds are in GetDT's form: the date number times 1000000 plus the HHMMSS time.
  const std::int64_t at = GetDT();
  return from <= at && at <= to ? 1 : 0;
}

// ---- Setting from numbers and records -------------------------------------------

int CQZVDateTime::SetDT(unsigned long date, unsigned long time) {
  // The time is checked and stored first. A bad date then returns -1 with the new time already in
  // place and the old date fields kept.
  if (!IsTime(time)) {
    quillet::dt::LogInvalidTime(AsLoggedNumber(time));
    return -2;
  }
  // HHMMSS splits by division: 123456 gives 12, 34, 56.
  hour = static_cast<unsigned char>(time / 10000);
  minute = static_cast<unsigned char>(time % 10000 / 100);
  second = static_cast<unsigned char>(time % 100);
  if (!IsDate(date) || !quillet::dt::YearFits(static_cast<std::int64_t>(date / 10000))) {
    quillet::dt::LogInvalidDate(AsLoggedNumber(date));
    return -1;
  }
  // The year is kept as its offset from kFirstYear; GetYear adds it back.
  year = static_cast<unsigned char>(date / 10000 - kFirstYear);
  month = static_cast<unsigned char>(date % 10000 / 100);
  day = static_cast<unsigned char>(date % 100);
  return 0;
}

int CQZVDateTime::SetDT(const SYSTEMTIME* record) {
  if (record == nullptr) return -1;
  const quillet::plat::LocalTime t = quillet::plat::ReadSystemTime(*record);
  // A time field no byte holds is refused, as a month is, never cut to its
  // low byte.
  if (t.hour > UCHAR_MAX || t.minute > UCHAR_MAX || t.second > UCHAR_MAX) return -1;
  // The work is done on a copy, so a record StoreDate refuses leaves this value unchanged.
  CQZVDateTime result = *this;
  CivilDate date;
  date.year = t.year;
  date.month = t.month;
  date.day = t.day;
  if (!quillet::dt::StoreDate(result, date)) return -1;
  result.month = static_cast<unsigned char>(t.month);
  result.day = static_cast<unsigned char>(t.day);
  result.SetTime(static_cast<unsigned char>(t.hour), static_cast<unsigned char>(t.minute),
                 static_cast<unsigned char>(t.second));
  *this = result;
  // The result is stored before the validity check, so a value IsValid refuses is kept while -1 is
  // returned.
  return IsValid() ? 0 : -1;
}

int CQZVDateTime::SetDate(int date) { return SetDT(static_cast<unsigned long>(date), GetTime()); }

int CQZVDateTime::SetTimeSec(int seconds) {
  // Seconds since midnight: 3725 gives 1, 2, 5.
  hour = static_cast<unsigned char>(seconds / 3600);
  minute = static_cast<unsigned char>(seconds % 3600 / 60);
  second = static_cast<unsigned char>(seconds % 60);
  return 0;
}

int CQZVDateTime::SetTime(unsigned char newHour, unsigned char newMinute, unsigned char newSecond) {
  hour = newHour;
  minute = newMinute;
  second = newSecond;
  return 0;
}

int CQZVDateTime::SetTimeHMS(int number) {
  const int h = number / 10000;
  const int m = number % 10000 / 100;
  const int s = number % 100;
  // The fields are set before the checks, so a refused number still leaves its parts stored.
  // 240000 returns 0, while 240100 returns -4.
  SetTime(static_cast<unsigned char>(h), static_cast<unsigned char>(m),
          static_cast<unsigned char>(s));
  if (h > 24 || h < 0) return -1;
  if (m > 59 || m < 0) return -2;
  if (s > 59 || s < 0) return -3;
  if (h == 24 && m + s > 0) return -4;
  return 0;
}

int CQZVDateTime::SetDTUnix(long calendarTime) {
  quillet::plat::LocalTime local;
  if (!quillet::plat::LocalTimeAt(calendarTime, local)) return -1;
  return quillet::dt::StoreClockReading(*this, local) ? 0 : -1;
}

void CQZVDateTime::SetNow() {
  quillet::dt::StoreClockReading(*this, quillet::plat::LocalTimeNow());
}

int CQZVDateTime::FixDate() {
  // An empty value first becomes the earliest date number at midnight, then the fields are
  // clamped.
  if (IsEmpty()) SetDT(kMinDateNumber, 0);
  if (month == 0) month = 1;
  if (month > 12) month = 12;
  if (day == 0) day = 1;
  const int length = DayMonth(GetYear(), month);
  // The day is clamped to the month's length: day 31 in a 30-day month becomes 30.
  if (day > length) day = static_cast<unsigned char>(length);
  // An hour past 24 turns the whole time into 23:59:59; hour 24 itself is kept.
  if (hour > 24) SetTime(23, 59, 59);
  if (minute > 59) minute = 59;
  if (second > 59) second = 59;
  return 0;
}

// ---- Getters ------------------------------------------------------------------------

int CQZVDateTime::GetYear() const { return year + kFirstYear; }

unsigned long CQZVDateTime::GetDate(int form) const {
  // A non-negative form gives 0 for an invalid value. Forms -1 and 1 use the stored year offset:
  // offset 5, month 3 and day 9 give 50309.
  if (form >= 0 && !IsValid()) return 0;
  const unsigned long monthDay = month * 100UL + day;
  const bool shortForm = form == -1 || form == 1;
  return (shortForm ? year : static_cast<unsigned long>(GetYear())) * 10000UL + monthDay;
}

unsigned long CQZVDateTime::GetTime() const { return TimeNumberOf(hour, minute, second); }

unsigned long CQZVDateTime::GetTimeSec() const { return hour * 3600UL + minute * 60UL + second; }

std::int64_t CQZVDateTime::GetDT() const {
  // GetDate(0) is 0 for an invalid value, so the result then holds only the time.
  return static_cast<std::int64_t>(GetDate(0)) * 1000000 + static_cast<std::int64_t>(GetTime());
}

unsigned long CQZVDateTime::GetTimeShift(int seconds) const {
  constexpr std::int64_t kDay = quillet::dt::kSecondsPerDay;
  std::int64_t s = static_cast<std::int64_t>(GetTimeSec()) + seconds;
  // A negative count is raised by whole days to 0 or above: -10 gives 86390, which is 23:59:50.
  if (s < 0) s += kDay * ((kDay - 1 - s) / kDay);
  // A positive count ends in 1..86400: exactly a day forward is 24:00:00.
  if (s > kDay) s = (s - 1) % kDay + 1;
  // s is 0 to 86400 here, so the hour is at most 24.
  return TimeNumberOf(s / 3600, s % 3600 / 60, s % 60);
}

void CQZVDateTime::GetSYSTEMTIME(SYSTEMTIME* record) const {
  if (record == nullptr) return;
  quillet::plat::LocalTime t;
  t.year = GetYear();
  t.month = month;
  // The weekday comes from GetWeekDay(0); milliseconds are always 0.
  t.dayOfWeek = GetWeekDay(0);
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.milliseconds = 0;
  quillet::plat::WriteSystemTime(t, *record);
}
