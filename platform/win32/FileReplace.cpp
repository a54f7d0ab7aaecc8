#include "platform/FileReplace.h"

#include <windows.h>

#include <string>

#include "platform/SysError.h"

namespace quillet::plat {

namespace {

/// Names tried for the new file before giving up.
constexpr int kMaxTempNames = 100;
/// WriteFile takes at most a DWORD count at a time.
constexpr std::size_t kMaxChunk = 1u << 30;
/// Attributes of the target that its replacement carries on.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

FileReplaceStep injectedStep = FileReplaceStep::kNone;
DWORD injectedCode = 0;

bool Injected(FileReplaceStep step) {
  if (injectedStep != step) return false;
  SetLastError(injectedCode);
  return true;
}

std::size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

// The file a path finally names: a symbolic link (a reparse point) is
// resolved to the file it leads to.
bool FinalName(const char* target, std::string& final) {
  final = target;
  const DWORD attributes = GetFileAttributesA(target);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return true;
  HANDLE file = CreateFileA(target, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string buffer(32768, '\0');
  const DWORD n = GetFinalPathNameByHandleA(file, &buffer[0], static_cast<DWORD>(buffer.size()),
                                            FILE_NAME_NORMALIZED);
  const DWORD code = GetLastError();
  CloseHandle(file);
  if (n == 0 || n >= buffer.size()) {
    SetLastError(n == 0 ? code : ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  final = buffer.substr(0, n);
  if (final.rfind("\\\\?\\UNC\\", 0) == 0)
    final = "\\\\" + final.substr(8);
  else if (final.rfind("\\\\?\\", 0) == 0)
    final = final.substr(4);
  return true;
}

// Refuses a target that may not be replaced. *attributes: the target's, or
// INVALID_FILE_ATTRIBUTES when it does not exist yet.
bool CheckTarget(const std::string& final, DWORD* attributes) {
  if (Injected(FileReplaceStep::kCheck)) return false;
  *attributes = GetFileAttributesA(final.c_str());
  if (*attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND;
  if (*attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

// A new file beside the target; its name ends in ".tmp", so a listing by
// the target's extension never takes it for a module.
HANDLE CreateBeside(const std::string& final, DWORD attributes, std::string& temp) {
  if (Injected(FileReplaceStep::kCreate)) return INVALID_HANDLE_VALUE;
  const std::size_t cut = LastSeparator(final);
  const std::string folder = cut == std::string::npos ? "" : final.substr(0, cut + 1);
  const std::string name = cut == std::string::npos ? final : final.substr(cut + 1);
  DWORD kept = attributes == INVALID_FILE_ATTRIBUTES ? 0 : (attributes & kKeptAttributes);
  if (kept == 0) kept = FILE_ATTRIBUTE_NORMAL;
  for (int i = 0; i < kMaxTempNames; ++i) {
    temp = folder + "." + name + "." + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(i) + ".tmp";
    HANDLE file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, kept, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE file, const void* bytes, std::size_t size) {
  if (Injected(FileReplaceStep::kWrite)) return false;
  const char* from = static_cast<const char*>(bytes);
  std::size_t done = 0;
  while (done < size) {
    const std::size_t chunk = size - done < kMaxChunk ? size - done : kMaxChunk;
    DWORD written = 0;
    if (!WriteFile(file, from + done, static_cast<DWORD>(chunk), &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    done += written;
  }
  return true;
}

bool CommitAndClose(HANDLE file) {
  const bool committed = !Injected(FileReplaceStep::kCommit) && FlushFileBuffers(file);
  const DWORD code = GetLastError();
  const bool closed = CloseHandle(file) != 0;
  if (!committed) SetLastError(code);
  return committed && closed;
}

bool MoveOver(const std::string& temp, const std::string& final) {
  if (Injected(FileReplaceStep::kMove)) return false;
  return MoveFileExA(temp.c_str(), final.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool Fail(FileReplaceError& error, FileReplaceStep step, const std::string& path) {
  const DWORD code = GetLastError();
  error.step = step;
  error.code = static_cast<int>(code != 0 ? code : ERROR_GEN_FAILURE);
  error.path = path;
  return false;
}

}  // namespace

bool ReplaceFileContent(const char* target, const void* bytes, std::size_t size,
                        FileReplaceError& error) {
  error = FileReplaceError{};
  if (target == nullptr || *target == '\0' || (bytes == nullptr && size > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return Fail(error, FileReplaceStep::kCheck, target != nullptr ? target : "");
  }
  std::string final;
  if (!FinalName(target, final)) return Fail(error, FileReplaceStep::kCheck, target);
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  if (!CheckTarget(final, &attributes)) return Fail(error, FileReplaceStep::kCheck, final);

  std::string temp;
  HANDLE file = CreateBeside(final, attributes, temp);
  if (file == INVALID_HANDLE_VALUE) return Fail(error, FileReplaceStep::kCreate, final);
  // From here on a failure removes the new file again, keeping the error.
  auto abandon = [&](FileReplaceStep step, bool open) {
    const DWORD code = GetLastError();
    if (open) CloseHandle(file);
    DeleteFileA(temp.c_str());
    SetLastError(code);
    return Fail(error, step, final);
  };
  if (!WriteAll(file, bytes, size)) return abandon(FileReplaceStep::kWrite, true);
  if (!CommitAndClose(file)) return abandon(FileReplaceStep::kCommit, false);
  if (!MoveOver(temp, final)) return abandon(FileReplaceStep::kMove, false);
  return true;
}

void InjectFileReplaceFailure(FileReplaceStep step, int code) {
  injectedStep = step;
  injectedCode = static_cast<DWORD>(code);
}

}  // namespace quillet::plat
