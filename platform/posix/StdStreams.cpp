#include "platform/StdStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quillet::plat {

bool SetStdoutBinary() { return true; }

bool SetStdinBinary() { return true; }

void EnsureStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is taken, which is fd itself.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

bool UseParentConsoleForMissingStreams() { return false; }

}  // namespace quillet::plat
