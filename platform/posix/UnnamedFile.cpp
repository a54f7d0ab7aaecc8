#include "platform/UnnamedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace quillet::plat {

namespace {

// A file without a name in the folder for temporary files; -1 where that
// folder's file system makes none (or the folder is missing).
int TemporaryFolderFile() {
  const char* folder = std::getenv("TMPDIR");
  int fd;
  do {
    fd = open(folder != nullptr && *folder != '\0' ? folder : "/tmp",
              O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

UnnamedFile::~UnnamedFile() { Close(); }

bool UnnamedFile::Create() {
  Close();
  int fd = TemporaryFolderFile();
  if (fd < 0) fd = memfd_create("quillet", MFD_CLOEXEC);
  if (fd < 0) return false;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  // Readers open the file by that path, which needs /proc.
  if (access(path.c_str(), R_OK) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return false;
  }
  handle_ = fd;
  path_ = path;
  return true;
}

bool UnnamedFile::Write(const void* bytes, std::size_t count) {
  if (handle_ < 0) {
    errno = EBADF;
    return false;
  }
  const char* from = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t done = write(static_cast<int>(handle_), from, count);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    from += done;
    count -= static_cast<std::size_t>(done);
  }
  return true;
}

void UnnamedFile::Close() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
  handle_ = -1;
  path_.clear();
}

}  // namespace quillet::plat
