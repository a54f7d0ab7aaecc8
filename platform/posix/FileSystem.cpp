#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/FileStreamFaults.h"

namespace quillet::plat {

namespace {

// Birth time where the file system keeps one (statx), else the last write.
std::int64_t CreationTime(const char* path, const struct stat& st) {
#if defined(STATX_BTIME)
  struct statx sx;
  if (statx(AT_FDCWD, path, 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
    return sx.stx_btime.tv_sec;
#else
  (void)path;
#endif
  return st.st_mtime;
}

// The open flags of a stream mode; false for a mode that is not one of ours.
bool FlagsOfMode(const char* mode, int& flags) {
  const std::string m = mode != nullptr ? mode : "";
  if (m == "rb" || m == "r")
    flags = O_RDONLY;
  else if (m == "wb" || m == "w")
    flags = O_WRONLY | O_CREAT;
  else if (m == "ab" || m == "a")
    flags = O_WRONLY | O_CREAT | O_APPEND;
  else
    return false;
  return true;
}

// Why a file opened with these flags is not used: 0 when it is. Reading
// takes regular files only; writing also takes devices, never a pipe or a
// socket (a reader of ours would wait on them).
int Refusal(const struct stat& st, int flags) {
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (S_ISREG(st.st_mode)) return 0;
  const bool reading = (flags & (O_WRONLY | O_RDWR)) == 0;
  if (reading || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return kNotRegularFileError;
  return 0;
}

}  // namespace

std::FILE* OpenFileStream(const char* path, const char* mode) {
  int flags = 0;
  if (path == nullptr || !FlagsOfMode(mode, flags)) {
    errno = EINVAL;
    return nullptr;
  }
  if (const int injected = faults::OpenFailure(path, mode)) {
    errno = injected;
    return nullptr;
  }
  // Never waiting: a pipe without its other end would block the open.
  const int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    struct stat st;
    if (errno == ENXIO && stat(path, &st) == 0 && !S_ISREG(st.st_mode))
      errno = kNotRegularFileError;
    return nullptr;
  }
  struct stat st;
  int error = fstat(fd, &st) != 0 ? errno : Refusal(st, flags);
  // Emptied only now that it is known to be a plain file.
  const bool empty = S_ISREG(st.st_mode) && (flags & O_CREAT) && !(flags & O_APPEND);
  if (error == 0 && empty && ftruncate(fd, 0) != 0) error = errno;
  if (error == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = errno;
  std::FILE* stream = error == 0 ? fdopen(fd, mode) : nullptr;
  if (stream == nullptr) {
    if (error == 0) error = errno;
    close(fd);
    errno = error;
  }
  faults::StreamOpened(stream, path, mode);
  return stream;
}

bool StatPath(const char* path, FileInfo& info) {
  struct stat st;
  if (path == nullptr || stat(path, &st) != 0) return false;
  info.isDirectory = S_ISDIR(st.st_mode);
  info.isOther = !info.isDirectory && !S_ISREG(st.st_mode);
  info.isReadOnly = (st.st_mode & S_IWUSR) == 0;
  info.size = info.isDirectory ? 0 : static_cast<std::int64_t>(st.st_size);
  info.modified = st.st_mtime;
  info.accessed = st.st_atime;
  info.created = CreationTime(path, st);
  return true;
}

// The name itself counts: a symbolic link whose target is gone still
// takes its name, as it does for the Windows attribute query.
bool PathExists(const char* path) {
  struct stat st;
  return path != nullptr && lstat(path, &st) == 0;
}

// A symbolic link has no permission of its own to clear; its target is
// another file and stays as it is.
int ClearReadOnly(const char* path) {
  struct stat st;
  if (path == nullptr) return EINVAL;
  if (lstat(path, &st) != 0) return errno;
  if (S_ISLNK(st.st_mode) || (st.st_mode & S_IWUSR)) return 0;
  return chmod(path, (st.st_mode & 07777) | S_IWUSR) == 0 ? 0 : errno;
}

// A regular file without the owner's write permission is read-only and is
// refused, as the Windows DeleteFile refuses a read-only file.
int RemoveFile(const char* path) {
  struct stat st;
  if (path == nullptr) return errno = EINVAL;
  if (lstat(path, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
    return errno = EACCES;
  return unlink(path) == 0 ? 0 : errno;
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
  if (path == nullptr || size < 0) return EINVAL;
  while (truncate(path, static_cast<off_t>(size)) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

int CommitFile(std::FILE* stream) {
  if (stream == nullptr) return EINVAL;
  if (std::fflush(stream) != 0) return errno;
  return fsync(fileno(stream)) == 0 ? 0 : errno;
}

long WriteUnbuffered(std::FILE* stream, const void* bytes, std::size_t count) {
  if (stream == nullptr) return -1;
  int injected = 0;
  const std::size_t allowed = faults::WriteAllowance(stream, count, injected);
  const char* from = static_cast<const char*>(bytes);
  std::size_t done = 0;
  while (done < allowed) {
    ssize_t n = write(fileno(stream), from + done, allowed - done);
    if (n < 0 && errno == EINTR) continue;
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
  if (stream == nullptr) return -1;
  char* to = static_cast<char*>(bytes);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = read(fileno(stream), to + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done > 0 ? static_cast<long>(done) : -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

}  // namespace quillet::plat
