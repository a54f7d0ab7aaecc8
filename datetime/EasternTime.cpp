#include "datetime/EasternTime.h"

#include "datetime/CQZVDateTime.h"
#include "datetime/DateFields.h"
#include "platform/Clock.h"
#include "platform/TimeZone.h"

namespace quillet::dt {

namespace {

// Minutes of the Eastern standard offset (UTC - 5 hours).
constexpr int kEasternStandardBias = 300;

}  // namespace

int EstOffsetSeconds() { return (plat::DaylightShiftMinutesNow() - kEasternStandardBias) * 60; }

void SetNowEastern(CQZVDateTime& value) {
  if (StoreClockReading(value, plat::UtcTimeNow())) value.ShiftTime(EstOffsetSeconds());
}

}  // namespace quillet::dt
