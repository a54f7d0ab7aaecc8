/*
 * Sets the machine's local clock from a LocalTime, checking first that every field fits a 16-bit
 * SYSTEMTIME member; a failure returns false and leaves a system error code in error.
 */
#include "platform/ClockSetter.h"

#include <windows.h>

namespace quillet::plat {

namespace {

// 0 to 65535 is a WORD's range; a negative or larger value would wrap silently in the casts below.
bool Fits16(int value) { return value >= 0 && value <= 0xFFFF; }

}  // namespace

bool SetLocalClock(const LocalTime& time, int& error) {
  if (!Fits16(time.year) || !Fits16(time.month) || !Fits16(time.day) || !Fits16(time.hour) ||
      !Fits16(time.minute) || !Fits16(time.second) || !Fits16(time.milliseconds) ||
      !Fits16(time.dayOfWeek)) {
    error = ERROR_INVALID_PARAMETER;
    return false;
  }
  SYSTEMTIME st;
  st.wYear = static_cast<WORD>(time.year);
  st.wMonth = static_cast<WORD>(time.month);
  st.wDayOfWeek = static_cast<WORD>(time.dayOfWeek);  // not used by SetLocalTime
  st.wDay = static_cast<WORD>(time.day);
  st.wHour = static_cast<WORD>(time.hour);
  st.wMinute = static_cast<WORD>(time.minute);
  st.wSecond = static_cast<WORD>(time.second);
  st.wMilliseconds = static_cast<WORD>(time.milliseconds);
  if (SetLocalTime(&st)) return true;
  // The system's code for the refusal goes back to the caller unchanged.
  error = static_cast<int>(GetLastError());
  return false;
}

}  // namespace quillet::plat
