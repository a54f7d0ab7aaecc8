#include "platform/TimeZone.h"

#include <time.h>

#include <cerrno>
#include <limits>

#include "platform/posix/TimeParts.h"

namespace quillet::plat {

namespace {

bool FitsTimeT(std::int64_t seconds) {
  return seconds >= std::numeric_limits<time_t>::min() &&
         seconds <= std::numeric_limits<time_t>::max();
}

}  // namespace

bool LocalTimeAt(std::int64_t calendarSeconds, LocalTime& local) {
  if (!FitsTimeT(calendarSeconds)) return false;
  const time_t at = static_cast<time_t>(calendarSeconds);
  struct tm parts;
  if (localtime_r(&at, &parts) == nullptr) return false;
  local = LocalTimeFromTm(parts, 0);
  return true;
}

bool CalendarSecondsOfLocal(std::int64_t wallSeconds, std::int64_t& calendarSeconds) {
  if (!FitsTimeT(wallSeconds)) return false;
  const time_t wall = static_cast<time_t>(wallSeconds);
  struct tm parts;
  if (gmtime_r(&wall, &parts) == nullptr) return false;
  parts.tm_isdst = -1;
  errno = 0;
  const time_t at = mktime(&parts);
  // -1 is also 1969-12-31 23:59:59 UTC; only errno tells a failure.
  if (at == static_cast<time_t>(-1) && errno != 0) return false;
  calendarSeconds = at;
  return true;
}

// The offset from UTC now, less the zone's standard offset (`timezone`,
// seconds west of UTC, which the C library sets when it reads the zone).
int DaylightShiftMinutesNow() {
  const time_t now = time(nullptr);
  struct tm parts;
  if (localtime_r(&now, &parts) == nullptr || parts.tm_isdst <= 0) return 0;
  return static_cast<int>((parts.tm_gmtoff + timezone) / 60);
}

}  // namespace quillet::plat
