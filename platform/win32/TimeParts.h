// The Windows backends' conversion of a SYSTEMTIME into LocalTime.
#ifndef QUILLET_PLATFORM_WIN32_TIMEPARTS_H
#define QUILLET_PLATFORM_WIN32_TIMEPARTS_H

#include <windows.h>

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

}  // namespace quillet::plat

#endif
