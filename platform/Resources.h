// The program's string resources and the system's message formatter.
#ifndef QUILLET_PLATFORM_RESOURCES_H
#define QUILLET_PLATFORM_RESOURCES_H

#include <cstdarg>
#include <string>

namespace quillet::plat {

/// The string resource `id` (the .rc string table on Windows, the built-in
/// table elsewhere). false, and `out` "", when there is none.
bool LoadStringResource(unsigned int id, std::string& out);

/// Formats `format` with the system's message formatter: inserts %1 to %99,
/// each optionally followed by a printf conversion between '!' (%1!d!; the
/// default is !s!); %% gives '%', %n CR LF, %t a TAB, %0 ends the output;
/// arguments are taken from `args` in insert-number order.
/// false when the formatter fails (bad insert syntax, empty result).
bool FormatSystemMessage(const char* format, std::va_list args, std::string& out);

}  // namespace quillet::plat

#endif
