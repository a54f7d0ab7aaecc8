#include "platform/Process.h"

#include <unistd.h>

#include <cstdlib>

namespace quillet::plat {

// Linux has no MAX_PATH: the path is given whole (a cut path would name
// another file or folder).
std::string ExecutablePath() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (n <= 0 || n >= static_cast<ssize_t>(sizeof buffer)) return std::string();
  return std::string(buffer, static_cast<std::size_t>(n));
}

bool EnvironmentValue(const char* name, std::string& value) {
  const char* found = name != nullptr ? std::getenv(name) : nullptr;
  value = found != nullptr ? found : "";
  return found != nullptr;
}

}  // namespace quillet::plat
