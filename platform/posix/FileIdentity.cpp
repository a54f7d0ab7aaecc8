#include "platform/FileIdentity.h"

#include <sys/stat.h>

namespace quillet::plat {

bool SameFile(const char* a, const char* b) {
  struct stat sa, sb;
  if (a == nullptr || b == nullptr || stat(a, &sa) != 0 || stat(b, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool ReadFileVersion(const char* path, FileVersion& version) {
  struct stat st;
  if (path == nullptr || stat(path, &st) != 0) return false;
  version.device = static_cast<std::uint64_t>(st.st_dev);
  version.file = static_cast<std::uint64_t>(st.st_ino);
  version.size = static_cast<std::int64_t>(st.st_size);
  version.written = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  version.changed = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  version.links = static_cast<int>(st.st_nlink);
  return true;
}

bool SystemFileName(const char* path, std::string& name) {
  struct stat st;
  const bool found = path != nullptr && lstat(path, &st) == 0;
  name = found ? path : "";
  return found;
}

}  // namespace quillet::plat
