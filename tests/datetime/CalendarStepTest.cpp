// The constant-time calendar arithmetic against the rules stepped one day or
// one month at a time, over every date the year field holds.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "datetime/CQZVDateTime.h"
#include "support/Settings.h"
#include "tests/datetime/DateTimeTestSupport.h"
#include "tests/datetime/SteppingReference.h"
#include "tests/support/FreshState.h"

namespace {

using quillet::test::Dt;
using quillet::test::Fields;
using quillet::test::RefDate;
using quillet::test::RefOf;
using quillet::test::RefStepDays;
using quillet::test::RefStepMonths;
using quillet::test::RefWithDate;

// The day number GetJulian gives 1900-01-01, as DayNumbers checks; EveryDate()[i] has day number
// kJulianOf1900 + i, and several tests rely on that.
constexpr int kJulianOf1900 = 2415021;

// Every date from 1900-01-01 to 2155-12-31 at 10:21:44, in order, made by
// stepping one day at a time.
const std::vector<CQZVDateTime>& EveryDate() {
  // Built once on the first call and shared by every test in the file; later calls return the same
  // vector.
  static const std::vector<CQZVDateTime> dates = [] {
    std::vector<CQZVDateTime> all;
    RefDate d;
    // The walk ends at the first step whose year passes 2155, so the last entry is 2155-12-31.
    while (d.year <= 2155) {
      all.push_back(Dt(d.year, d.month, d.day, 10, 21, 44));
      RefStepDays(d, 1);
    }
    return all;
  }();
  return dates;
}

// Compares the first six bytes of the two values raw rather than their formatted fields, so Check
// fails on any difference in those bytes.
bool Same(const CQZVDateTime& a, const CQZVDateTime& b) { return std::memcmp(&a, &b, 6) == 0; }

// Refused shifts log a line each; the log stays closed here.
class CalendarStepTest : public quillet::test::FreshStateTest {
 protected:
  void SetUp() override {
    FreshStateTest::SetUp();
    // Runs after the base SetUp so the flag goes into the fresh state; without it every shift
    // refused at the 1900 or 2155 end would write a line.
    WriteSettingFlag(kSectionRelease, kKeyWriteLog, 0);
  }

  // Counts a mismatch; reports the first few in full.
  void Check(const CQZVDateTime& got, const CQZVDateTime& expected, const CQZVDateTime& from,
             const char* what, long long n) {
    // mismatches_ lives in the fixture, so the cap of ten reports holds per test; later mismatches
    // are counted but add no failure, since the test has already failed.
    if (Same(got, expected)) return;
    if (++mismatches_ <= 10)
      ADD_FAILURE() << what << "(" << n << ") of " << Fields(from) << ": " << Fields(got)
                    << ", stepping gives " << Fields(expected);
  }

 private:
  int mismatches_ = 0;
};

TEST_F(CalendarStepTest, EveryDateIsThere) {
  // 256 × 365 = 93440, plus one day for each of the 62 leap years, gives 93502.
  EXPECT_EQ(EveryDate().size(), 93502u);  // 256 years, 62 of them leap years
  EXPECT_EQ(Fields(EveryDate().back()), "2155-12-31 10:21:44");
}

TEST_F(CalendarStepTest, ShiftDateForEveryDate) {
  // Each count runs over all 93502 dates, so the reference also judges the shifts that would leave
  // 1900..2155 at either end.
  for (int n : {1, -1, 7, -7, 31, -31, 366, -366}) {
    for (const CQZVDateTime& v : EveryDate()) {
      CQZVDateTime fast = v;
      fast.ShiftDate(n);
      // The expected value is v's date stepped one day at a time by RefStepDays, then put into a
      // copy of v by RefWithDate.
      RefDate r = RefOf(v);
      RefStepDays(r, n);
      Check(fast, RefWithDate(v, r), v, "ShiftDate", n);
    }
  }
}

TEST_F(CalendarStepTest, ShiftMonthForEveryDate) {
  // 13 and 25 cross year ends; ±120 is ten years, so from a February 29 it always lands in a year
  // without that day.
  for (int n : {1, -1, 2, -2, 13, -13, 25, -25, 120, -120}) {
    for (const CQZVDateTime& v : EveryDate()) {
      CQZVDateTime fast = v;
      fast.ShiftMonth(n);
      RefDate r = RefOf(v);
      RefStepMonths(r, n);
      Check(fast, RefWithDate(v, r), v, "ShiftMonth", n);
    }
  }
}

TEST_F(CalendarStepTest, ShiftTimeForEveryDate) {
  // 86399 is one second short of a day, 90000 a day and an hour, and 31 × 86400 + 5 = 2678405 a
  // 31-day month plus five seconds.
  for (int n :
       {1, -1, 86399, -86399, 86400, -86400, 90000, -90000, 31 * 86400 + 5, -(31 * 86400 + 5)}) {
    for (const CQZVDateTime& v : EveryDate()) {
      CQZVDateTime fast = v;
      fast.ShiftTime(n);
      Check(fast, quillet::test::RefShiftTime(v, n), v, "ShiftTime", n);
    }
  }
}

TEST_F(CalendarStepTest, RandomLargeShifts) {
  // A fixed seed draws the same 300 cases on every run, so a failure can be repeated.
  std::mt19937 random(20100605);
  const std::vector<CQZVDateTime>& dates = EveryDate();
  std::uniform_int_distribution<std::size_t> pick(0, dates.size() - 1);
  // ±100000 days is about 274 years and ±3200 months about 267 years, more than the 256-year
  // range, so many draws leave it; ±2^31 seconds is about ±24855 days.
  std::uniform_int_distribution<int> days(-100000, 100000);
  std::uniform_int_distribution<int> months(-3200, 3200);
  // Written as -2147483647 - 1 because 2147483648 does not fit in int.
  std::uniform_int_distribution<int> seconds(-2147483647 - 1, 2147483647);
  for (int i = 0; i < 300; ++i) {
    const CQZVDateTime& v = dates[pick(random)];
    const int n = days(random);
    CQZVDateTime fast = v;
    fast.ShiftDate(n);
    RefDate r = RefOf(v);
    RefStepDays(r, n);
    Check(fast, RefWithDate(v, r), v, "ShiftDate", n);

    const int m = months(random);
    // Each kind restarts from v, so the three checks do not build on each other.
    fast = v;
    fast.ShiftMonth(m);
    r = RefOf(v);
    RefStepMonths(r, m);
    Check(fast, RefWithDate(v, r), v, "ShiftMonth", m);

    const int s = seconds(random);
    fast = v;
    fast.ShiftTime(s);
    Check(fast, quillet::test::RefShiftTime(v, s), v, "ShiftTime", s);
  }
}

// Out-of-range fields are stepped by the same rule until they form a date.
TEST_F(CalendarStepTest, OutOfRangeFieldsStepByTheRule) {
  // The values are built with month 0, day 0, months past 12, days past the month's end and hour
  // 24; the last one combines an impossible day with an impossible hour.
  const CQZVDateTime odd[] = {Dt(2010, 0, 0),    Dt(2010, 0, 15),  Dt(2010, 13, 5),
                              Dt(2010, 200, 99), Dt(2010, 6, 31),  Dt(2010, 2, 30),
                              Dt(2010, 6, 255),  Dt(2010, 255, 0), Dt(2012, 2, 31, 24, 0, 0)};
  for (const CQZVDateTime& v : odd) {
    for (int n : {1, -1, 5, -5, 40, -40, 300, -300, 1000, -1000, 40000, -40000}) {
      CQZVDateTime fast = v;
      fast.ShiftDate(n);
      RefDate r = RefOf(v);
      RefStepDays(r, n);
      Check(fast, RefWithDate(v, r), v, "ShiftDate", n);
    }
    for (int n : {1, -1, 3, -3, 30, -30, 300, -300}) {
      CQZVDateTime fast = v;
      fast.ShiftMonth(n);
      RefDate r = RefOf(v);
      RefStepMonths(r, n);
      Check(fast, RefWithDate(v, r), v, "ShiftMonth", n);
    }
  }
}

TEST_F(CalendarStepTest, JulianNumbersAndWeekDaysCountDays) {
  const std::vector<CQZVDateTime>& dates = EveryDate();
  for (std::size_t i = 0; i < dates.size(); ++i) {
    const CQZVDateTime& v = dates[i];
    // Index i counts days since 1900-01-01, so i = 0 expects 2415021.
    const int expectedJulian = kJulianOf1900 + static_cast<int>(i);
    // 1900-01-01 was a Monday.
    const int sunday = static_cast<int>((i + 1) % 7);
    // Mode 0 counts from Sunday and mode 1 from Monday, so for i = 0 (a Monday) sunday is 1 and
    // monday is 0; (2415021 + 1) % 7 is also 1.
    const int monday = static_cast<int>(i % 7);
    if (v.GetJulian() != expectedJulian || v.GetWeekDay(0) != sunday || v.GetWeekDay(1) != monday ||
        (v.GetJulian() + 1) % 7 != sunday) {
      ADD_FAILURE() << Fields(v) << ": Julian " << v.GetJulian() << " week day " << v.GetWeekDay(0)
                    << "/" << v.GetWeekDay(1);
      // Stops at the first wrong date rather than reporting up to 93502 of them.
      break;
    }
    if (v.month == 1 && v.day == 1) {
      // Jan1 must give the Sunday-based week day of each year's January 1.
      EXPECT_EQ(CQZVDateTime::Jan1(v.GetYear()), sunday);
    }
  }
}

TEST_F(CalendarStepTest, WeekSequenceAndWeekStartForEveryDate) {
  int failures = 0;
  for (const CQZVDateTime& v : EveryDate()) {
    for (int mode : {0, 1}) {
      const int weekDay = v.GetWeekDay(mode);
      const int seq = quillet::test::RefWeekSeq(v, weekDay);
      RefDate start = RefOf(v);
      // Stepping back by the week day reaches the week's first day: 2010-06-05 in mode 0 (week day
      // 6) goes to 2010-05-30.
      RefStepDays(start, -weekDay);
      const int startNumber =
          start.year < 1900 ? 0 : start.year * 10000 + start.month * 100 + start.day;
      if ((v.GetWeekSeq(mode) != seq || v.GetWeekStart(mode) != startNumber) && ++failures <= 10)
        ADD_FAILURE() << Fields(v) << " mode " << mode << ": " << v.GetWeekSeq(mode) << "/" << seq
                      << ", " << v.GetWeekStart(mode) << "/" << startNumber;
    }
  }
}

TEST_F(CalendarStepTest, SetDTJulAndSetDTFloat) {
  const std::vector<CQZVDateTime>& dates = EveryDate();
  CQZVDateTime today;
  today.SetNow();
  // Today's day number is read once; SetDTJul returns the distance from it.
  const int todayJulian = today.GetJulian();
  std::mt19937 random(1275733304);
  std::uniform_int_distribution<int> index(0, static_cast<int>(dates.size()) - 1);
  for (int i = 0; i < 200; ++i) {
    // The first draw is fixed at the first date and the second at the last; the rest are random.
    const int at = i == 0 ? 0 : (i == 1 ? static_cast<int>(dates.size()) - 1 : index(random));
    const int julian = kJulianOf1900 + at;
    CQZVDateTime v;
    const int moved = v.SetDTJul(julian);
    CQZVDateTime expected = dates[at];
    expected.SetTime(0, 0, 0);
    EXPECT_EQ(Fields(v), Fields(expected)) << julian;
    EXPECT_EQ(moved, julian - todayJulian);

    // Serial = day number − 2415019, plus 0.5 for noon: 1900-01-01 (2415021) gives 2.5, read as
    // 12:00:00.
    const double serial = julian - 2415019 + 0.5;
    EXPECT_EQ(v.SetDTFloat(serial), 0);
    expected.SetTime(12, 0, 0);
    EXPECT_EQ(Fields(v), Fields(expected)) << serial;
  }
  // Beyond the year field: today's date stays, at 00:00:00.
  for (int julian : {kJulianOf1900 - 1, kJulianOf1900 + static_cast<int>(dates.size()), 0,
                     2147483647, -2147483647 - 1}) {
    CQZVDateTime v;
    const long long moved = static_cast<long long>(julian) - todayJulian;
    // The difference is taken in 64 bits; when it falls below the int range (julian = INT_MIN),
    // SetDTJul is expected to return INT_MIN.
    EXPECT_EQ(v.SetDTJul(julian), moved < -2147483647LL - 1 ? -2147483647 - 1 : moved) << julian;
    CQZVDateTime expected = today;
    expected.SetTime(0, 0, 0);
    EXPECT_EQ(Fields(v), Fields(expected)) << julian;
    // The same out-of-range days, as midnight serials without the 0.5, make SetDTFloat return -1
    // and leave the value empty.
    EXPECT_EQ(v.SetDTFloat(julian - 2415019.0), -1);
    EXPECT_EQ(v.IsEmpty(), 1);
  }
}

TEST_F(CalendarStepTest, RoundToNearestSecCarriesDays) {
  const std::vector<CQZVDateTime>& dates = EveryDate();
  // Every 97th date, 964 in all; hours 24, 30 and 255 test rounding from fields past the end of
  // the day.
  for (std::size_t i = 0; i < dates.size(); i += 97) {
    for (int hour : {0, 23, 24, 30, 255}) {
      CQZVDateTime v = dates[i];
      v.hour = static_cast<unsigned char>(hour);
      // Steps run from 0 through a day up to 1000000 s, about 11.6 days, so rounding up can carry
      // several days.
      for (int step : {0, 1, 60, 300, 3600, 86400, 3 * 86400 + 7, 1000000}) {
        for (int up : {0, 1}) {
          CQZVDateTime fast = v;
          fast.RoundToNearestSec(step, up);
          // step × 10 + up packs both into the reported number, so step 300 with up 1 shows as
          // 3001.
          Check(fast, quillet::test::RefRoundToNearestSec(v, step, up), v, "RoundToNearestSec",
                step * 10LL + up);
        }
      }
    }
  }
  // The largest step carries 24855 days.
  for (const CQZVDateTime& v : {Dt(1900, 1, 1, 10, 0, 0), Dt(2010, 6, 5, 23, 59, 30),
                                Dt(2100, 2, 28, 0, 0, 0), Dt(2090, 12, 31, 24, 0, 0)}) {
    CQZVDateTime fast = v;
    fast.RoundToNearestSec(2147483647, 1);
    Check(fast, quillet::test::RefRoundToNearestSec(v, 2147483647, 1), v, "RoundToNearestSec",
          2147483647);
  }
}

}  // namespace
