#include "platform/Profile.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/WideNames.h"

namespace quillet::plat {

namespace {

// Whether the system can store text in a settings file in the ANSI code
// page, as it does for a file that is not in UTF-16, exactly: a character
// the code page lacks would be stored as its best fit (another character)
// or as '?', and read back as another name.
bool FitsTheCodePage(const std::wstring& text) {
  if (text.empty()) return true;
  BOOL lossy = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(),
                                    static_cast<int>(text.size()), nullptr, 0, nullptr, &lossy);
  return n > 0 && !lossy;
}

// Whether the settings file holds UTF-16 text (its byte-order mark), which
// the system reads and writes without the code page.
bool IsUnicodeFile(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  unsigned char mark[2] = {0, 0};
  DWORD got = 0;
  const bool read = ReadFile(file, mark, sizeof mark, &got, nullptr) && got == sizeof mark;
  CloseHandle(file);
  return read && mark[0] == 0xFF && mark[1] == 0xFE;
}

// The first bytes of UTF-8 text that fit in size bytes, not cutting a
// character in two.
std::size_t FittingLength(const std::string& text, std::size_t size) {
  if (text.size() <= size) return text.size();
  std::size_t n = size;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace

int ReadProfileValue(const char* section, const char* key, const char* deflt, char* out,
                     int outSize, const char* path) {
  if (outSize < 1) return 0;
  std::wstring wideSection, wideKey, wideDefault, widePath;
  if (!WideFromUtf8(section, wideSection) || !WideFromUtf8(key, wideKey) ||
      !WideFromUtf8(deflt, wideDefault) || !SystemPath(path, widePath)) {
    out[0] = '\0';
    return 0;
  }
  std::vector<wchar_t> buffer(static_cast<std::size_t>(outSize));
  const DWORD n =
      GetPrivateProfileStringW(wideSection.c_str(), wideKey.c_str(), wideDefault.c_str(),
                               buffer.data(), static_cast<DWORD>(buffer.size()), widePath.c_str());
  const std::string value = ShownFromWide(buffer.data(), n);
  const std::size_t length = FittingLength(value, static_cast<std::size_t>(outSize) - 1);
  value.copy(out, length);
  out[length] = '\0';
  return static_cast<int>(length);
}

bool WriteProfileValue(const char* section, const char* key, const char* value, const char* path) {
  std::wstring wideSection, wideKey, wideValue, widePath;
  if (!WideFromUtf8(section, wideSection) || !WideFromUtf8(key, wideKey) ||
      !WideFromUtf8(value, wideValue) || !SystemPath(path, widePath))
    return false;
  if (!IsUnicodeFile(widePath) &&
      !(FitsTheCodePage(wideSection) && FitsTheCodePage(wideKey) && FitsTheCodePage(wideValue))) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return false;
  }
  return WritePrivateProfileStringW(wideSection.c_str(), wideKey.c_str(), wideValue.c_str(),
                                    widePath.c_str()) != 0;
}

}  // namespace quillet::plat
