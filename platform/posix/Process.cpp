#include "platform/Process.h"

#include <unistd.h>

namespace quillet::plat {

std::string ExecutablePath() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return std::string();
  std::string path(buffer, static_cast<std::size_t>(n));
  if (path.size() > static_cast<std::size_t>(kMaxExePath)) path.resize(kMaxExePath);
  return path;
}

}  // namespace quillet::plat
