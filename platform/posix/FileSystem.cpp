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

bool PathExists(const char* path) {
  struct stat st;
  return path != nullptr && stat(path, &st) == 0;
}

int ClearReadOnly(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) return errno;
  if (st.st_mode & S_IWUSR) return 0;
  return chmod(path, (st.st_mode & 07777) | S_IWUSR) == 0 ? 0 : errno;
}

int RemoveFile(const char* path) { return unlink(path) == 0 ? 0 : errno; }

int CommitFile(std::FILE* stream) {
  if (std::fflush(stream) != 0) return errno;
  return fsync(fileno(stream)) == 0 ? 0 : errno;
}

long WriteUnbuffered(std::FILE* stream, const void* bytes, std::size_t count) {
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
