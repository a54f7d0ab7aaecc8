// The local time zone's rules: calendar time (seconds since 1970-01-01
// 00:00 UTC) to the local wall clock and back, and the daylight-saving shift
// in force now. The zone is the process's: on POSIX the one TZ named when the
// C library last read it (at its first use, and at every tzset), on Windows
// the system's.
#ifndef QUILLET_PLATFORM_TIMEZONE_H
#define QUILLET_PLATFORM_TIMEZONE_H

#include <cstdint>

#include "platform/Clock.h"

namespace quillet::plat {

/// The local date and time of a calendar time, by the zone's rules for that
/// moment (localtime_r / SystemTimeToTzSpecificLocalTime); milliseconds 0.
/// false when the system cannot express that moment.
bool LocalTimeAt(std::int64_t calendarSeconds, LocalTime& local);

/// The calendar time of a local wall-clock time, given as the seconds a
/// clock without zone counts from 1970-01-01 00:00 to it; the zone's rules
/// for that date decide whether daylight saving applies (mktime with
/// tm_isdst -1 / TzSpecificLocalTimeToSystemTime). false when the system
/// cannot express it.
bool CalendarSecondsOfLocal(std::int64_t wallSeconds, std::int64_t& calendarSeconds);

/// Minutes by which the local zone's clock runs ahead of its standard time
/// now: the daylight-saving shift while it is in force (60 in most zones),
/// else 0.
int DaylightShiftMinutesNow();

}  // namespace quillet::plat

#endif
