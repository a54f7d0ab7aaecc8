#include "platform/Process.h"

#include <windows.h>

namespace quillet::plat {

std::string ExecutablePath() {
  // The program's module (null handle), not this DLL's. A longer path is cut
  // by the system to the buffer, which holds kMaxExePath characters and NUL.
  char buffer[kMaxExePath + 1];
  DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  if (n == 0) return std::string();
  if (n > static_cast<DWORD>(kMaxExePath)) n = kMaxExePath;
  return std::string(buffer, n);
}

}  // namespace quillet::plat
