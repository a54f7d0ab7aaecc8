/*
 * Reads the real-time clock and splits it into local or UTC fields through LocalTimeFromTm, with
 * milliseconds cut from the nanosecond part; CalendarSecondsNow gives whole seconds.
 */
#include "platform/Clock.h"

#include <time.h>

#include "platform/posix/TimeParts.h"

namespace quillet::plat {

LocalTime LocalTimeNow() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm parts;
  localtime_r(&now.tv_sec, &parts);
  // Truncating division: 999999999 ns gives 999 ms, never 1000.
  return LocalTimeFromTm(parts, static_cast<int>(now.tv_nsec / 1000000));
}

LocalTime UtcTimeNow() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm parts;
  gmtime_r(&now.tv_sec, &parts);
  return LocalTimeFromTm(parts, static_cast<int>(now.tv_nsec / 1000000));
}

std::int64_t CalendarSecondsNow() { return static_cast<std::int64_t>(time(nullptr)); }

}  // namespace quillet::plat
