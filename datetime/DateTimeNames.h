// Month and week-day names, as the library reads and writes them (not
// installed).
#ifndef QUILLET_DATETIME_DATETIMENAMES_H
#define QUILLET_DATETIME_DATETIMENAMES_H

namespace quillet::dt {

/// January .. December.
inline constexpr const char* kMonthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
inline constexpr const char* kMonthNames[12] = {"January",   "February", "March",    "April",
                                                "May",       "June",     "July",     "August",
                                                "September", "October",  "November", "December"};

/// Sunday .. Saturday. "Wednsday" is the library's own spelling, which
/// files written by its users may hold.
inline constexpr const char* kWeekDayAbbreviations[7] = {"Sun", "Mon", "Tue", "Wed",
                                                         "Thu", "Fri", "Sat"};
inline constexpr const char* kWeekDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednsday",
                                                 "Thursday", "Friday", "Saturday"};

/// Text for a number without a name.
inline constexpr char kUnnamedFormat[] = "?%d";

}  // namespace quillet::dt

#endif
