#include "platform/FileSystem.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/FileStreamFaults.h"
#include "platform/SysError.h"
#include "platform/win32/WideNames.h"

namespace quillet::plat {

namespace {

// 100-ns intervals from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochAsFileTime = 116444736000000000LL;

std::int64_t UnixSeconds(const FILETIME& time) {
  ULARGE_INTEGER ticks;
  ticks.LowPart = time.dwLowDateTime;
  ticks.HighPart = time.dwHighDateTime;
  return (static_cast<std::int64_t>(ticks.QuadPart) - kUnixEpochAsFileTime) / 10000000LL;
}

void FillFromAttributes(const WIN32_FILE_ATTRIBUTE_DATA& data, FileInfo& info) {
  info.isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info.isOther = false;  // the attributes are those of a disk file or folder
  info.isReadOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  info.size = info.isDirectory
                  ? 0
                  : static_cast<std::int64_t>(
                        (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
  info.modified = UnixSeconds(data.ftLastWriteTime);
  info.created = UnixSeconds(data.ftCreationTime);
  info.accessed = UnixSeconds(data.ftLastAccessTime);
}

// Devices such as "NUL" have no file attributes but the runtime's _stat
// reports them; the attribute query's error stays the last error when that
// fails too.
bool StatDevice(const std::wstring& path, FileInfo& info) {
  DWORD reason = GetLastError();
  struct _stat64 st;
  if (_wstat64(path.c_str(), &st) != 0) {
    SetLastError(reason);
    return false;
  }
  info.isDirectory = (st.st_mode & _S_IFDIR) != 0;
  info.isOther = !info.isDirectory && (st.st_mode & _S_IFREG) == 0;
  info.isReadOnly = (st.st_mode & _S_IWRITE) == 0;
  info.size = info.isDirectory ? 0 : static_cast<std::int64_t>(st.st_size);
  info.modified = st.st_mtime;
  info.created = st.st_ctime;  // the creation time on Windows
  info.accessed = st.st_atime;
  return true;
}

// Win32 calls take at most a DWORD count; the CRT's _read/_write an unsigned.
constexpr std::size_t kMaxChunk = 1u << 30;

// The runtime's mode text in wide characters; "" for anything but the
// letters and '+' of a byte mode.
std::wstring WideMode(const char* mode) {
  std::wstring wide;
  for (const char* p = mode; *p != '\0'; ++p) {
    if (std::char_traits<char>::find("rwab+", 5, *p) == nullptr) return L"";
    wide += static_cast<wchar_t>(*p);
  }
  return wide;
}

// A file opened to be read, shared for reading, writing and deleting, as
// POSIX files are: also a file that is to go once closed (UnnamedFile),
// which the runtime's own open, not sharing it for deleting, cannot open.
// null when it cannot be opened so.
std::FILE* OpenForReading(const std::wstring& wide) {
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(file);
    return nullptr;
  }
  std::FILE* stream = _fdopen(fd, "rb");
  if (stream == nullptr) _close(fd);
  return stream;
}

}  // namespace

bool StatPath(const char* path, FileInfo& info) {
  std::wstring wide;
  if (path == nullptr || !SystemPath(path, wide)) return false;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data))
    return StatDevice(wide, info);
  FillFromAttributes(data, info);
  return true;
}

bool PathExists(const char* path) {
  FileInfo ignored;
  return StatPath(path, ignored);
}

int ClearReadOnly(const char* path) {
  std::wstring wide;
  if (!SystemPath(path, wide)) return static_cast<int>(GetLastError());
  return SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL) ? 0
                                                                 : static_cast<int>(GetLastError());
}

int RemoveFile(const char* path) {
  std::wstring wide;
  if (!SystemPath(path, wide)) return static_cast<int>(GetLastError());
  return DeleteFileW(wide.c_str()) ? 0 : static_cast<int>(GetLastError());
}

std::FILE* OpenFileStream(const char* path, const char* mode) {
  std::wstring wide;
  const std::wstring wideMode = mode != nullptr ? WideMode(mode) : L"";
  if (path == nullptr || wideMode.empty()) {
    errno = EINVAL;
    return nullptr;
  }
  if (const int injected = faults::OpenFailure(path, mode)) {
    errno = injected;
    return nullptr;
  }
  if (!SystemPath(path, wide)) {
    errno = EILSEQ;
    return nullptr;
  }
  // A device by its name alone (COM1, AUX) may block the open itself: it is
  // refused before anything is opened.
  if (IsDeviceName(wide)) {
    errno = kNotRegularFileError;
    return nullptr;
  }
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    errno = EISDIR;
    return nullptr;
  }
  std::FILE* stream = std::strcmp(mode, "rb") == 0 ? OpenForReading(wide) : nullptr;
  // The runtime's own open also tells why a file cannot be opened (errno).
  if (stream == nullptr) stream = _wfopen(wide.c_str(), wideMode.c_str());
  if (stream == nullptr) return nullptr;
  // Only a disk file is one: a pipe or a console, by whatever name, is not.
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    std::fclose(stream);
    errno = kNotRegularFileError;
    return nullptr;
  }
  faults::StreamOpened(stream, path, mode);
  return stream;
}

int CloseFileStream(std::FILE* stream) {
  const int injected = faults::CloseFailure(stream);
  errno = 0;
  int error = 0;
  if (std::fflush(stream) != 0) error = errno != 0 ? errno : EIO;
  errno = 0;
  if (std::fclose(stream) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  return injected != 0 ? injected : error;
}

int CutFile(const char* path, std::int64_t size) {
  std::wstring wide;
  if (path == nullptr || size < 0) return ERROR_INVALID_PARAMETER;
  if (!SystemPath(path, wide)) return ERROR_NO_UNICODE_TRANSLATION;
  const HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  LARGE_INTEGER end;
  end.QuadPart = size;
  int code = 0;
  if (!SetFilePointerEx(file, end, nullptr, FILE_BEGIN) || !SetEndOfFile(file))
    code = static_cast<int>(GetLastError());
  CloseHandle(file);
  return code;
}

int CommitFile(std::FILE* stream) {
  SetLastError(ERROR_SUCCESS);
  if (std::fflush(stream) != 0) {
    DWORD code = GetLastError();
    return code != ERROR_SUCCESS ? static_cast<int>(code) : ERROR_WRITE_FAULT;
  }
  HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  if (file == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  return FlushFileBuffers(file) ? 0 : static_cast<int>(GetLastError());
}

long WriteUnbuffered(std::FILE* stream, const void* bytes, std::size_t count) {
  int injected = 0;
  const std::size_t allowed = faults::WriteAllowance(stream, count, injected);
  const char* from = static_cast<const char*>(bytes);
  std::size_t done = 0;
  while (done < allowed) {
    std::size_t chunk = allowed - done < kMaxChunk ? allowed - done : kMaxChunk;
    int n = _write(_fileno(stream), from + done, static_cast<unsigned>(chunk));
    if (n <= 0) return done > 0 ? static_cast<long>(done) : -1;
    done += static_cast<std::size_t>(n);
  }
  if (done < count) {
    errno = injected;
    return done > 0 ? static_cast<long>(done) : -1;
  }
  return static_cast<long>(done);
}

long ReadUnbuffered(std::FILE* stream, void* bytes, std::size_t count) {
  char* to = static_cast<char*>(bytes);
  std::size_t done = 0;
  while (done < count) {
    std::size_t chunk = count - done < kMaxChunk ? count - done : kMaxChunk;
    int n = _read(_fileno(stream), to + done, static_cast<unsigned>(chunk));
    if (n < 0) return done > 0 ? static_cast<long>(done) : -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

}  // namespace quillet::plat
