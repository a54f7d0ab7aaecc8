// The calendar self-test: Julian day numbers, week days and day steps over
// three years, with a calendar file for the eye.
#include <cstdio>
#include <string>

#include "datetime/CQZVDateTime.h"
#include "datetime/DateTimeLog.h"
#include "platform/FileSystem.h"
#include "platform/FileWrite.h"
#include "platform/Folders.h"
#include "platform/WorkingFolder.h"
#include "support/Log.h"
#include "txt/CTxt.h"

namespace {

constexpr char kCalendarFile[] = "Lunar.csv";
constexpr char kWorkdayLineFormat[] = "%d/%d/%d,%s,Series%d,?\r\n";
constexpr char kWeekendLineFormat[] = "%d/%d/%d,%s\r\n";
constexpr int kCalendarFirstYear = 2002;
constexpr int kCalendarLastYear = 2004;
constexpr int kMaxDays = 20000;

// The calendar file's full path, for messages.
std::string CalendarPath() {
  std::string folder = quillet::plat::CurrentFolder();
  if (!folder.empty() && folder.back() != '/' && folder.back() != quillet::plat::kDirSeparator)
    folder += quillet::plat::kDirSeparator;
  return folder + kCalendarFile;
}

}  // namespace

int CQZVDateTime::TestJulian() {
  year = static_cast<unsigned char>(kCalendarFirstYear - CQZVDateTime::kFirstYear);
  month = 1;
  day = 1;
  // The calendar is made in memory and written whole at the end, so that a
  // failure leaves an earlier calendar file as it was.
  std::string calendar;
  const int j0 = GetJulian();
  int errors = 0;
  CTxt name;
  char line[128];
  for (int i = 0;; ++i) {
    const int j = GetJulian();
    const int w = GetWeekDay(0);
    GetWeekDayTxt(w, name, 0, 0);
    const int n = (w >= 1 && w <= 5)
                      ? std::snprintf(line, sizeof line, kWorkdayLineFormat, month, day, GetYear(),
                                      static_cast<const char*>(name), (j + 2) % 4 + 1)
                      : std::snprintf(line, sizeof line, kWeekendLineFormat, month, day, GetYear(),
                                      static_cast<const char*>(name));
    if (n > 0)
      calendar.append(line, static_cast<std::size_t>(n) < sizeof line ? n : sizeof line - 1);
    if (j - j0 != i) {
      LogTrace(quillet::dt::kSelfTestSource, 0, quillet::dt::kSelfTestDiffFormat, j - j0, i);
      ++errors;
    }
    if ((j + 1) % 7 != w) {
      LogTrace(quillet::dt::kSelfTestSource, 0, quillet::dt::kSelfTestWeekDayFormat, (j + 1) % 7,
               w);
      ++errors;
    }
    ShiftDate(1);
    if (GetYear() > kCalendarLastYear || i + 1 >= kMaxDays) break;
  }
  quillet::plat::FileWriteFailure failure;
  const bool written =
      quillet::plat::WriteFileContent(kCalendarFile, calendar.data(), calendar.size(),
                                      quillet::plat::FileWriteMode::kReplace, false, failure);
  if (!written)
    LogTrace(quillet::dt::kSelfTestSource, 0, quillet::dt::kSelfTestFileFailedFormat,
             CalendarPath().c_str(), failure.reason.c_str());
  LogTrace(quillet::dt::kSelfTestSource, 0, quillet::dt::kSelfTestErrorsFormat, errors);
  return written ? errors : kTestJulianFileFailed;
}
