// The POSIX backends' conversion of a broken-down time into LocalTime.
#ifndef QUILLET_PLATFORM_POSIX_TIMEPARTS_H
#define QUILLET_PLATFORM_POSIX_TIMEPARTS_H

#include <time.h>

#include "platform/Clock.h"

namespace quillet::plat {

/// The fields of `parts` (as localtime_r or gmtime_r fill them) with the
/// given milliseconds.
inline LocalTime LocalTimeFromTm(const struct tm& parts, int milliseconds) {
  LocalTime t;
  t.year = parts.tm_year + 1900;
  t.month = parts.tm_mon + 1;
  t.dayOfWeek = parts.tm_wday;
  t.day = parts.tm_mday;
  t.hour = parts.tm_hour;
  t.minute = parts.tm_min;
  t.second = parts.tm_sec;
  t.milliseconds = milliseconds;
  return t;
}

}  // namespace quillet::plat

#endif
