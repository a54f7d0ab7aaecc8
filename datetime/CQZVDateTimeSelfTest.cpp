// The calendar self-test: Julian day numbers, week days and day steps over
// three years, with a calendar file for the eye.
#include <cstdio>

#include "datetime/CQZVDateTime.h"
#include "datetime/DateTimeLog.h"
#include "platform/FileSystem.h"
#include "support/Log.h"
#include "txt/CTxt.h"

namespace {

constexpr char kCalendarFile[] = "Lunar.csv";
constexpr char kWorkdayLineFormat[] = "%d/%d/%d,%s,Series%d,?\r\n";
constexpr char kWeekendLineFormat[] = "%d/%d/%d,%s\r\n";
constexpr int kCalendarFirstYear = 2002;
constexpr int kCalendarLastYear = 2004;
constexpr int kMaxDays = 20000;

}  // namespace

void CQZVDateTime::TestJulian() {
  year = static_cast<unsigned char>(kCalendarFirstYear - CQZVDateTime::kFirstYear);
  month = 1;
  day = 1;
  std::FILE* file = quillet::plat::OpenFileStream(kCalendarFile, "wb");
  const int j0 = GetJulian();
  int errors = 0;
  CTxt name;
  for (int i = 0;; ++i) {
    const int j = GetJulian();
    const int w = GetWeekDay(0);
    GetWeekDayTxt(w, name, 0, 0);
    if (file != nullptr) {
      if (w >= 1 && w <= 5)
        std::fprintf(file, kWorkdayLineFormat, month, day, GetYear(),
                     static_cast<const char*>(name), (j + 2) % 4 + 1);
      else
        std::fprintf(file, kWeekendLineFormat, month, day, GetYear(),
                     static_cast<const char*>(name));
    }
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
  if (file != nullptr) std::fclose(file);
  LogTrace(quillet::dt::kSelfTestSource, 0, quillet::dt::kSelfTestErrorsFormat, errors);
}
