#include "platform/TimeZone.h"

#include <time.h>

#include <cerrno>
#include <initializer_list>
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

namespace {

// The UTC offset (seconds east) of a moment, by the zone's rules for it;
// `otherwise` when the system cannot tell.
long OffsetOr(time_t at, long otherwise) {
  struct tm parts;
  return localtime_r(&at, &parts) != nullptr ? parts.tm_gmtoff : otherwise;
}

// The moment of noon UTC on day 1 of a month of a year.
time_t NoonOfFirst(int year, int month) {
  struct tm parts = {};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = 1;
  parts.tm_hour = 12;
  return timegm(&parts);
}

}  // namespace

bool ZoneBiasesNow(ZoneBiases& biases) {
  tzset();
  const time_t now = time(nullptr);
  struct tm parts;
  if (localtime_r(&now, &parts) == nullptr) return false;
  // Standard time is the zone's winter time: the smallest of its rule's
  // standard offset (`timezone`, seconds west) and the offsets in force on
  // 1 January, 1 July and now.
  long standard = -timezone;
  for (const long offset : {static_cast<long>(parts.tm_gmtoff),
                            OffsetOr(NoonOfFirst(parts.tm_year + 1900, 1), standard),
                            OffsetOr(NoonOfFirst(parts.tm_year + 1900, 7), standard)})
    if (offset < standard) standard = offset;
  biases.standard = static_cast<int>(-standard / 60);
  biases.active = static_cast<int>(-parts.tm_gmtoff / 60);
  return true;
}

int ActiveBiasMinutesNow() {
  tzset();
  return static_cast<int>(-OffsetOr(time(nullptr), 0) / 60);
}

}  // namespace quillet::plat
