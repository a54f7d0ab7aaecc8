#include "platform/CodePage.h"

#include <windows.h>

#include <string>
#include <utility>

#include "platform/win32/WideNames.h"

namespace quillet::plat {

namespace {

// wide in codePage; false when a character has no bytes of its own there
// (the system would put a best-fit or the default character).
bool WideToCodePage(const std::wstring& wide, UINT codePage, std::string& out) {
  const int units = static_cast<int>(wide.size());
  BOOL usedDefault = FALSE;
  DWORD flags = WC_NO_BEST_FIT_CHARS;
  BOOL* defaulted = &usedDefault;
  int size =
      WideCharToMultiByte(codePage, flags, wide.data(), units, nullptr, 0, nullptr, defaulted);
  if (size <= 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    // Code pages that take neither (the read-back below still proves the text).
    flags = 0;
    defaulted = nullptr;
    size = WideCharToMultiByte(codePage, flags, wide.data(), units, nullptr, 0, nullptr, nullptr);
  }
  if (size <= 0 || usedDefault) return false;
  out.assign(static_cast<std::size_t>(size), '\0');
  return WideCharToMultiByte(codePage, flags, wide.data(), units, &out[0], size, nullptr,
                             defaulted) == size &&
         !usedDefault;
}

// bytes in codePage read as UTF-16; false for bytes the code page does not define.
bool WideFromCodePage(const std::string& bytes, UINT codePage, std::wstring& wide) {
  const int length = static_cast<int>(bytes.size());
  const int units =
      MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
  if (units <= 0) return false;
  wide.assign(static_cast<std::size_t>(units), L'\0');
  return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length, &wide[0],
                             units) == units;
}

}  // namespace

int SystemAnsiCodePage() { return static_cast<int>(GetACP()); }

bool IsKnownCodePage(int codePage) {
  return codePage > 0 && IsValidCodePage(static_cast<UINT>(codePage)) != 0;
}

bool Utf8ToCodePage(std::string_view utf8, int codePage, std::string& out) {
  out.clear();
  const std::string text(utf8);
  std::wstring wide, readBack;
  if (!IsKnownCodePage(codePage) || text.find('\0') != std::string::npos ||
      !WideFromUtf8(text.c_str(), wide))
    return false;
  if (text.empty()) return true;
  if (codePage == kUtf8CodePage) {
    out.assign(utf8.data(), utf8.size());
    return true;
  }
  std::string converted;
  const UINT page = static_cast<UINT>(codePage);
  if (!WideToCodePage(wide, page, converted) || !WideFromCodePage(converted, page, readBack) ||
      readBack != wide)
    return false;
  out = std::move(converted);
  return true;
}

}  // namespace quillet::plat
