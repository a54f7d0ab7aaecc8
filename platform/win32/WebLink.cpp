/*
 * Reads the command the system registers for opening http links, from the default value of the
 * machine-wide class key.
 */
#include "platform/WebLink.h"

#include <windows.h>

namespace quillet::plat {

bool SystemWebLinkCommand(std::string& command) {
  command.clear();
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Classes\\http\\shell\\open\\command", 0,
                    KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  char value[kMaxWebLinkCommand] = "";
  DWORD size = sizeof value - 1;  // room for a NUL the system may not store
  DWORD type = 0;
  LONG result =
      RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  // The stored value may lack its NUL, so the text is ended at the returned size, capped at the
  // buffer's last byte. A REG_EXPAND_SZ is returned unexpanded.
  value[size < sizeof value ? size : sizeof value - 1] = '\0';
  command = value;
  return true;
}

}  // namespace quillet::plat
