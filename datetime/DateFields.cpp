/*
 * Converts between a CQZVDateTime's byte fields and plain numbers. DateOf widens the stored year
 * by kFirstYear. StoreDate and StoreClockReading narrow it back only after a range check.
 * WallSecondsOf turns the fields into a zoneless second count through DaysFromCivil.
 */
#include "datetime/DateFields.h"

#include "datetime/DateTimeLog.h"

namespace quillet::dt {

CivilDate DateOf(const CQZVDateTime& value) {
  CivilDate date;
  date.year = value.year + CQZVDateTime::kFirstYear;
  date.month = value.month;
  date.day = value.day;
  return date;
}

bool YearFits(std::int64_t year) {
  return year >= CQZVDateTime::kFirstYear && year <= CQZVDateTime::kLastYear;
}

bool StoreDate(CQZVDateTime& value, const CivilDate& date) {
  // Month and day are checked only against the byte range 0..255, not against the calendar, so a
  // field such as day 40 is stored as it is.
  if (!YearFits(date.year) || date.month < 0 || date.month > 255 || date.day < 0 ||
      date.day > 255) {
    LogInvalidDate(DateNumberOf(date));
    return false;
  }
  value.year = static_cast<unsigned char>(date.year - CQZVDateTime::kFirstYear);
  value.month = static_cast<unsigned char>(date.month);
  value.day = static_cast<unsigned char>(date.day);
  return true;
}

bool StoreClockReading(CQZVDateTime& value, const plat::LocalTime& reading) {
  CivilDate date;
  date.year = reading.year;
  date.month = reading.month;
  date.day = reading.day;
  if (!StoreDate(value, date)) return false;
  value.hour = static_cast<unsigned char>(reading.hour);
  value.minute = static_cast<unsigned char>(reading.minute);
  value.second = static_cast<unsigned char>(reading.second > 59 ? 59 : reading.second);
  return true;
}

// The month is counted from its first day, so a day of 0 or beyond the
// month's length runs on into the neighbouring month, as mktime does.
std::int64_t WallSecondsOf(const CQZVDateTime& value) {
  const CivilDate date = DateOf(value);
  std::int64_t days;
  if (date.month >= 1 && date.month <= 12) {
    days = DaysFromCivil(date.year, date.month, 1) + (date.day - 1);
  } else {
    // Months outside the year run on from January.
    CivilDate first;
    // For example, month 13 gives year + 1 and month 1. Month 0 gives (0 - 1) / 12 = 0 less 1, so
    // the year before, and ((-1) % 12 + 12) % 12 + 1 = 12.
    first.year = date.year + (date.month - 1) / 12 - ((date.month - 1) < 0 ? 1 : 0);
    first.month = ((date.month - 1) % 12 + 12) % 12 + 1;
    days = DaysFromCivil(first.year, first.month, 1) + (date.day - 1);
  }
  return days * kSecondsPerDay + value.hour * 3600 + value.minute * 60 + value.second;
}

}  // namespace quillet::dt
