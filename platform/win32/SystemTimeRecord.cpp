/*
 * Converts between a SYSTEMTIME and LocalTime field by field. Reading delegates to
 * LocalTimeFromSystemTime, and writing narrows each field to WORD, so a value outside 0 to 65535
 * wraps around (70000 is stored as 4464).
 */
#include "platform/SystemTimeRecord.h"

#include <windows.h>

#include "platform/win32/TimeParts.h"

namespace quillet::plat {

LocalTime ReadSystemTime(const SYSTEMTIME& record) { return LocalTimeFromSystemTime(record); }

void WriteSystemTime(const LocalTime& time, SYSTEMTIME& record) {
  record.wYear = static_cast<WORD>(time.year);
  record.wMonth = static_cast<WORD>(time.month);
  record.wDayOfWeek = static_cast<WORD>(time.dayOfWeek);
  record.wDay = static_cast<WORD>(time.day);
  record.wHour = static_cast<WORD>(time.hour);
  record.wMinute = static_cast<WORD>(time.minute);
  record.wSecond = static_cast<WORD>(time.second);
  record.wMilliseconds = static_cast<WORD>(time.milliseconds);
}

}  // namespace quillet::plat
