// Moving dates between a CQZVDateTime and plain numbers, with the year
// field's range enforced in one place (not installed).
#ifndef QUILLET_DATETIME_DATEFIELDS_H
#define QUILLET_DATETIME_DATEFIELDS_H

#include <cstdint>

#include "datetime/CQZVDateTime.h"
#include "datetime/CivilCalendar.h"
#include "platform/Clock.h"

namespace quillet::dt {

/// The value's date with the year written out (year field + 1900).
CivilDate DateOf(const CQZVDateTime& value);

/// true for the years 1900..2155, which the year field holds.
bool YearFits(std::int64_t year);

/// Stores year, month and day into the value when the year fits; otherwise
/// logs "Invalid Date: %d" with the date's number and changes nothing.
bool StoreDate(CQZVDateTime& value, const CivilDate& date);

/// Stores the six fields of a wall-clock reading (a leap second 60 counts
/// as 59) when its year fits; otherwise logs it as an invalid date and
/// changes nothing.
bool StoreClockReading(CQZVDateTime& value, const plat::LocalTime& reading);

/// Seconds since 1970-01-01 00:00 that a clock without zone shows at the
/// value's fields (fields out of range count on: day 0 is the month's eve,
/// hour 24 the next midnight).
std::int64_t WallSecondsOf(const CQZVDateTime& value);

}  // namespace quillet::dt

#endif
