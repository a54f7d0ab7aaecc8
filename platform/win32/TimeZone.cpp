#include "platform/TimeZone.h"

#include <windows.h>

#include "platform/win32/TimeParts.h"

namespace quillet::plat {

bool LocalTimeAt(std::int64_t calendarSeconds, LocalTime& local) {
  FILETIME asUtc;
  SYSTEMTIME utc, parts;
  if (!FileTimeFromSeconds(calendarSeconds, 0, asUtc) || !FileTimeToSystemTime(&asUtc, &utc) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &parts))
    return false;
  local = LocalTimeFromSystemTime(parts);
  local.milliseconds = 0;
  return true;
}

bool CalendarSecondsOfLocal(std::int64_t wallSeconds, std::int64_t& calendarSeconds) {
  FILETIME asWall, asUtc;
  SYSTEMTIME wall, utc;
  if (!FileTimeFromSeconds(wallSeconds, 0, asWall) || !FileTimeToSystemTime(&asWall, &wall) ||
      !TzSpecificLocalTimeToSystemTime(nullptr, &wall, &utc) || !SystemTimeToFileTime(&utc, &asUtc))
    return false;
  calendarSeconds = SecondsFromFileTime(asUtc);
  return true;
}

// Standard bias less daylight bias while daylight saving is in force (both
// are added to the zone's bias: UTC = local time + bias).
int DaylightShiftMinutesNow() {
  TIME_ZONE_INFORMATION zone;
  if (GetTimeZoneInformation(&zone) != TIME_ZONE_ID_DAYLIGHT) return 0;
  return static_cast<int>(zone.StandardBias - zone.DaylightBias);
}

}  // namespace quillet::plat
