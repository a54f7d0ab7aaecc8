#include "platform/UnnamedFile.h"

#include <windows.h>

#include <string>

#include "platform/win32/WideNames.h"

namespace quillet::plat {

namespace {

/// Names tried before giving up when every one is taken.
constexpr int kNameAttempts = 100;

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// A new file of a new name in folder, deleted by the system when its last
// handle closes: from its first moment, so that no end of the process
// leaves it. Readers open it again only when they share it for deleting.
HANDLE CreateDeletedOnClose(const wchar_t* folder, std::wstring& name) {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  unsigned seed = static_cast<unsigned>(counter.LowPart) ^ (GetCurrentProcessId() << 16);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    wchar_t formed[MAX_PATH + 1];
    // With a number of its own, GetTempFileNameW only forms the name.
    const UINT unique = ((seed + static_cast<unsigned>(attempt) * 40503u) & 0xFFFFu) | 1u;
    if (GetTempFileNameW(folder, L"qlt", unique, formed) == 0) return INVALID_HANDLE_VALUE;
    // Shared with readers only: nobody else writes it.
    HANDLE file =
        CreateFileW(formed, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      name = formed;
      return file;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

}  // namespace

UnnamedFile::~UnnamedFile() { Close(); }

bool UnnamedFile::Create() {
  Close();
  wchar_t folder[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
  if (n == 0 || n > MAX_PATH) return false;
  std::wstring name;
  HANDLE file = CreateDeletedOnClose(folder, name);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string path;
  if (!ProgramPath(name, path)) {
    CloseHandle(file);
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  path_ = path;
  return true;
}

bool UnnamedFile::Write(const void* bytes, std::size_t count) {
  if (handle_ == -1) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  const char* from = static_cast<const char*>(bytes);
  while (count > 0) {
    const DWORD chunk = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
    DWORD done = 0;
    if (!WriteFile(AsHandle(handle_), from, chunk, &done, nullptr) || done == 0) return false;
    from += done;
    count -= done;
  }
  return true;
}

void UnnamedFile::Close() {
  if (handle_ != -1) CloseHandle(AsHandle(handle_));
  handle_ = -1;
  path_.clear();
}

}  // namespace quillet::plat
