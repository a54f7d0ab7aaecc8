// Reading and writing the fields of a SYSTEMTIME record, which only the
// Windows headers define on Windows.
#ifndef QUILLET_PLATFORM_SYSTEMTIMERECORD_H
#define QUILLET_PLATFORM_SYSTEMTIMERECORD_H

#include "platform/SystemTime.h"
#include "platform/Clock.h"

namespace quillet::plat {

/// The eight fields of the record, one for one.
LocalTime ReadSystemTime(const SYSTEMTIME& record);

/// Stores the eight fields into the record (each cut to 16 bits).
void WriteSystemTime(const LocalTime& time, SYSTEMTIME& record);

}  // namespace quillet::plat

#endif
