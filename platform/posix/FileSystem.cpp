#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace

bool StatPath(const char* path, FileInfo& info) {
  struct stat st;
  if (path == nullptr || stat(path, &st) != 0) return false;
  info.isDirectory = S_ISDIR(st.st_mode);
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

std::FILE* OpenFileStream(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  return std::fopen(path, mode);
}

int CloseFileStream(std::FILE* stream) {
  errno = 0;
  int error = 0;
  if (std::fflush(stream) != 0) error = errno != 0 ? errno : EIO;
  errno = 0;
  if (std::fclose(stream) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  return error;
}

int CommitFile(std::FILE* stream) {
  if (stream == nullptr) return EINVAL;
  if (std::fflush(stream) != 0) return errno;
  return fsync(fileno(stream)) == 0 ? 0 : errno;
}

long WriteUnbuffered(std::FILE* stream, const void* bytes, std::size_t count) {
  if (stream == nullptr) return -1;
  const char* from = static_cast<const char*>(bytes);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = write(fileno(stream), from + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return done > 0 ? static_cast<long>(done) : -1;
    done += static_cast<std::size_t>(n);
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
