// The civil (proleptic Gregorian) calendar on plain numbers: the leap rule,
// month lengths, day counts, Julian day numbers, and the day and month steps
// of the date-time value in constant time (not installed).
//
// Day counts use the standard days-from-civil and civil-from-days
// algorithms (H. Hinnant, "chrono-Compatible Low-Level Date Algorithms"),
// written out here: two short functions with no build dependency, the same
// on every platform. They hold for any year of the 64-bit range used here.
#ifndef QUILLET_DATETIME_CIVILCALENDAR_H
#define QUILLET_DATETIME_CIVILCALENDAR_H

#include <cstdint>

namespace quillet::dt {

/// Seconds of a day.
constexpr int kSecondsPerDay = 86400;
/// Julian day number of 1970-01-01, the day count's origin.
constexpr std::int64_t kJulianOfUnixEpoch = 2440588;
/// Julian day number of 1899-12-30, the origin of serial day numbers.
constexpr int kJulianOfSerialOrigin = 2415019;

/// 365 or 366 by the Gregorian rule, on the signed remainder (a negative
/// year follows the rule on its magnitude).
int DaysInYear(std::int64_t year);

/// Length of the month; 0 for a month outside 1..12.
int DaysInMonth(std::int64_t year, int month);

/// A date as the value's fields hold it, the year written out in full. The
/// fields may be out of range (month 0 or 13, day 0 or 40).
struct CivilDate {
  std::int64_t year = 0;
  int month = 0;
  int day = 0;
};

/// true when month is 1..12 and day 1..DaysInMonth.
bool IsCalendarDate(const CivilDate& date);

/// Days from 1970-01-01 to the calendar date (negative before).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);

/// The calendar date of a day count from 1970-01-01.
CivilDate CivilFromDays(std::int64_t days);

/// The date number (year x 10000 + month x 100 + day) of a date, or the
/// nearest int bound when it does not fit an int.
int DateNumberOf(const CivilDate& date);

/// Julian day number by the classic astronomical formula on the fields as
/// they stand (for a calendar date: its Julian day number): with y, m moved
/// to March-based years, floor(365.25 y) + floor(30.6001 (m + 1)) + day +
/// 1720995 + the Gregorian correction.
std::int64_t JulianFormula(std::int64_t year, int month, int day);

/// Moves the date by n days as stepping one day at a time would: a step
/// forward adds 1 to the day and, past the month's length, goes to day 1 of
/// the next month (month 13 and above become January of the next year); a
/// step back subtracts 1 and, below 1, goes to the last day of the previous
/// month (month 0 becomes December of the year before). Out-of-range fields
/// are stepped so until the date is a calendar date (a few hundred steps at
/// most); the rest of the way is one day-count conversion.
void StepDays(CivilDate& date, std::int64_t n);

/// Moves the date by n months. Forward: the month goes up n times (above 12:
/// January of the next year); then, while the date is not a calendar date,
/// at most 10 StepDays(1). Back: n times the month goes down (below 1:
/// December of the year before), each followed by at most 10 StepDays(-1)
/// while the date is not a calendar date. So 31 January + 1 gives 1 March;
/// 31 March - 1 gives the last day of February. Constant time.
void StepMonths(CivilDate& date, std::int64_t n);

}  // namespace quillet::dt

#endif
