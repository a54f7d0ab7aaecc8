#include "platform/posix/KeptCopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileReplaceFaults.h"
#include "platform/RewriteState.h"
#include "platform/posix/ReplaceFiles.h"

namespace quillet::plat::replace {

namespace {

/// Names tried for the copy's first name before giving up.
constexpr int kMaxNames = 100;

/// Closes a descriptor (and so drops its lock) when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  void reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

bool IsExpectedVersion(const std::string& target, const FileVersion* expected) {
  if (expected == nullptr) return true;
  FileVersion now;
  return ReadFileVersion(target.c_str(), now) && now == *expected;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The copy of the old content beside the target, locked for the life of
// the rewrite (held in `copy`) and readable by those who may read the
// target. It is written and committed under a new file's name first and
// then renamed, so that a kept copy is always whole. false with errno, and
// no copy left.
bool MakeKeptCopy(const std::string& target, const std::string& path, const std::string& old,
                  mode_t targetMode, Descriptor& copy) {
  if (faults::ReplaceStepFails(FileReplaceStep::kKeepCopy)) return false;
  std::string part;
  for (int i = 0; i < kMaxNames && !copy.ok(); ++i) {
    part = RandomBesideName(target, kNewSuffix);
    copy.reset(open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!copy.ok() && errno != EEXIST) return false;
  }
  if (!copy.ok()) return false;
  flock(copy.get(), LOCK_EX);
  if (fchmod(copy.get(), (targetMode & 0666) | S_IRUSR | S_IWUSR) == 0 &&
      WriteAllAt(copy.get(), old.data(), old.size(), 0) && fsync(copy.get()) == 0 &&
      rename(part.c_str(), path.c_str()) == 0) {
    CommitFolder(FolderOf(path));
    return true;
  }
  const int code = errno;
  unlink(part.c_str());
  copy.reset(-1);
  errno = code;
  return false;
}

// Makes the open target hold exactly size bytes, committed. false with errno.
bool WriteWhole(int fd, const void* bytes, std::size_t size, FileReplaceStep step) {
  if (faults::ReplaceStepFails(step)) return false;
  return WriteAllAt(fd, bytes, size, 0) && ftruncate(fd, static_cast<off_t>(size)) == 0 &&
         fsync(fd) == 0;
}

// Removes the kept copy, then the new file; the new file stays when the copy
// does, so that whoever finds the copy can still tell a complete rewrite.
void RemovePair(const std::string& copy, const std::string& newFile) {
  if (faults::ReplaceStepFails(FileReplaceStep::kRemoveCopy)) return;
  if (unlink(copy.c_str()) != 0) return;
  CommitFolder(FolderOf(copy));
  unlink(newFile.c_str());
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

// The kept copies of rewrites of the target called name in folder.
std::vector<std::string> KeptCopiesOf(const std::string& folder, const std::string& name) {
  std::vector<std::string> copies;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return copies;
  while (const dirent* entry = readdir(dir))
    if (IsBesideNameOf(entry->d_name, name, kKeptSuffix))
      copies.push_back(folder + "/" + entry->d_name);
  closedir(dir);
  return copies;
}

// Opens a kept copy whose rewrite no longer runs (no process holds its
// lock), locked now by this one. Result: 1 opened into copy; 0 none to
// settle (gone, not a plain file, or its rewrite still runs); -1 with
// errno when it cannot be read.
int OpenAbandoned(const std::string& path, Descriptor& copy) {
  copy.reset(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!copy.ok()) return errno == ENOENT || errno == ELOOP ? 0 : -1;
  struct stat opened, named;
  if (fstat(copy.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) return 0;
  if (flock(copy.get(), LOCK_EX | LOCK_NB) != 0) return 0;
  if (lstat(path.c_str(), &named) != 0 || !SameFile(named, opened)) return 0;
  return 1;
}

// Settles one kept copy of an abandoned rewrite of target.
bool SettleKeptCopy(const std::string& target, const std::string& copyPath,
                    FileReplaceError& error, bool* restored) {
  Descriptor copy;
  const int opened = OpenAbandoned(copyPath, copy);
  if (opened == 0) return true;
  std::string old;
  if (opened < 0 || !ReadAll(copy.get(), old)) return RefuseKept(error, target, copyPath);
  const std::string newPath = NewFileFor(copyPath);
  Descriptor fresh(open(newPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  std::string written;
  const bool haveNew = fresh.ok() && ReadAll(fresh.get(), written);
  Descriptor file(open(target.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
  if (!file.ok()) {
    if (errno == ENOENT) return RefuseKept(error, target, copyPath);
    return FailKept(error, FileReplaceStep::kRestore, target, copyPath);
  }
  flock(file.get(), LOCK_EX);  // a rewrite of it that runs now ends first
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
  RemovePair(copyPath, newPath);
  return true;
}

}  // namespace

bool RewriteInPlace(const InPlaceJob& job, FileReplaceError& error) {
  const std::string& target = job.target;
  if (job.st.st_nlink > 1) {
    unlink(job.newFile.c_str());
    return Refuse(error, FileReplaceStep::kCarry, target, FileReplaceRefusal::kNotKept,
                  static_cast<int>(job.st.st_nlink));
  }
  auto dropNew = [&](FileReplaceStep step) {
    const int code = errno;
    unlink(job.newFile.c_str());
    errno = code;
    return Fail(error, step, target);
  };
  Descriptor file(open(target.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
  if (!file.ok()) return dropNew(FileReplaceStep::kCarry);
  struct stat opened;
  if (fstat(file.get(), &opened) != 0) return dropNew(FileReplaceStep::kCarry);
  // Only one rewrite of the file at a time; the version is checked after
  // waiting, so a rewrite that ran meanwhile is seen.
  flock(file.get(), LOCK_EX);
  if (!SameFile(opened, job.st) || !IsExpectedVersion(target, job.expected)) {
    unlink(job.newFile.c_str());
    return Refuse(error, FileReplaceStep::kRewrite, target, FileReplaceRefusal::kChanged);
  }
  std::string old;
  if (!ReadAll(file.get(), old)) return dropNew(FileReplaceStep::kKeepCopy);
  const std::string copyPath = KeptCopyFor(job.newFile);
  Descriptor copy;
  if (!MakeKeptCopy(target, copyPath, old, job.st.st_mode, copy)) return dropNew(FileReplaceStep::kKeepCopy);

  if (!WriteWhole(file.get(), job.bytes, job.size, FileReplaceStep::kRewrite)) {
    const int code = errno;
    if (!WriteWhole(file.get(), old.data(), old.size(), FileReplaceStep::kRestore)) {
      Fail(error, FileReplaceStep::kRestore, target);
      error.code = code;  // the rewrite's reason; the copy says the rest
      error.keptCopy = copyPath;
      return false;
    }
    RemovePair(copyPath, job.newFile);
    errno = code;
    return Fail(error, FileReplaceStep::kRewrite, target);
  }
  RemovePair(copyPath, job.newFile);
  return true;
}

bool RecoverKeptCopies(const std::string& target, FileReplaceError& error, bool* restored) {
  for (const std::string& copy : KeptCopiesOf(FolderOf(target), NameOf(target)))
    if (!SettleKeptCopy(target, copy, error, restored)) return false;
  return true;
}

}  // namespace quillet::plat::replace
