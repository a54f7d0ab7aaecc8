// Calendar arithmetic: the shifts' edge cases, differences, week days and
// starts, day numbers, interval indexes, rounding and the self-test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "datetime/CQZVDateTime.h"
#include "platform/Folders.h"
#include "tests/datetime/DateTimeTestSupport.h"

namespace {

namespace fs = std::filesystem;
using quillet::test::DateTimeTest;
using quillet::test::Dt;
using quillet::test::Fields;

// The DateTimeTest base supplies LogTexts, which Shifts uses to read the lines logged for refused
// shifts.
class DateTimeCalendarTest : public DateTimeTest {};

TEST_F(DateTimeCalendarTest, Shifts) {
  // Selects the shift a case applies: ShiftDate, ShiftMonth, ShiftYear or ShiftTime.
  enum Kind { kDays, kMonths, kYears, kSeconds };
  const struct {
    CQZVDateTime from;
    Kind kind;
    int n;
    const char* to;
  } cases[] = {
      {Dt(2010, 12, 31), kDays, 1, "2011-01-01 00:00:00"},
      {Dt(2012, 3, 1), kDays, -1, "2012-02-29 00:00:00"},
      {Dt(2011, 3, 1), kDays, -1, "2011-02-28 00:00:00"},
      {Dt(2010, 6, 5, 1, 2, 3), kDays, 0, "2010-06-05 01:02:03"},
      {Dt(2010, 1, 31), kMonths, 1, "2010-03-01 00:00:00"},
      {Dt(2012, 1, 31), kMonths, 1, "2012-03-01 00:00:00"},
      {Dt(2010, 3, 31), kMonths, 1, "2010-05-01 00:00:00"},
      {Dt(2010, 3, 31), kMonths, -1, "2010-02-28 00:00:00"},
      {Dt(2012, 3, 31), kMonths, -1, "2012-02-29 00:00:00"},
      {Dt(2010, 5, 31), kMonths, -3, "2010-02-28 00:00:00"},  // every month passed cuts the day
      {Dt(2010, 12, 15), kMonths, 13, "2012-01-15 00:00:00"},
      {Dt(2010, 1, 31), kMonths, 2, "2010-03-31 00:00:00"},  // forward repairs only at the end
      {Dt(2010, 1, 15, 24, 0, 0), kMonths, 1, "2010-02-15 24:00:00"},  // the time is no matter
      {Dt(2012, 2, 29), kYears, 1, "2013-02-29 00:00:00"},             // not valid
      {Dt(2010, 6, 5), kYears, -110, "1900-06-05 00:00:00"},
      {Dt(2010, 6, 5, 0, 0, 0), kSeconds, -1, "2010-06-04 23:59:59"},
      {Dt(2010, 6, 5, 0, 0, 0), kSeconds, 90000, "2010-06-06 01:00:00"},
      {Dt(2010, 6, 5, 0, 0, 0), kSeconds, -86400, "2010-06-04 00:00:00"},
      {Dt(2010, 6, 5, 24, 0, 0), kSeconds, 0, "2010-06-06 00:00:00"},
      // Beyond the year field: refused, the value unchanged.
      {Dt(2155, 12, 31, 23, 0, 0), kDays, 1, "2155-12-31 23:00:00"},
      {Dt(1900, 1, 1), kDays, -1, "1900-01-01 00:00:00"},
      {Dt(2155, 12, 1), kMonths, 1, "2155-12-01 00:00:00"},
      {Dt(2155, 12, 31), kYears, 1, "2155-12-31 00:00:00"},
      {Dt(2155, 12, 31, 23, 0, 0), kSeconds, 3600, "2155-12-31 23:00:00"},
      {Dt(2010, 6, 5), kDays, 2147483647, "2010-06-05 00:00:00"},
      {Dt(2010, 6, 5), kMonths, -2147483647 - 1, "2010-06-05 00:00:00"},
  };
  // Each case starts from its own copy, so the cases do not affect one another.
  for (const auto& c : cases) {
    CQZVDateTime v = c.from;
    switch (c.kind) {
      case kDays:
        v.ShiftDate(c.n);
        break;
      case kMonths:
        v.ShiftMonth(c.n);
        break;
      case kYears:
        v.ShiftYear(c.n);
        break;
      case kSeconds:
        v.ShiftTime(c.n);
        break;
    }
    // c.kind prints as its number, from 0 for days to 3 for seconds.
    EXPECT_EQ(Fields(v), c.to) << Fields(c.from) << " by " << c.n << " (" << c.kind << ")";
  }
  const std::vector<std::string> log = LogTexts();
  // Seven lines are expected, as many as the cases refused for leaving the year field.
  ASSERT_EQ(log.size(), 7u);
  // Each line shows the date the shift would have reached, as yyyymmdd: 2155-12-31 plus a day is
  // 21560101, and 1900-01-01 minus one day is 18991231.
  EXPECT_EQ(log[0], "Invalid Date: 21560101");
  EXPECT_EQ(log[1], "Invalid Date: 18991231");
  EXPECT_EQ(log[2], "Invalid Date: 21560101");
  // ShiftYear from 2155-12-31 would reach 2156-12-31; the next line is the seconds case, where
  // 23:00 plus 3600 s again reaches 2156-01-01.
  EXPECT_EQ(log[3], "Invalid Date: 21561231");
  EXPECT_EQ(log[4], "Invalid Date: 21560101");
}

TEST(DateTimeCalendar, Differences) {
  const CQZVDateTime a = Dt(2010, 6, 5, 10, 0, 0);
  const CQZVDateTime b = Dt(2010, 6, 6, 9, 0, 0);
  // GetDiffSec counts from the value to the other: from 10:00 to 09:00 the next day is 23 hours,
  // 82800 s.
  EXPECT_EQ(a.GetDiffSec(&b), 82800);
  EXPECT_EQ(b.GetDiffSec(&a), -82800);
  EXPECT_EQ(a.GetDiffSec(&a), 0);
  const CQZVDateTime noon = Dt(2010, 6, 6, 12, 0, 0);
  // From midnight to noon a day later is 1.5 days.
  EXPECT_FLOAT_EQ(Dt(2010, 6, 5).GetDiffDays(&noon), 1.5f);
  const CQZVDateTime first = Dt(1900, 1, 1), last = Dt(2155, 12, 31, 23, 59, 59);
  // 93501 × 86400 + 86399 = 8078572799 seconds.
  EXPECT_EQ(first.GetDiffSecBig(&last), (93502LL - 1) * 86400 + 86399);
  EXPECT_EQ(first.GetDiffSec(&last), 2147483647);  // beyond 32 bits: the bound
  EXPECT_EQ(last.GetDiffSec(&first), -2147483647 - 1);
  // Null and empty others mean now.
  CQZVDateTime now;
  now.SetNow();
  const CQZVDateTime empty;
  // The two readings of now may be a second or two apart, hence the slack.
  EXPECT_LE(std::abs(now.GetDiffSec(nullptr)), 2);
  EXPECT_LE(std::abs(now.GetDiffSec(&empty)), 2);
  // From 1900 to any current date is well past 3e9 seconds, about 95 years.
  EXPECT_GT(first.GetDiffSecBig(nullptr), 3000000000LL);
}

// Whole months from the other value to this one, plus the leftover days over 31: 2010-01-10 plus
// two months is 2010-03-10, five days short of 2010-03-15, so 2 + 5/31.
TEST(DateTimeCalendar, DifferenceInMonths) {
  const struct {
    CQZVDateTime self, other;
    float months;
  } cases[] = {
      {Dt(2010, 3, 15), Dt(2010, 1, 10), 2 + 5 / 31.0f},
      {Dt(2010, 1, 10), Dt(2010, 3, 15), -(2 + 5 / 31.0f)},
      {Dt(2010, 3, 10, 12, 0, 0), Dt(2010, 1, 10, 0, 0, 0), 2.0f},
      {Dt(2010, 3, 10), Dt(2010, 3, 10, 23, 0, 0), 0.0f},
      {Dt(2011, 3, 10), Dt(2010, 3, 10), 12.0f},
      // 31 January + 1 month is 1 March, + 1 more is 1 April: back to 1 March,
      // 30 days short of 31 March.
      {Dt(2010, 3, 31), Dt(2010, 1, 31), 1 + 30 / 31.0f},
      {Dt(2155, 12, 31), Dt(2155, 11, 30), 1 + 1 / 31.0f},  // the count passes 2155
      {Dt(1900, 1, 1), Dt(1900, 2, 1), -1.0f},
  };
  // The time of day plays no part: 12:00 against 00:00 still gives 2.0, and two values on the same
  // day give 0.
  for (const auto& c : cases)
    EXPECT_NEAR(c.self.GetDiffMonth(&c.other), c.months, 1e-5) << Fields(c.self);
  // 2 + 5/31 ≈ 2.16129, which is within 1e-4 of 2.1613.
  EXPECT_NEAR(Dt(2010, 3, 15).GetDiffMonth(&cases[0].other), 2.1613f, 1e-4);
}

TEST(DateTimeCalendar, WeekDaysAndStarts) {
  const CQZVDateTime june5 = Dt(2010, 6, 5, 10, 21, 44);
  // 2010-06-05 is a Saturday: 6 counting from Sunday (mode 0) and 5 counting from Monday; mode 7
  // counts like mode 1 here.
  EXPECT_EQ(june5.GetWeekDay(0), 6);
  EXPECT_EQ(june5.GetWeekDay(1), 5);
  EXPECT_EQ(june5.GetWeekDay(7), 5);
  EXPECT_EQ(Dt(1900, 1, 1).GetWeekDay(0), 1);
  EXPECT_EQ(Dt(1900, 1, 1).GetWeekDay(1), 0);
  // Jan1(2010) is 5, a Friday.
  EXPECT_EQ(CQZVDateTime::Jan1(2010), 5);
  EXPECT_EQ(CQZVDateTime::Jan1(1900), 1);
  // The formula for any year: 1752 without and 1753 with the +3 step.
  EXPECT_EQ(CQZVDateTime::Jan1(1752), (4 + 1752 + 1755 / 4) % 7);
  EXPECT_EQ(CQZVDateTime::Jan1(1753), (4 + 1753 + 1756 / 4 + 3) % 7);
  // The expected value for year INT_MIN is computed in 64 bits so that y + 3 cannot overflow; with
  // a negative dividend, % gives a remainder that may be negative.
  EXPECT_EQ(CQZVDateTime::Jan1(-2147483647 - 1),
            static_cast<int>((4 + (-2147483648LL) + (-2147483648LL + 3) / 4) % 7));
  // (5 + 365) % 7 = 6: the week day moves on by the 365 days of 2010's twelve months.
  EXPECT_EQ(Dt(2010, 200, 1).GetWeekDay(0), (5 + 365 + 0) % 7);  // all twelve months count

  // The week of 2010-06-05 starts on Sunday 2010-05-30 in mode 0 and Monday 2010-05-31 in mode 1;
  // results are yyyymmdd numbers.
  EXPECT_EQ(june5.GetWeekStart(0), 20100530);
  EXPECT_EQ(june5.GetWeekStart(1), 20100531);
  // Mode 0 gives the quarter's first day and mode 1 its last: 2010-04-01 and 2010-06-30.
  EXPECT_EQ(june5.GetQtrDate(0), 20100401);
  EXPECT_EQ(june5.GetQtrDate(1), 20100630);
  EXPECT_EQ(june5.GetMonthDate(), 20100601);
  EXPECT_EQ(Dt(2010, 12, 31).GetQtrDate(0), 20101001);
  EXPECT_EQ(Dt(2012, 2, 1).GetQtrDate(1), 20120331);
  // The computed day's value must be valid, time included.
  const CQZVDateTime midnight = Dt(2010, 6, 5, 24, 0, 0);
  // With hour 24 the computed day is not a valid value, so each of these gives 0.
  EXPECT_EQ(midnight.GetWeekStart(0), 0);
  EXPECT_EQ(midnight.GetMonthDate(), 0);
  EXPECT_EQ(midnight.GetQtrDate(0), 0);
  EXPECT_EQ(Dt(1900, 1, 1).GetWeekStart(0), 0);  // 31 December 1899
  // 1900-01-01 is a Monday, so it is its own Monday-based week start.
  EXPECT_EQ(Dt(1900, 1, 1).GetWeekStart(1), 19000101);
}

TEST(DateTimeCalendar, WeekNumbers) {
  const struct {
    CQZVDateTime value;
    int mode, seq;
  } cases[] = {
      {Dt(2010, 6, 5), 0, 201022},  {Dt(2010, 1, 1), 0, 201001},   {Dt(2010, 1, 3), 0, 201001},
      {Dt(2010, 1, 10), 0, 201002}, {Dt(2010, 1, 2), 0, 201001},   {Dt(2010, 1, 4), 1, 201001},
      {Dt(2010, 1, 3), 1, 201001},  {Dt(2010, 12, 31), 0, 201052}, {Dt(1900, 1, 1), 0, 190001},
  };
  // Results are year × 100 + week, e.g. 201022 for 2010-06-05.
  for (const auto& c : cases) EXPECT_EQ(c.value.GetWeekSeq(c.mode), c.seq) << Fields(c.value);
  const CQZVDateTime june5 = Dt(2010, 6, 5);
  // (2455353 − 6) / 7 = 350763: the day number less the week day, counted in whole weeks.
  EXPECT_EQ(june5.GetJulianWeek(0), (2455353 - 6) / 7);
  EXPECT_EQ(june5.GetJulianWeek(1), (2455353 - 5) / 7);
}

TEST(DateTimeCalendar, DayNumbers) {
  EXPECT_EQ(Dt(1900, 1, 1).GetJulian(), 2415021);
  EXPECT_EQ(Dt(2000, 1, 1).GetJulian(), 2451545);
  EXPECT_EQ(Dt(2010, 6, 5).GetJulian(), 2455353);
  CQZVDateTime today;
  today.SetNow();
  CQZVDateTime v = Dt(2001, 2, 3, 4, 5, 6);
  // SetDTJul sets the date, clears the time to 00:00:00 and returns the number of days from today.
  EXPECT_EQ(v.SetDTJul(2455353), 2455353 - today.GetJulian());
  EXPECT_EQ(Fields(v), "2010-06-05 00:00:00");
  // A leading space and trailing text around the number are accepted.
  EXPECT_EQ(v.SetDTJul(" 2451545 rest"), 2451545 - today.GetJulian());
  EXPECT_EQ(Fields(v), "2000-01-01 00:00:00");

  // Serial 2 is 1900-01-01, so serial = day number − 2415019, and 40334.5 is 2010-06-05 at noon.
  const struct {
    double serial;
    int result;
    const char* fields;
  } serials[] = {
      {40334.5, 0, "2010-06-05 12:00:00"},
      {2.0, 0, "1900-01-01 00:00:00"},
      {40334.0 + 44504.0 / 86400, 0, "2010-06-05 12:21:44"},
      {40334.99999999, -1, "2010-06-05 24:00:00"},  // rounds up to the end of the day
      {1.0, -1, "1900-00-00 00:00:00"},             // 31 December 1899
      {NAN, -1, "1900-00-00 00:00:00"},
      {INFINITY, -1, "1900-00-00 00:00:00"},
      {1e300, -1, "1900-00-00 00:00:00"},
  };
  // Each case starts from 2001-02-03, so the fields show what SetDTFloat left; the empty value
  // prints as 1900-00-00 00:00:00.
  for (const auto& s : serials) {
    CQZVDateTime w = Dt(2001, 2, 3);
    EXPECT_EQ(w.SetDTFloat(s.serial), s.result) << s.serial;
    EXPECT_EQ(Fields(w), s.fields) << s.serial;
  }
  EXPECT_FLOAT_EQ(Dt(2010, 6, 5, 12, 0, 0).GetDateFloat(), 110191.5f);
  EXPECT_FLOAT_EQ(Dt(1900, 1, 1).GetDateFloat(), 32.0f);
}

TEST(DateTimeCalendar, IntervalIndexes) {
  const CQZVDateTime v = Dt(2010, 6, 5, 10, 7, 0);
  // 10:07:00 is 36420 s, and 36420 / 300 = 121 rounded down, added to 100605 × 10000; with offset
  // 180, (36420 + 180) / 300 = 122.
  EXPECT_EQ(v.GetIntervalIdx(300, 0), 1006050121u);
  EXPECT_EQ(v.GetIntervalIdx(300, 180), 1006050122u);
  EXPECT_EQ(v.GetIntervalIdx(0, 0), 1006050000u + 36420u);  // a step of 0 counts as 1
  // Step 1 with offset −36420 brings the time count to 0.
  EXPECT_EQ(v.GetIntervalIdx(1, -36420), 1006050000u);
  // From the year 2043 on the index needs more than 32 bits and wraps.
  const CQZVDateTime late = Dt(2043, 1, 1, 0, 0, 0);
  // 430101 × 10000 = 4301010000 is past 2^32 − 1, so the 32-bit result wraps.
  EXPECT_EQ(late.GetIntervalIdx(300, 0),
            static_cast<unsigned long>(static_cast<std::uint32_t>(430101ULL * 10000ULL)));
  // With step −1 the expected value has no time part, only the wrapped date part.
  EXPECT_EQ(Dt(2099, 12, 31, 23, 59, 59).GetIntervalIdx(-1, 0),
            static_cast<unsigned long>(static_cast<std::uint32_t>(991231ULL * 10000ULL)));
}

TEST(DateTimeCalendar, Rounding) {
  const struct {
    CQZVDateTime from;
    int step, up;
    const char* to;
  } cases[] = {
      {Dt(2010, 6, 5, 10, 21, 44), 60, 0, "2010-06-05 10:21:00"},
      {Dt(2010, 6, 5, 10, 21, 44), 60, 1, "2010-06-05 10:22:00"},
      {Dt(2010, 6, 5, 10, 21, 0), 60, 1, "2010-06-05 10:22:00"},
      {Dt(2010, 6, 5, 23, 59, 30), 60, 1, "2010-06-05 24:00:00"},
      {Dt(2010, 6, 5, 10, 21, 44), 0, 0, "2010-06-05 10:21:44"},
      {Dt(2010, 6, 5, 10, 21, 44), 0, 1, "2010-06-05 10:21:45"},
      {Dt(2010, 6, 5, 10, 21, 44), 3600, 2, "2010-06-05 10:00:00"},  // only 1 means up
      {Dt(2010, 6, 5, 23, 0, 0), 7200, 1, "2010-06-05 24:00:00"},
      {Dt(2010, 6, 5, 23, 0, 0), 50000, 1, "2010-06-06 03:46:40"},  // past 24:00: next day
      {Dt(2010, 6, 5, 23, 0, 0), 86400 * 2, 1, "2010-06-06 24:00:00"},
      {Dt(2155, 12, 31, 23, 0, 0), 50000, 1, "2155-12-31 23:00:00"},  // refused
  };
  for (const auto& c : cases) {
    CQZVDateTime v = c.from;
    // 23:00:00 is 82800 s; rounding up by 50000 goes to 100000 s, which is 13600 s (03:46:40) into
    // the next day, and by 7200 it reaches exactly 86400, shown as 24:00:00; an exact multiple
    // such as 10:21:00 still moves up.
    v.RoundToNearestSec(c.step, c.up);
    EXPECT_EQ(Fields(v), c.to) << Fields(c.from) << " " << c.step << " " << c.up;
  }
}

TEST(DateTimeCalendar, NoHolidays) {
  // IsHoliday gives 0 both for a named calendar and for a null name.
  EXPECT_EQ(Dt(2010, 12, 25).IsHoliday(20101225, "NYSE"), 0);
  EXPECT_EQ(Dt(2010, 12, 25).IsHoliday(0, nullptr), 0);
}

// The self-test writes its calendar into the current folder: the test moves
// there for the run.
class SelfTestTest : public DateTimeTest {
 protected:
  void SetUp() override {
    DateTimeTest::SetUp();
    // Held in an optional so it starts after the base SetUp has made dir and ends in TearDown
    // before the base TearDown runs.
    here_.emplace(dir.Path());
  }
  void TearDown() override {
    // Reset first, so the folder is left before the base TearDown runs.
    here_.reset();
    DateTimeTest::TearDown();
  }

 private:
  std::optional<quillet::test::CurrentFolder> here_;
};

TEST_F(SelfTestTest, WritesThreeYearsOfDays) {
  CQZVDateTime v = Dt(2010, 6, 5, 10, 21, 44);
  // TestJulian returns 0 and leaves the value at 2005-01-01, keeping its time of day.
  EXPECT_EQ(v.TestJulian(), 0);
  EXPECT_EQ(Fields(v), "2005-01-01 10:21:44");
  const std::string file = quillet::test::ReadBytes(dir.File("Lunar.csv"));
  std::vector<std::string> lines;
  for (std::size_t pos = 0, end; (end = file.find("\r\n", pos)) != std::string::npos; pos = end + 2)
    lines.push_back(file.substr(pos, end - pos));
  // 2002 and 2003 have 365 days and 2004 has 366, so 1096 lines, each ended by \r\n.
  ASSERT_EQ(lines.size(), 1096u);
  EXPECT_EQ(lines[0], "1/1/2002,Tuesday,Series3,?");  // Julian 2452276: 2452278 % 4 + 1
  EXPECT_EQ(lines[3], "1/4/2002,Friday,Series2,?");
  // Weekdays carry a series and '?'; weekend days carry only the date and the day's name.
  EXPECT_EQ(lines[4], "1/5/2002,Saturday");
  EXPECT_EQ(lines[5], "1/6/2002,Sunday");
  EXPECT_EQ(lines[1], "1/2/2002,Wednsday,Series4,?");
  EXPECT_EQ(lines.back(), "12/31/2004,Friday,Series2,?");
  // The file ends with \r\n, so the split loses no unterminated last line.
  EXPECT_EQ(file.size() - file.rfind("\r\n"), 2u);
  EXPECT_EQ(LogTexts("TEST"), std::vector<std::string>{"Julian: Error=0"});
}

// The checks still run; the file that could not be written is told, with
// its full path and the system's reason, and is the result.
TEST_F(SelfTestTest, RunsWithoutItsFile) {
  // With a folder of that name in place, Lunar.csv cannot be opened for writing.
  fs::create_directory(dir.File("Lunar.csv"));  // a folder of that name: no file
  CQZVDateTime v;
  EXPECT_EQ(v.TestJulian(), CQZVDateTime::kTestJulianFileFailed);
  // The default value ends at 2005-01-01 00:00:00, the same date as the run with the file.
  EXPECT_EQ(Fields(v), "2005-01-01 00:00:00");
  const std::vector<std::string> logged = LogTexts("TEST");
  ASSERT_EQ(logged.size(), 2u);
  // rfind(x, 0) == 0 tests that the line starts with x.
  EXPECT_EQ(logged[0].rfind("Julian: Cannot write ", 0), 0u) << logged[0];
  const std::string folder = fs::path(dir.Path()).filename().string();
  // The logged path holds the temporary folder's name, the separator and Lunar.csv, followed by
  // the reason in parentheses, which close the line.
  EXPECT_NE(logged[0].find(folder + quillet::plat::kDirSeparator + "Lunar.csv ("),
            std::string::npos)
      << logged[0];
  EXPECT_EQ(logged[0].back(), ')');
  EXPECT_EQ(logged[1], "Julian: Error=0");
  // The folder is left in place.
  EXPECT_TRUE(fs::is_directory(dir.File("Lunar.csv")));
}

}  // namespace
