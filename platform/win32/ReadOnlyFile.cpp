/*
 * Opens a file for reading only and reads it in bounded pieces, refusing device names and any
 * handle that is not a disk file with kNotRegularFileError. handle_ keeps the handle as an integer
 * and is set to -1 by Close, which Open calls first and the destructor calls too.
 */
#include "platform/ReadOnlyFile.h"

#include <windows.h>

#include <string>

#include "platform/FileSystem.h"
#include "platform/win32/WideNames.h"

namespace quillet::plat {

namespace {

// Caps one read at 1 GiB so the count fits the DWORD that ReadFile takes; a larger request returns
// at most that many bytes.
constexpr std::size_t kLargestRead = std::size_t{1} << 30;

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

ReadOnlyFile::~ReadOnlyFile() { Close(); }

bool ReadOnlyFile::Open(const char* path) {
  // A failed Open, even on a null path, then leaves the object closed rather than still holding
  // the earlier file.
  Close();
  std::wstring wide;
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!SystemPath(path, wide)) return false;
  // A device by its name alone (COM1, AUX) may block the open itself.
  if (IsDeviceName(wide)) {
    SetLastError(kNotRegularFileError);
    return false;
  }
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // A device (COM1, AUX...) or a pipe could keep a read waiting for ever.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    SetLastError(kNotRegularFileError);
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  return true;
}

long ReadOnlyFile::ReadSome(void* bytes, std::size_t count) {
  if (handle_ == -1) return -1;
  if (count > kLargestRead) count = kLargestRead;
  DWORD got = 0;
  if (!ReadFile(AsHandle(handle_), bytes, static_cast<DWORD>(count), &got, nullptr)) return -1;
  return static_cast<long>(got);
}

void ReadOnlyFile::Close() {
  if (handle_ == -1) return;
  CloseHandle(AsHandle(handle_));
  handle_ = -1;
}

}  // namespace quillet::plat
