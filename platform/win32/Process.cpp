#include "platform/Process.h"

#include <windows.h>

#include <cwchar>
#include <cstdlib>

#include "platform/win32/WideNames.h"

namespace quillet::plat {

std::string ExecutablePath() {
  // The program's module (null handle), not this DLL's. A longer path is cut
  // by the system to the buffer, which holds kMaxExePath characters and NUL.
  wchar_t buffer[kMaxExePath + 1];
  DWORD n = GetModuleFileNameW(nullptr, buffer, kMaxExePath + 1);
  if (n == 0) return std::string();
  if (n > static_cast<DWORD>(kMaxExePath)) n = kMaxExePath;
  std::string path;
  return ProgramPath(std::wstring(buffer, n), path) ? path : std::string();
}

bool EnvironmentValue(const char* name, std::string& value) {
  value.clear();
  std::wstring wideName;
  if (name == nullptr || !WideFromUtf8(name, wideName)) return false;
  // The runtime's copy of the environment, which _wputenv changes too.
  const wchar_t* found = _wgetenv(wideName.c_str());
  return found != nullptr && Utf8FromWide(found, std::wcslen(found), value);
}

}  // namespace quillet::plat
