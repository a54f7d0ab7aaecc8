/*
 * Keeps one process-wide State with the replaceable clock services and the time-page limits.
 * Current creates it on first use. Each accessor calls the replacement when its member is set and
 * otherwise the platform's own call. Resetting assigns a fresh State, so the services and the
 * limits return to their defaults together.
 */
#include "datetime/ClockServices.h"

#include <chrono>
#include <thread>
#include <utility>

#include "platform/ClockSetter.h"
#include "platform/TimeZone.h"

namespace quillet::dt {

namespace {

struct State {
  ClockServices services;
  TimePageLimits limits;
};

State& Current() {
  static State state;
  return state;
}

}  // namespace

int EstOffsetSeconds() {
  const ClockServices& services = Current().services;
  plat::ZoneBiases biases;
  const bool known =
      services.zoneBiases ? services.zoneBiases(biases) : plat::ZoneBiasesNow(biases);
  if (!known) return kEasternStandardOffset;
  // For example, a standard bias of 300 and an active bias of 240 differ by 60, which is above 0,
  // so the daylight offset is chosen.
  return biases.standard - biases.active > 0 ? kEasternDaylightOffset : kEasternStandardOffset;
}

void SetClockServices(ClockServices services) { Current().services = std::move(services); }

void ResetClockServices() { Current() = State(); }

plat::LocalTime ReadLocalClock() {
  const ClockServices& services = Current().services;
  return services.localClock ? services.localClock() : plat::LocalTimeNow();
}

bool SetLocalClockNow(const plat::LocalTime& time, int& error) {
  const ClockServices& services = Current().services;
  return services.setLocalClock ? services.setLocalClock(time, error)
                                : plat::SetLocalClock(time, error);
}

void WaitMilliseconds(int milliseconds) {
  // Zero or negative waits return at once and never reach the replacement wait.
  if (milliseconds <= 0) return;
  const ClockServices& services = Current().services;
  if (services.wait)
    services.wait(milliseconds);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetTimePageLimits(const TimePageLimits& limits) { Current().limits = limits; }

TimePageLimits CurrentTimePageLimits() { return Current().limits; }

}  // namespace quillet::dt
