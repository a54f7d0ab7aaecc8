/*
 * Returns the process's current folder through getcwd, doubling a 4096-byte buffer while the path
 * does not fit; any other error gives an empty string.
 */
#include "platform/WorkingFolder.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace quillet::plat {

std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.data();
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace quillet::plat
