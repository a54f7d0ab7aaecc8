// Facts about the running program.
#ifndef QUILLET_PLATFORM_PROCESS_H
#define QUILLET_PLATFORM_PROCESS_H

#include <string>

namespace quillet::plat {

/// Longest executable path Windows hands out (MAX_PATH - 1).
constexpr int kMaxExePath = 259;

/// Full path of the running executable as the system reports it
/// (GetModuleFileNameW in UTF-8, at most kMaxExePath characters; /proc/self/exe,
/// whole); "" when the system does not tell.
std::string ExecutablePath();

/// The value of the environment variable `name`, as a text of the program:
/// POSIX getenv's bytes; Windows the wide environment in UTF-8 (never
/// through the ANSI code page). false, and value '', when it is not set
/// (on Windows also when its value has no UTF-8 form).
bool EnvironmentValue(const char* name, std::string& value);

}  // namespace quillet::plat

#endif
