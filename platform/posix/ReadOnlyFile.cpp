#include "platform/ReadOnlyFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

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
    fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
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
