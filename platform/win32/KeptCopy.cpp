#include "platform/win32/KeptCopy.h"

#include <windows.h>

#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileReplaceFaults.h"
#include "platform/RewriteState.h"
#include "platform/win32/ReplaceFiles.h"
#include "platform/win32/WideNames.h"

namespace quillet::plat::replace {

namespace {

/// Names tried for the copy's first name before giving up.
constexpr int kMaxNames = 100;
/// How long a rewrite waits for another one of the same file to end.
constexpr int kWaitTries = 100;
constexpr DWORD kWaitStepMs = 50;
/// The index of the names this process gives kept copies' first names
/// (new files count from 0, so the two never meet).
constexpr int kCopyNamesFrom = 1000;

/// Closes a handle when it goes.
class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(INVALID_HANDLE_VALUE); }
  HANDLE get() const { return h_; }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  void reset(HANDLE h) {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    h_ = h;
  }

 private:
  HANDLE h_;
};

// Opens the target for reading and writing, others may only read it
// meanwhile; waits a while for another rewrite of it to end.
HANDLE OpenForRewrite(const std::string& target) {
  std::wstring wide;
  if (!SystemPath(target.c_str(), wide)) return INVALID_HANDLE_VALUE;
  for (int i = 0;; ++i) {
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION ||
        i + 1 == kWaitTries)
      return file;
    Sleep(kWaitStepMs);
  }
}

bool IsExpectedVersion(const std::string& target, const FileVersion* expected) {
  if (expected == nullptr) return true;
  FileVersion now;
  return ReadFileVersion(target.c_str(), now) && now == *expected;
}

// The copy of the old content beside the target, written and committed
// under a new file's name first and then renamed, so that a kept copy is
// always whole; held open (in `held`) for the life of the rewrite, which
// tells it is in use. false with the last error, and no copy left.
bool MakeKeptCopy(const std::string& target, const std::string& path, const std::string& old,
                  Handle& held) {
  if (faults::ReplaceStepFails(FileReplaceStep::kKeepCopy)) return false;
  std::string part;
  std::wstring widePart, widePath;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int i = 0; i < kMaxNames && file == INVALID_HANDLE_VALUE; ++i) {
    part = BesideName(target, kCopyNamesFrom + i, kNewSuffix);
    if (!SystemPath(part.c_str(), widePart)) return false;
    file = CreateFileW(widePart.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool written = WriteAllAtStart(file, old.data(), old.size()) && FlushFileBuffers(file);
  const DWORD code = GetLastError();
  CloseHandle(file);
  if (written && SystemPath(path.c_str(), widePath) &&
      MoveFileExW(widePart.c_str(), widePath.c_str(), MOVEFILE_WRITE_THROUGH)) {
    held.reset(CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return true;
  }
  SetLastError(written ? GetLastError() : code);
  DeleteQuietly(part);
  return false;
}

// Makes the open target hold exactly size bytes, committed.
bool WriteWhole(HANDLE file, const void* bytes, std::size_t size, FileReplaceStep step) {
  if (faults::ReplaceStepFails(step)) return false;
  return WriteAllAtStart(file, bytes, size) && SetEndOfFile(file) && FlushFileBuffers(file);
}

// Removes the kept copy, then the new file; the new file stays when the copy
// does, so that whoever finds the copy can still tell a complete rewrite.
void RemovePair(const std::string& copy, const std::string& newFile) {
  if (faults::ReplaceStepFails(FileReplaceStep::kRemoveCopy)) return;
  if (DeleteQuietly(copy)) DeleteQuietly(newFile);
}

bool FailKept(FileReplaceError& error, FileReplaceStep step, const std::string& target,
              const std::string& copy) {
  Fail(error, step, target);
  error.keptCopy = copy;
  return false;
}

bool RefuseKept(FileReplaceError& error, const std::string& target, const std::string& copy) {
  Refuse(error, FileReplaceStep::kCheck, target, FileReplaceRefusal::kKeptCopy);
  error.keptCopy = copy;
  return false;
}

// The kept copies of rewrites of target whose processes no longer run.
std::vector<std::string> AbandonedCopiesOf(const std::string& target) {
  std::vector<std::string> copies;
  std::string folder, name;
  SplitFinal(target, folder, name);
  std::wstring pattern;
  if (!SystemPath((folder + "." + name + ".*" + kKeptSuffix).c_str(), pattern)) return copies;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return copies;
  do {
    std::string entry;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        Utf8FromWide(found.cFileName, std::wcslen(found.cFileName), entry) &&
        IsBesideNameOf(entry, name, kKeptSuffix) && !InUse(folder + entry, entry, name))
      copies.push_back(folder + entry);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return copies;
}

// Settles one kept copy of an abandoned rewrite of target.
bool SettleKeptCopy(const std::string& target, const std::string& copyPath,
                    FileReplaceError& error, bool* restored) {
  std::string old, written;
  if (!ReadWholeFile(copyPath, old)) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return true;  // settled by another run
    return RefuseKept(error, target, copyPath);
  }
  const std::string newPath = NewFileFor(copyPath);
  const bool haveNew = ReadWholeFile(newPath, written);
  Handle file(OpenForRewrite(target));
  if (!file.ok()) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return RefuseKept(error, target, copyPath);
    return FailKept(error, FileReplaceStep::kRestore, target, copyPath);
  }
  std::string now;
  if (!ReadAll(file.get(), now)) return FailKept(error, FileReplaceStep::kRestore, target, copyPath);
  const std::string_view newView(written);
  switch (ClassifyRewrite(now, old, haveNew ? &newView : nullptr)) {
    case RewriteState::kOld:
    case RewriteState::kNew:
      break;
    case RewriteState::kBetween:
      if (!WriteWhole(file.get(), old.data(), old.size(), FileReplaceStep::kRestore))
        return FailKept(error, FileReplaceStep::kRestore, target, copyPath);
      if (restored != nullptr) *restored = true;
      break;
    case RewriteState::kOther:
      return RefuseKept(error, target, copyPath);
  }
  file.reset(INVALID_HANDLE_VALUE);
  RemovePair(copyPath, newPath);
  return true;
}

}  // namespace

bool RewriteInPlace(const InPlaceJob& job, FileReplaceError& error) {
  const std::string& target = job.target;
  FileVersion version;
  if (ReadFileVersion(target.c_str(), version) && version.links > 1) {
    DeleteQuietly(job.newFile);
    return Refuse(error, FileReplaceStep::kCarry, target, FileReplaceRefusal::kNotKept,
                  version.links);
  }
  auto dropNew = [&](FileReplaceStep step) {
    DeleteQuietly(job.newFile);
    return Fail(error, step, target);
  };
  Handle file(OpenForRewrite(target));
  if (!file.ok()) return dropNew(FileReplaceStep::kCarry);
  if (!IsExpectedVersion(target, job.expected)) {
    DeleteQuietly(job.newFile);
    return Refuse(error, FileReplaceStep::kRewrite, target, FileReplaceRefusal::kChanged);
  }
  std::string old;
  if (!ReadAll(file.get(), old)) return dropNew(FileReplaceStep::kKeepCopy);
  const std::string copyPath = KeptCopyFor(job.newFile);
  Handle copy;
  if (!MakeKeptCopy(target, copyPath, old, copy)) return dropNew(FileReplaceStep::kKeepCopy);

  if (!WriteWhole(file.get(), job.bytes, job.size, FileReplaceStep::kRewrite)) {
    const DWORD code = GetLastError();
    if (!WriteWhole(file.get(), old.data(), old.size(), FileReplaceStep::kRestore)) {
      SetLastError(code);  // the rewrite's reason; the copy says the rest
      Fail(error, FileReplaceStep::kRestore, target);
      error.keptCopy = copyPath;
      return false;
    }
    file.reset(INVALID_HANDLE_VALUE);
    RemovePair(copyPath, job.newFile);
    SetLastError(code);
    return Fail(error, FileReplaceStep::kRewrite, target);
  }
  file.reset(INVALID_HANDLE_VALUE);
  RemovePair(copyPath, job.newFile);
  return true;
}

bool RecoverKeptCopies(const std::string& target, FileReplaceError& error, bool* restored) {
  for (const std::string& copy : AbandonedCopiesOf(target))
    if (!SettleKeptCopy(target, copy, error, restored)) return false;
  return true;
}

}  // namespace quillet::plat::replace
