/*
 * Reads the system clock as local time, as UTC and as whole calendar seconds, converting through
 * the helpers from TimeParts.h.
 */
#include "platform/Clock.h"

#include <windows.h>

#include "platform/win32/TimeParts.h"

namespace quillet::plat {

LocalTime LocalTimeNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return LocalTimeFromSystemTime(st);
}

LocalTime UtcTimeNow() {
  SYSTEMTIME st;
  GetSystemTime(&st);
  // The UTC fields come back in the same LocalTime shape as local time.
  return LocalTimeFromSystemTime(st);
}

std::int64_t CalendarSecondsNow() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return SecondsFromFileTime(now);
}

}  // namespace quillet::plat
