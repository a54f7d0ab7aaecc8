#include "platform/Process.h"

#include <unistd.h>

namespace quillet::plat {

// A path longer than the limit is not cut: a cut path would name another
// file or folder, so the caller is told nothing instead.
std::string ExecutablePath() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (n <= 0 || n > kMaxExePath) return std::string();
  return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace quillet::plat
