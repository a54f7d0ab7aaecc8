#include "platform/KnownFolders.h"

#include <windows.h>

#include <cwchar>

#include "platform/win32/WideNames.h"

namespace quillet::plat {

namespace {

using GetFolderPathFunction = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);

// The folder service, loaded on first use and kept for the life of the
// process; a failed load is not remembered, so the next call tries again.
GetFolderPathFunction FolderService() {
  static GetFolderPathFunction function = nullptr;
  if (function != nullptr) return function;
  HMODULE library = LoadLibraryA("SHFolder.dll");
  if (library == nullptr) return nullptr;
  function = reinterpret_cast<GetFolderPathFunction>(
      reinterpret_cast<void*>(GetProcAddress(library, "SHGetFolderPathW")));
  if (function == nullptr) FreeLibrary(library);
  return function;
}

}  // namespace

int KnownFolderPath(int kind, std::string& path) {
  path.clear();
  GetFolderPathFunction getFolderPath = FolderService();
  if (getFolderPath == nullptr) return kKnownFolderNoService;
  wchar_t buffer[MAX_PATH] = L"";
  // Flags 0 (SHGFP_TYPE_CURRENT): the folder where it is now.
  HRESULT result = getFolderPath(nullptr, kind, nullptr, 0, buffer);
  if (FAILED(result) || buffer[0] == L'\0' || !Utf8FromWide(buffer, std::wcslen(buffer), path)) {
    path.clear();
    return kKnownFolderNotFound;
  }
  return kKnownFolderFound;
}

}  // namespace quillet::plat
