// The date-time library's log lines (not installed).
#ifndef QUILLET_DATETIME_DATETIMELOG_H
#define QUILLET_DATETIME_DATETIMELOG_H

namespace quillet::dt {

/// Source name of the value's log lines.
inline constexpr char kLogSource[] = "DateTime";
/// A time number the value does not take; filled with the number.
inline constexpr char kInvalidTimeFormat[] = "Invalid Time: %d";
/// A date number the value does not take (also a year outside 1900-2155,
/// and the date a refused shift would reach); filled with the number.
inline constexpr char kInvalidDateFormat[] = "Invalid Date: %d";

/// Source name of the calendar self-test's lines, and its three lines.
inline constexpr char kSelfTestSource[] = "TEST";
inline constexpr char kSelfTestDiffFormat[] = "Julian: Diff=%d/%d";
inline constexpr char kSelfTestWeekDayFormat[] = "Julian: WeekDay=%d/%d";
inline constexpr char kSelfTestErrorsFormat[] = "Julian: Error=%d";
/// The line of a calendar file that could not be written: its full path
/// and the system's reason.
inline constexpr char kSelfTestFileFailedFormat[] = "Julian: Cannot write %s (%s)";

/// Logs kInvalidTimeFormat / kInvalidDateFormat with the number, level 0.
void LogInvalidTime(int number);
void LogInvalidDate(int number);

}  // namespace quillet::dt

#endif
