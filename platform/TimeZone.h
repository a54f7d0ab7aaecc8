// The local time zone's rules: calendar time (seconds since 1970-01-01
// 00:00 UTC) to the local wall clock and back, and the zone's biases now.
// The zone is the process's: on POSIX the one TZ named when the C library
// last read it (at its first use, and at every tzset), on Windows the
// system's.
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

/// The local zone's biases now, in minutes (UTC = local time + bias).
struct ZoneBiases {
  int standard = 0;  ///< the zone's standard time
  int active = 0;    ///< the time in force now (standard - active: the daylight-saving shift)
};

/// Windows: the values "Bias" and "ActiveTimeBias" of the registry key
/// HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\TimeZoneInformation,
/// read as 32-bit integers; where the key holds no such values (Wine writes
/// only the zone's names), GetTimeZoneInformation's Bias + StandardBias and
/// ActiveBiasMinutesNow. POSIX: after tzset (so a changed TZ counts), the
/// active bias is -tm_gmtoff now; the standard bias is minus the zone's
/// winter offset: the smallest of the rule's standard offset (-timezone)
/// and the UTC offsets in force on 1 January, on 1 July and now, this year.
/// So the daylight-saving shift (standard - active) is 60 in summer also
/// where the zone's data call winter time a negative daylight saving
/// (Europe/Dublin, whose `timezone` is its summer offset), as on Windows.
/// false when the information cannot be had (the key cannot be opened, or
/// the system has no zone; the clock cannot be read).
bool ZoneBiasesNow(ZoneBiases& biases);

/// The bias in force now by the zone's current rule, in minutes (UTC =
/// local time + bias). Windows: GetTimeZoneInformation's Bias plus its
/// StandardBias while standard time is in force, plus its DaylightBias while
/// daylight-saving time is, and Bias alone when the system cannot tell.
/// POSIX: after tzset, -tm_gmtoff now (0 when the clock cannot be read).
int ActiveBiasMinutesNow();

}  // namespace quillet::plat

#endif
