/*
 * Loads a library from a UTF-8 path and looks up one function in it, returning its address, or
 * null with a readable reason in error.
 */
#include "platform/LoadableModule.h"

#include <windows.h>

#include "platform/SysError.h"
#include "platform/win32/WideNames.h"

namespace quillet::plat {

namespace {

// The system's text for the last error, without its line end.
std::string LastErrorReason(const char* fallback) {
  const std::string text = SystemErrorReason(static_cast<int>(GetLastError()));
  return text.empty() ? fallback : text;
}

}  // namespace

// On success the library is never freed, so the returned address stays valid for the life of the
// process.
ModuleFunction LoadModuleFunction(const std::string& path, const char* name, std::string& error) {
  std::wstring wide;
  HMODULE library = SystemPath(path.c_str(), wide) ? LoadLibraryW(wide.c_str()) : nullptr;
  if (library == nullptr) {
    error = LastErrorReason("cannot load the library");
    return nullptr;
  }
  FARPROC function = GetProcAddress(library, name);
  if (function == nullptr) {
    error = LastErrorReason("no such function");
    // Freed only when the function is absent.
    FreeLibrary(library);
    return nullptr;
  }
  return reinterpret_cast<ModuleFunction>(function);
}

}  // namespace quillet::plat
