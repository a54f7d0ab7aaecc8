#include "platform/WorkingFolder.h"

#include <windows.h>

namespace quillet::plat {

std::string CurrentFolder() {
  const DWORD needed = GetCurrentDirectoryA(0, nullptr);
  if (needed == 0) return std::string();
  std::string folder(needed, '\0');
  const DWORD n = GetCurrentDirectoryA(needed, &folder[0]);
  if (n == 0 || n >= needed) return std::string();
  folder.resize(n);
  return folder;
}

}  // namespace quillet::plat
