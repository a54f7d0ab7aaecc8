#include "datetime/CivilCalendar.h"

#include <algorithm>
#include <climits>

namespace quillet::dt {

namespace {

constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0 && ((a < 0) != (b < 0))) ? 1 : 0);
}

// One step of the day-stepping rule.
void StepOneDay(CivilDate& date, int direction) {
  if (direction > 0) {
    if (++date.day > DaysInMonth(date.year, date.month)) {
      date.day = 1;
      if (++date.month > 12) {
        date.month = 1;
        ++date.year;
      }
    }
    return;
  }
  if (--date.day < 1) {
    if (--date.month < 1) {
      date.month = 12;
      --date.year;
    }
    date.day = DaysInMonth(date.year, date.month);
  }
}

// One month back, then the day moved back until the date is a calendar
// date, ten days at most.
void StepOneMonthBack(CivilDate& date) {
  if (--date.month < 1) {
    date.month = 12;
    --date.year;
  }
  for (int i = 0; i < 10 && !IsCalendarDate(date); ++i) StepDays(date, -1);
}

// Sets year and month from a count of months since year 0.
void SetMonthIndex(CivilDate& date, std::int64_t index) {
  date.year = FloorDiv(index, 12);
  date.month = static_cast<int>(index - date.year * 12) + 1;
}

std::int64_t MonthIndex(const CivilDate& date) { return date.year * 12 + (date.month - 1); }

}  // namespace

int DaysInYear(std::int64_t year) {
  if (year % 4 != 0) return 365;
  if (year % 400 == 0) return 366;
  if (year % 100 == 0) return 365;
  return 366;
}

int DaysInMonth(std::int64_t year, int month) {
  if (month < 1 || month > 12) return 0;
  if (month == 2 && DaysInYear(year) == 366) return 29;
  return kMonthLength[month - 1];
}

bool IsCalendarDate(const CivilDate& date) {
  return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= DaysInMonth(date.year, date.month);
}

// days_from_civil: years start in March, so the leap day ends a year; eras
// of 400 years (146097 days) repeat exactly.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yearOfEra = y - era * 400;  // [0, 399]
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// civil_from_days: the inverse of DaysFromCivil.
CivilDate CivilFromDays(std::int64_t days) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t dayOfEra = z - era * 146097;  // [0, 146096]
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;  // [0, 399]
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;  // [0, 11]
  CivilDate date;
  date.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  date.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  date.year = yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0);
  return date;
}

int DateNumberOf(const CivilDate& date) {
  // Years beyond +-200000 cannot fit; the check keeps the product in range.
  if (date.year > 300000) return INT_MAX;
  if (date.year < -300000) return INT_MIN;
  const std::int64_t n = date.year * 10000 + std::int64_t{date.month} * 100 + date.day;
  return static_cast<int>(std::clamp<std::int64_t>(n, INT_MIN, INT_MAX));
}

std::int64_t JulianFormula(std::int64_t year, int month, int day) {
  std::int64_t y = year;
  int m = month;
  if (m <= 2) {
    --y;
    m += 12;
  }
  std::int64_t correction = 0;
  if (static_cast<double>(y) * 10000.0 + m * 100.0 + day >= 15821015.0) {
    const std::int64_t centuries = y / 100;
    correction = 2 - centuries + centuries / 4;
  }
  return static_cast<std::int64_t>(365.25 * static_cast<double>(y)) +
         static_cast<std::int64_t>(30.6001 * (m + 1)) + day + 1720995 + correction;
}

void StepDays(CivilDate& date, std::int64_t n) {
  const int direction = n > 0 ? 1 : -1;
  while (n != 0 && !IsCalendarDate(date)) {
    StepOneDay(date, direction);
    n -= direction;
  }
  if (n != 0) date = CivilFromDays(DaysFromCivil(date.year, date.month, date.day) + n);
}

void StepMonths(CivilDate& date, std::int64_t n) {
  if (n > 0) {
    // The first step brings any month field into 1..12; the others only
    // count months. The day is repaired once, at the end.
    if (++date.month > 12) {
      date.month = 1;
      ++date.year;
    }
    SetMonthIndex(date, MonthIndex(date) + (n - 1));
    for (int i = 0; i < 10 && !IsCalendarDate(date); ++i) StepDays(date, 1);
    return;
  }
  std::int64_t left = -n;
  while (left > 0 && !IsCalendarDate(date)) {
    StepOneMonthBack(date);
    --left;
  }
  if (left == 0) return;
  // From a calendar date every step back ends on the same day or, when the
  // month is shorter, on its last day: the day becomes the least of itself
  // and the lengths of the months passed. Any 24 months hold the February
  // of a common year.
  int shortest = 28;
  if (left < 24) {
    CivilDate passed = date;
    shortest = 31;
    for (std::int64_t i = 0; i < left; ++i) {
      SetMonthIndex(passed, MonthIndex(passed) - 1);
      shortest = std::min(shortest, DaysInMonth(passed.year, passed.month));
    }
  }
  SetMonthIndex(date, MonthIndex(date) - left);
  date.day = std::min(date.day, shortest);
}

}  // namespace quillet::dt
