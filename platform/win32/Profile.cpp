#include "platform/Profile.h"

#include <windows.h>

#include <string>

namespace quillet::plat {

namespace {

// The profile functions look for a name without folder in the Windows
// folder; every path the library hands them is turned into backslash form.
std::string SystemPath(const char* path) {
  std::string p = path;
  for (char& c : p)
    if (c == '/') c = '\\';
  return p;
}

}  // namespace

int ReadProfileValue(const char* section, const char* key, const char* deflt, char* out,
                     int outSize, const char* path) {
  if (outSize < 1) return 0;
  return static_cast<int>(GetPrivateProfileStringA(section, key, deflt ? deflt : "", out,
                                                   static_cast<DWORD>(outSize),
                                                   SystemPath(path).c_str()));
}

bool WriteProfileValue(const char* section, const char* key, const char* value, const char* path) {
  return WritePrivateProfileStringA(section, key, value, SystemPath(path).c_str()) != 0;
}

}  // namespace quillet::plat
