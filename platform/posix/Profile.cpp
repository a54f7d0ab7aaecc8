// Without system profile functions the store is the library's own reader
// and writer, which keeps the profile rules.
#include "platform/Profile.h"

#include <vector>

#include "support/IniFile.h"

namespace quillet::plat {

int ReadProfileValue(const char* section, const char* key, const char* deflt, char* out,
                     int outSize, const char* path) {
  return IniReadString(section, key, deflt, out, outSize, path);
}

bool WriteProfileValue(const char* section, const char* key, const char* value, const char* path) {
  return IniWriteString(section, key, value, path);
}

bool WriteProfileValues(const ProfileValue* values, int count, const char* path) {
  std::vector<IniValue> all;
  for (int i = 0; i < count; ++i)
    all.push_back({values[i].section, values[i].key, values[i].value});
  return IniWriteStrings(all.data(), count, path);
}

}  // namespace quillet::plat
