/*
 * Calendar arithmetic done one day or one month at a time on RefDate, for checking CQZVDateTime's
 * own results. RefStepDays is the single stepping rule the other functions build on. RefOf and
 * RefWithDate convert to and from CQZVDateTime, whose year is stored as an offset from 1900.
 * RefShiftTime and RefRoundToNearestSec split seconds into a day carry, step the carried days,
 * then store the date and time.
 */
#include "tests/datetime/SteppingReference.h"

namespace quillet::test {

int RefDayMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  // 1900 is not a leap year (divisible by 100 but not 400); 2000 is.
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool RefIsDate(const RefDate& date) {
  return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= RefDayMonth(date.year, date.month);
}

void RefStepDays(RefDate& date, long long n) {
  for (; n > 0; --n) {
    date.day = date.day + 1;
    if (date.day > RefDayMonth(date.year, date.month)) {
      date.day = 1;
      date.month = date.month + 1;
      if (date.month > 12) {
        date.month = 1;
        date.year = date.year + 1;
      }
    }
  }
  for (; n < 0; ++n) {
    date.day = date.day - 1;
    if (date.day < 1) {
      date.month = date.month - 1;
      if (date.month < 1) {
        date.month = 12;
        date.year = date.year - 1;
      }
      // The day is set after the month moves back, so it takes the previous month's length.
      date.day = RefDayMonth(date.year, date.month);
    }
  }
}

void RefStepMonths(RefDate& date, int n) {
  if (n > 0) {
    for (int i = 0; i < n; ++i) {
      date.month = date.month + 1;
      if (date.month > 12) {
        date.month = 1;
        date.year = date.year + 1;
      }
    }
    // Jan 31 2010 plus one month gives Feb 31; one day step makes it day 32, past 28, so the
    // result is Mar 1.
    for (int i = 0; i < 10 && !RefIsDate(date); ++i) RefStepDays(date, 1);
    return;
  }
  for (int i = 0; i < -n; ++i) {
    date.month = date.month - 1;
    if (date.month < 1) {
      date.month = 12;
      date.year = date.year - 1;
    }
    // Mar 31 2010 minus one month gives Feb 31; three steps back (30, 29, 28) reach Feb 28.
    for (int j = 0; j < 10 && !RefIsDate(date); ++j) RefStepDays(date, -1);
  }
}

RefDate RefOf(const CQZVDateTime& value) {
  RefDate date;
  date.year = value.year + 1900;
  date.month = value.month;
  date.day = value.day;
  return date;
}

CQZVDateTime RefWithDate(const CQZVDateTime& value, const RefDate& date) {
  // 2155 is 1900 + 255, the largest offset the unsigned char year field holds.
  if (date.year < 1900 || date.year > 2155) return value;
  CQZVDateTime result = value;
  result.year = static_cast<unsigned char>(date.year - 1900);
  result.month = static_cast<unsigned char>(date.month);
  result.day = static_cast<unsigned char>(date.day);
  return result;
}

CQZVDateTime RefShiftTime(const CQZVDateTime& value, int n) {
  long long s = static_cast<long long>(value.GetTimeSec()) + n;
  long long carry = 0;
  // This brings s into 0..86399 and counts whole days; for example, 86399 + 2 gives s = 1 and
  // carry = 1.
  while (s < 0) {
    s += 86400;
    --carry;
  }
  while (s >= 86400) {
    s -= 86400;
    ++carry;
  }
  RefDate date = RefOf(value);
  RefStepDays(date, carry);
  if (date.year < 1900 || date.year > 2155) return value;
  CQZVDateTime result = RefWithDate(value, date);
  result.SetTimeSec(static_cast<int>(s));
  return result;
}

CQZVDateTime RefRoundToNearestSec(const CQZVDateTime& value, int step, int up) {
  if (step < 1) step = 1;
  const long long t = value.GetTimeSec();
  // When up is 1, a time already on a multiple still moves up: t = 120 with step 60 gives 180.
  long long s = up == 1 ? (t / step + 1) * step : (t / step) * step;
  RefDate date = RefOf(value);
  // Only s above 86400 carries; exactly 86400 stays on the same day. For s = 86430, n = 1 and s
  // becomes 30.
  if (s > 86400) {
    const long long n = (s - 1) / 86400;
    for (long long i = 0; i < n; ++i) RefStepDays(date, 1);
    s -= n * 86400;
  }
  if (date.year < 1900 || date.year > 2155) return value;
  CQZVDateTime result = RefWithDate(value, date);
  result.SetTimeSec(static_cast<int>(s));
  return result;
}

int RefWeekSeq(const CQZVDateTime& value, int weekDay) {
  RefDate t = RefOf(value);
  RefStepDays(t, -weekDay);
  int n = 1;
  for (int i = 0; i < 366; ++i) {
    RefStepDays(t, -7);
    if (t.year != value.year + 1900) break;
    ++n;
  }
  // Week 3 of 2010 gives 201003.
  return (value.year + 1900) * 100 + n;
}

}  // namespace quillet::test
