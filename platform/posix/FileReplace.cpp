#include "platform/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "platform/SysError.h"

namespace quillet::plat {

namespace {

/// Links followed before the target counts as a loop (the system's own limit
/// for path lookups on Linux).
constexpr int kMaxLinkHops = 40;

FileReplaceStep injectedStep = FileReplaceStep::kNone;
int injectedCode = 0;

bool Injected(FileReplaceStep step) {
  if (injectedStep != step) return false;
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
  bool exists = false;
  struct stat st {};
};

// Refuses a target that may not be replaced.
bool CheckTarget(const std::string& final, Existing& existing) {
  if (Injected(FileReplaceStep::kCheck)) return false;
  if (stat(final.c_str(), &existing.st) != 0) {
    if (errno != ENOENT) return false;
    existing.exists = false;
    return true;
  }
  existing.exists = true;
  if (S_ISDIR(existing.st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (!S_ISREG(existing.st.st_mode)) {
    errno = EINVAL;
    return false;
  }
  // The owner's write bit decides, as the read-only attribute does on
  // Windows; access() adds the case of another owner's file.
  if ((existing.st.st_mode & S_IWUSR) == 0 || access(final.c_str(), W_OK) != 0) {
    errno = EACCES;
    return false;
  }
  return true;
}

// A new, hidden file beside the target; its name does not end in the
// target's extension, so a listing by extension never takes it for one.
int CreateBeside(const std::string& final, std::string& temp) {
  if (Injected(FileReplaceStep::kCreate)) return -1;
  std::string name = FolderOf(final) + "/." + NameOf(final) + ".XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int fd = mkstemp(buffer.data());
  if (fd >= 0) temp = buffer.data();
  return fd;
}

// The target's permission bits (and, where allowed, owner and group) for the
// new file.
bool TakeOverMode(int fd, const Existing& existing) {
  if (!existing.exists) return fchmod(fd, NewFileMode()) == 0;
  if (existing.st.st_uid != geteuid() || existing.st.st_gid != getegid()) {
    // Only a privileged process may give a file away; otherwise the new
    // file stays ours, as a rewritten file would for another program.
    if (fchown(fd, existing.st.st_uid, existing.st.st_gid) != 0 && errno != EPERM) return false;
  }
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

bool CommitAndClose(int fd) {
  if (Injected(FileReplaceStep::kCommit)) {
    const int code = errno;
    close(fd);
    errno = code;
    return false;
  }
  if (fsync(fd) != 0) {
    const int code = errno;
    close(fd);
    errno = code;
    return false;
  }
  return close(fd) == 0;
}

bool MoveOver(const std::string& temp, const std::string& final) {
  if (Injected(FileReplaceStep::kMove)) return false;
  if (rename(temp.c_str(), final.c_str()) != 0) return false;
  // The rename itself reaches the disk with its folder; a failure here no
  // longer changes what the target holds.
  const int dir = open(FolderOf(final).c_str(), O_RDONLY | O_DIRECTORY);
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

}  // namespace

bool ReplaceFileContent(const char* target, const void* bytes, std::size_t size,
                        FileReplaceError& error) {
  error = FileReplaceError{};
  if (target == nullptr || *target == '\0' || (bytes == nullptr && size > 0)) {
    errno = EINVAL;
    return Fail(error, FileReplaceStep::kCheck, target != nullptr ? target : "");
  }
  std::string final;
  if (!FinalName(target, final)) return Fail(error, FileReplaceStep::kCheck, target);
  Existing existing;
  if (!CheckTarget(final, existing)) return Fail(error, FileReplaceStep::kCheck, final);

  std::string temp;
  const int fd = CreateBeside(final, temp);
  if (fd < 0) return Fail(error, FileReplaceStep::kCreate, final);
  // From here on a failure removes the new file again, keeping the error.
  auto abandon = [&](FileReplaceStep step, bool open) {
    const int code = errno;
    if (open) close(fd);
    unlink(temp.c_str());
    errno = code;
    return Fail(error, step, final);
  };
  if (!TakeOverMode(fd, existing)) return abandon(FileReplaceStep::kCreate, true);
  if (!WriteAll(fd, bytes, size)) return abandon(FileReplaceStep::kWrite, true);
  if (!CommitAndClose(fd)) return abandon(FileReplaceStep::kCommit, false);
  if (!MoveOver(temp, final)) return abandon(FileReplaceStep::kMove, false);
  return true;
}

void InjectFileReplaceFailure(FileReplaceStep step, int code) {
  injectedStep = step;
  injectedCode = code;
}

}  // namespace quillet::plat
