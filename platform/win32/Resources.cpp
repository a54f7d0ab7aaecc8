#include "platform/Resources.h"

#include <windows.h>

#include <vector>

namespace quillet::plat {

namespace {

// The module that holds the string table: this library's own DLL (or the
// program, when the library is linked into it), found from an address
// inside it, so a program that links the library needs no resources of its own.
HMODULE ResourceModule() {
  HMODULE module = nullptr;
  GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCSTR>(&ResourceModule), &module);
  return module;
}

}  // namespace

bool LoadStringResource(unsigned int id, std::string& out) {
  out.clear();
  HMODULE module = ResourceModule();
  if (module == nullptr) return false;
  // LoadStringA cuts a longer string to the buffer: grow until it fits.
  std::vector<char> buffer(256);
  for (;;) {
    int n = LoadStringA(module, id, buffer.data(), static_cast<int>(buffer.size()));
    if (n <= 0) return false;
    if (static_cast<std::size_t>(n) + 1 < buffer.size()) {
      out.assign(buffer.data(), static_cast<std::size_t>(n));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool FormatSystemMessage(const char* format, std::va_list args, std::string& out) {
  if (format == nullptr) return false;
  char* buffer = nullptr;
  std::va_list list;
  va_copy(list, args);
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, format, 0,
                           0, reinterpret_cast<LPSTR>(&buffer), 0, &list);
  va_end(list);
  bool ok = n > 0 && buffer != nullptr;
  if (ok) out.assign(buffer, n);
  if (buffer != nullptr) LocalFree(buffer);
  return ok;
}

}  // namespace quillet::plat
