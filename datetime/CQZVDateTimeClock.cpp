// The clock sources beyond the local clock (UTC, US Eastern time, the time
// page), UTC to local time, and setting the machine's clock from a value.
#include <cstdint>
#include <string>

#include "datetime/CQZVDateTime.h"
#include "datetime/CivilCalendar.h"
#include "datetime/ClockServices.h"
#include "datetime/DateFields.h"
#include "datetime/TimePage.h"
#include "platform/Clock.h"
#include "platform/SysError.h"
#include "platform/TimeZone.h"
#include "support/Settings.h"
#include "txt/CTxt.h"

using namespace quillet::dt;

namespace {

constexpr char kSetClockFailedFormat[] = "SetLocalTime failed (Error %d=%s)";
constexpr char kAdjustedFormat[] =
    "Adjusted %6.3f Sec to %d/%d/%d %02d:%02d:%02d.%03d (From %d/%d/%d %02d:%02d:%02d.%03d) "
    "DiffNow=%d";
/// The single-precision number nearest to 0.001: milliseconds to seconds.
constexpr float kSecondsPerMillisecond = 0.001f;

std::string TimeHostSetting() {
  CTxt host;
  ReadSetting(kSectionInternet, kKeyTimeHost, "", host);
  return static_cast<const char*>(host);
}

// The value as a local clock reading: milliseconds 0, day of week
// GetWeekDay(0).
quillet::plat::LocalTime ReadingOf(const CQZVDateTime& value) {
  quillet::plat::LocalTime t;
  t.year = value.GetYear();
  t.month = value.month;
  t.dayOfWeek = value.GetWeekDay(0);
  t.day = value.day;
  t.hour = value.hour;
  t.minute = value.minute;
  t.second = value.second;
  t.milliseconds = 0;
  return t;
}

// The calendar seconds of a local clock reading, by the zone's rules for its
// date; the wall-clock seconds when the system cannot convert it.
std::int64_t CalendarSecondsOf(const quillet::plat::LocalTime& t) {
  const std::int64_t wall = DaysFromCivil(t.year, t.month, t.day) * kSecondsPerDay + t.hour * 3600 +
                            t.minute * 60 + t.second;
  std::int64_t calendar = wall;
  return quillet::plat::CalendarSecondsOfLocal(wall, calendar) ? calendar : wall;
}

// Milliseconds from one reading of the local clock to another.
std::int64_t MillisecondsBetween(const quillet::plat::LocalTime& before,
                                 const quillet::plat::LocalTime& after) {
  return (CalendarSecondsOf(after) - CalendarSecondsOf(before)) * 1000 - before.milliseconds +
         after.milliseconds;
}

}  // namespace

void CQZVDateTime::SetNowGMT() { StoreClockReading(*this, quillet::plat::UtcTimeNow()); }

void CQZVDateTime::SetNowEST() {
  if (StoreClockReading(*this, quillet::plat::UtcTimeNow())) ShiftTime(EstOffsetSeconds());
}

int CQZVDateTime::AdjToLocal() {
  ShiftTime(-(quillet::plat::ActiveBiasMinutesNow() * 60));
  return 0;
}

int CQZVDateTime::SetNowURL() {
  CTxt message;
  SetNowTimeEST(message, 0);
  return IsValid() ? 0 : -2;
}

int CQZVDateTime::SetNowTimeEST(CTxt& message, int mode) {
  return FetchTimePage(*this, message, mode, kUtcTimePage, TimeHostSetting());
}

int CQZVDateTime::SetNowTimeGov(CTxt& message, int mode) {
  return FetchTimePage(*this, message, mode, kEasternTimePage, TimeHostSetting());
}

int CQZVDateTime::SyncGMT(CTxt& message, float* adjusted) const {
  if (adjusted != nullptr) *adjusted = 0.0f;
  CQZVDateTime target = *this;
  target.AdjToLocal();
  CQZVDateTime now;
  StoreClockReading(now, ReadLocalClock());
  const int diffNow = now.GetDiffSec(&target);

  // The start of a local second.
  quillet::plat::LocalTime before = ReadLocalClock();
  if (before.milliseconds > kSyncWindowMs) {
    WaitMilliseconds(1000 - before.milliseconds);
    before = ReadLocalClock();
  }
  int error = 0;
  const bool set = SetLocalClockNow(ReadingOf(target), error);
  const quillet::plat::LocalTime after = ReadLocalClock();

  const float jump =
      static_cast<float>(MillisecondsBetween(before, after)) * kSecondsPerMillisecond;
  if (adjusted != nullptr) *adjusted = jump;
  if (!set) {
    message.Format(kSetClockFailedFormat, error, quillet::plat::SystemErrorReason(error).c_str());
    return -1;
  }
  message.Format(kAdjustedFormat, static_cast<double>(jump), target.month, target.day,
                 target.GetYear(), target.hour, target.minute, target.second, 0, before.month,
                 before.day, before.year, before.hour, before.minute, before.second,
                 before.milliseconds, diffNow);
  return 0;
}
