#include "platform/FileAppend.h"

#include <windows.h>

#include <atomic>
#include <string>

#include "platform/win32/WideNames.h"

namespace quillet::plat {

class AppendFile {
 public:
  HANDLE handle = INVALID_HANDLE_VALUE;
};

namespace {

/// WriteFile takes at most a DWORD count at a time.
constexpr std::size_t kMaxChunk = 1u << 30;

// Injected failures; writers on several threads read them.
std::atomic<FileAppendStep> injectedStep{FileAppendStep::kNone};
std::atomic<int> injectedCode{0};
std::atomic<std::size_t> bytesBeforeFailure{0};

bool Injected(FileAppendStep step) { return injectedStep.load() == step; }

// How many of count bytes the injected write failure still lets through.
std::size_t InjectedAllowance(std::size_t count) {
  std::size_t left = bytesBeforeFailure.load();
  std::size_t take;
  do {
    take = count < left ? count : left;
  } while (!bytesBeforeFailure.compare_exchange_weak(left, left - take));
  return take;
}

}  // namespace

AppendFile* OpenAppendFile(const char* path, int& code) {
  if (Injected(FileAppendStep::kOpen)) {
    code = injectedCode.load();
    return nullptr;
  }
  std::wstring wide;
  if (path == nullptr || !SystemPath(path, wide)) {
    code = path == nullptr ? ERROR_INVALID_PARAMETER : static_cast<int>(GetLastError());
    return nullptr;
  }
  // With only the right to append, every write lands at the file's end.
  HANDLE handle = CreateFileW(wide.c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    code = static_cast<int>(GetLastError());
    return nullptr;
  }
  AppendFile* file = new AppendFile;
  file->handle = handle;
  return file;
}

std::size_t AppendToFile(AppendFile* file, const void* bytes, std::size_t count, int& code) {
  std::size_t allowed = count;
  if (Injected(FileAppendStep::kWrite)) allowed = InjectedAllowance(count);
  const char* from = static_cast<const char*>(bytes);
  std::size_t done = 0;
  while (done < allowed) {
    const std::size_t chunk = allowed - done < kMaxChunk ? allowed - done : kMaxChunk;
    DWORD written = 0;
    if (!WriteFile(file->handle, from + done, static_cast<DWORD>(chunk), &written, nullptr)) {
      code = static_cast<int>(GetLastError());
      return done;
    }
    if (written == 0) {
      code = ERROR_WRITE_FAULT;
      return done;
    }
    done += written;
  }
  if (done < count) code = injectedCode.load();
  return done;
}

int CommitAndCloseFile(AppendFile* file) {
  int code = 0;
  if (Injected(FileAppendStep::kCommit))
    code = injectedCode.load();
  else if (GetFileType(file->handle) != FILE_TYPE_DISK)
    code = 0;  // a device or a pipe has no storage to commit to
  else if (!FlushFileBuffers(file->handle))
    code = static_cast<int>(GetLastError());
  if (!CloseHandle(file->handle) && code == 0) code = static_cast<int>(GetLastError());
  delete file;
  return code;
}

int StartCommitAndCloseFile(AppendFile* file) {
  // The system's lazy writer starts the transfer on its own.
  const int code = CloseHandle(file->handle) ? 0 : static_cast<int>(GetLastError());
  delete file;
  return code;
}

void CloseAppendFile(AppendFile* file) {
  if (file == nullptr) return;
  CloseHandle(file->handle);
  delete file;
}

void InjectFileAppendFailure(FileAppendStep step, int code, std::size_t bytesBefore) {
  injectedCode = code;
  bytesBeforeFailure = bytesBefore;
  injectedStep = step;
}

}  // namespace quillet::plat
