// Setting the machine's clock, which every program on the machine sees.
#ifndef QUILLET_PLATFORM_CLOCKSETTER_H
#define QUILLET_PLATFORM_CLOCKSETTER_H

#include "platform/Clock.h"

namespace quillet::plat {

/// Sets the machine's clock to a local date and time (the day of the week
/// is not used). Windows: SetLocalTime (needs the right to change the system
/// time, which the call enables itself where the account holds it). POSIX:
/// the local time becomes calendar time by the zone's rules for its date
/// (as CalendarSecondsOfLocal), then clock_settime(CLOCK_REALTIME) (needs
/// CAP_SYS_TIME, usually root). A date or time that is no calendar moment
/// (month outside 1..12, day beyond the month, hour above 23, minute or
/// second above 59, milliseconds above 999, a year outside 1601..30827) is
/// refused: by SetLocalTime (ERROR_INVALID_PARAMETER), and on POSIX before
/// any call, with EINVAL. true when the clock was set; false with the
/// system's error code in `error`.
bool SetLocalClock(const LocalTime& time, int& error);

}  // namespace quillet::plat

#endif
