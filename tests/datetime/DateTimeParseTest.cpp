// Parsing: the date and time text parsers, the text setters, the builders,
// the keywords and a file's time stamps.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "datetime/CQZVDateTime.h"
#include "datetime/DateTimeText.h"
#include "tests/datetime/DateTimeTestSupport.h"
#include "txt/FileStatus.h"

namespace {

namespace fs = std::filesystem;
using quillet::test::DateTimeTest;
using quillet::test::Dt;
using quillet::test::Fields;

// Texts that leave out the year take the current one, so expectations for them are built from
// this.
int CurrentYear() {
  CQZVDateTime now;
  now.SetNow();
  return now.GetYear();
}

// ---- Internal readers ---------------------------------------------------------------

TEST(DateTimeText, TrimBlanksTakesBlanksAndTabsFromBothEnds) {
  // Only blanks and tabs are removed, so a trailing newline stays, as in "\tx\n".
  const struct {
    const char* text;
    const char* trimmed;
  } cases[] = {
      {"  6/5/2010\t ", "6/5/2010"}, {" \t \t", ""}, {"", ""}, {"a b", "a b"}, {"\tx\n", "x\n"}};
  for (const auto& c : cases) {
    std::string copy = c.text;
    // The trim works in place and returns the new length.
    EXPECT_EQ(quillet::dt::StrTrimBlanks(copy.data()), static_cast<int>(std::strlen(c.trimmed)));
    EXPECT_STREQ(copy.c_str(), c.trimmed);
  }
}

// The rows show the readers skipping leading whitespace, taking one sign, stopping at the first
// non-digit and saturating at the type's limits instead of wrapping (twenty nines give
// 2147483647); a null text gives 0.
TEST(DateTimeText, LeadingNumbersAsTheCLibraryReadsThem) {
  EXPECT_EQ(quillet::dt::LeadingInt(" \t-42abc"), -42);
  EXPECT_EQ(quillet::dt::LeadingInt("+7"), 7);
  EXPECT_EQ(quillet::dt::LeadingInt("x1"), 0);
  EXPECT_EQ(quillet::dt::LeadingInt("99999999999999999999"), 2147483647);
  EXPECT_EQ(quillet::dt::LeadingInt("-99999999999999999999"), -2147483647 - 1);
  EXPECT_EQ(quillet::dt::LeadingInt64("99999999999999999999"), INT64_MAX);
  EXPECT_EQ(quillet::dt::LeadingInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(quillet::dt::LeadingInt(nullptr), 0);
  EXPECT_DOUBLE_EQ(quillet::dt::LeadingDouble(" 10.25 h"), 10.25);
  EXPECT_DOUBLE_EQ(quillet::dt::LeadingDouble("-1.5e1"), -15.0);
  EXPECT_DOUBLE_EQ(quillet::dt::LeadingDouble("abc"), 0.0);
}

// Month names match by prefix, regardless of case, and an ambiguous prefix gives the last month in
// calendar order that it begins: "Ju" gives 7, "Ma" 5, "j" 7 and an empty field 12.
TEST(DateTimeText, MonthAndWeekDayNames) {
  const struct {
    const char* field;
    int month;
  } months[] = {{"June", 6}, {"JUN", 6},  {"jun", 6},  {"Ju", 7},  {"Ma", 5},
                {"", 12},    {"Dec", 12}, {"Sept", 9}, {"Xyz", 0}, {"j", 7}};
  for (const auto& m : months)
    EXPECT_EQ(quillet::dt::MatchMonthName(m.field, 0), m.month) << m.field;

  // Weekday names need at least three letters ("We" gives -1); only a mondayBased of 1 counts from
  // Monday, with Sunday as 6, and any other value, 2 included, counts from Sunday.
  const struct {
    const char* name;
    int mondayBased, expected;
  } values[] = {{"Wednesday", 0, 3}, {"wed", 1, 2},   {"Sunday", 1, 6},   {"Sunday", 0, 0},
                {"We", 0, -1},       {"", 1, -1},     {"SATURDAY", 0, 6}, {"Saturday", 1, 5},
                {"Mon", 1, 0},       {"Monday", 2, 1}};
  for (const auto& v : values)
    EXPECT_EQ(CQZVDateTime::GetWeekDayVal(v.name, v.mondayBased), v.expected) << v.name;
  EXPECT_EQ(CQZVDateTime::GetWeekDayVal(nullptr, 0), -1);
}

// Results are YYYYMMDD dates or codes: -1 for an unreadable text or a year outside range (1899,
// 3000), -2 for a bad month or an empty text, and -3 for a day beyond its month, leap years
// included (2/29/2011 refused, 2012 accepted). Two-digit years below 70 go to the 2000s and from
// 70 on to the 1900s. Eight-digit numbers pass with only the year tested, as 20101399 shows, and a
// non-numeric year field reads as 0, i.e. 2000.
TEST(DateTimeText, DateTexts) {
  const int year = CurrentYear();
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"6/5/2010", 20100605},
      {"6/5/10", 20100605},
      {"2010-06-05", 20100605},
      {"10-6-5", 20100605},
      {"100605", 20100605},
      {"20100605", 20100605},
      {"991231", 19991231},
      {"1231", 20001231},
      {"6/5/69", 20690605},
      {"6/5/70", 19700605},
      {"6/31/2010", -3},
      {"2/29/2011", -3},
      {"2/29/2012", 20120229},
      {"13/1/2010", -2},
      {"0/1/2010", -2},
      {"6/5/1899", -1},
      {"6/5/3000", -1},
      {"6/5/-5", 19950605},
      {"20101399", 20101399},
      {"19000000", 19000000},
      {"abc", -1},
      {"", -2},
      {"2010-13-05", -2},
      {"2010-02-30", -3},
      {"x-6-5", 20000605},
      {"30000101", -1},
      {"100", 20000100},
  };
  for (const auto& c : cases)
    EXPECT_EQ(quillet::dt::ParseDateText(c.text), c.expected) << "'" << c.text << "'";
  // With the year left out, or left empty after the slash, the current year fills it.
  EXPECT_EQ(quillet::dt::ParseDateText("6/5"), year * 10000 + 605);
  EXPECT_EQ(quillet::dt::ParseDateText("6/5/"), year * 10000 + 605);
}

// Plain numbers are read by size, as the rows show: below 24 as hours ("23" gives 230000), from 24
// to 9999 as HHMM ("24" gives 00:24:00) and from there on as HHMMSS, with no range check
// ("9999999999" saturates). Colon forms are checked: -1 for an hour of 24 or more, -2 for minutes,
// -3 for seconds. PM adds 12 only below 12, so 0 becomes 12; AM changes nothing, and letters after
// PM are ignored.
TEST(DateTimeText, TimeTexts) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"10", 100000},         {"1030", 103000},
      {"103015", 103015},     {"", 0},
      {"23", 230000},         {"24", 2400},
      {"2359", 235900},       {"10:21:44", 102144},
      {"10:21", 102100},      {"10:21 PM", 222100},
      {"10:21:44pm", 222144}, {"12:30 PM", 123000},
      {"0:30 PM", 123000},    {"24:00:00", -1},
      {"10:60", -2},          {"10:21:60", -3},
      {"-1:00", -1},          {"10:30 AM", 103000},
      {"1:30 PMx", 133000},   {"abc", 0},
      {"10:", 100000},        {"9999999999", 2147483647},
  };
  for (const auto& c : cases)
    EXPECT_EQ(quillet::dt::ParseTimeText(c.text), c.expected) << "'" << c.text << "'";
}

// The common forms are read directly; whatever that reading takes, the
// general reading gives too, and the value takes it as it is.
TEST(DateTimeText, CommonFormsReadAsTheGeneralRule) {
  const struct {
    const char* text;
    bool common;
    int date, time;
  } cases[] = {
      {"20100605 14:21:44", true, 20100605, 142144},
      {"2010-06-05", true, 20100605, 0},
      {"06/05/2010", true, 20100605, 0},
      {"6/5/2010 9:30", true, 20100605, 93000},
      {" \t2010-6-5 23:59:59\t ", true, 20100605, 235959},
      {"20101399", true, 20101399, 0},  // a date number: month and day untested
      {"00000000", false, 0, 0},
      {"19000100", false, 0, 0},  // no IsDate: logged
      {"21560101", false, 0, 0},
      {"2010-13-05", false, 0, 0},
      {"2010-02-29", false, 0, 0},
      {"6/5/10", true, 20100605, 0},
      {"10-6-5 1030", true, 20100605, 103000},
      {"6/5/2010 10", true, 20100605, 100000},  // whole hours
      {"6/5/2010 2400", true, 20100605, 2400},  // HHMM from 2400 on: 00:24:00
      {"6/5/2010 10PM", false, 0, 0},           // no "PM" rule for a number
      {"6/5/2010 250000", false, 0, 0},
      {"20100605 24:00", false, 0, 0},
      {"20100605 10:60", false, 0, 0},
      {"2010-06-05 10:21 PM", true, 20100605, 222100},
      {"6/5/2010 10:21:44pm", true, 20100605, 222144},
      {"6/5/2010 12:30 PM", true, 20100605, 123000},
      {"6/5/2010 12:30 AM", true, 20100605, 123000},  // no rule for "AM"
      {"6/5/2010 10:21 P M", false, 0, 0},
      {"6/5/2010 10:21 PM x", false, 0, 0},
      {"20100605  10:21:44", true, 20100605, 102144},
      {"20100605 \t10:21:44", false, 0, 0},
      {"20100605 10:21:44 ", true, 20100605, 102144},
      {"2010/06/05", false, 0, 0},
      {"0/5/2010", false, 0, 0},
      {"6/5/2156", false, 0, 0},
      {"6/5/0069", true, 20690605, 0},  // the two-digit rule reads 0069 as 69
  };
  // The -9 presets would show through if a successful read left an output unset.
  for (const auto& c : cases) {
    int date = -9, time = -9;
    EXPECT_EQ(quillet::dt::ReadCommonDateTime(c.text, &date, &time), c.common) << c.text;
    if (!c.common) continue;
    EXPECT_EQ(date, c.date) << c.text;
    EXPECT_EQ(time, c.time) << c.text;
  }

  // Texts of the forms: real dates and times written out, half of them with
  // one character changed to a random digit, blank or letter.
  std::mt19937 random(42);
  // Slash formats take month, day, year and the others year, month, day, as the branch below
  // picks.
  const char* const formats[] = {"%04d%02d%02d",
                                 "%04d-%02d-%02d",
                                 "%02d/%02d/%04d",
                                 "%04d-%d-%d",
                                 "%d/%d/%04d",
                                 "%04d%02d%02d %02d:%02d:%02d",
                                 "%04d-%02d-%02d %d:%02d",
                                 "%02d/%02d/%04d %02d:%02d:%02d",
                                 " %d/%d/%04d %d:%d:%d\t",
                                 "%d/%d/%d %d:%02d PM",
                                 "%04d-%d-%d %d:%02d:%02d am",
                                 "%d/%d/%d  %d%02d%02d",
                                 "%d-%d-%d %d"};
  const char noise[] = "0123456789 -/:PAMm\t";
  int common = 0;
  const int texts = 20000;
  for (int i = 0; i < texts; ++i) {
    const int format = static_cast<int>(random() % (sizeof formats / sizeof formats[0]));
    // The ranges run past the valid ones (years 1890 to 2169, months 0 to 13, days 0 to 32, hours
    // 0 to 25, minutes and seconds 0 to 61), so many texts hold a bad field.
    const int year = 1890 + static_cast<int>(random() % 280),
              month = static_cast<int>(random() % 14), day = static_cast<int>(random() % 33),
              hour = static_cast<int>(random() % 26), minute = static_cast<int>(random() % 62),
              second = static_cast<int>(random() % 62);
    char written[64];
    if (std::strchr(formats[format], '/') != nullptr)
      std::snprintf(written, sizeof written, formats[format], month, day, year, hour, minute,
                    second);
    else
      std::snprintf(written, sizeof written, formats[format], year, month, day, hour, minute,
                    second);
    std::string text = written;
    // Half the texts get one character replaced; sizeof noise - 1 leaves out the closing NUL.
    if (random() % 2 == 0) text[random() % text.size()] = noise[random() % (sizeof noise - 1)];
    int date, time;
    // Texts the direct reader refuses are skipped; only those it accepts must match the general
    // reading.
    if (!quillet::dt::ReadCommonDateTime(text.c_str(), &date, &time)) continue;
    ++common;
    std::string trimmed = text;
    quillet::dt::StrTrimBlanks(trimmed.data());
    // The general reader gets the trimmed text and must give the same kind, date and time.
    const quillet::dt::TextReading general = quillet::dt::ReadDateTimeText(trimmed.c_str());
    ASSERT_EQ(general.kind, quillet::dt::TextReading::kDateTime) << text;
    ASSERT_EQ(general.date, date) << text;
    ASSERT_EQ(general.time, time) << text;
    // Whatever the direct reader accepts must be a valid date and time, with a year of at most
    // 2155, the most the byte year field holds above 1900.
    ASSERT_EQ(CQZVDateTime::IsTime(static_cast<unsigned long>(time)), 1) << text;
    ASSERT_EQ(CQZVDateTime::IsDate(static_cast<unsigned long>(date)), 1) << text;
    ASSERT_LE(date / 10000, 2155) << text;
  }
  // At least a tenth of the texts must be accepted, so the comparison above does not pass by
  // checking nothing.
  EXPECT_GT(common, texts / 10);  // the random texts reach the direct reading
}

// ---- The builders and the configurable parsers ----------------------------------------

TEST(DateTimeBuild, DateAndTimeFromParts) {
  // Arguments run year, month, day. Refusals return small codes: 1 for a year outside range, 2 for
  // the month, 3 for a day outside 1..31, so June 31 passes. Two-digit years become 2010 and 1999.
  // GetTimeHMS returns 4, 5 or 6 for a bad hour, minute or second, and HHMMSS otherwise.
  EXPECT_EQ(CQZVDateTime::GetDateMDY(10, 6, 31), 20100631u);
  EXPECT_EQ(CQZVDateTime::GetDateMDY(1899, 1, 1), 1u);
  EXPECT_EQ(CQZVDateTime::GetDateMDY(3000, 1, 1), 1u);
  EXPECT_EQ(CQZVDateTime::GetDateMDY(99, 12, 31), 19991231u);
  EXPECT_EQ(CQZVDateTime::GetDateMDY(2010, 0, 1), 2u);
  EXPECT_EQ(CQZVDateTime::GetDateMDY(2010, 13, 1), 2u);
  EXPECT_EQ(CQZVDateTime::GetDateMDY(2010, 2, 0), 3u);
  EXPECT_EQ(CQZVDateTime::GetDateMDY(2010, 2, 32), 3u);
  EXPECT_EQ(CQZVDateTime::GetTimeHMS(24, 0, 0), 4u);
  EXPECT_EQ(CQZVDateTime::GetTimeHMS(-1, 0, 0), 4u);
  EXPECT_EQ(CQZVDateTime::GetTimeHMS(23, 60, 0), 5u);
  EXPECT_EQ(CQZVDateTime::GetTimeHMS(23, 59, 60), 6u);
  EXPECT_EQ(CQZVDateTime::GetTimeHMS(23, 59, 59), 235959u);
  EXPECT_EQ(CQZVDateTime::GetTimeHMS(0, 0, 0), 0u);
}

// Fields are counted from 1, and a yearField of -1 takes the current year; a field holding an
// eight-digit number counts as a whole date. Refusals return the same 1, 2, 3 codes as GetDateMDY,
// and dashes split fields even when '/' is the delimiter.
TEST(DateTimeBuild, DateAlpha) {
  const int year = CurrentYear();
  const struct {
    const char* text;
    int yearField, monthField, dayField;
    char delimiter;
    int expected;
  } cases[] = {
      {"JUNE 05, 2010", 3, 1, 2, ' ', 20100605},
      {"05-Jun-2010", 1, 2, 3, '/', 20100605},
      {"05-06-2010", 1, 2, 3, '/', 20100605},
      {"2010//5", 1, 2, 3, '/', 20101205},  // an empty month matches every name
      {"Xyz 5", -1, 2, 3, '/', 2},
      {"", -1, 2, 3, '/', 1},
      {"20100605 rest", 1, 2, 3, '/', 20100605},
      {"2010/6/31", 1, 2, 3, '/', 3},
      {"2010/13/1", 1, 2, 3, '/', 2},
      {"1899/6/1", 1, 2, 3, '/', 1},
      {"10/Dec/1", 1, 2, 3, '/', 20101201},
      {"SATURDAY, JUNE 05, 2010", 3, 1, 2, ' ', 2},  // the caller passes fields 2-3 only
  };
  for (const auto& c : cases)
    EXPECT_EQ(
        CQZVDateTime::GetDateAlpha(c.text, c.yearField, c.monthField, c.dayField, c.delimiter),
        c.expected)
        << c.text;
  // With yearField -1, a year in the text is ignored, so "June 5 2009" still takes the current
  // year; an empty year field does the same.
  EXPECT_EQ(CQZVDateTime::GetDateAlpha("Jun 5", -1, 2, 3, '/'), year * 10000 + 605);
  EXPECT_EQ(CQZVDateTime::GetDateAlpha("June 5 2009", -1, 2, 3, '/'), year * 10000 + 605);
  EXPECT_EQ(CQZVDateTime::GetDateAlpha("/7/4", 1, 2, 3, '/'), year * 10000 + 704);
}

// A number takes one sign, as atof reads it: a second one leaves no number.
TEST(DateTimeBuild, TimeAlpha) {
  // Decimal hours turn into minutes: 10.25 gives 10:15:00 and 0.5 gives 00:30:00. "1:30 PM" gives
  // 01:30:00 because PM is not read here, a sign carries into the result (-1.5 gives -13000), and
  // an hour of 300000 gives -1.
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"10.5", 103000}, {"10.25", 101500},  {"1:30", 13000}, {"1:30 PM", 13000}, {"10", 100000},
      {"1030", 103000}, {"103015", 103015}, {"24:00", -1},   {"10:61", -2},      {"10:1:61", -3},
      {"0.5", 3000},    {"-1.5", -13000},   {"inf", 0},      {"1e300", 10000},   {"300000.5", -1},
      {"", 0},          {"--10.5", 0},      {"+-10.5", 0},   {"--.61", 0},       {"+10.5", 103000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CQZVDateTime::GetTimeAlpha(c.text), c.expected) << "'" << c.text << "'";
}

// ---- The text setters -----------------------------------------------------------------

class DateTimeParseTest : public DateTimeTest {};

// Results are 0 when the value is set or left alone, -1 for the date and -2 for the time. A
// refused text leaves the value as it was, except a lone time, which is stored while -1 reports
// the missing date.
TEST_F(DateTimeParseTest, SetDTFromText) {
  const CQZVDateTime before = Dt(2001, 2, 3, 4, 5, 6);
  const struct {
    const char* text;
    int result;
    const char* fields;
  } cases[] = {
      {"6/5/2010 10:21:44", 0, "2010-06-05 10:21:44"},
      {"20100605 10:21:44", 0, "2010-06-05 10:21:44"},
      {"2010-06-05 10:21 PM", 0, "2010-06-05 22:21:00"},
      {"6/5/2010", 0, "2010-06-05 00:00:00"},
      {"6/5/2010 1030", 0, "2010-06-05 10:30:00"},
      {"  6/5/2010 10:21:44 \t", 0, "2010-06-05 10:21:44"},
      {"6/5/69", 0, "2069-06-05 00:00:00"},
      {"6/5/70", 0, "1970-06-05 00:00:00"},
      {"Jun 5 2010", 0, "2001-02-03 04:05:06"},  // no leading number: unchanged
      {"0/5/2010", 0, "2001-02-03 04:05:06"},
      {"6/31/2010", -1, "2001-02-03 04:05:06"},
      {"6/5/2010 25:00", -2, "2001-02-03 04:05:06"},
      {"6/5/1899", -1, "2001-02-03 04:05:06"},
      {"12:30:00", -1, "2001-02-03 12:30:00"},     // a time alone: stored, date missing
      {"12:30:00 PM", -1, "2001-02-03 12:30:00"},  // only the first word counts
      {"25:30:00", -2, "2001-02-03 04:05:06"},
      {"6/5/2156", -1, "2001-02-03 04:05:06"},        // beyond the year field
      {"19000000 10:00", -1, "2001-02-03 04:05:06"},  // no IsDate, nothing changed
      {"6/5/2010 250000", -2, "2001-02-03 04:05:06"},
      {"20101399", 0, "2010-13-99 00:00:00"},
  };
  for (const auto& c : cases) {
    CQZVDateTime v = before;
    EXPECT_EQ(v.SetDT(c.text), c.result) << "'" << c.text << "'";
    EXPECT_EQ(Fields(v), c.fields) << "'" << c.text << "'";
  }
  // The log must hold exactly these five lines in this order, so a message added to or dropped
  // from any row above fails here.
  const std::vector<std::string> log = LogTexts();
  EXPECT_EQ(
      log, (std::vector<std::string>{"Invalid Date: 0", "Invalid Date: 0", "Invalid Date: 21560605",
                                     "Invalid Date: 19000000", "Invalid Time: 250000"}));
}

// Empty text, blanks and tabs alone, or null all empty the value and count as success.
TEST_F(DateTimeParseTest, SetDTEmptiesOnBlankText) {
  for (const char* text : {"", " \t ", static_cast<const char*>(nullptr)}) {
    CQZVDateTime v = Dt(2010, 6, 5, 1, 2, 3);
    EXPECT_EQ(v.SetDT(text), 0);
    EXPECT_EQ(v.IsEmpty(), 1);
  }
}

TEST_F(DateTimeParseTest, WorkingCopyStopsAt999Characters) {
  std::string text = "6/5/2010 10:21:44";
  // Pads with blanks to 998 characters, so the next character is the 999th.
  text.resize(998, ' ');
  text += "5";  // the 999th character: read, the time's third word
  CQZVDateTime v;
  EXPECT_EQ(v.SetDT(text.c_str()), 0);
  EXPECT_EQ(Fields(v), "2010-06-05 10:21:44");
  // A "PM" beyond the copy is not seen; the copy's first field is the hour.
  text += "PM";
  EXPECT_EQ(v.SetTime(text.c_str()), 0);
  EXPECT_EQ(Fields(v), "2010-06-05 06:21:44");
}

// Keywords are read regardless of case and surrounding blanks; "Today" also zeroes the time, so
// for those rows the window edges are cut to midnight as well.
TEST_F(DateTimeParseTest, KeywordsReadTheClock) {
  for (const char* text : {"now", "NOW", " Now ", "Today", "TODAY"}) {
    CQZVDateTime low, v, high;
    low.SetNow();
    EXPECT_EQ(v.SetDT(text), 0);
    high.SetNow();
    CQZVDateTime lowDay = low, highDay = high;
    if (text[1] == 'T' || text[0] == 'T') {
      lowDay.SetTime(0, 0, 0);
      highDay.SetTime(0, 0, 0);
      EXPECT_EQ(v.GetTime(), 0u) << text;
    }
    // The value must fall between two clock readings taken before and after SetDT.
    EXPECT_GE(v.Compare(&lowDay, 6), 0) << text;
    EXPECT_LE(v.Compare(&highDay, 6), 0) << text;
  }
  // Eastern time lies 4 or 5 hours behind UTC.
  for (const char* text : {"LIVE", "TodayEST", "live"}) {
    CQZVDateTime v;
    // These keywords yield a valid value at midnight.
    EXPECT_EQ(v.SetDT(text), 0);
    EXPECT_EQ(v.GetTime(), 0u);
    EXPECT_EQ(v.IsValid(), 1);
  }
  CQZVDateTime eastern;
  EXPECT_EQ(eastern.SetDT("NowEST"), 0);
  EXPECT_EQ(eastern.IsValid(), 1);
  CQZVDateTime now;
  now.SetNow();
  const int span = eastern.GetDiffSec(&now);
  // local - Eastern: the local zone's offset from UTC plus 4 or 5 hours,
  // within the span of any zone on earth.
  EXPECT_GE(span, -12 * 3600 + 4 * 3600 - 5);
  // The 5 seconds beyond each bound cover the time between the two clock readings.
  EXPECT_LE(span, 14 * 3600 + 5 * 3600 + 5);
}

// The rows show PM adding 12 only below 12 and AM being ignored, 240000 read as 12:00:00, blank
// text and "P" giving midnight, and refused times returning -2 with the value kept.
TEST_F(DateTimeParseTest, SetTimeFromText) {
  const struct {
    const char* text;
    int result;
    const char* fields;
  } cases[] = {
      {"10PM", 0, "2010-06-05 22:00:00"},      {"10:30 PM", 0, "2010-06-05 22:30:00"},
      {"10:30pm", 0, "2010-06-05 22:30:00"},   {"22:30 PM", 0, "2010-06-05 22:30:00"},
      {"12:30 PM", 0, "2010-06-05 12:30:00"},  {"12:30 AM", 0, "2010-06-05 12:30:00"},
      {"240000", 0, "2010-06-05 12:00:00"},    {"", 0, "2010-06-05 00:00:00"},
      {" \t", 0, "2010-06-05 00:00:00"},       {"10:21:44", 0, "2010-06-05 10:21:44"},
      {"24:00:00", -2, "2010-06-05 01:02:03"}, {"250000", -2, "2010-06-05 01:02:03"},
      {"1030", 0, "2010-06-05 10:30:00"},      {"P", 0, "2010-06-05 00:00:00"},
  };
  for (const auto& c : cases) {
    CQZVDateTime v = Dt(2010, 6, 5, 1, 2, 3);
    EXPECT_EQ(v.SetTime(c.text), c.result) << "'" << c.text << "'";
    EXPECT_EQ(Fields(v), c.fields) << "'" << c.text << "'";
  }
  CQZVDateTime v = Dt(2010, 6, 5, 1, 2, 3);
  EXPECT_EQ(v.SetTime(static_cast<const char*>(nullptr)), 0);
  EXPECT_EQ(Fields(v), "2010-06-05 00:00:00");
  // Only the two refused rows log, "24:00:00" as the -1 the time reader gives it; "now" then sets
  // the time alone and keeps the date.
  EXPECT_EQ(LogTexts(), (std::vector<std::string>{"Invalid Time: -1", "Invalid Time: 250000"}));
  EXPECT_EQ(v.SetTime("now"), 0);
  EXPECT_EQ(Fields(v).substr(0, 10), "2010-06-05");
}

// SetDate zeroes the time, reads no keywords, and leaves the value untouched when it refuses a
// text.
TEST_F(DateTimeParseTest, SetDateAndSetDTCheck) {
  CQZVDateTime v = Dt(2001, 2, 3, 10, 21, 44);
  EXPECT_EQ(v.SetDate("6/5/2010"), 0);
  EXPECT_EQ(Fields(v), "2010-06-05 00:00:00");
  v = Dt(2001, 2, 3, 10, 21, 44);
  EXPECT_EQ(v.SetDate(" 6/5/2010"), 0);  // the slash form reads numbers with their blanks
  EXPECT_EQ(v.SetDate("Today"), -1);     // no keywords
  EXPECT_EQ(v.SetDate("6/31/2010"), -1);
  EXPECT_EQ(v.SetDate("6/5/2156"), -1);
  EXPECT_EQ(Fields(v), "2010-06-05 00:00:00");

  CQZVDateTime w = Dt(2001, 2, 3);
  EXPECT_EQ(w.SetDTCheck("6/5/2010 10:21:44"), 0);
  // SetDTCheck returns -1 whenever the value afterwards is not valid: 20101399 is stored yet
  // invalid, and an unread "Jun 5" returns the validity of whatever the value already held.
  EXPECT_EQ(w.SetDTCheck("20101399"), -1);  // set, not valid
  EXPECT_EQ(w.SetDTCheck("6/31/2010"), -1);
  w = Dt(2001, 2, 3);
  EXPECT_EQ(w.SetDTCheck("Jun 5"), 0);  // unchanged and valid
  w = Dt(2001, 2, 30);
  EXPECT_EQ(w.SetDTCheck("Jun 5"), -1);  // unchanged and not valid
}

// SetDTDash returns 1 when it sets the date and 0 otherwise, and never touches the time. Two-digit
// years become 19xx here (10 gives 1910), not the 69/70 split of the text parsers. Day 31 is
// stored in June but reported as 0, and an empty text resets the date fields while keeping the
// time.
TEST_F(DateTimeParseTest, SetDTDash) {
  const struct {
    const char* text;
    int yearField, result;
    const char* fields;
  } cases[] = {
      {"2010-6-5", 1, 1, "2010-06-05 01:02:03"},   {"5-6-2010", 3, 1, "2010-06-05 01:02:03"},
      {"5-6-99", 3, 1, "1999-06-05 01:02:03"},     {"5-6-10", 3, 1, "1910-06-05 01:02:03"},
      {"5-6-1900", 3, 1, "1900-06-05 01:02:03"},   {"31-6-2010", 3, 0, "2010-06-31 01:02:03"},
      {"5-6-2156", 3, 0, "2001-02-03 01:02:03"},   {"5-6-300", 3, 0, "2001-02-03 01:02:03"},
      {"5-268-2010", 3, 0, "2001-02-03 01:02:03"}, {"", 1, 0, "1900-00-00 01:02:03"},
      // Months far outside an int's hundredths: refused (and logged) without overflow.
      {"2010-1222222222-5", 1, 0, "2001-02-03 01:02:03"},
      {"2010--1222222222-5", 1, 0, "2001-02-03 01:02:03"},
  };
  for (const auto& c : cases) {
    CQZVDateTime v = Dt(2001, 2, 3, 1, 2, 3);
    EXPECT_EQ(v.SetDTDash(c.text, c.yearField), c.result) << c.text;
    EXPECT_EQ(Fields(v), c.fields) << c.text;
  }
}

// SetDT64 reads YYYYMMDDHHMMSS as one 64-bit number and empties the value on every failure: a
// six-digit text leaves a date part of 0 and a negative number both give -1, and a bad time gives
// -2.
TEST_F(DateTimeParseTest, SetDT64) {
  const struct {
    const char* text;
    int result;
    const char* fields;
  } cases[] = {
      {"20100605102144", 0, "2010-06-05 10:21:44"},
      {"102144", -1, "1900-00-00 00:00:00"},
      {"-20100605102144", -1, "1900-00-00 00:00:00"},
      {"20100605250000", -2, "1900-00-00 00:00:00"},
      {"18991231000000", -1, "1900-00-00 00:00:00"},
      {"99999999999999999999", -2, "1900-00-00 00:00:00"},  // time part 775807
      {"", -1, "1900-00-00 00:00:00"},
  };
  for (const auto& c : cases) {
    CQZVDateTime v = Dt(2001, 2, 3, 1, 2, 3);
    EXPECT_EQ(v.SetDT64(c.text), c.result) << c.text;
    EXPECT_EQ(Fields(v), c.fields) << c.text;
  }
}

// ---- A file's time stamps ---------------------------------------------------------------

TEST_F(DateTimeParseTest, FileTimeStamps) {
  const std::string path = dir.Write("prices.csv", "6/5/2010,1.0\r\n");
  // 2010-06-05 10:21:44 UTC as the last write.
  const std::int64_t stamp = 1275733304;
  // Moves the write time by the gap between the wanted stamp and what StatFileTime reads now, so
  // the file's Unix time lands on the stamp with no conversion between the filesystem clock and
  // the Unix epoch.
  const auto fileTime = fs::last_write_time(path);
  const auto moved = fileTime + std::chrono::seconds(stamp - StatFileTime(path.c_str()));
  fs::last_write_time(path, moved);
  CQZVDateTime expected;
  // The expectation comes from SetDTUnix on the same stamp, so both sides convert it the same way.
  ASSERT_EQ(expected.SetDTUnix(static_cast<long>(stamp)), 0);

  // 'M', 'S' and their lower-case forms all yield the modified time.
  for (char kind : {'M', 'm', 'S', 's'}) {
    CQZVDateTime v = Dt(2001, 2, 3);
    EXPECT_EQ(v.SetDTFile(path.c_str(), kind), 0) << kind;
    EXPECT_EQ(Fields(v), Fields(expected)) << kind;
  }
  // Access and change times are not set here, so only their validity is checked.
  for (char kind : {'A', 'C', 'c'}) {
    CQZVDateTime v;
    EXPECT_EQ(v.SetDTFile(path.c_str(), kind), 0) << kind;
    EXPECT_EQ(v.IsValid(), 1) << kind;
  }
  CQZVDateTime v = Dt(2001, 2, 3);
  // An unknown kind returns 0 and leaves the value empty.
  EXPECT_EQ(v.SetDTFile(path.c_str(), 'X'), 0);
  EXPECT_EQ(v.IsEmpty(), 1);
  for (char kind : {'M', 'A', 'C', 'S'}) {
    v = Dt(2001, 2, 3);
    // A missing file returns -1 and empties the value; a null path also returns -1.
    EXPECT_EQ(v.SetDTFile(dir.File("missing.csv").c_str(), kind), -1) << kind;
    EXPECT_EQ(v.IsEmpty(), 1);
    EXPECT_EQ(v.SetDTFile(nullptr, kind), -1) << kind;
  }
  // A folder has its times too (on Windows from its directory entry).
  EXPECT_EQ(v.SetDTFile(dir.Path().c_str(), 'M'), 0);
  EXPECT_EQ(v.IsValid(), 1);
}

}  // namespace
