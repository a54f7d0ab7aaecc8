/*
 * Forwards invalid time and date numbers to the trace log under the library's source name.
 */
#include "datetime/DateTimeLog.h"

#include "support/Log.h"

namespace quillet::dt {

void LogInvalidTime(int number) { LogTrace(kLogSource, 0, kInvalidTimeFormat, number); }

void LogInvalidDate(int number) { LogTrace(kLogSource, 0, kInvalidDateFormat, number); }

}  // namespace quillet::dt
