// US Eastern time from the machine's clock (not installed): UTC shifted by
// -5 hours, or by -4 while the local zone observes daylight saving. The
// offset follows the local machine's daylight-saving state, not the US
// rules.
#ifndef QUILLET_DATETIME_EASTERNTIME_H
#define QUILLET_DATETIME_EASTERNTIME_H

class CQZVDateTime;

namespace quillet::dt {

/// Offset of Eastern time from UTC in seconds: (shift - 300) x 60, with the
/// local zone's daylight-saving shift in force now in minutes (0 or 60).
int EstOffsetSeconds();

/// The current UTC date and time moved by EstOffsetSeconds (across
/// midnight the date follows).
void SetNowEastern(CQZVDateTime& value);

}  // namespace quillet::dt

#endif
