#include "platform/Folders.h"

#include <windows.h>

#include "platform/KnownFolders.h"
#include "platform/win32/WideNames.h"

namespace quillet::plat {

int MakeFolder(const char* path) {
  std::wstring wide;
  if (!SystemPath(path, wide)) return static_cast<int>(GetLastError());
  return CreateDirectoryW(wide.c_str(), nullptr) ? 0 : static_cast<int>(GetLastError());
}

bool IsFolder(const char* path) {
  std::wstring wide;
  if (path == nullptr || !SystemPath(path, wide)) return false;
  DWORD attributes = GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolderWritable(const char* path) {
  // The attributes of a folder do not tell; making (and removing) a file does.
  std::wstring wide;
  if (!IsFolder(path) || !SystemPath(path, wide)) return false;
  if (wide.back() != L'\\') wide += L'\\';
  for (unsigned n = 0; n < 100; ++n) {
    const std::wstring probe = wide + L"qlt" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                               std::to_wstring(n) + L".tmp";
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

std::string UserConfigHome() {
  // A program installed under Program Files cannot write beside itself
  // without elevation: its settings and logs then go to the user's
  // application data, where Windows programs keep theirs.
  std::string folder;
  if (KnownFolderPath(kFolderAppData, folder) != kKnownFolderFound || folder.empty())
    return std::string();
  for (char& c : folder)
    if (c == '\\') c = '/';
  return folder + "/Quillet";
}

std::string FallbackProgramFolder() { return "C:/Program Files"; }

}  // namespace quillet::plat
