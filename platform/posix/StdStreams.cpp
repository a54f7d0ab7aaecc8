#include "platform/StdStreams.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace quillet::plat {

bool SetStdoutBinary() { return true; }

bool SetStdinBinary() { return true; }

void EnsureStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is taken, which is fd itself; opened the
    // other way round, it fails every use as the closed one did.
    const int opened = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

namespace {

void IgnoreSignal(int) {}

}  // namespace

void FailWritesToGonePipes() {
  struct sigaction action {};
  action.sa_handler = IgnoreSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &action, nullptr);
}

bool UseParentConsoleForMissingStreams() { return false; }

bool WriteText(std::FILE* stream, std::string_view text) {
  return text.empty() || std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

int ConsoleOutputCodePage() { return 0; }

}  // namespace quillet::plat
