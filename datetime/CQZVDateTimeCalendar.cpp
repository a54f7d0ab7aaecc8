// Calendar arithmetic: shifts, differences, week days, week, month and
// quarter starts, Julian and serial day numbers, interval indexes and
// rounding.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "datetime/CQZVDateTime.h"
#include "datetime/CivilCalendar.h"
#include "datetime/DateFields.h"
#include "datetime/DateTimeText.h"
#include "platform/TimeZone.h"

using namespace quillet::dt;

namespace {

constexpr std::int64_t kDay = kSecondsPerDay;

int SaturateToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// Now when other is null or empty, else other.
const CQZVDateTime& OtherOrNow(const CQZVDateTime* other, CQZVDateTime& now) {
  if (other != nullptr && other->IsFilled()) return *other;
  now.SetNow();
  return now;
}

// other - this in seconds through Julian day numbers of the fields.
std::int64_t SecondsBetween(const CQZVDateTime& from, const CQZVDateTime& to) {
  if (from.Compare(&to, 6) == 0) return 0;
  const CivilDate a = DateOf(from);
  const CivilDate b = DateOf(to);
  return (JulianFormula(b.year, b.month, b.day) - JulianFormula(a.year, a.month, a.day)) * kDay +
         static_cast<std::int64_t>(to.GetTimeSec()) - static_cast<std::int64_t>(from.GetTimeSec());
}

// Calendar seconds of the value taken as local time; the plain wall-clock
// count when the system cannot convert it.
std::int64_t LocalCalendarSeconds(const CQZVDateTime& value) {
  const std::int64_t wall = WallSecondsOf(value);
  std::int64_t calendar;
  return quillet::plat::CalendarSecondsOfLocal(wall, calendar) ? calendar : wall;
}

// Sunday-based week day by the formula on the fields: 1 January's week day,
// the lengths of the months before the date's (at most all twelve) and the
// days before it in its month.
int SundayWeekDay(const CQZVDateTime& value) {
  const int year = value.GetYear();
  int days = CQZVDateTime::Jan1(year);
  const int monthsBefore = std::min(value.month - 1, 12);
  for (int m = 1; m <= monthsBefore; ++m) days += DaysInMonth(year, m);
  if (value.day > 0) days += value.day - 1;
  return days % 7;
}

// A date t moved by months in GetDiffMonth's count, with the time of day
// of the value it started from, and its span from this in days.
struct MonthCursor {
  CivilDate date;
  unsigned long timeOfDay;
};

int CompareDates(const CivilDate& a, const CivilDate& b) {
  if (a.year != b.year) return a.year < b.year ? -1 : 1;
  if (a.month != b.month) return a.month < b.month ? -1 : 1;
  if (a.day != b.day) return a.day < b.day ? -1 : 1;
  return 0;
}

// cursor - value in days, as GetDiffDays gives it.
float DaysFrom(const CQZVDateTime& value, const MonthCursor& cursor) {
  const CivilDate a = DateOf(value);
  const std::int64_t seconds =
      (JulianFormula(cursor.date.year, cursor.date.month, cursor.date.day) -
       JulianFormula(a.year, a.month, a.day)) *
          kDay +
      static_cast<std::int64_t>(cursor.timeOfDay) - static_cast<std::int64_t>(value.GetTimeSec());
  return static_cast<float>(static_cast<double>(seconds) *
                            static_cast<double>(CQZVDateTime::kDaysPerSecond));
}

// The date number of date with the time of day of value, or 0 when that
// value would not be valid (or its year lies outside the year field).
int DateNumberIfValid(const CQZVDateTime& value, const CivilDate& date) {
  if (!YearFits(date.year)) return 0;
  CQZVDateTime at = value;
  at.year = static_cast<unsigned char>(date.year - CQZVDateTime::kFirstYear);
  at.month = static_cast<unsigned char>(date.month);
  at.day = static_cast<unsigned char>(date.day);
  return static_cast<int>(at.GetDate(0));
}

// GetDiffMonth's cursor meets or passes this within this many months for
// any two values (256 years of 12 months, and a month field of up to 255).
constexpr int kMaxMonthSteps = 256 * 12 + 256;

}  // namespace

// ---- Shifts -------------------------------------------------------------------

void CQZVDateTime::ShiftYear(int years) {
  CivilDate date = DateOf(*this);
  date.year += years;
  StoreDate(*this, date);
}

void CQZVDateTime::ShiftMonth(int months) {
  if (months == 0) return;
  CivilDate date = DateOf(*this);
  StepMonths(date, months);
  StoreDate(*this, date);
}

void CQZVDateTime::ShiftDate(int days) {
  if (days == 0) return;
  CivilDate date = DateOf(*this);
  StepDays(date, days);
  StoreDate(*this, date);
}

void CQZVDateTime::ShiftTime(int seconds) {
  std::int64_t s = static_cast<std::int64_t>(GetTimeSec()) + seconds;
  std::int64_t carry = 0;
  if (s < 0) {
    const std::int64_t q = (kDay - 1 - s) / kDay;
    s += q * kDay;
    carry = -q;
  }
  if (s >= kDay) {
    carry += s / kDay;
    s %= kDay;
  }
  CQZVDateTime moved = *this;
  if (carry != 0) {
    CivilDate date = DateOf(*this);
    StepDays(date, carry);
    if (!StoreDate(moved, date)) return;
  }
  moved.SetTimeSec(static_cast<int>(s));
  *this = moved;
}

// ---- Differences ----------------------------------------------------------------

int CQZVDateTime::GetDiffSec(const CQZVDateTime* other) const {
  return SaturateToInt(GetDiffSecBig(other));
}

std::int64_t CQZVDateTime::GetDiffSecBig(const CQZVDateTime* other) const {
  CQZVDateTime now;
  return SecondsBetween(*this, OtherOrNow(other, now));
}

int CQZVDateTime::GetDiffSecSpan(const CQZVDateTime* other) const {
  CQZVDateTime now;
  const CQZVDateTime& to = OtherOrNow(other, now);
  return SaturateToInt(LocalCalendarSeconds(to) - LocalCalendarSeconds(*this));
}

float CQZVDateTime::GetDiffDays(const CQZVDateTime* other) const {
  return static_cast<float>(static_cast<double>(GetDiffSecBig(other)) *
                            static_cast<double>(kDaysPerSecond));
}

float CQZVDateTime::GetDiffDaysSpan(CQZVDateTime* other) {
  if (!IsCalendarDate(DateOf(*this))) {
    year = 0;
    month = 1;
    day = 1;
  }
  CQZVDateTime now;
  if (other == nullptr) {
    now.SetNow();
    other = &now;
  }
  if (other->year == 0 && other->month == 0 && other->day == 0) {
    other->month = 1;
    other->day = 1;
  }
  const std::int64_t seconds = LocalCalendarSeconds(*other) - LocalCalendarSeconds(*this);
  return static_cast<float>(static_cast<double>(seconds) * static_cast<double>(kDaysPerSecond));
}

// Whole months are counted by moving a cursor from other towards this,
// month by month on dates alone, until it reaches or passes this; a cursor
// that passed is taken one month back and the remaining span, in days,
// becomes the fraction of the month it stands in. The cursor runs on plain
// numbers, so it may pass the year field's range for a moment.
float CQZVDateTime::GetDiffMonth(const CQZVDateTime* other) const {
  CQZVDateTime now;
  if (other == nullptr) {
    now.SetNow();
    other = &now;
  }
  const CivilDate self = DateOf(*this);
  const int c = Compare(other, 3);
  if (c == 0) return 0.0f;
  const int direction = c > 0 ? 1 : -1;
  MonthCursor t{DateOf(*other), other->GetTimeSec()};
  float r = static_cast<float>(direction);
  StepMonths(t.date, direction);
  int last = CompareDates(self, t.date);
  for (int i = 0; last == direction && i < kMaxMonthSteps; ++i) {
    r += static_cast<float>(direction);
    StepMonths(t.date, direction);
    last = CompareDates(self, t.date);
  }
  if (last == 0) return r;
  // Back: the fraction's month is the one the cursor stands in before it
  // returns.
  const int length = DaysInMonth(t.date.year, t.date.month);
  StepMonths(t.date, -direction);
  r -= static_cast<float>(direction);
  const float d = DaysFrom(*this, t);
  if (d == 0.0f) return r;
  return r -
         d / static_cast<float>(direction > 0 ? DaysInMonth(t.date.year, t.date.month) : length);
}

// ---- Week days, week, month and quarter starts ------------------------------------

int CQZVDateTime::GetWeekDay(int mode) const {
  const int sunday = SundayWeekDay(*this);
  if (mode == 0) return sunday;
  return sunday == 0 ? 6 : sunday - 1;
}

int CQZVDateTime::Jan1(int y) {
  // In 64 bits, so that any int year is defined.
  const std::int64_t year64 = y;
  std::int64_t d = 4 + year64 + (year64 + 3) / 4;
  if (y > 1800) d += (year64 - 1601) / 400 - (year64 - 1701) / 100;
  if (y > 1752) d += 3;
  return static_cast<int>(d % 7);
}

int CQZVDateTime::GetWeekStart(int mode) const {
  CivilDate start = DateOf(*this);
  StepDays(start, -GetWeekDay(mode));
  return DateNumberIfValid(*this, start);
}

int CQZVDateTime::GetMonthDate() const {
  CivilDate first = DateOf(*this);
  first.day = 1;
  return DateNumberIfValid(*this, first);
}

int CQZVDateTime::GetQtrDate(int last) const {
  CivilDate bound = DateOf(*this);
  const int firstMonth = (month - 1) / 3 * 3 + 1;
  bound.month = last == 0 ? firstMonth : firstMonth + 2;
  bound.day = last == 0 ? 1 : DaysInMonth(bound.year, bound.month);
  return DateNumberIfValid(*this, bound);
}

// ---- Julian and serial day numbers -----------------------------------------------

int CQZVDateTime::GetJulian() const {
  return static_cast<int>(JulianFormula(GetYear(), month, day));
}

int CQZVDateTime::GetJulianWeek(int mode) const { return (GetJulian() - GetWeekDay(mode)) / 7; }

// The week's first day is counted back in whole weeks to the first one of
// the same year; the week holding 1 January counts as 1 too.
int CQZVDateTime::GetWeekSeq(int mode) const {
  CivilDate t = DateOf(*this);
  StepDays(t, -GetWeekDay(mode));
  int n = 1;
  for (int i = 0; i < 366; ++i) {
    StepDays(t, -7);
    if (t.year != GetYear()) break;
    ++n;
  }
  return GetYear() * 100 + n;
}

int CQZVDateTime::SetDTJul(int julian) {
  SetNow();
  SetTimeSec(0);
  CivilDate date = DateOf(*this);
  std::int64_t k;
  if (IsCalendarDate(date)) {
    // Stepping from a calendar date lands on the date of the day number.
    k = static_cast<std::int64_t>(julian) -
        (DaysFromCivil(date.year, date.month, date.day) + kJulianOfUnixEpoch);
    date = CivilFromDays(julian - kJulianOfUnixEpoch);
  } else {
    k = static_cast<std::int64_t>(julian) - GetJulian();
    StepDays(date, k);
  }
  if (k != 0) StoreDate(*this, date);
  return SaturateToInt(k);
}

int CQZVDateTime::SetDTJul(const char* text) { return SetDTJul(LeadingInt(text)); }

int CQZVDateTime::SetDTFloat(double serial) {
  Reset();
  // Day numbers whose date could be held lie well within +-100000.
  if (!std::isfinite(serial) || std::fabs(serial) > 1.0e6) return -1;
  const double whole = std::trunc(serial);
  const int julian = static_cast<int>(whole) + kJulianOfSerialOrigin;
  SetDTJul(julian);
  if (GetJulian() != julian) {
    Reset();
    return -1;
  }
  SetTimeSec(static_cast<int>((serial - whole) * 86400.0 + 0.5));
  return IsValid() ? 0 : -1;
}

float CQZVDateTime::GetDateFloat() const {
  const int dayPart = year * 1000 + month * 31 + day;
  return static_cast<float>(dayPart + static_cast<double>(GetTimeSec()) *
                                          static_cast<double>(kDaysPerSecond));
}

// ---- Intervals and rounding ---------------------------------------------------------

unsigned long CQZVDateTime::GetIntervalIdx(int step, int offset) const {
  const std::uint32_t divisor = step == 0 ? 1u : static_cast<std::uint32_t>(step);
  const std::uint32_t date = static_cast<std::uint32_t>(year % 100) * 10000u + month * 100u + day;
  const std::uint32_t seconds =
      static_cast<std::uint32_t>(GetTimeSec()) + static_cast<std::uint32_t>(offset);
  return static_cast<unsigned long>(date * 10000u + seconds / divisor);
}

void CQZVDateTime::RoundToNearestSec(int step, int up) {
  const std::int64_t size = step < 1 ? 1 : step;
  const std::int64_t t = static_cast<std::int64_t>(GetTimeSec());
  std::int64_t s = (t / size + (up == 1 ? 1 : 0)) * size;
  CQZVDateTime rounded = *this;
  if (s > kDay) {
    const std::int64_t days = (s - 1) / kDay;
    CivilDate date = DateOf(*this);
    StepDays(date, days);
    if (!StoreDate(rounded, date)) return;
    s -= days * kDay;
  }
  rounded.SetTimeSec(static_cast<int>(s));
  *this = rounded;
}

int CQZVDateTime::IsHoliday(int, const char*) const { return 0; }
