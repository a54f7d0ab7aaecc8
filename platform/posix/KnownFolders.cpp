#include "platform/KnownFolders.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quillet::plat {

namespace {

// The value of an environment variable, when it is set and not empty.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string WithoutTrailingSlashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// An XDG base folder: the variable when it is absolute, else $HOME/below.
// '' when neither can be had.
std::string XdgFolder(const char* variable, const char* below) {
  std::string value = Variable(variable);
  if (!value.empty() && value[0] == '/') return WithoutTrailingSlashes(value);
  std::string home = Variable("HOME");
  if (home.empty() || home[0] != '/') return std::string();
  return WithoutTrailingSlashes(home) + "/" + below;
}

// XDG_DOCUMENTS_DIR of user-dirs.dirs: a line XDG_DOCUMENTS_DIR="$HOME/..."
// or XDG_DOCUMENTS_DIR="/absolute/...". '' when the file does not set it.
std::string ConfiguredDocumentsFolder(const std::string& home) {
  std::string config = XdgFolder("XDG_CONFIG_HOME", ".config");
  if (config.empty()) return std::string();
  std::FILE* file = std::fopen((config + "/user-dirs.dirs").c_str(), "rb");
  if (file == nullptr) return std::string();
  std::string folder;
  char line[4096];
  const char key[] = "XDG_DOCUMENTS_DIR=\"";
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (std::strncmp(line, key, sizeof key - 1) != 0) continue;
    std::string value = line + sizeof key - 1;
    std::size_t close = value.find('"');
    if (close == std::string::npos) continue;
    value.resize(close);
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
      folder = home + value.substr(5);
    else if (!value.empty() && value[0] == '/')
      folder = value;
  }
  std::fclose(file);
  return WithoutTrailingSlashes(folder);
}

std::string DocumentsFolder() {
  std::string home = Variable("HOME");
  if (home.empty() || home[0] != '/') return std::string();
  home = WithoutTrailingSlashes(home);
  std::string configured = ConfiguredDocumentsFolder(home);
  return configured.empty() ? home : configured;
}

// A folder of the Wine prefix's drive C, when it exists. Wine itself takes
// only an absolute WINEPREFIX.
std::string WineDriveCFolder(const char* name) {
  std::string prefix = Variable("WINEPREFIX");
  if (prefix.empty()) {
    std::string home = Variable("HOME");
    if (home.empty() || home[0] != '/') return std::string();
    prefix = WithoutTrailingSlashes(home) + "/.wine";
  }
  if (prefix[0] != '/') return std::string();
  std::string folder = WithoutTrailingSlashes(prefix) + "/drive_c/" + name;
  struct stat st;
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? folder : std::string();
}

}  // namespace

int KnownFolderPath(int kind, std::string& path) {
  switch (kind) {
    case kFolderProgramFiles:
      path = WineDriveCFolder("Program Files");
      break;
    case kFolderProgramFilesX86:
      path = WineDriveCFolder("Program Files (x86)");
      break;
    case kFolderPersonal:
      path = DocumentsFolder();
      break;
    case kFolderAppData:
      path = XdgFolder("XDG_CONFIG_HOME", ".config");
      break;
    case kFolderLocalAppData:
      path = XdgFolder("XDG_DATA_HOME", ".local/share");
      break;
    default:
      path.clear();
      break;
  }
  return path.empty() ? kKnownFolderNotFound : kKnownFolderFound;
}

}  // namespace quillet::plat
