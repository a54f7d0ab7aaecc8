// What the clock members of CQZVDateTime take from the system, replaceable
// for tests (not installed): the local clock, the clock setter, waiting, the
// zone's biases, and the time limits of the time page. The program itself never replaces them.
// Replace them before the members run, from the thread that runs them.
#ifndef QUILLET_DATETIME_CLOCKSERVICES_H
#define QUILLET_DATETIME_CLOCKSERVICES_H

#include <functional>

#include "platform/Clock.h"
#include "platform/TimeZone.h"

namespace quillet::dt {

/// Offset of US Eastern time from UTC in seconds, from the local zone's
/// standard bias B and active bias A (plat::ZoneBiasesNow): -14400 while
/// B - A is above 0 (the zone observes daylight saving), else -18000; also
/// -18000 when the zone's information cannot be had.
int EstOffsetSeconds();

/// Eastern standard and daylight-saving offsets from UTC, in seconds.
constexpr int kEasternStandardOffset = -18000;
constexpr int kEasternDaylightOffset = -14400;

/// The services SyncGMT, the Eastern offset and the date parsers (the year
/// of a date text without one) use. An empty member means
/// the system's own.
struct ClockServices {
  /// The local clock with milliseconds (plat::LocalTimeNow).
  std::function<plat::LocalTime()> localClock;
  /// Sets the machine's clock to a local time; false with the system's
  /// error code (plat::SetLocalClock).
  std::function<bool(const plat::LocalTime& time, int& error)> setLocalClock;
  /// Blocks the thread for the milliseconds (std::this_thread::sleep_for).
  std::function<void(int milliseconds)> wait;
  /// The local zone's standard and active bias; false without them
  /// (plat::ZoneBiasesNow).
  std::function<bool(plat::ZoneBiases& biases)> zoneBiases;
};

/// Replaces the services (empty members: the system's own).
void SetClockServices(ClockServices services);
/// The system's own services again, and the default time limits.
void ResetClockServices();

/// The local clock, the setter and the wait in force.
plat::LocalTime ReadLocalClock();
bool SetLocalClockNow(const plat::LocalTime& time, int& error);
void WaitMilliseconds(int milliseconds);

/// Time limits of the time page, in milliseconds.
struct TimePageLimits {
  int connectMs = 5000;     ///< to reach the server
  int transferMs = 10000;   ///< the whole fetch (Windows: each wait for the server)
  int repeatPauseMs = 100;  ///< between two fetches of one call
};

/// Replaces the limits (tests make them short).
void SetTimePageLimits(const TimePageLimits& limits);
/// The limits in force.
TimePageLimits CurrentTimePageLimits();

}  // namespace quillet::dt

#endif
