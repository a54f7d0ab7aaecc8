#include "platform/FileIdentity.h"

#include <windows.h>

namespace quillet::plat {

namespace {

// Volume and file index of an existing file or folder; false when it
// cannot be opened.
bool FileId(const char* path, BY_HANDLE_FILE_INFORMATION& info) {
  HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BOOL ok = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  return ok != 0;
}

}  // namespace

bool SameFile(const char* a, const char* b) {
  BY_HANDLE_FILE_INFORMATION ia, ib;
  if (a == nullptr || b == nullptr || !FileId(a, ia) || !FileId(b, ib)) return false;
  return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

bool ReadFileVersion(const char* path, FileVersion& version) {
  BY_HANDLE_FILE_INFORMATION info;
  if (path == nullptr || !FileId(path, info)) return false;
  version.device = info.dwVolumeSerialNumber;
  version.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  version.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) |
                                           info.nFileSizeLow);
  version.written = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
      info.ftLastWriteTime.dwLowDateTime);
  version.changed = 0;
  version.links = static_cast<int>(info.nNumberOfLinks);
  return true;
}

}  // namespace quillet::plat
