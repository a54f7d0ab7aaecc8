// The wall-clock time, local and UTC, to the millisecond.
#ifndef QUILLET_PLATFORM_CLOCK_H
#define QUILLET_PLATFORM_CLOCK_H

#include <cstdint>

namespace quillet::plat {

/// A local date and time, field by field as the Windows SYSTEMTIME holds it.
struct LocalTime {
  int year = 0;          ///< four digits
  int month = 0;         ///< 1..12
  int dayOfWeek = 0;     ///< 0 = Sunday .. 6
  int day = 0;           ///< 1..31
  int hour = 0;          ///< 0..23
  int minute = 0;        ///< 0..59
  int second = 0;        ///< 0..59 (60 for a leap second where the system reports one)
  int milliseconds = 0;  ///< 0..999
};

/// The local date and time now (GetLocalTime / clock_gettime + localtime_r).
LocalTime LocalTimeNow();

/// The date and time now in UTC, in the same record (GetSystemTime /
/// clock_gettime + gmtime_r).
LocalTime UtcTimeNow();

/// Whole seconds since 1970-01-01 00:00 UTC now (GetSystemTimeAsFileTime /
/// time), the fraction dropped.
std::int64_t CalendarSecondsNow();

}  // namespace quillet::plat

#endif
