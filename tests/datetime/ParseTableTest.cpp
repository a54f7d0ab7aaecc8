// The text parsers against a recorded table: for each text of
// data/parse-table.txt, what every parser gave for it (results, the fields a
// setter left, the log lines it wrote). The texts are the forms the parsers
// know, their near misses (blank runs, fields of 99 characters and more,
// signs, missing fields, month names, "PM" anywhere) and the fuzz corpus's
// texts. Any change in what a parser makes of a text shows here.
//
// The same program records a table: with QUILLET_PARSE_TABLE_INPUTS naming a
// file of texts (one a line, escaped as in the table) and
// QUILLET_PARSE_TABLE_OUT a file to write, it writes the table of those
// texts instead of checking.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "datetime/CQZVDateTime.h"
#include "datetime/ClockServices.h"
#include "datetime/DateTimeLog.h"
#include "datetime/DateTimeText.h"
#include "tests/datetime/DateTimeTestSupport.h"
#include "txt/AsciiCase.h"

namespace {

using quillet::test::Dt;
using quillet::test::Fields;

// The day the table was recorded: texts without a year take its year.
constexpr int kRecordedYear = 2026;

// Bytes of a text as one line: '\\', '\t', '\n', '\r' and other control or
// non-ASCII bytes as escapes.
std::string Escape(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c < 0x20 || c >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else
      out += static_cast<char>(c);
  }
  return out;
}

std::string Unescape(const std::string& line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\' || i + 1 >= line.size()) {
      out += line[i];
      continue;
    }
    const char e = line[++i];
    if (e == 't')
      out += '\t';
    else if (e == 'x' && i + 2 < line.size()) {
      out += static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else
      out += e;
  }
  return out;
}

bool IsKeyword(const std::string& text) {
  std::string t = text;
  quillet::dt::StrTrimBlanks(t.data());
  t.resize(std::strlen(t.c_str()));
  for (const char* word : {"Now", "Today", "NowEST", "TodayEST", "LIVE"})
    if (t.size() == std::strlen(word) && quillet::AsciiEqualFolded(t.c_str(), word, t.size()))
      return true;
  return false;
}

class ParseTableTest : public quillet::test::DateTimeTest {
 protected:
  void SetUp() override {
    DateTimeTest::SetUp();
    // Texts without a year read the recording's year.
    quillet::dt::ClockServices services;
    services.localClock = [] {
      quillet::plat::LocalTime t;
      t.year = kRecordedYear;
      t.month = 12;
      t.day = 18;
      t.hour = 12;
      return t;
    };
    quillet::dt::SetClockServices(services);
  }
  void TearDown() override {
    quillet::dt::ResetClockServices();
    DateTimeTest::TearDown();
  }

  // What every parser makes of the text, as one line.
  std::string Results(const std::string& text) {
    const char* t = text.c_str();
    const bool keyword = IsKeyword(text);
    std::ostringstream out;
    const CQZVDateTime before = Dt(2001, 2, 3, 4, 5, 6);

    CQZVDateTime v = before;
    out << "dt " << v.SetDT(t);
    if (!keyword) out << " " << Fields(v);
    v = before;
    out << "; check " << v.SetDTCheck(t);
    v = before;
    out << "; time " << v.SetTime(t);
    if (!keyword) out << " " << Fields(v);
    v = before;
    out << "; date " << v.SetDate(t) << " " << Fields(v);

    out << "; pd " << quillet::dt::ParseDateText(t) << "; pt " << quillet::dt::ParseTimeText(t)
        << "; ta " << CQZVDateTime::GetTimeAlpha(t) << "; da "
        << CQZVDateTime::GetDateAlpha(t, 1, 2, 3, '/') << " "
        << CQZVDateTime::GetDateAlpha(t, 3, 1, 2, ' ');

    std::string trimmed = text;
    quillet::dt::StrTrimBlanks(trimmed.data());
    const quillet::dt::TextReading reading = quillet::dt::ReadDateTimeText(trimmed.c_str());
    out << "; read " << reading.kind << " " << reading.date << " " << reading.time;
    return out.str();
  }
};

// The table's last part: the log lines the parsers wrote, in order, after
// this line.
constexpr char kLogPart[] = "== log ==";

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

TEST_F(ParseTableTest, EveryParserGivesWhatTheTableRecorded) {
  const char* inputs = std::getenv("QUILLET_PARSE_TABLE_INPUTS");
  const char* output = std::getenv("QUILLET_PARSE_TABLE_OUT");
  if (inputs != nullptr && output != nullptr) {
    std::ofstream out(output, std::ios::binary);
    for (const std::string& line : ReadLines(inputs)) {
      const std::string text = Unescape(line);
      out << Escape(text) << '\t' << Results(text) << '\n';
    }
    out << kLogPart << '\n';
    for (const std::string& text : LogTexts()) out << text << '\n';
    return;
  }
  const std::vector<std::string> table = ReadLines(QUILLET_DATETIME_DATA_DIR "/parse-table.txt");
  ASSERT_GT(table.size(), 0u) << "the table is missing";
  std::size_t row = 0;
  for (; row < table.size() && table[row] != kLogPart; ++row) {
    const std::string& line = table[row];
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string text = Unescape(line.substr(0, tab));
    EXPECT_EQ(Results(text), line.substr(tab + 1)) << "'" << line.substr(0, tab) << "'";
  }
  ASSERT_LT(row, table.size()) << "the table has no log part";
  const std::vector<std::string> logged(table.begin() + static_cast<std::ptrdiff_t>(row) + 1,
                                        table.end());
  EXPECT_EQ(LogTexts(), logged);
}

}  // namespace
