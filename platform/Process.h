// Facts about the running program.
#ifndef QUILLET_PLATFORM_PROCESS_H
#define QUILLET_PLATFORM_PROCESS_H

#include <string>

namespace quillet::plat {

/// Longest executable path Windows hands out (MAX_PATH - 1).
constexpr int kMaxExePath = 259;

/// Full path of the running executable as the system reports it
/// (GetModuleFileNameA, at most kMaxExePath characters; /proc/self/exe,
/// whole); "" when the system does not tell.
std::string ExecutablePath();

}  // namespace quillet::plat

#endif
