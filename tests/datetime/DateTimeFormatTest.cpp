// Formatting: the 28 styles, names, the current date and durations.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "datetime/CQZVDateTime.h"
#include "tests/datetime/DateTimeTestSupport.h"
#include "txt/CTxt.h"

namespace {

using quillet::test::Dt;
using quillet::test::Fields;

// Seeds the text with "<unchanged>" before calling GetTxt, so a caller can tell an untouched text
// from a written one (style 28 below comes back as "<unchanged>"), then copies the result out
// through CTxt's const char* conversion.
std::string Txt(const CQZVDateTime& v, int style) {
  CTxt text("<unchanged>");
  v.GetTxt(text, style);
  return static_cast<const char*>(text);
}

// The two instants differ in every way the styles care about: the morning has one-digit month and
// day, the afternoon two-digit ones, an hour past 12 and one-digit minutes and seconds, so padding
// and the 12-hour form both show.
TEST(DateTimeFormat, EveryStyle) {
  const CQZVDateTime morning = Dt(2010, 6, 5, 10, 21, 44);
  const CQZVDateTime afternoon = Dt(2010, 11, 25, 13, 5, 9);
  const struct {
    int style;
    const char* morning;
    const char* afternoon;
  } cases[] = {
      {0, "20100605 10:21:44", "20101125 13:05:09"},
      {1, "20100605", "20101125"},
      {2, "10:21:44", "13:05:09"},
      {3, "6/5/10 10:21:44", "11/25/10 13:05:09"},
      {4, "6/5/10", "11/25/10"},
      {5, "10:21", "13:05"},
      {6, "6/5/2010", "11/25/2010"},
      {7, "10:21:44AM", "01:05:09PM"},
      {8, "10:21AM", "01:05PM"},
      {9, "6/5/2010 10:21:44", "11/25/2010 13:05:09"},
      {10, "20100605_102144", "20101125_130509"},
      {11, "102144", "130509"},
      {12, "06/05/2010", "11/25/2010"},
      {13, "06/05/2010 10:21", "11/25/2010 13:05"},
      {14, "06/05", "11/25"},
      {15, "06/05/2010 10:21AM", "11/25/2010 01:05PM"},
      {16, "06/05/2010 10:21:44AM", "11/25/2010 01:05:09PM"},
      {17, "06/05/2010 10:21:44", "11/25/2010 13:05:09"},
      {18, "6/5/2010,10:21:44", "11/25/2010,13:05:09"},
      {19, "06/05/2010|10:21:44", "11/25/2010|13:05:09"},
      {20, "6/2010", "11/2010"},
      {21, "2010-Q2", "2010-Q4"},
      {22, "Jun/2010", "Nov/2010"},
      {23, "Jun/10", "Nov/10"},
      {24, "06/05/2010,10:21:44", "11/25/2010,13:05:09"},
      {25, "06/05/2010,10:21", "11/25/2010,13:05"},
      {26, "6/5", "11/25"},
      {27, "6/5/2010 10:21", "11/25/2010 13:05"},
  };
  // The table needs exactly kStyleCount rows, so a style added to the class without a row here
  // fails this assertion before any text is compared.
  ASSERT_EQ(sizeof cases / sizeof cases[0], static_cast<std::size_t>(CQZVDateTime::kStyleCount));
  CTxt reused;  // one text for every style: longer and shorter in turn
  for (const auto& c : cases) {
    morning.GetTxt(reused, c.style);
    EXPECT_STREQ(reused, c.morning) << c.style;
    // The stored length must follow the new text rather than a longer earlier one: morning style 1
    // comes right after afternoon style 0, so it must report 8, not 17.
    EXPECT_EQ(reused.length, static_cast<int>(std::strlen(c.morning)));
    afternoon.GetTxt(reused, c.style);
    EXPECT_STREQ(reused, c.afternoon) << c.style;
    // Txt writes into a fresh CTxt each time, so the reused text and a new one must agree.
    EXPECT_EQ(Txt(morning, c.style), c.morning) << c.style;
    EXPECT_EQ(Txt(afternoon, c.style), c.afternoon) << c.style;
    // Starting from "old" shows that GetStr replaces the string rather than appending to it.
    std::string s = "old";
    morning.GetStr(s, c.style);
    EXPECT_EQ(s, c.morning) << c.style;
  }
}

// A default value has every field zero, which prints as year 1900 with month and day 00; its
// quarter is (0 - 1) / 3 + 1 = 1, since C++ division truncates -1 / 3 to 0. Hour 12 stays AM and
// 255 becomes 243PM because only hours from 13 on lose 12; months outside 1..12 print as "?" and
// the number.
TEST(DateTimeFormat, EdgeValues) {
  const struct {
    CQZVDateTime value;
    int style;
    const char* text;
  } cases[] = {
      {CQZVDateTime(), 0, "19000000 00:00:00"},
      {CQZVDateTime(), 12, "00/00/1900"},
      {CQZVDateTime(), 21, "1900-Q1"},
      {Dt(2010, 6, 5, 12, 30), 8, "12:30AM"},
      {Dt(2010, 6, 5, 0, 15), 8, "00:15AM"},
      {Dt(2010, 6, 5, 23, 59), 8, "11:59PM"},
      {Dt(2010, 12, 31), 21, "2010-Q4"},
      {Dt(2010, 12, 31), 23, "Dec/10"},
      {Dt(2000, 6, 5), 4, "6/5/00"},
      {Dt(2010, 13, 1), 22, "?13/2010"},
      {Dt(2010, 0, 1), 23, "?0/10"},
      {Dt(2155, 255, 255, 255, 255, 255), 16, "255/255/2155 243:255:255PM"},
      {Dt(2010, 6, 5, 24, 0, 0), 7, "12:00:00PM"},
      {Dt(2010, 7, 1), 21, "2010-Q3"},
  };
  // Fields prints the stored fields, so a failing row names the value it came from.
  for (const auto& c : cases) EXPECT_EQ(Txt(c.value, c.style), c.text) << Fields(c.value);
}

// Out-of-range styles, above or below the table, leave a CTxt as it was, but GetStr still clears
// its string.
TEST(DateTimeFormat, StylesOutsideTheTable) {
  const CQZVDateTime v = Dt(2010, 6, 5);
  EXPECT_EQ(Txt(v, 28), "<unchanged>");
  EXPECT_EQ(Txt(v, -1), "<unchanged>");
  std::string s = "old";
  v.GetStr(s, 28);
  EXPECT_EQ(s, "");
}

// The styles' own printf formats, field for field, for any stored bytes.
TEST(DateTimeFormat, StylesWriteWhatPrintfWrites) {
  // A fixed seed makes the 2000 values the same on every run.
  std::mt19937 random(20100605);
  for (int i = 0; i < 2000; ++i) {
    CQZVDateTime v;
    // Any year byte gives years 1900 to 2155, and months 0 to 15 take in the invalid 0 and 13 to
    // 15.
    v.year = static_cast<unsigned char>(random());
    v.month = static_cast<unsigned char>(random() % 16);
    v.day = static_cast<unsigned char>(random());
    // One hour in three is any byte and the rest are 0 to 24, so both the ordinary range and
    // three-digit hours reach the 12-hour style.
    v.hour = static_cast<unsigned char>(random() % 3 == 0 ? random() : random() % 25);
    v.minute = static_cast<unsigned char>(random());
    v.second = static_cast<unsigned char>(random() % 100);
    const int y = v.year + 1900, yy = v.year % 100, mo = v.month, d = v.day, h = v.hour,
              mi = v.minute, s = v.second;
    // Mirrors the 12-hour rule the styles keep: only hours of 13 and more lose 12 and take PM, so
    // 12 stays "12...AM" and 200 becomes "188...PM".
    const int h12 = h >= 13 ? h - 12 : h;
    const char* ampm = h >= 13 ? "PM" : "AM";
    char expected[64];
    std::snprintf(expected, sizeof expected, "%04d%02d%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
    EXPECT_EQ(Txt(v, 0), expected);
    std::snprintf(expected, sizeof expected, "%d/%d/%02d %02d:%02d:%02d", mo, d, yy, h, mi, s);
    EXPECT_EQ(Txt(v, 3), expected);
    std::snprintf(expected, sizeof expected, "%02d/%02d/%04d %02d:%02d:%02d%s", mo, d, y, h12, mi,
                  s, ampm);
    EXPECT_EQ(Txt(v, 16), expected);
    // Months outside 1..12 give quarters outside 1..4 here too, e.g. month 15 gives 14 / 3 + 1 =
    // 5, written "Q5".
    std::snprintf(expected, sizeof expected, "%04d-Q%d", y, (mo - 1) / 3 + 1);
    EXPECT_EQ(Txt(v, 21), expected);
    std::snprintf(expected, sizeof expected, "%d/%d/%d %02d:%02d", mo, d, y, h, mi);
    EXPECT_EQ(Txt(v, 27), expected);
  }
}

// Month numbers outside 1..12 come back as "?" followed by the number, negatives included.
TEST(DateTimeFormat, MonthAndWeekDayNames) {
  const struct {
    int month, abbreviated;
    const char* text;
  } months[] = {{0, 1, "?0"},      {13, 0, "?13"},      {6, 0, "June"}, {6, 1, "Jun"},
                {1, 0, "January"}, {9, 0, "September"}, {12, 1, "Dec"}, {-3, 1, "?-3"}};
  for (const auto& m : months) {
    CTxt text;
    CQZVDateTime::GetMonthTxt(m.month, text, m.abbreviated);
    EXPECT_STREQ(text, m.text) << m.month;
  }
  // The rows show that only a mondayBased of exactly 1 counts from Monday (0 Monday, 6 Sunday)
  // while 2 counts from Sunday. Indices wrap by 7, so 10 gives Wednesday and -7 Sunday, yet -1
  // counted from Sunday prints "?-1" while -1 counted from Monday wraps to Sunday.
  const struct {
    int day, abbreviated, mondayBased;
    const char* text;
  } days[] = {
      {3, 0, 0, "Wednsday"}, {5, 1, 1, "Sat"},    {6, 0, 1, "Sunday"},  {10, 1, 0, "Wed"},
      {-1, 1, 0, "?-1"},     {0, 0, 0, "Sunday"}, {0, 0, 1, "Monday"},  {4, 0, 0, "Thursday"},
      {-7, 1, 0, "Sun"},     {-1, 1, 1, "Sun"},   {13, 0, 1, "Sunday"}, {2, 1, 2, "Tue"},
  };
  for (const auto& d : days) {
    CTxt text;
    CQZVDateTime::GetWeekDayTxt(d.day, text, d.abbreviated, d.mondayBased);
    EXPECT_STREQ(text, d.text) << d.day << " " << d.mondayBased;
  }
}

// Reads the clock once and then calls each of the four current-date getters; the comparisons only
// hold if all five fall on the same day.
TEST(DateTimeFormat, CurrentDate) {
  CQZVDateTime now;
  now.SetNow();
  CTxt date, dateTime;
  std::string dateStr, dateTimeStr;
  CQZVDateTime::GetCurrDateCTxt(date);
  CQZVDateTime::GetCurrDateStr(dateStr);
  CQZVDateTime::GetCurrDateTimeCTxt(dateTime);
  CQZVDateTime::GetCurrDateTimeStr(dateTimeStr);
  // 235958 is 23:59:58 in the HHMMSS form GetTime returns; this close to midnight the getters may
  // already see the next day.
  if (now.GetTime() >= 235958) GTEST_SKIP() << "midnight passes";
  EXPECT_EQ(std::string(date), Txt(now, 12));
  EXPECT_EQ(dateStr, Txt(now, 12));
  CQZVDateTime parsed;
  ASSERT_EQ(parsed.SetDT(dateTime), 0);
  // The date-time text must parse back and lie within 2 seconds of the clock reading.
  EXPECT_LE(std::abs(parsed.GetDiffSec(&now)), 2);
  // The text before the first blank is the date in style 6, M/D/YYYY without padding.
  EXPECT_EQ(dateTimeStr.substr(0, dateTimeStr.find(' ')), Txt(now, 6));
}

// The result names the unit: 0 seconds, 1 minutes, 2 hours, 3 days. Negative spans of any length
// stay in seconds, while the HMS form writes a sign and hours past 24 (200000 = 55*3600 + 33*60 +
// 20) and switches to days, with result 2, from 86400 on. Whole minutes print without decimals;
// 86399 s is 23.9997 hours, which rounds to "24.00 Hrs" while still counted as hours.
TEST(DateTimeFormat, Durations) {
  const CQZVDateTime from = Dt(2010, 6, 5, 10, 0, 0);
  const struct {
    int seconds;
    int result;
    const char* text;
    int resultHms;
    const char* textHms;
  } cases[] = {
      {0, 0, "00 Secs", 1, "00:00:00"},
      {5, 0, "05 Secs", 1, "00:00:05"},
      {-90, 0, "-90 Secs", 1, "-00:01:30"},
      {-5, 0, "-5 Secs", 1, "-00:00:05"},
      {60, 1, "1 Min", 1, "00:01:00"},
      {120, 1, "2 Mins", 1, "00:02:00"},
      {150, 1, "2.50 Mins", 1, "00:02:30"},
      {3599, 1, "59.98 Mins", 1, "00:59:59"},
      {3600, 2, "1.00 Hrs", 1, "01:00:00"},
      {3618, 2, "1.01 Hrs", 1, "01:00:18"},
      {3725, 2, "1.03 Hrs", 1, "01:02:05"},
      {86399, 2, "24.00 Hrs", 1, "23:59:59"},
      {86400, 3, "1.000 Days", 2, "1.000 Days"},
      {129600, 3, "1.500 Days", 2, "1.500 Days"},
      {-200000, 0, "-200000 Secs", 1, "-55:33:20"},
  };
  for (const auto& c : cases) {
    // The span is to minus from: ShiftTime moves the copy by the row's seconds, so a negative row
    // puts to before from and yields a negative text.
    CQZVDateTime to = from;
    to.ShiftTime(c.seconds);
    CTxt text;
    EXPECT_EQ(from.GetDurTxt(text, &to), c.result) << c.seconds;
    EXPECT_STREQ(text, c.text) << c.seconds;
    EXPECT_EQ(from.GetDurTxtHMS(text, &to), c.resultHms) << c.seconds;
    EXPECT_STREQ(text, c.textHms) << c.seconds;
  }
}

TEST(DateTimeFormat, DurationToNow) {
  CQZVDateTime now;
  now.SetNow();
  CTxt text;
  // A null and an empty other both mean now.
  EXPECT_EQ(now.GetDurTxt(text, nullptr), 0);
  const CQZVDateTime empty;
  EXPECT_EQ(now.GetDurTxtHMS(text, &empty), 1);
  // A value from 2000 lies days before now, hence result 3.
  EXPECT_EQ(Dt(2000, 1, 1).GetDurTxt(text, nullptr), 3);
}

}  // namespace
