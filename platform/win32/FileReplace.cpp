#include "platform/FileReplace.h"

#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <string>

#include "platform/FileSystem.h"
#include "platform/SysError.h"
#include "platform/win32/WideNames.h"

namespace quillet::plat {

namespace {

/// Names tried for the new file before giving up.
constexpr int kMaxTempNames = 100;
/// The longest path the system's wide functions take, with its NUL.
constexpr std::size_t kLongestPath = 32768;
/// WriteFile takes at most a DWORD count at a time.
constexpr std::size_t kMaxChunk = 1u << 30;
/// Attributes of the target that its replacement carries on.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

FileReplaceStep injectedStep = FileReplaceStep::kNone;
DWORD injectedCode = 0;

std::string injectedFor;
bool injectionArmed = false;  ///< the running replacement is one the injection is for

bool Injected(FileReplaceStep step) {
  if (!injectionArmed || injectedStep != step) return false;
  SetLastError(injectedCode);
  return true;
}

// Deletes the new file again; the last error stays as it was.
void DeleteTemp(const std::string& temp) {
  const DWORD code = GetLastError();
  std::wstring wide;
  if (SystemPath(temp.c_str(), wide)) DeleteFileW(wide.c_str());
  SetLastError(code);
}

std::size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

// The file a path finally names, as the system spells it: a symbolic link
// (a reparse point; under Wine a link of the host's file system, which shows
// no reparse attribute) is resolved to the file it leads to. A target that
// does not exist yet is taken as it stands.
bool FinalName(const char* target, std::string& final) {
  final = target;
  std::wstring wide;
  if (!SystemPath(target, wide)) return false;
  HANDLE file = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
  }
  if (GetFileType(file) != FILE_TYPE_DISK) {  // a device: CheckTarget refuses it
    CloseHandle(file);
    return true;
  }
  std::wstring buffer(kLongestPath, L'\0');
  const DWORD n = GetFinalPathNameByHandleW(file, &buffer[0], static_cast<DWORD>(buffer.size()),
                                            FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  const DWORD code = GetLastError();
  CloseHandle(file);
  // Wine answers a final path longer than MAX_PATH with ERROR_MORE_DATA
  // whatever the buffer: the name is then taken as it stands.
  if (n == 0 && code == ERROR_MORE_DATA) return true;
  if (n == 0 || n >= buffer.size()) {
    SetLastError(n == 0 ? code : ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  buffer.resize(n);
  return ProgramPath(buffer, final);
}

// Whether the existing plain name at path is a file on disk: a device
// (COM1, NUL...) reports file attributes too, and must not be replaced.
bool IsDiskFile(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return true;  // the move will tell
  const bool disk = GetFileType(file) == FILE_TYPE_DISK;
  CloseHandle(file);
  if (!disk) SetLastError(kNotRegularFileError);
  return disk;
}

// Refuses a target that may not be replaced. *attributes: the target's, or
// INVALID_FILE_ATTRIBUTES when it does not exist yet or is a link that is
// replaced rather than followed.
bool CheckTarget(const std::string& final, DWORD* attributes) {
  if (Injected(FileReplaceStep::kCheck)) return false;
  std::wstring wide;
  if (!SystemPath(final.c_str(), wide)) return false;
  if (IsDeviceName(wide)) {
    SetLastError(kNotRegularFileError);
    return false;
  }
  *attributes = GetFileAttributesW(wide.c_str());
  if (*attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND;
  if (*attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (*attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    *attributes = INVALID_FILE_ATTRIBUTES;
    return true;
  }
  return IsDiskFile(wide);
}

// The folder part of final, with its separator ('' for none), and the name.
void SplitFinal(const std::string& final, std::string& folder, std::string& name) {
  const std::size_t cut = LastSeparator(final);
  folder = cut == std::string::npos ? "" : final.substr(0, cut + 1);
  name = cut == std::string::npos ? final : final.substr(cut + 1);
}

// Whether entry is "." NAME "." digits "-" digits ".tmp", a new file of an
// earlier replacement of the same target.
bool IsTempNameOf(const std::string& entry, const std::string& name) {
  const std::string prefix = "." + name + ".";
  const std::string suffix = ".tmp";
  if (entry.size() <= prefix.size() + suffix.size()) return false;
  if (entry.compare(0, prefix.size(), prefix) != 0) return false;
  if (entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  const std::string middle =
      entry.substr(prefix.size(), entry.size() - prefix.size() - suffix.size());
  const std::size_t dash = middle.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == middle.size()) return false;
  return middle.find_first_not_of("0123456789-") == std::string::npos &&
         middle.find('-', dash + 1) == std::string::npos;
}

// Whether the process with that id still runs. One that cannot be asked
// (another user's) counts as running.
bool ProcessRuns(DWORD id) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return runs;
}

// The process id in a new file's name ("." NAME "." ID "-" N ".tmp").
DWORD ProcessOfTempName(const std::string& entry, const std::string& name) {
  return static_cast<DWORD>(std::strtoul(entry.c_str() + name.size() + 2, nullptr, 10));
}

// Removes the new files of earlier replacements of the same target that
// their processes left behind when they were killed. A live process's file
// is never touched: its process still runs, and it holds the file open
// without sharing it while it writes, so deleting it would fail anyway.
void RemoveLeftovers(const std::string& final) {
  std::string folder, name;
  SplitFinal(final, folder, name);
  std::wstring pattern;
  if (!SystemPath((folder + "." + name + ".*.tmp").c_str(), pattern)) return;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::string entry;
    std::wstring path;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        !Utf8FromWide(found.cFileName, std::wcslen(found.cFileName), entry) ||
        !IsTempNameOf(entry, name) || ProcessRuns(ProcessOfTempName(entry, name)))
      continue;
    if (SystemPath((folder + entry).c_str(), path)) DeleteFileW(path.c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Whether the target is still the version the caller read.
bool IsExpectedVersion(const std::string& final, const FileVersion* expected) {
  if (expected == nullptr) return true;
  FileVersion now;
  return ReadFileVersion(final.c_str(), now) && now == *expected;
}

// A new file beside the target; its name ends in ".tmp", so a listing by
// the target's extension never takes it for a module.
HANDLE CreateBeside(const std::string& final, DWORD attributes, std::string& temp) {
  if (Injected(FileReplaceStep::kCreate)) return INVALID_HANDLE_VALUE;
  std::string folder, name;
  SplitFinal(final, folder, name);
  DWORD kept = attributes == INVALID_FILE_ATTRIBUTES ? 0 : (attributes & kKeptAttributes);
  if (kept == 0) kept = FILE_ATTRIBUTE_NORMAL;
  for (int i = 0; i < kMaxTempNames; ++i) {
    temp = folder + "." + name + "." + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(i) + ".tmp";
    std::wstring wide;
    if (!SystemPath(temp.c_str(), wide)) return INVALID_HANDLE_VALUE;
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, kept, nullptr);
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
  std::wstring from, to;
  return SystemPath(temp.c_str(), from) && SystemPath(final.c_str(), to) &&
         MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool Fail(FileReplaceError& error, FileReplaceStep step, const std::string& path) {
  const DWORD code = GetLastError();
  error.step = step;
  error.code = static_cast<int>(code != 0 ? code : ERROR_GEN_FAILURE);
  error.path = path;
  return false;
}

bool Refuse(FileReplaceError& error, FileReplaceStep step, const std::string& path,
            FileReplaceRefusal refusal, int links = 0) {
  error.step = step;
  error.code = 0;
  error.path = path;
  error.refusal = refusal;
  error.links = links;
  return false;
}

}  // namespace

bool ReplaceFileContent(const char* target, const void* bytes, std::size_t size,
                        FileReplaceError& error, const FileReplaceOptions& options) {
  error = FileReplaceError{};
  injectionArmed = injectedStep != FileReplaceStep::kNone &&
                   (injectedFor.empty() || (target != nullptr && injectedFor == target));
  if (target == nullptr || *target == '\0' || (bytes == nullptr && size > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return Fail(error, FileReplaceStep::kCheck, target != nullptr ? target : "");
  }
  std::string final = target;
  if (options.followLinks && !FinalName(target, final))
    return Fail(error, FileReplaceStep::kCheck, target);
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  if (!CheckTarget(final, &attributes)) return Fail(error, FileReplaceStep::kCheck, final);
  if (!IsExpectedVersion(final, options.expected))
    return Refuse(error, FileReplaceStep::kCheck, final, FileReplaceRefusal::kChanged);
  FileVersion existing;
  if (options.refuseHardLinks && attributes != INVALID_FILE_ATTRIBUTES &&
      ReadFileVersion(final.c_str(), existing) && existing.links > 1)
    return Refuse(error, FileReplaceStep::kCheck, final, FileReplaceRefusal::kHardLinks,
                  existing.links);
  RemoveLeftovers(final);

  std::string temp;
  HANDLE file = CreateBeside(final, attributes, temp);
  if (file == INVALID_HANDLE_VALUE) return Fail(error, FileReplaceStep::kCreate, final);
  // From here on a failure removes the new file again, keeping the error.
  auto abandon = [&](FileReplaceStep step, bool open) {
    const DWORD code = GetLastError();
    if (open) CloseHandle(file);
    SetLastError(code);
    DeleteTemp(temp);
    return Fail(error, step, final);
  };
  if (!WriteAll(file, bytes, size)) return abandon(FileReplaceStep::kWrite, true);
  if (!CommitAndClose(file)) return abandon(FileReplaceStep::kCommit, false);
  if (!IsExpectedVersion(final, options.expected)) {
    DeleteTemp(temp);
    return Refuse(error, FileReplaceStep::kMove, final, FileReplaceRefusal::kChanged);
  }
  if (!MoveOver(temp, final)) return abandon(FileReplaceStep::kMove, false);
  return true;
}

void InjectFileReplaceFailure(FileReplaceStep step, int code, const std::string& onlyFor) {
  injectedStep = step;
  injectedCode = static_cast<DWORD>(code);
  injectedFor = onlyFor;
}

}  // namespace quillet::plat
