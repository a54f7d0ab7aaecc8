/*
 * Sets the system clock from local wall-clock fields: they are checked against the ranges
 * SetLocalTime takes, counted as zone-free seconds by timegm, mapped to calendar seconds by the
 * zone's rules, then set with clock_settime. Each failure returns false with its errno in error.
 */
#include "platform/ClockSetter.h"

#include <time.h>

#include <cerrno>
#include <cstdint>

#include "platform/TimeZone.h"

namespace quillet::plat {

namespace {

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1..12 to index kDays; InRange checks that before calling.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The fields SetLocalTime takes.
bool InRange(const LocalTime& t) {
  if (t.year < 1601 || t.year > 30827 || t.month < 1 || t.month > 12) return false;
  return t.day >= 1 && t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 &&
         t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59 &&
         t.milliseconds >= 0 && t.milliseconds <= 999;
}

// Seconds a clock without zone counts from 1970-01-01 00:00 to the fields.
std::int64_t WallSeconds(const LocalTime& t) {
  struct tm parts = {};
  parts.tm_year = t.year - 1900;
  parts.tm_mon = t.month - 1;
  parts.tm_mday = t.day;
  parts.tm_hour = t.hour;
  parts.tm_min = t.minute;
  parts.tm_sec = t.second;
  // timegm applies no zone, so 1970-01-02 00:00 gives 86400 whatever TZ names.
  return static_cast<std::int64_t>(timegm(&parts));
}

}  // namespace

bool SetLocalClock(const LocalTime& time, int& error) {
  if (!InRange(time)) {
    error = EINVAL;
    return false;
  }
  std::int64_t calendarSeconds = 0;
  if (!CalendarSecondsOfLocal(WallSeconds(time), calendarSeconds)) {
    error = EINVAL;
    return false;
  }
  struct timespec at;
  at.tv_sec = static_cast<time_t>(calendarSeconds);
  // Milliseconds 0..999 give at most 999000000 ns, below the one-second limit of tv_nsec.
  at.tv_nsec = static_cast<long>(time.milliseconds) * 1000000L;
  if (clock_settime(CLOCK_REALTIME, &at) == 0) return true;
  error = errno;
  return false;
}

}  // namespace quillet::plat
