#include "platform/KnownFolders.h"

#include <windows.h>

namespace quillet::plat {

namespace {

using GetFolderPathFunction = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPSTR);

// The folder service, loaded on first use and kept for the life of the
// process; a failed load is not remembered, so the next call tries again.
GetFolderPathFunction FolderService() {
  static GetFolderPathFunction function = nullptr;
  if (function != nullptr) return function;
  HMODULE library = LoadLibraryA("SHFolder.dll");
  if (library == nullptr) return nullptr;
  function = reinterpret_cast<GetFolderPathFunction>(
      reinterpret_cast<void*>(GetProcAddress(library, "SHGetFolderPathA")));
  if (function == nullptr) FreeLibrary(library);
  return function;
}

}  // namespace

int KnownFolderPath(int kind, std::string& path) {
  path.clear();
  GetFolderPathFunction getFolderPath = FolderService();
  if (getFolderPath == nullptr) return kKnownFolderNoService;
  char buffer[MAX_PATH] = "";
  // Flags 0 (SHGFP_TYPE_CURRENT): the folder where it is now.
  HRESULT result = getFolderPath(nullptr, kind, nullptr, 0, buffer);
  if (FAILED(result) || buffer[0] == '\0') return kKnownFolderNotFound;
  path = buffer;
  return kKnownFolderFound;
}

}  // namespace quillet::plat
