// What the date-time tests share: values built field by field, their fields
// as text, and a fixture whose log goes to a file of its own.
#ifndef QUILLET_TESTS_DATETIME_DATETIMETESTSUPPORT_H
#define QUILLET_TESTS_DATETIME_DATETIMETESTSUPPORT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "datetime/CQZVDateTime.h"
#include "support/Log.h"
#include "support/Settings.h"
#include "tests/common/TestDir.h"
#include "tests/support/FreshState.h"

namespace quillet::test {

/// A value with the given fields (year written out in full), unchecked.
inline CQZVDateTime Dt(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  CQZVDateTime v;
  v.year = static_cast<unsigned char>(year - 1900);
  v.month = static_cast<unsigned char>(month);
  v.day = static_cast<unsigned char>(day);
  v.hour = static_cast<unsigned char>(hour);
  v.minute = static_cast<unsigned char>(minute);
  v.second = static_cast<unsigned char>(second);
  return v;
}

/// "yyyy-mm-dd hh:mm:ss" of the stored fields (year field + 1900).
inline std::string Fields(const CQZVDateTime& v) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", v.year + 1900, v.month, v.day,
                v.hour, v.minute, v.second);
  return text;
}

/// One line of the log: its source (trimmed) and its text.
struct LogLine {
  std::string source;
  std::string text;
};

/// A fixture with its own folder and a log of its own there: the settings
/// keep the program's log off, and the log is opened on dt.log, so every
/// line the library writes can be read back.
class DateTimeTest : public FreshStateTest {
 protected:
  void SetUp() override {
    FreshStateTest::SetUp();
    WriteSettingFlag(kSectionRelease, kKeyWriteLog, 0);
    std::string path = dir.File("dt.log");
    LogWriteLine(kLogOpenCommand, path.data(), kLogOpenOverwrite);
  }

  /// The lines written since the log was opened (after its first line).
  std::vector<LogLine> LogLines() {
    char flush[] = "";
    LogWriteLine(kLogFlushCommand, flush, 0);
    std::vector<LogLine> lines;
    const std::string bytes = ReadBytes(dir.File("dt.log"));
    std::size_t pos = 0, end;
    while ((end = bytes.find("\r\n", pos)) != std::string::npos) {
      const std::string line = bytes.substr(pos, end - pos);
      pos = end + 2;
      const std::size_t bar = line.find('|');
      std::string source = line.substr(0, bar);
      while (!source.empty() && source.back() == ' ') source.pop_back();
      if (source == kLogOpenSource) continue;
      lines.push_back({source, line.substr(line.rfind('|') + 1)});
    }
    return lines;
  }

  /// The texts of the lines with that source.
  std::vector<std::string> LogTexts(const char* source = "DateTime") {
    std::vector<std::string> texts;
    for (const LogLine& line : LogLines())
      if (line.source == source) texts.push_back(line.text);
    return texts;
  }
};

}  // namespace quillet::test

#endif
