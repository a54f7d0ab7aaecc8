#include "platform/FileReplace.h"

#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <string>

#include "platform/FileReplaceFaults.h"
#include "platform/FileSystem.h"
#include "platform/SysError.h"
#include "platform/win32/FileOwnership.h"
#include "platform/win32/KeptCopy.h"
#include "platform/win32/ReplaceFiles.h"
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

using faults::ReplaceStepFails;
using replace::Fail;
using replace::Refuse;
using replace::SplitFinal;
using replace::CheckTarget;
using replace::CommitAndClose;
using replace::CreateBeside;
using replace::FinalName;
using replace::MoveOver;
using replace::RemoveLeftovers;
using replace::ReplaceInPlace;

// Deletes the new file again; the last error stays as it was.
void DeleteTemp(const std::string& temp) { replace::DeleteQuietly(temp); }

// Whether a name the system refused to open, with this error, can name no
// file at all: a file's name with a separator after it, a loop of links.
bool LeadsToNoFile(DWORD code) {
  return code == ERROR_INVALID_NAME || code == ERROR_DIRECTORY ||
         code == ERROR_CANT_RESOLVE_FILENAME;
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

// Whether the target is still the version the caller read.
bool IsExpectedVersion(const std::string& final, const FileVersion* expected) {
  if (expected == nullptr) return true;
  FileVersion now;
  return ReadFileVersion(final.c_str(), now) && now == *expected;
}

bool WriteAll(HANDLE file, const void* bytes, std::size_t size) {
  if (ReplaceStepFails(FileReplaceStep::kWrite)) return false;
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

}  // namespace

namespace replace {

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

// Refuses a target that may not be replaced. *attributes: the target's, or
// INVALID_FILE_ATTRIBUTES when it does not exist yet or is a link that is
// replaced rather than followed.
bool CheckTarget(const std::string& final, DWORD* attributes) {
  if (ReplaceStepFails(FileReplaceStep::kCheck)) return false;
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

// Removes the new files of earlier replacements of the same target that
// their processes left behind when they were killed. A live process's file
// is never touched: its process still runs, and it holds the file open
// without sharing it while it writes, so deleting it would fail anyway. The
// new file of a rewrite in place whose kept copy is still there is left to
// the copy's settling.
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
        !replace::IsBesideNameOf(entry, name, replace::kNewSuffix) ||
        replace::MakerRuns(entry, name))
      continue;
    std::wstring kept;
    if (SystemPath(replace::KeptCopyFor(folder + entry).c_str(), kept) &&
        GetFileAttributesW(kept.c_str()) != INVALID_FILE_ATTRIBUTES)
      continue;
    if (SystemPath((folder + entry).c_str(), path)) DeleteFileW(path.c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// A new file beside the target; its name ends in ".tmp", so a listing by
// the target's extension never takes it for a module. Opened so that it
// can take on the target's owner and DACL.
HANDLE CreateBeside(const std::string& final, DWORD attributes, std::string& temp) {
  if (ReplaceStepFails(FileReplaceStep::kCreate)) return INVALID_HANDLE_VALUE;
  DWORD kept = attributes == INVALID_FILE_ATTRIBUTES ? 0 : (attributes & kKeptAttributes);
  if (kept == 0) kept = FILE_ATTRIBUTE_NORMAL;
  const DWORD access = GENERIC_WRITE | (attributes == INVALID_FILE_ATTRIBUTES ? 0 : kCarryAccess);
  for (int i = 0; i < kMaxTempNames; ++i) {
    temp = replace::BesideName(final, i, replace::kNewSuffix);
    std::wstring wide;
    if (!SystemPath(temp.c_str(), wide)) return INVALID_HANDLE_VALUE;
    HANDLE file = CreateFileW(wide.c_str(), access, 0, nullptr, CREATE_NEW, kept, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

bool CommitAndClose(HANDLE file) {
  const bool committed = !ReplaceStepFails(FileReplaceStep::kCommit) && FlushFileBuffers(file);
  const DWORD code = GetLastError();
  const bool closed = CloseHandle(file) != 0;
  if (!committed) SetLastError(code);
  return committed && closed;
}

bool MoveOver(const std::string& temp, const std::string& final) {
  if (ReplaceStepFails(FileReplaceStep::kMove)) return false;
  std::wstring from, to;
  return SystemPath(temp.c_str(), from) && SystemPath(final.c_str(), to) &&
         MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Rewrites the target in place with the new file's content (committed and
// closed), once the new file could not take on what the target has.
bool ReplaceInPlace(const std::string& temp, const std::string& final, const void* bytes,
                    std::size_t size, const FileReplaceOptions& options, FileReplaceError& error) {
  replace::InPlaceJob job;
  job.target = final;
  job.newFile = temp;
  job.bytes = bytes;
  job.size = size;
  job.expected = options.expected;
  return replace::RewriteInPlace(job, error);
}

}  // namespace replace

bool ReplaceFileContent(const char* target, const void* bytes, std::size_t size,
                        FileReplaceError& error, const FileReplaceOptions& options) {
  error = FileReplaceError{};
  faults::ArmReplaceFaults(target);
  if (target == nullptr || *target == '\0' || (bytes == nullptr && size > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return Fail(error, FileReplaceStep::kCheck, target != nullptr ? target : "");
  }
  std::string final = target;
  if (options.followLinks && !FinalName(target, final))
    return Fail(error, FileReplaceStep::kCheck, target);
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  if (!CheckTarget(final, &attributes)) return Fail(error, FileReplaceStep::kCheck, final);
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && !replace::RecoverKeptCopies(final, error, nullptr)) return false;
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
  const bool carried = !exists || CarryOwnership(file, temp, final);
  if (!CommitAndClose(file)) return abandon(FileReplaceStep::kCommit, false);
  if (!carried) return ReplaceInPlace(temp, final, bytes, size, options, error);
  if (!IsExpectedVersion(final, options.expected)) {
    DeleteTemp(temp);
    return Refuse(error, FileReplaceStep::kMove, final, FileReplaceRefusal::kChanged);
  }
  if (!MoveOver(temp, final)) return abandon(FileReplaceStep::kMove, false);
  return true;
}

bool RecoverInterruptedRewrite(const char* target, FileReplaceError& error, bool* restored) {
  error = FileReplaceError{};
  if (restored != nullptr) *restored = false;
  faults::ArmReplaceFaults(target);
  if (target == nullptr || *target == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return Fail(error, FileReplaceStep::kCheck, "");
  }
  std::string final;
  // A name that can lead to no file has nothing to put back, and what reads
  // or writes it says why it cannot.
  if (!FinalName(target, final))
    return LeadsToNoFile(GetLastError()) || Fail(error, FileReplaceStep::kCheck, target);
  std::wstring wide;
  if (!SystemPath(final.c_str(), wide)) return Fail(error, FileReplaceStep::kCheck, final);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  // Nothing stands at the name (or a folder): nothing to put back into.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
  return replace::RecoverKeptCopies(final, error, restored);
}

}  // namespace quillet::plat
