#include "platform/SysError.h"

#include "platform/FileSystem.h"
#include "platform/win32/WideNames.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

namespace quillet::plat {

int LastSystemError() { return static_cast<int>(GetLastError()); }

void SetLastSystemError(int code) { SetLastError(static_cast<DWORD>(code)); }

std::string SystemErrorText(int code) {
  if (code == kNotRegularFileError) return kNotRegularFileText;
  // The system's own messages may hold inserts (%1) that we have no
  // arguments for: they are left as they stand. Its wide text is given in
  // UTF-8, as every text inside the program.
  wchar_t* buffer = nullptr;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
  std::string text;
  if (n > 0 && buffer != nullptr) text = ShownFromWide(buffer, n);
  if (buffer != nullptr) LocalFree(buffer);
  if (text.size() > static_cast<std::size_t>(kMaxSystemMessage)) text.resize(kMaxSystemMessage);
  return text;
}

std::string SystemErrorReason(int code) {
  std::string text = SystemErrorText(code);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

int LastRuntimeError() { return errno; }

namespace {

// The system's error behind a runtime error code, for the codes the file
// functions give: the runtime's own texts are the C library's, and a
// Windows user reads Windows' ("The system cannot find the file
// specified."). 0 for a code with no such error.
DWORD SystemErrorOfRuntimeError(int errnoValue) {
  static const struct {
    int runtime;
    DWORD system;
  } kErrors[] = {
      {ENOENT, ERROR_FILE_NOT_FOUND},    {EACCES, ERROR_ACCESS_DENIED},
      {EPERM, ERROR_ACCESS_DENIED},      {EEXIST, ERROR_FILE_EXISTS},
      {ENOSPC, ERROR_DISK_FULL},         {EPIPE, ERROR_NO_DATA},
      {EBADF, ERROR_INVALID_HANDLE},     {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
      {EINVAL, ERROR_INVALID_PARAMETER}, {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
      {EROFS, ERROR_WRITE_PROTECT},      {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
      {ENOTDIR, ERROR_DIRECTORY},        {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
      {EXDEV, ERROR_NOT_SAME_DEVICE},    {EBUSY, ERROR_BUSY},
      {EIO, ERROR_GEN_FAILURE},          {EFBIG, ERROR_FILE_TOO_LARGE},
  };
  for (const auto& error : kErrors)
    if (error.runtime == errnoValue) return error.system;
  return 0;
}

}  // namespace

std::string RuntimeErrorText(int errnoValue) {
  if (errnoValue == kNotRegularFileError) return kNotRegularFileText;
  if (const DWORD system = SystemErrorOfRuntimeError(errnoValue); system != 0) {
    std::string text = SystemErrorReason(static_cast<int>(system));
    if (!text.empty()) return text;
  }
  // The runtime keeps strerror's text per thread; it is copied at once.
  const char* text = std::strerror(errnoValue);
  std::string copy = text != nullptr ? text : "";
  if (copy.size() > static_cast<std::size_t>(kMaxSystemMessage)) copy.resize(kMaxSystemMessage);
  return copy;
}

}  // namespace quillet::plat
