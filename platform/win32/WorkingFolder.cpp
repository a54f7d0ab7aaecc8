/*
 * Gives the process's current folder as a UTF-8 program path, or '' when it cannot be read or
 * converted.
 */
#include "platform/WorkingFolder.h"

#include <windows.h>

#include "platform/win32/WideNames.h"

namespace quillet::plat {

std::string CurrentFolder() {
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return std::string();
  std::wstring folder(needed, L'\0');
  const DWORD n = GetCurrentDirectoryW(needed, &folder[0]);
  // needed counts the NUL, and success returns the length without it, so n >= needed means the
  // folder changed between the two calls.
  if (n == 0 || n >= needed) return std::string();
  folder.resize(n);
  std::string path;
  return ProgramPath(folder, path) ? path : std::string();
}

}  // namespace quillet::plat
