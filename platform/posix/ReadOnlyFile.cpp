#include "platform/ReadOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileSystem.h"

namespace quillet::plat {

namespace {

constexpr std::size_t kLargestRead = std::size_t{1} << 30;

}  // namespace

ReadOnlyFile::~ReadOnlyFile() { Close(); }

bool ReadOnlyFile::Open(const char* path) {
  Close();
  if (path == nullptr) {
    errno = EINVAL;
    return false;
  }
  int fd;
  do {
    // Never waiting on a pipe without a writer; only regular files are read.
    fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))) {
    close(fd);
    errno = kNotRegularFileError;
    return false;
  }
  // Reads wait for their bytes again. Of the flags F_SETFL changes, the open
  // set O_NONBLOCK alone: no need to ask for them first (a call per file
  // counts when a tree of thousands is listed).
  fcntl(fd, F_SETFL, 0);
  handle_ = fd;
  return true;
}

long ReadOnlyFile::ReadSome(void* bytes, std::size_t count) {
  if (handle_ < 0) return -1;
  if (count > kLargestRead) count = kLargestRead;
  ssize_t got;
  do {
    got = read(static_cast<int>(handle_), bytes, count);
  } while (got < 0 && errno == EINTR);
  return got < 0 ? -1 : static_cast<long>(got);
}

void ReadOnlyFile::Close() {
  if (handle_ < 0) return;
  close(static_cast<int>(handle_));
  handle_ = -1;
}

}  // namespace quillet::plat
