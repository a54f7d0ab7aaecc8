/*
 * Copies SYSTEMTIME fields to and from LocalTime field by field, with no conversion of values.
 */
#include "platform/SystemTimeRecord.h"

namespace quillet::plat {

LocalTime ReadSystemTime(const SYSTEMTIME& record) {
  LocalTime t;
  t.year = record.wYear;
  t.month = record.wMonth;
  t.dayOfWeek = record.wDayOfWeek;
  t.day = record.wDay;
  t.hour = record.wHour;
  t.minute = record.wMinute;
  t.second = record.wSecond;
  t.milliseconds = record.wMilliseconds;
  return t;
}

// Each field is narrowed to unsigned short without a range check, so a year of 70000 keeps only
// its low 16 bits, 4464.
void WriteSystemTime(const LocalTime& time, SYSTEMTIME& record) {
  record.wYear = static_cast<unsigned short>(time.year);
  record.wMonth = static_cast<unsigned short>(time.month);
  record.wDayOfWeek = static_cast<unsigned short>(time.dayOfWeek);
  record.wDay = static_cast<unsigned short>(time.day);
  record.wHour = static_cast<unsigned short>(time.hour);
  record.wMinute = static_cast<unsigned short>(time.minute);
  record.wSecond = static_cast<unsigned short>(time.second);
  record.wMilliseconds = static_cast<unsigned short>(time.milliseconds);
}

}  // namespace quillet::plat
