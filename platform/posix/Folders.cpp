#include "platform/Folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace quillet::plat {

int MakeFolder(const char* path) { return mkdir(path, 0777) == 0 ? 0 : errno; }

bool IsFolder(const char* path) {
  struct stat st;
  return path != nullptr && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFolderWritable(const char* path) { return IsFolder(path) && access(path, W_OK | X_OK) == 0; }

namespace {

// An absolute folder from the environment, without trailing '/'; "" when
// the variable is unset, empty or relative.
std::string AbsoluteFolder(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr || value[0] != '/') return std::string();
  std::string folder = value;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string Below(const std::string& folder, const char* name) {
  return folder == "/" ? "/" + std::string(name) : folder + "/" + name;
}

}  // namespace

std::string UserConfigHome() {
  // The XDG rules: an unset, empty or relative $XDG_CONFIG_HOME is ignored.
  std::string config = AbsoluteFolder("XDG_CONFIG_HOME");
  if (!config.empty()) return Below(config, "quillet");
  std::string home = AbsoluteFolder("HOME");
  if (!home.empty()) return Below(home, ".config/quillet");
  return std::string();
}

std::string FallbackProgramFolder() { return AbsoluteFolder("HOME"); }

}  // namespace quillet::plat
