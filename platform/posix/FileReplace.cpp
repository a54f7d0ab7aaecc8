#include "platform/FileReplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/FileReplaceFaults.h"
#include "platform/FileSystem.h"
#include "platform/SysError.h"
#include "platform/posix/FileOwnership.h"
#include "platform/posix/KeptCopy.h"
#include "platform/posix/ReplaceFiles.h"

namespace quillet::plat {

namespace {

/// Links followed before the target counts as a loop (the system's own limit
/// for path lookups on Linux).
constexpr int kMaxLinkHops = 40;
/// Names tried for the new file before giving up.
constexpr int kMaxTempNames = 100;

using faults::ReplaceStepFails;
using replace::Fail;
using replace::FolderOf;
using replace::NameOf;
using replace::Refuse;
using replace::CheckTarget;
using replace::Commit;
using replace::CreateNewFile;
using replace::Existing;
using replace::FinalName;
using replace::MoveOver;
using replace::NameNewFile;
using replace::NewFileMode;
using replace::RemoveLeftovers;
using replace::ReplaceInPlace;

// A random hidden name beside the target.
std::string TempName(const std::string& final) {
  return replace::RandomBesideName(final, replace::kNewSuffix);
}

bool WriteAll(int fd, const void* bytes, std::size_t size) {
  if (ReplaceStepFails(FileReplaceStep::kWrite)) return false;
  return replace::WriteAllAt(fd, bytes, size, 0);
}

// Whether the target is still the version the caller read.
bool IsExpectedVersion(const std::string& final, const FileVersion* expected) {
  if (expected == nullptr) return true;
  FileVersion now;
  return ReadFileVersion(final.c_str(), now) && now == *expected;
}

}  // namespace

namespace replace {

// The file a path finally names: symbolic links are followed one by one,
// also when the last one leads nowhere yet (the file is then created there).
// false with errno ELOOP for a loop.
bool FinalName(const char* target, std::string& final) {
  final = target;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st;
    if (lstat(final.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::vector<char> link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = readlink(final.c_str(), link.data(), link.size() - 1);
    if (n < 0) return false;
    const std::string to(link.data(), static_cast<std::size_t>(n));
    final = (!to.empty() && to[0] == '/') ? to : FolderOf(final) + "/" + to;
  }
  errno = ELOOP;
  return false;
}

// The permissions a file created now gets (0666 less the umask).
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Refuses a target that may not be replaced. A link at the name (not
// followed) counts as nothing to take a mode from.
bool CheckTarget(const std::string& final, bool followLinks, Existing& existing) {
  if (ReplaceStepFails(FileReplaceStep::kCheck)) return false;
  const int found =
      followLinks ? stat(final.c_str(), &existing.st) : lstat(final.c_str(), &existing.st);
  if (found != 0) {
    if (errno != ENOENT) return false;
    existing.exists = false;
    return true;
  }
  if (S_ISLNK(existing.st.st_mode)) {
    existing.exists = false;
    return true;
  }
  existing.exists = true;
  if (S_ISDIR(existing.st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (!S_ISREG(existing.st.st_mode)) {
    errno = kNotRegularFileError;
    return false;
  }
  // The owner's write bit decides, as the read-only attribute does on
  // Windows; access() adds the case of another owner's file.
  if ((existing.st.st_mode & S_IWUSR) == 0 ||
      faccessat(AT_FDCWD, final.c_str(), W_OK, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
    errno = EACCES;
    return false;
  }
  return true;
}

// Removes the hidden new files of earlier replacements of the same target
// that their processes left behind when they were killed. Every process
// holds a lock on its new file while it lives, so a file that can be
// locked belongs to nobody any more. The new file of a rewrite in place
// whose kept copy is still there is left to the copy's settling.
void RemoveLeftovers(const std::string& final) {
  const std::string folder = FolderOf(final);
  const std::string name = NameOf(final);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    if (!replace::IsBesideNameOf(entry->d_name, name, replace::kNewSuffix)) continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat kept;
    if (lstat(replace::KeptCopyFor(path).c_str(), &kept) == 0) continue;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened, named;
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino)
      unlink(path.c_str());
    close(fd);
  }
  closedir(dir);
}

// The new file: open, locked for the life of this process, and empty.
// Where the system can, it has no name yet (`temp` stays ''); NameNewFile
// gives it one once it is complete.
int CreateNewFile(const std::string& final, std::string& temp) {
  if (ReplaceStepFails(FileReplaceStep::kCreate)) return -1;
  temp.clear();
  int fd = -1;
#ifdef O_TMPFILE
  // The name comes later through /proc, which a chroot may lack.
  if (access("/proc/self/fd", X_OK) == 0) {
    fd = open(FolderOf(final).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      flock(fd, LOCK_EX);
      return fd;
    }
  }
#endif
  for (int i = 0; i < kMaxTempNames; ++i) {
    const std::string name = TempName(final);
    fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      flock(fd, LOCK_EX);
      temp = name;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// Gives a nameless new file its hidden name beside the target.
bool NameNewFile(int fd, const std::string& final, std::string& temp) {
  if (!temp.empty()) return true;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int i = 0; i < kMaxTempNames; ++i) {
    const std::string name = TempName(final);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool Commit(int fd) {
  if (ReplaceStepFails(FileReplaceStep::kCommit)) return false;
  return fsync(fd) == 0;
}

bool MoveOver(const std::string& temp, const std::string& final) {
  if (ReplaceStepFails(FileReplaceStep::kMove)) return false;
  if (rename(temp.c_str(), final.c_str()) != 0) return false;
  // The rename itself reaches the disk with its folder; a failure here no
  // longer changes what the target holds.
  replace::CommitFolder(FolderOf(final));
  return true;
}

// Rewrites the target in place with the new file's content, once the new
// file could not take on what the target has: the new file is committed
// and named first, since it stays beside the kept copy until the end.
bool ReplaceInPlace(int fd, std::string& temp, const std::string& final, const Existing& existing,
                    const void* bytes, std::size_t size, const FileReplaceOptions& options,
                    FileReplaceError& error) {
  replace::InPlaceJob job;
  job.target = final;
  job.st = existing.st;
  job.bytes = bytes;
  job.size = size;
  job.expected = options.expected;
  // Readable by those who may read the target, like the kept copy: whoever
  // settles an interrupted rewrite needs both.
  fchmod(fd, (existing.st.st_mode & 0666) | S_IRUSR | S_IWUSR);
  const bool ready = Commit(fd) && NameNewFile(fd, final, temp);
  const int code = errno;
  if (!ready) {
    if (!temp.empty()) unlink(temp.c_str());
    close(fd);
    errno = code;
    return Fail(error, FileReplaceStep::kCommit, final);
  }
  job.newFile = temp;
  const bool rewritten = replace::RewriteInPlace(job, error);
  close(fd);
  return rewritten;
}

}  // namespace replace

bool ReplaceFileContent(const char* target, const void* bytes, std::size_t size,
                        FileReplaceError& error, const FileReplaceOptions& options) {
  error = FileReplaceError{};
  faults::ArmReplaceFaults(target);
  if (target == nullptr || *target == '\0' || (bytes == nullptr && size > 0)) {
    errno = EINVAL;
    return Fail(error, FileReplaceStep::kCheck, target != nullptr ? target : "");
  }
  std::string final = target;
  if (options.followLinks && !FinalName(target, final))
    return Fail(error, FileReplaceStep::kCheck, target);
  Existing existing;
  if (!CheckTarget(final, options.followLinks, existing))
    return Fail(error, FileReplaceStep::kCheck, final);
  if (existing.exists && !replace::RecoverKeptCopies(final, error, nullptr)) return false;
  if (!IsExpectedVersion(final, options.expected))
    return Refuse(error, FileReplaceStep::kCheck, final, FileReplaceRefusal::kChanged);
  if (options.refuseHardLinks && existing.exists && existing.st.st_nlink > 1)
    return Refuse(error, FileReplaceStep::kCheck, final, FileReplaceRefusal::kHardLinks,
                  static_cast<int>(existing.st.st_nlink));

  RemoveLeftovers(final);
  std::string temp;
  const int fd = CreateNewFile(final, temp);
  if (fd < 0) return Fail(error, FileReplaceStep::kCreate, final);
  // From here on a failure removes the new file again, keeping the error.
  auto abandon = [&](FileReplaceStep step) {
    const int code = errno;
    if (!temp.empty()) unlink(temp.c_str());
    close(fd);
    errno = code;
    return Fail(error, step, final);
  };
  // Owner and mode after the content: a write by an unprivileged process
  // clears the set-user-ID and set-group-ID bits.
  if (!WriteAll(fd, bytes, size)) return abandon(FileReplaceStep::kWrite);
  if (!existing.exists) {
    if (fchmod(fd, NewFileMode()) != 0) return abandon(FileReplaceStep::kCreate);
  } else if (!CarryOwnership(fd, final, existing.st)) {
    return ReplaceInPlace(fd, temp, final, existing, bytes, size, options, error);
  }
  if (!Commit(fd)) return abandon(FileReplaceStep::kCommit);
  if (!NameNewFile(fd, final, temp)) return abandon(FileReplaceStep::kMove);
  if (!IsExpectedVersion(final, options.expected)) {
    unlink(temp.c_str());
    close(fd);
    return Refuse(error, FileReplaceStep::kMove, final, FileReplaceRefusal::kChanged);
  }
  if (!MoveOver(temp, final)) return abandon(FileReplaceStep::kMove);
  // Closing releases the lock. The content was committed before the move,
  // so nothing a late close could report changes what the target holds.
  close(fd);
  return true;
}

bool RecoverInterruptedRewrite(const char* target, FileReplaceError& error, bool* restored) {
  error = FileReplaceError{};
  if (restored != nullptr) *restored = false;
  faults::ArmReplaceFaults(target);
  if (target == nullptr || *target == '\0') {
    errno = EINVAL;
    return Fail(error, FileReplaceStep::kCheck, "");
  }
  std::string final;
  // A loop of links leads to no file: nothing to put back, and what reads or
  // writes the name says why it cannot.
  if (!FinalName(target, final))
    return errno == ELOOP || Fail(error, FileReplaceStep::kCheck, target);
  struct stat st;
  // Nothing stands at the name (or no plain file): nothing to put back into.
  if (stat(final.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
  return replace::RecoverKeptCopies(final, error, restored);
}

}  // namespace quillet::plat
