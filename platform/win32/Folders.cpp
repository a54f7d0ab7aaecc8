#include "platform/Folders.h"

#include <windows.h>

namespace quillet::plat {

int MakeFolder(const char* path) {
  return CreateDirectoryA(path, nullptr) ? 0 : static_cast<int>(GetLastError());
}

bool IsFolder(const char* path) {
  if (path == nullptr) return false;
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolderWritable(const char* path) {
  // The attributes of a folder do not tell; making (and removing) a file does.
  char probe[MAX_PATH];
  if (!IsFolder(path) || GetTempFileNameA(path, "qlt", 0, probe) == 0) return false;
  DeleteFileA(probe);
  return true;
}

std::string UserConfigHome() { return std::string(); }

std::string FallbackProgramFolder() { return "C:/Program Files"; }

}  // namespace quillet::plat
