// Facts about the running program.
#ifndef QUILLET_PLATFORM_PROCESS_H
#define QUILLET_PLATFORM_PROCESS_H

#include <string>

namespace quillet::plat {

/// Longest executable path the system hands out (MAX_PATH - 1).
constexpr int kMaxExePath = 259;

/// Full path of the running executable as the system reports it
/// (GetModuleFileNameA / /proc/self/exe), at most kMaxExePath characters;
/// "" when the system does not tell.
std::string ExecutablePath();

}  // namespace quillet::plat

#endif
