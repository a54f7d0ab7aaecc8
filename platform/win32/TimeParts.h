// The Windows backends' conversions of a SYSTEMTIME into LocalTime and of
// a FILETIME from and into seconds since 1970.
#ifndef QUILLET_PLATFORM_WIN32_TIMEPARTS_H
#define QUILLET_PLATFORM_WIN32_TIMEPARTS_H

#include <windows.h>

#include <cstdint>

#include "platform/Clock.h"

namespace quillet::plat {

/// The fields of a SYSTEMTIME, one for one.
inline LocalTime LocalTimeFromSystemTime(const SYSTEMTIME& st) {
  LocalTime t;
  t.year = st.wYear;
  t.month = st.wMonth;
  t.dayOfWeek = st.wDayOfWeek;
  t.day = st.wDay;
  t.hour = st.wHour;
  t.minute = st.wMinute;
  t.second = st.wSecond;
  t.milliseconds = st.wMilliseconds;
  return t;
}

// 100-ns intervals from 1601-01-01 to 1970-01-01, and per second.
constexpr std::int64_t kUnixEpochAsFileTime = 116444736000000000LL;
constexpr std::int64_t kTicksPerSecond = 10000000LL;
constexpr std::int64_t kTicksPerMillisecond = 10000LL;
/// The seconds since 1970 a FILETIME can hold.
constexpr std::int64_t kEarliestFileTimeSecond = -kUnixEpochAsFileTime / kTicksPerSecond;
constexpr std::int64_t kLatestFileTimeSecond =
    (0x7FFFFFFFFFFFFFFFLL - kUnixEpochAsFileTime) / kTicksPerSecond - 1;

/// The 100-ns ticks since 1601 of a FILETIME.
inline std::int64_t Ticks(const FILETIME& time) {
  ULARGE_INTEGER ticks;
  ticks.LowPart = time.dwLowDateTime;
  ticks.HighPart = time.dwHighDateTime;
  return static_cast<std::int64_t>(ticks.QuadPart);
}

/// The FILETIME of whole seconds since 1970 plus milliseconds; false outside
/// kEarliestFileTimeSecond..kLatestFileTimeSecond.
inline bool FileTimeFromSeconds(std::int64_t seconds, int milliseconds, FILETIME& time) {
  if (seconds < kEarliestFileTimeSecond || seconds > kLatestFileTimeSecond) return false;
  ULARGE_INTEGER ticks;
  ticks.QuadPart = static_cast<ULONGLONG>(kUnixEpochAsFileTime + seconds * kTicksPerSecond +
                                          milliseconds * kTicksPerMillisecond);
  time.dwLowDateTime = ticks.LowPart;
  time.dwHighDateTime = ticks.HighPart;
  return true;
}

/// Whole seconds since 1970 of a FILETIME (rounded down), with the
/// milliseconds of the second in `milliseconds` when it is not null.
inline std::int64_t SecondsFromFileTime(const FILETIME& time, int* milliseconds = nullptr) {
  const std::int64_t sinceEpoch = Ticks(time) - kUnixEpochAsFileTime;
  std::int64_t seconds = sinceEpoch / kTicksPerSecond;
  std::int64_t rest = sinceEpoch % kTicksPerSecond;
  if (rest < 0) {  // before 1970: the second below, and a positive rest
    --seconds;
    rest += kTicksPerSecond;
  }
  if (milliseconds != nullptr) *milliseconds = static_cast<int>(rest / kTicksPerMillisecond);
  return seconds;
}

}  // namespace quillet::plat

#endif
