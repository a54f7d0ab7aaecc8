#include "platform/FileReplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/SysError.h"

namespace quillet::plat {

namespace {

/// Links followed before the target counts as a loop (the system's own limit
/// for path lookups on Linux).
constexpr int kMaxLinkHops = 40;
/// The new file's hidden name: "." NAME "." kTempRandomLength characters kTempSuffix.
constexpr char kTempSuffix[] = ".tmp";
constexpr std::size_t kTempRandomLength = 6;
/// Names tried for the new file before giving up.
constexpr int kMaxTempNames = 100;

FileReplaceStep injectedStep = FileReplaceStep::kNone;
int injectedCode = 0;

std::string injectedFor;
bool injectionArmed = false;  ///< the running replacement is one the injection is for

bool Injected(FileReplaceStep step) {
  if (!injectionArmed || injectedStep != step) return false;
  errno = injectedCode;
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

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

struct Existing {
  bool exists = false;  ///< a plain file stands at the name, whose mode the new file takes
  struct stat st {};
};

// Refuses a target that may not be replaced. A link at the name (not
// followed) counts as nothing to take a mode from.
bool CheckTarget(const std::string& final, bool followLinks, Existing& existing) {
  if (Injected(FileReplaceStep::kCheck)) return false;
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

// Whether name is one of the hidden new files made for the target `name`.
bool IsTempNameOf(const std::string& entry, const std::string& name) {
  const std::string prefix = "." + name + ".";
  const std::size_t suffix = sizeof kTempSuffix - 1;
  if (entry.size() != prefix.size() + kTempRandomLength + suffix) return false;
  if (entry.compare(0, prefix.size(), prefix) != 0) return false;
  return entry.compare(entry.size() - suffix, suffix, kTempSuffix) == 0;
}

// A random hidden name beside the target.
std::string TempName(const std::string& final) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::mt19937 random(std::random_device{}() ^ static_cast<unsigned>(getpid()));
  std::string name = FolderOf(final) + "/." + NameOf(final) + ".";
  for (std::size_t i = 0; i < kTempRandomLength; ++i)
    name += kLetters[random() % (sizeof kLetters - 1)];
  return name + kTempSuffix;
}

// Removes the hidden new files of earlier replacements of the same target
// that their processes left behind when they were killed. Every process
// holds a lock on its new file while it lives, so a file that can be
// locked belongs to nobody any more.
void RemoveLeftovers(const std::string& final) {
  const std::string folder = FolderOf(final);
  const std::string name = NameOf(final);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    if (!IsTempNameOf(entry->d_name, name)) continue;
    const std::string path = folder + "/" + entry->d_name;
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
  if (Injected(FileReplaceStep::kCreate)) return -1;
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

// The target's permission bits, the special ones included (and, where
// allowed, owner and group) for the new file.
bool TakeOverMode(int fd, const Existing& existing) {
  if (!existing.exists) return fchmod(fd, NewFileMode()) == 0;
  if (existing.st.st_uid != geteuid() || existing.st.st_gid != getegid()) {
    // Only a privileged process may give a file away; otherwise the new
    // file stays ours, as a rewritten file would for another program.
    if (fchown(fd, existing.st.st_uid, existing.st.st_gid) != 0 && errno != EPERM) return false;
  }
  // After the owner: changing the owner clears the set-ID bits.
  return fchmod(fd, existing.st.st_mode & 07777) == 0;
}

bool WriteAll(int fd, const void* bytes, std::size_t size) {
  if (Injected(FileReplaceStep::kWrite)) return false;
  const char* from = static_cast<const char*>(bytes);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, from + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool Commit(int fd) {
  if (Injected(FileReplaceStep::kCommit)) return false;
  return fsync(fd) == 0;
}

// Whether the target is still the version the caller read.
bool IsExpectedVersion(const std::string& final, const FileVersion* expected) {
  if (expected == nullptr) return true;
  FileVersion now;
  return ReadFileVersion(final.c_str(), now) && now == *expected;
}

bool MoveOver(const std::string& temp, const std::string& final) {
  if (Injected(FileReplaceStep::kMove)) return false;
  if (rename(temp.c_str(), final.c_str()) != 0) return false;
  // The rename itself reaches the disk with its folder; a failure here no
  // longer changes what the target holds.
  const int dir = open(FolderOf(final).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

bool Fail(FileReplaceError& error, FileReplaceStep step, const std::string& path) {
  error.step = step;
  error.code = errno != 0 ? errno : EIO;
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
    errno = EINVAL;
    return Fail(error, FileReplaceStep::kCheck, target != nullptr ? target : "");
  }
  std::string final = target;
  if (options.followLinks && !FinalName(target, final))
    return Fail(error, FileReplaceStep::kCheck, target);
  Existing existing;
  if (!CheckTarget(final, options.followLinks, existing))
    return Fail(error, FileReplaceStep::kCheck, final);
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
  // The mode after the content: a write by an unprivileged process clears
  // the set-user-ID and set-group-ID bits.
  if (!WriteAll(fd, bytes, size)) return abandon(FileReplaceStep::kWrite);
  if (!TakeOverMode(fd, existing)) return abandon(FileReplaceStep::kCreate);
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

void InjectFileReplaceFailure(FileReplaceStep step, int code, const std::string& onlyFor) {
  injectedStep = step;
  injectedCode = code;
  injectedFor = onlyFor;
}

}  // namespace quillet::plat
