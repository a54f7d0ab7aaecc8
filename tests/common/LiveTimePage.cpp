/*
 * Turns a count of seconds since 1970 into the time page's HTML and into an HTTP Date value, both
 * through MomentOf, which splits the count into a civil date, a weekday and a time of day.
 * LiveTimeAnswer reads the system clock, shifts only the page's moment when the target names
 * Eastern, and hands both texts to HttpAnswer::Page.
 */
#include "tests/common/LiveTimePage.h"

#include <chrono>
#include <cstdio>

#include "datetime/CivilCalendar.h"
#include "datetime/ClockServices.h"

namespace quillet::test {

namespace {

const char* const kMonthNames[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                   "MAY",       "JUNE",     "JULY",     "AUGUST",
                                   "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
// Day 0 is a Thursday, so weekDay indexes this table directly; the short names in HttpDateText
// keep the same order.
const char* const kDayNames[] = {"THURSDAY", "FRIDAY",  "SATURDAY", "SUNDAY",
                                 "MONDAY",   "TUESDAY", "WEDNESDAY"};  // from 1970-01-01

struct Moment {
  dt::CivilDate date;
  int weekDay;  ///< index into kDayNames
  int hour, minute, second;
};

Moment MomentOf(std::int64_t seconds) {
  // Rounds down rather than toward zero so moments before 1970 fall in the previous day: -1 gives
  // days -1 and inDay one second short of a full day, 23:59:59, with weekDay ((-1 % 7) + 7) % 7 =
  // 6, WEDNESDAY.
  const std::int64_t days = seconds >= 0
                                ? seconds / dt::kSecondsPerDay
                                : -((-seconds + dt::kSecondsPerDay - 1) / dt::kSecondsPerDay);
  const int inDay = static_cast<int>(seconds - days * dt::kSecondsPerDay);
  Moment m;
  m.date = dt::CivilFromDays(days);
  m.weekDay = static_cast<int>(((days % 7) + 7) % 7);
  m.hour = inDay / 3600;
  m.minute = inDay / 60 % 60;
  m.second = inDay % 60;
  return m;
}

std::int64_t SecondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::string TimePageText(std::int64_t seconds) {
  const Moment m = MomentOf(seconds);
  char text[400];
  // snprintf truncates rather than overflows if the text ever exceeds the 400 bytes.
  std::snprintf(text, sizeof text,
                "<HTML><HEAD><TITLE>What time is it?</TITLE></HEAD>\r\n<BODY><CENTER>\r\n"
                "<FONT SIZE=7><B>%02d:%02d:%02d<BR>\r\n</B></FONT><FONT SIZE=5>%s, %s %02d, "
                "%d<BR>\r\n</FONT></CENTER></BODY></HTML>\r\n",
                m.hour, m.minute, m.second, kDayNames[m.weekDay], kMonthNames[m.date.month - 1],
                m.date.day, static_cast<int>(m.date.year));
  return text;
}

std::string HttpDateText(std::int64_t seconds) {
  static const char* const kDays[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const Moment m = MomentOf(seconds);
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %d %02d:%02d:%02d GMT", kDays[m.weekDay],
                m.date.day, kMonths[m.date.month - 1], static_cast<int>(m.date.year), m.hour,
                m.minute, m.second);
  return text;
}

HttpAnswer LiveTimeAnswer(const HttpRequest& request) {
  const std::int64_t now = SecondsNow();
  // Any occurrence of "Eastern" in the target, path or query, counts; the match is case-sensitive.
  const bool eastern = request.target.find("Eastern") != std::string::npos;
  // Only the page's moment is shifted; the Date header always carries UTC now.
  return HttpAnswer::Page(TimePageText(eastern ? now + dt::EstOffsetSeconds() : now), 200,
                          HttpDateText(now));
}

}  // namespace quillet::test
