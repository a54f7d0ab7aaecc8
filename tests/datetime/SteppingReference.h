// The calendar rules as written: one day or one month at a time, on plain
// numbers, with their own month table. The tests hold the library's
// constant-time arithmetic against them.
#ifndef QUILLET_TESTS_DATETIME_STEPPINGREFERENCE_H
#define QUILLET_TESTS_DATETIME_STEPPINGREFERENCE_H

#include <string>

#include "datetime/CQZVDateTime.h"

namespace quillet::test {

/// A date with the year written out; fields may be out of range.
struct RefDate {
  int year = 1900;
  int month = 1;
  int day = 1;
};

/// Days of the month by the Gregorian rule; 0 outside 1..12.
int RefDayMonth(int year, int month);
/// true for a month 1..12 and a day 1..RefDayMonth.
bool RefIsDate(const RefDate& date);

/// n single day steps: forward, past the month's length to day 1 of the next
/// month (above 12: January of the next year); back, below 1 to the last day
/// of the previous month (below 1: December of the year before).
void RefStepDays(RefDate& date, long long n);

/// n single month steps. Forward: month + 1 (above 12: January, year + 1)
/// n times, then up to 10 day steps forward while the date is no calendar
/// date. Back: month - 1 (below 1: December, year - 1), each followed by
/// up to 10 day steps back while the date is no calendar date.
void RefStepMonths(RefDate& date, int n);

RefDate RefOf(const CQZVDateTime& value);

/// The value with the reference date stored, or the value unchanged when
/// the date's year lies outside 1900..2155 (the library refuses such a
/// shift).
CQZVDateTime RefWithDate(const CQZVDateTime& value, const RefDate& date);

/// ShiftTime by the rule: seconds of the day + n, whole days carried by
/// single day steps.
CQZVDateTime RefShiftTime(const CQZVDateTime& value, int n);

/// RoundToNearestSec by the rule, carried days stepped one at a time.
CQZVDateTime RefRoundToNearestSec(const CQZVDateTime& value, int step, int up);

/// GetWeekSeq by the rule: back to the week's first day, then back seven
/// days at a time while the year stays.
int RefWeekSeq(const CQZVDateTime& value, int weekDay);

}  // namespace quillet::test

#endif
