/*
 * Reports a path's size and modification time as ints clamped to 0..INT_MAX using the platform
 * stat call, and deletes a file only when its path exists, optionally clearing read-only first.
 */
#include "txt/FileStatus.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/FileSystem.h"
#include "txt/TextHelpers.h"

namespace {

// true when the last component of path (after its last '/' or '\') is the
// device name NUL, in any case.
bool NamesNulDevice(const char* path) {
  const char* last = path;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '/' || *p == '\\') last = p + 1;
  return StrCompareNoCase(last, "NUL", 1) == 0;
}

// Negative values become 0 and larger ones INT_MAX, so a 3 GiB size comes back as 2147483647.
int ClampToInt(std::int64_t value) {
  if (value < 0) return 0;
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

}  // namespace

int StatFileSize(const char* path) {
  if (path == nullptr || *path == '\0') return -2;
  quillet::plat::FileInfo info;
  if (!quillet::plat::StatPath(path, info)) return -1;
  return ClampToInt(info.size);
}

int StatFileTime(const char* path) {
  quillet::plat::FileInfo info;
  if (path == nullptr || !quillet::plat::StatPath(path, info)) return -1;
  // The stat must succeed before this check, so a NUL path the file system knows nothing of still
  // gives -1.
  if (NamesNulDevice(path)) return 0;
  return ClampToInt(info.modified);
}

int DeleteFileIfPresent(const char* path, int clearReadOnly) {
  if (path == nullptr || *path == '\0' || !quillet::plat::PathExists(path)) return 1;
  if (clearReadOnly == 1 && quillet::plat::ClearReadOnly(path) != 0) return -1;
  const int code = quillet::plat::RemoveFile(path);
  // A nonzero system code is returned negated, so 13 comes back as -13.
  return code == 0 ? 0 : -code;
}
