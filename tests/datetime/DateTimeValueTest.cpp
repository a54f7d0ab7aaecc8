// The value: layout, states, integer forms, comparison, the elementary
// setters and getters, the clock, and the variants.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <type_traits>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "datetime/CQZVDateTime.h"
#include "datetime/CQZVDateTimeInterval.h"
#include "datetime/CQZVDateTimePlain.h"
#include "tests/datetime/DateTimeTestSupport.h"

namespace {

using quillet::test::DateTimeTest;
using quillet::test::Dt;
using quillet::test::Fields;

// ---- Layout and the variants ---------------------------------------------------

TEST(DateTimeLayout, SixBytesInFieldOrder) {
  // offsetof is only well defined on a standard-layout type, and trivial copyability lets values
  // be moved as raw bytes; checking both at compile time makes a change that breaks either fail
  // the build rather than a run.
  static_assert(std::is_standard_layout_v<CQZVDateTime>);
  static_assert(std::is_trivially_copyable_v<CQZVDateTime>);
  // One byte per field in declaration order, year first, so a byte-wise comparison of two values
  // runs from year down to second.
  EXPECT_EQ(offsetof(CQZVDateTime, year), 0u);
  EXPECT_EQ(offsetof(CQZVDateTime, month), 1u);
  EXPECT_EQ(offsetof(CQZVDateTime, day), 2u);
  EXPECT_EQ(offsetof(CQZVDateTime, hour), 3u);
  EXPECT_EQ(offsetof(CQZVDateTime, minute), 4u);
  EXPECT_EQ(offsetof(CQZVDateTime, second), 5u);
  // Arrays of values are packed: price files store them back to back.
  EXPECT_EQ(sizeof(CQZVDateTime[10]), 60u);
}

TEST(DateTimeLayout, PlainHasNoConstructorAndTheSameFields) {
  static_assert(sizeof(CQZVDateTimePlain) == 6);
  static_assert(std::is_trivially_default_constructible_v<CQZVDateTimePlain>);
  static_assert(std::is_trivially_copyable_v<CQZVDateTimePlain>);
  EXPECT_EQ(offsetof(CQZVDateTimePlain, second), 5u);
  // Both start with indeterminate fields because the type has a trivial default constructor; every
  // field of a is assigned before use and b takes all of them by the copy.
  CQZVDateTimePlain a, b;
  a.year = 110, a.month = 6, a.day = 5, a.hour = 23, a.minute = 0, a.second = 0;
  b = a;
  // The level counts how many fields take part: 3 stops after day, so hours 23 and 1 compare
  // equal, while 4 includes the hour and a (23) is greater than b (1).
  EXPECT_EQ(b.Compare(&a, 6), 0);
  b.hour = 1;
  EXPECT_EQ(a.Compare(&b, 3), 0);
  EXPECT_EQ(a.Compare(&b, 4), 1);
  EXPECT_EQ(b.Compare(&a, 6), -1);
  // A null other gives 99 here, unlike CQZVDateTime, where a null other means the current time
  // (see NullOtherIsNow).
  EXPECT_EQ(a.Compare(nullptr, 6), 99);
}

// The second value starts at 6 and the number at 12, so the two 6-byte values sit back to back
// with no padding.
TEST(DateTimeLayout, IntervalHoldsTwoValuesAndANumber) {
  EXPECT_EQ(offsetof(CQZVDateTimeInterval, dateTime1), 0u);
  EXPECT_EQ(offsetof(CQZVDateTimeInterval, dateTime2), 6u);
  EXPECT_EQ(offsetof(CQZVDateTimeInterval, number), 12u);
  static_assert(sizeof(CQZVDateTimeInterval::number) == 4);
  // A default interval has both values empty and the number 0; the copy below must carry all three
  // members.
  CQZVDateTimeInterval fresh;
  EXPECT_EQ(fresh.dateTime1.IsEmpty(), 1);
  EXPECT_EQ(fresh.dateTime2.IsEmpty(), 1);
  EXPECT_EQ(fresh.number, 0);
  fresh.dateTime1 = Dt(2010, 6, 5);
  fresh.dateTime2 = Dt(2011, 7, 6, 1, 2, 3);
  fresh.number = -7;
  CQZVDateTimeInterval copy;
  copy = fresh;
  EXPECT_EQ(Fields(copy.dateTime1), "2010-06-05 00:00:00");
  EXPECT_EQ(Fields(copy.dateTime2), "2011-07-06 01:02:03");
  EXPECT_EQ(copy.number, -7);
}

// ---- States ---------------------------------------------------------------------------

TEST(DateTimeState, NewValueIsEmpty) {
  // The default value has year field 0, so GetYear reads 1900, while GetDate and GetDT give 0
  // because month and day 0 make no valid date.
  CQZVDateTime v;
  EXPECT_EQ(v.IsEmpty(), 1);
  EXPECT_EQ(v.IsFilled(), 0);
  EXPECT_EQ(v.IsValid(), 0);
  EXPECT_EQ(v.GetDate(0), 0u);
  EXPECT_EQ(v.GetDT(), 0);
  EXPECT_EQ(v.GetYear(), 1900);
  v = Dt(2010, 6, 5, 10, 21, 44);
  EXPECT_EQ(v.IsFilled(), 1);
  v.Reset();
  EXPECT_EQ(v.IsEmpty(), 1);
  CQZVDateTime copy = Dt(2010, 6, 5);
  // A null source leaves the value as it was.
  copy.Copy(nullptr);
  EXPECT_EQ(Fields(copy), "2010-06-05 00:00:00");
  const CQZVDateTime source = Dt(1999, 12, 31, 23, 59, 59);
  copy.Copy(&source);
  EXPECT_EQ(Fields(copy), "1999-12-31 23:59:59");
}

// The year is not checked because every byte 0..255 maps to 1900..2155; the leap rule does apply,
// so 2012-02-29 passes while 2010-02-29 and 1900-02-29 (divisible by 100, not by 400) fail, and
// hour 24 fails here even though SetDT stores it.
TEST(DateTimeState, ValidityChecksEveryFieldButTheYear) {
  const struct {
    CQZVDateTime value;
    int valid;
  } cases[] = {
      {Dt(2010, 6, 5, 10, 21, 44), 1},
      {Dt(1900, 1, 1), 1},
      {Dt(2155, 12, 31, 23, 59, 59), 1},
      {Dt(2012, 2, 29), 1},
      {Dt(2010, 2, 29), 0},
      {Dt(1900, 2, 29), 0},
      {Dt(2010, 0, 5), 0},
      {Dt(2010, 13, 5), 0},
      {Dt(2010, 6, 0), 0},
      {Dt(2010, 6, 31), 0},
      {Dt(2010, 6, 5, 24, 0, 0), 0},
      {Dt(2010, 6, 5, 23, 60, 0), 0},
      {Dt(2010, 6, 5, 23, 0, 60), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.IsValid(), c.valid) << Fields(c.value);
}

// IsDate only checks the number against 19000101..29991231 and IsTime against 0..240000; the cast
// of -1 yields the largest unsigned long, above both bounds.
TEST(DateTimeState, DateAndTimeNumberChecksAtTheirBounds) {
  EXPECT_EQ(CQZVDateTime::IsDate(19000100), 0);
  EXPECT_EQ(CQZVDateTime::IsDate(19000101), 1);
  EXPECT_EQ(CQZVDateTime::IsDate(29991231), 1);
  EXPECT_EQ(CQZVDateTime::IsDate(29991232), 0);
  EXPECT_EQ(CQZVDateTime::IsDate(static_cast<unsigned long>(-1)), 0);
  EXPECT_EQ(CQZVDateTime::IsDate(20101399), 1);  // month and day unexamined
  EXPECT_EQ(CQZVDateTime::IsTime(0), 1);
  EXPECT_EQ(CQZVDateTime::IsTime(240000), 1);
  EXPECT_EQ(CQZVDateTime::IsTime(240001), 0);
  EXPECT_EQ(CQZVDateTime::IsTime(static_cast<unsigned long>(-1)), 0);
  EXPECT_EQ(CQZVDateTime::IsTime(9999), 1);  // minute 99 unexamined
}

// Months outside 1..12 give 0 days, and the Gregorian leap rule also covers negative years: -4 and
// -400 are leap, -100 is not.
TEST(DateTimeState, MonthLengthsAndTheLeapRule) {
  const struct {
    int year, month, days;
  } months[] = {{1900, 2, 28}, {2000, 2, 29}, {2012, 2, 29},  {2010, 2, 28}, {2100, 2, 28},
                {2010, 1, 31}, {2010, 4, 30}, {2010, 12, 31}, {2010, 13, 0}, {2010, 0, 0},
                {2010, -1, 0}, {-4, 2, 29},   {-100, 2, 28},  {-400, 2, 29}};
  for (const auto& m : months)
    EXPECT_EQ(CQZVDateTime::DayMonth(m.year, m.month), m.days) << m.year << "-" << m.month;
  EXPECT_EQ(CQZVDateTime::DayYear(2100), 365);
  EXPECT_EQ(CQZVDateTime::DayYear(2000), 366);
  EXPECT_EQ(CQZVDateTime::DayYear(2012), 366);
  EXPECT_EQ(CQZVDateTime::DayYear(2011), 365);
  EXPECT_EQ(CQZVDateTime::DayYear(-1), 365);
  EXPECT_EQ(CQZVDateTime::DayYear(-8), 366);
}

// ---- Integer forms ---------------------------------------------------------------------

TEST(DateTimeForms, DateFormsAndTheDateTimeNumber) {
  // Mode 0 gives yyyymmdd; modes 1 and -1 give (year-1900)*10000+mmdd, so 110*10000+605 = 1100605
  // and 1999 gives 99*10000+1231 = 991231; other modes fall back to the full form. GetTimeSec is
  // 10*3600+21*60+44 = 37304, and GetDT is date*1000000+time.
  const CQZVDateTime june = Dt(2010, 6, 5, 10, 21, 44);
  EXPECT_EQ(june.GetDate(0), 20100605u);
  EXPECT_EQ(june.GetDate(1), 1100605u);
  EXPECT_EQ(june.GetDate(-1), 1100605u);
  EXPECT_EQ(june.GetDate(-2), 20100605u);
  EXPECT_EQ(june.GetDate(7), 20100605u);
  EXPECT_EQ(Dt(1999, 12, 31).GetDate(1), 991231u);
  EXPECT_EQ(june.GetTime(), 102144u);
  EXPECT_EQ(june.GetTimeSec(), 37304u);
  EXPECT_EQ(june.GetDT(), 20100605102144LL);

  // Modes 0 and 1 return 0 for a date that is not valid, while the negative modes build the number
  // unchecked; GetDT uses the checked date, so 0*1000000+120000 leaves 120000.
  const CQZVDateTime february30 = Dt(2010, 2, 30, 12, 0, 0);
  EXPECT_EQ(february30.GetDate(0), 0u);
  EXPECT_EQ(february30.GetDate(1), 0u);
  EXPECT_EQ(february30.GetDate(-2), 20100230u);
  EXPECT_EQ(february30.GetDate(-1), 1100230u);
  EXPECT_EQ(february30.GetDT(), 120000);  // the time number alone
}

// The shift is added to the seconds of the day and wrapped, giving hhmmss: 23:30:00 is 84600, plus
// 3600 is 88200, minus 86400 is 1800, read as 3000. A sum of exactly 86400 reads as 240000 but
// -86400 reads as 0. The int extremes do not overflow: 2147483647 mod 86400 = 11647 = 03:14:07.
TEST(DateTimeForms, TimeShiftWrapsIntoOneDay) {
  const struct {
    int hour, minute, second, shift;
    unsigned long expected;
  } cases[] = {
      {0, 0, 0, -1, 235959},
      {23, 30, 0, 3600, 3000},
      {23, 30, 0, 1800, 240000},
      {10, 0, 0, 2 * 86400, 100000},
      {0, 0, 0, -86400, 0},
      {0, 0, 0, -86401, 235959},
      {10, 0, 0, -3 * 86400, 100000},
      {0, 0, 0, 86400, 240000},
      {0, 0, 0, 86401, 1},
      {0, 0, 0, 2147483647, 31407},
      {0, 0, 0, -2147483647 - 1, 204552},
  };
  for (const auto& c : cases) {
    const CQZVDateTime v = Dt(2010, 6, 5, c.hour, c.minute, c.second);
    EXPECT_EQ(v.GetTimeShift(c.shift), c.expected) << c.shift;
    // GetTimeShift is const and must leave the fields untouched.
    EXPECT_EQ(Fields(v), Fields(Dt(2010, 6, 5, c.hour, c.minute, c.second)));
  }
}

// ---- Comparison --------------------------------------------------------------------------

TEST(DateTimeCompare, LevelsStopAfterTheirField) {
  // Levels 1 to 6 stop after year, month, day, hour, minute and second; any other level compares
  // to the second, and bytes out of calendar range are ordered by their raw value.
  const CQZVDateTime late = Dt(2010, 6, 5, 23, 0, 0);
  const CQZVDateTime early = Dt(2010, 6, 5, 1, 0, 0);
  const struct {
    CQZVDateTime a, b;
    int level, expected;
  } cases[] = {
      {late, early, 3, 0},
      {late, early, 4, 1},
      {early, late, 4, -1},
      {late, early, 6, 1},
      {late, early, 0, 1},  // any other level: to the second
      {Dt(2010, 6, 5, 1, 2, 3), Dt(2010, 6, 5, 1, 2, 4), 5, 0},
      {Dt(2010, 6, 5, 1, 2, 3), Dt(2010, 6, 5, 1, 2, 4), 6, -1},
      {Dt(2010, 1, 1), Dt(2010, 12, 31), 1, 0},
      {Dt(2010, 1, 1), Dt(2010, 12, 31), 2, -1},
      {Dt(2011, 1, 1), Dt(2010, 12, 31), 1, 1},
      {Dt(2010, 6, 5), Dt(2010, 6, 5), 6, 0},
      {Dt(2010, 13, 1), Dt(2010, 12, 31), 6, 1},  // out-of-range bytes order as bytes
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.a.Compare(&c.b, c.level), c.expected) << Fields(c.a) << " / " << Fields(c.b);
}

// A null other is compared with the current time, so the earliest and latest storable years give
// -1 and 1.
TEST(DateTimeCompare, NullOtherIsNow) {
  EXPECT_EQ(Dt(1900, 1, 1).Compare(nullptr, 6), -1);
  EXPECT_EQ(Dt(2155, 12, 31).Compare(nullptr, 6), 1);
  CQZVDateTime now;
  now.SetNow();
  // Skipped close to midnight, when the date could change between SetNow and the comparison.
  if (now.GetTime() < 235958) {  // the same day unless midnight passes
    EXPECT_EQ(now.Compare(nullptr, 3), 0);
    EXPECT_EQ(now.SameDate(nullptr), 0);
  }
}

// Returns the position (1 year, 2 month, 3 day) of the deepest date field that differs, 0 when all
// three match; the time is ignored, so 23:59:59 on the same day gives 0.
TEST(DateTimeCompare, SameDateNamesTheFirstDifference) {
  const CQZVDateTime june5 = Dt(2010, 6, 5, 10, 0, 0);
  const struct {
    CQZVDateTime other;
    int expected;
  } cases[] = {
      {Dt(2011, 7, 5), 2}, {Dt(2011, 6, 5), 1},
      {Dt(2010, 6, 4), 3}, {Dt(2010, 6, 5, 23, 59, 59), 0},
      {Dt(2011, 7, 6), 3},
  };
  for (const auto& c : cases) EXPECT_EQ(june5.SameDate(&c.other), c.expected) << Fields(c.other);
}

// Both bounds are inclusive; a null or empty bound sets no limit, and so does a bound whose month
// is 0, which is why the 2155 value still admits v.
TEST(DateTimeCompare, RangeByValues) {
  const CQZVDateTime v = Dt(2010, 6, 5, 10, 21, 44);
  const CQZVDateTime empty;
  const CQZVDateTime before = Dt(2010, 6, 5, 10, 21, 43);
  const CQZVDateTime same = v;
  const CQZVDateTime after = Dt(2010, 6, 5, 10, 21, 45);
  // At 2155, this value would shut v out if it counted as a lower bound.
  CQZVDateTime monthless = Dt(2155, 0, 1);  // month 0: the bound does not count
  const struct {
    const CQZVDateTime* from;
    const CQZVDateTime* to;
    int expected;
  } cases[] = {
      {nullptr, &empty, 1}, {nullptr, nullptr, 1}, {&before, &after, 1},     {&same, &same, 1},
      {&after, nullptr, 0}, {nullptr, &before, 0}, {&monthless, nullptr, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(v.IsDTRange(c.from, c.to), c.expected);
  // A value that is not valid is out of every range, even with no bounds.
  EXPECT_EQ(Dt(2010, 2, 30).IsDTRange(nullptr, nullptr), 0);  // not valid
}

// A lower bound of 0 sets no limit, yet (0, 0) gives 0, so an upper bound of 0 is not an open one;
// bounds are inclusive to the second.
TEST(DateTimeCompare, RangeByNumbers) {
  const CQZVDateTime v = Dt(2010, 6, 5, 10, 21, 44);
  const std::int64_t at = 20100605102144LL;
  EXPECT_EQ(v.IsDTRange(std::int64_t{0}, std::int64_t{0}), 0);
  EXPECT_EQ(v.IsDTRange(std::int64_t{0}, at), 1);
  EXPECT_EQ(v.IsDTRange(at, at), 1);
  EXPECT_EQ(v.IsDTRange(at + 1, at + 2), 0);
  EXPECT_EQ(v.IsDTRange(std::int64_t{0}, at - 1), 0);
  EXPECT_EQ(Dt(2010, 6, 5, 24, 0, 0).IsDTRange(std::int64_t{0}, INT64_MAX), 0);
}

// ---- Setters ----------------------------------------------------------------------------

class DateTimeSetTest : public DateTimeTest {};

// Time is checked and stored before the date: a refused time (-2) leaves every field as it was,
// while a refused date (-1) keeps the new time. Numbers that pass the range checks are stored even
// when they make no calendar date. A date past 2155 (the largest year byte) is refused even though
// IsDate accepts up to 29991231.
TEST_F(DateTimeSetTest, DateAndTimeNumbers) {
  const CQZVDateTime before = Dt(2001, 2, 3, 4, 5, 6);
  const struct {
    unsigned long date, time;
    int result;
    const char* fields;
    const char* log;
  } cases[] = {
      {20100605, 102144, 0, "2010-06-05 10:21:44", nullptr},
      {20100230, 120000, 0, "2010-02-30 12:00:00", nullptr},  // stored, not valid
      {20100605, 240000, 0, "2010-06-05 24:00:00", nullptr},
      {20101399, 0, 0, "2010-13-99 00:00:00", nullptr},
      {20100605, 240001, -2, "2001-02-03 04:05:06", "Invalid Time: 240001"},
      {20100605, static_cast<unsigned long>(-5), -2, "2001-02-03 04:05:06", "Invalid Time: -5"},
      {18991231, 0, -1, "2001-02-03 00:00:00", "Invalid Date: 18991231"},
      {0, 101010, -1, "2001-02-03 10:10:10", "Invalid Date: 0"},
      {21551231, 0, 0, "2155-12-31 00:00:00", nullptr},
      {21560101, 0, -1, "2001-02-03 00:00:00", "Invalid Date: 21560101"},  // beyond the field
      {29991231, 10000, -1, "2001-02-03 01:00:00", "Invalid Date: 29991231"},
  };
  for (const auto& c : cases) {
    CQZVDateTime v = before;
    EXPECT_EQ(v.SetDT(c.date, c.time), c.result) << c.date << " " << c.time;
    EXPECT_EQ(Fields(v), c.fields);
    // The log is read before the skip so that each refusal's check sees the line it just wrote; -5
    // is logged as a signed number.
    const std::vector<std::string> log = LogTexts();
    if (c.log == nullptr) continue;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), c.log);
  }
  // Six refusals: 240001, -5, 18991231, 0, 21560101 and 29991231.
  EXPECT_EQ(LogTexts().size(), 6u);  // one line per refusal, none for the others
}

// SetDate goes through SetDT with the stored time, so its result codes and checking order are the
// same.
TEST_F(DateTimeSetTest, SetDateKeepsTheTime) {
  CQZVDateTime v = Dt(2001, 2, 3, 4, 5, 6);
  EXPECT_EQ(v.SetDate(20100605), 0);
  EXPECT_EQ(Fields(v), "2010-06-05 04:05:06");
  EXPECT_EQ(v.SetDate(18000101), -1);
  EXPECT_EQ(Fields(v), "2010-06-05 04:05:06");
  // Hour 25 makes the time number 250506, which IsTime refuses, so -2 comes back and the date
  // stays 2010-06-05.
  v.hour = 25;  // a time SetDT refuses refuses the date too
  EXPECT_EQ(v.SetDate(20110101), -2);
  EXPECT_EQ(Fields(v), "2010-06-05 25:05:06");
}

// SetTimeSec splits seconds into fields, so 86400 gives 24:00:00; SetTime stores any fields as
// given.
TEST(DateTimeSet, TimeFromSecondsHmsAndParts) {
  CQZVDateTime v = Dt(2010, 6, 5);
  EXPECT_EQ(v.SetTimeSec(37304), 0);
  EXPECT_EQ(Fields(v), "2010-06-05 10:21:44");
  EXPECT_EQ(v.SetTimeSec(86400), 0);
  EXPECT_EQ(Fields(v), "2010-06-05 24:00:00");
  EXPECT_EQ(v.SetTime(1, 2, 3), 0);
  EXPECT_EQ(Fields(v), "2010-06-05 01:02:03");
  EXPECT_EQ(v.SetTime(99, 99, 99), 0);  // unchecked
  EXPECT_EQ(Fields(v), "2010-06-05 99:99:99");

  const struct {
    int number, result;
    const char* fields;
  } hms[] = {
      {240000, 0, "24:00:00"},  {240100, -4, "24:01:00"}, {240001, -4, "24:00:01"},
      {250000, -1, "25:00:00"}, {126000, -2, "12:60:00"}, {123075, -3, "12:30:75"},
      {0, 0, "00:00:00"},       {235959, 0, "23:59:59"},  {-10000, -1, "255:00:00"},
      {-100, -2, "00:255:00"},  {-1, -3, "00:00:255"},
  };
  // SetTimeHMS stores the split fields whatever their value and reports the first problem: -1 hour
  // above 24, -2 minute above 59, -3 second above 59, -4 hour 24 with nonzero minute or second. C
  // division truncates toward zero, so -100 gives hour 0 and minute -1, stored as byte 255.
  for (const auto& c : hms) {
    EXPECT_EQ(v.SetTimeHMS(c.number), c.result) << c.number;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", v.hour, v.minute, v.second);
    EXPECT_STREQ(text, c.fields);
  }
}

// FixDate clamps month to 1..12, day to the month's length, and minute and second to 59; hour 24
// is kept (with 24:61 becoming 24:59) while hour 25 becomes 23, and an empty value becomes
// 1900-01-01. It returns 0 in every case here.
TEST(DateTimeSet, FixDateForcesTheFieldsIntoRange) {
  const struct {
    CQZVDateTime value;
    const char* fixed;
  } cases[] = {
      {Dt(2010, 2, 31, 25, 70, 70), "2010-02-28 23:59:59"},
      {CQZVDateTime(), "1900-01-01 00:00:00"},
      {Dt(2010, 6, 5, 24, 0, 0), "2010-06-05 24:00:00"},
      {Dt(2012, 2, 30, 24, 61, 0), "2012-02-29 24:59:00"},
      {Dt(2010, 0, 0, 1, 2, 3), "2010-01-01 01:02:03"},
      {Dt(2010, 200, 99), "2010-12-31 00:00:00"},
      {Dt(2010, 6, 5, 10, 21, 44), "2010-06-05 10:21:44"},
  };
  for (const auto& c : cases) {
    CQZVDateTime v = c.value;
    EXPECT_EQ(v.FixDate(), 0);
    EXPECT_EQ(Fields(v), c.fixed);
  }
}

// ---- SYSTEMTIME, the clock and calendar time ---------------------------------------------

SYSTEMTIME Record(int year, int month, int day, int hour, int minute, int second) {
  // Weekday 3 and 999 milliseconds are put in so the tests show that SetDT ignores them and that
  // GetSYSTEMTIME overwrites them.
  SYSTEMTIME st{};
  st.wYear = static_cast<unsigned short>(year);
  st.wMonth = static_cast<unsigned short>(month);
  st.wDayOfWeek = 3;
  st.wDay = static_cast<unsigned short>(day);
  st.wHour = static_cast<unsigned short>(hour);
  st.wMinute = static_cast<unsigned short>(minute);
  st.wSecond = static_cast<unsigned short>(second);
  st.wMilliseconds = 999;
  return st;
}

// SetDT from a SYSTEMTIME stores fields that fit their bytes and returns -1 when the result is not
// valid (February 30, hour 24). It refuses without storing anything when a field exceeds its byte
// or the year passes 2155, logging the date as yyyymmdd. A null pointer gives -1.
TEST_F(DateTimeSetTest, FromAndToSystemTime) {
  CQZVDateTime v = Dt(2001, 2, 3, 4, 5, 6);
  SYSTEMTIME in = Record(2010, 6, 5, 10, 21, 44);
  EXPECT_EQ(v.SetDT(&in), 0);
  EXPECT_EQ(Fields(v), "2010-06-05 10:21:44");
  in = Record(2010, 2, 30, 10, 0, 0);  // stored, not valid
  EXPECT_EQ(v.SetDT(&in), -1);
  EXPECT_EQ(Fields(v), "2010-02-30 10:00:00");
  in = Record(2156, 1, 1, 0, 0, 0);  // the year field cannot hold it
  EXPECT_EQ(v.SetDT(&in), -1);
  EXPECT_EQ(Fields(v), "2010-02-30 10:00:00");
  EXPECT_EQ(LogTexts().back(), "Invalid Date: 21560101");
  in = Record(2010, 268, 5, 0, 0, 0);  // no month byte holds 268
  EXPECT_EQ(v.SetDT(&in), -1);
  EXPECT_EQ(Fields(v), "2010-02-30 10:00:00");
  // Time fields no byte holds are refused alike, never cut to their low byte
  // (266 would read as 10, 286 as 30, 256 as 0); one a byte holds is stored.
  for (const SYSTEMTIME& wide : {Record(2010, 6, 5, 266, 0, 0), Record(2010, 6, 5, 10, 286, 0),
                                 Record(2010, 6, 5, 10, 30, 256)}) {
    EXPECT_EQ(v.SetDT(&wide), -1) << wide.wHour << ":" << wide.wMinute << ":" << wide.wSecond;
    EXPECT_EQ(Fields(v), "2010-02-30 10:00:00");
  }
  in = Record(2010, 6, 5, 24, 0, 0);
  EXPECT_EQ(v.SetDT(&in), -1);
  EXPECT_EQ(Fields(v), "2010-06-05 24:00:00");
  EXPECT_EQ(v.SetDT(static_cast<const SYSTEMTIME*>(nullptr)), -1);

  SYSTEMTIME out = Record(1, 1, 1, 1, 1, 1);
  // The weekday is computed from the date, since the record held 3 beforehand, and the
  // milliseconds are set to 0.
  Dt(2010, 6, 5, 10, 21, 44).GetSYSTEMTIME(&out);
  EXPECT_EQ(out.wYear, 2010);
  EXPECT_EQ(out.wMonth, 6);
  EXPECT_EQ(out.wDay, 5);
  EXPECT_EQ(out.wHour, 10);
  EXPECT_EQ(out.wMinute, 21);
  EXPECT_EQ(out.wSecond, 44);
  EXPECT_EQ(out.wDayOfWeek, 6);  // Saturday
  EXPECT_EQ(out.wMilliseconds, 0);
  Dt(1900, 1, 1).GetSYSTEMTIME(nullptr);  // ignored
}

// SetNow is bracketed by two reads of the calendar clock, converted by SetDTUnix to local fields,
// so it must fall between them to the second.
TEST(DateTimeClock, SetNowReadsTheLocalClock) {
  std::time_t first = std::time(nullptr);
  CQZVDateTime now;
  now.SetNow();
  std::time_t last = std::time(nullptr);
  EXPECT_EQ(now.IsValid(), 1);
  CQZVDateTime low, high;
  ASSERT_EQ(low.SetDTUnix(static_cast<long>(first)), 0);
  ASSERT_EQ(high.SetDTUnix(static_cast<long>(last)), 0);
  EXPECT_GE(now.Compare(&low, 6), 0);
  EXPECT_LE(now.Compare(&high, 6), 0);
}

// The refusal comes from the year field's limit, and the value keeps its fields; the log check is
// a prefix test, since rfind from position 0 can only match at 0.
TEST_F(DateTimeSetTest, CalendarTimeBeyondTheYearFieldIsRefused) {
  // 2200-01-01, far from any zone's offset of the edge; a 32-bit calendar
  // time cannot reach it.
  const long long year2200 = 7258118400LL;
  // Skipped before the cast, which would otherwise cut the number to 32 bits.
  if (sizeof(long) < 8) GTEST_SKIP() << "calendar time is 32 bits";
  CQZVDateTime v = Dt(2010, 6, 5);
  EXPECT_EQ(v.SetDTUnix(static_cast<long>(year2200)), -1);
  EXPECT_EQ(Fields(v), "2010-06-05 00:00:00");
  EXPECT_EQ(LogTexts().back().rfind("Invalid Date: 2200", 0), 0u);
}

}  // namespace
