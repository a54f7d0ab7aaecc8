#include "platform/win32/WideNames.h"

namespace quillet::plat {

namespace {

constexpr wchar_t kVerbatimPrefix[] = L"\\\\?\\";
constexpr wchar_t kVerbatimUncPrefix[] = L"\\\\?\\UNC\\";
constexpr wchar_t kDevicePrefix[] = L"\\\\.\\";

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
  // When the prefix is longer than text, compare uses only what text has, so the match simply
  // fails.
  return text.compare(0, std::char_traits<wchar_t>::length(prefix), prefix) == 0;
}

bool NoTranslation(std::wstring& wide) {
  wide.clear();
  SetLastError(ERROR_NO_UNICODE_TRANSLATION);
  return false;
}

}  // namespace

bool FullPathOf(const std::wstring& wide, std::wstring& full) {
  // With no buffer, the call returns the size needed including the NUL. With a buffer, success
  // returns the length without it, so a result below size means the path fit.
  DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  for (int tries = 0; tries < 3 && size > 0; ++tries) {
    full.assign(size, L'\0');
    const DWORD n = GetFullPathNameW(wide.c_str(), size, &full[0], nullptr);
    if (n == 0) break;
    if (n < size) {
      full.resize(n);
      return true;
    }
    // A result of at least size means the buffer was too small, and the result is the new size
    // needed. Three tries bound the loop.
    size = n;  // the current folder changed meanwhile
  }
  full.clear();
  return false;
}

bool WideFromUtf8(const char* text, std::wstring& wide) {
  wide.clear();
  if (text == nullptr || *text == '\0') return true;
  // An explicit byte count, rather than -1, keeps the terminating NUL out of wide.
  const int bytes = static_cast<int>(std::char_traits<char>::length(text));
  // MB_ERR_INVALID_CHARS makes invalid bytes fail the call rather than become U+FFFD. This first
  // call only measures the size.
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, bytes, nullptr, 0);
  if (n <= 0) return NoTranslation(wide);
  wide.assign(static_cast<std::size_t>(n), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, bytes, &wide[0], n) != n)
    return NoTranslation(wide);
  return true;
}

bool Utf8FromWide(const wchar_t* wide, std::size_t length, std::string& text) {
  text.clear();
  if (wide == nullptr || length == 0) return true;
  const int units = static_cast<int>(length);
  const int n =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, units, nullptr, 0, nullptr, nullptr);
  if (n > 0) {
    text.assign(static_cast<std::size_t>(n), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, units, &text[0], n, nullptr,
                            nullptr) == n)
      return true;
  }
  text.clear();
  SetLastError(ERROR_NO_UNICODE_TRANSLATION);
  return false;
}

bool Utf8FromWide(const std::wstring& wide, std::string& text) {
  return Utf8FromWide(wide.data(), wide.size(), text);
}

std::string ShownFromWide(const wchar_t* wide, std::size_t length) {
  std::string text;
  if (wide == nullptr || length == 0) return text;
  const int units = static_cast<int>(length);
  // With flags 0, an unpaired surrogate becomes U+FFFD instead of failing, and any failure yields
  // '' with no error set.
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, units, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return text;
  text.assign(static_cast<std::size_t>(n), '\0');
  if (WideCharToMultiByte(CP_UTF8, 0, wide, units, &text[0], n, nullptr, nullptr) != n)
    text.clear();
  return text;
}

bool SystemPath(const char* path, std::wstring& wide) {
  if (path == nullptr) {
    wide.clear();
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!WideFromUtf8(path, wide)) return false;
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  // Prefixed forms skip FullPathOf, so nothing in them is normalized.
  if (StartsWith(wide, kVerbatimPrefix) || StartsWith(wide, kDevicePrefix)) return true;
  std::wstring full;
  // When FullPathOf fails or the absolute form is short, the converted path is returned as given.
  // Only a long path switches to its absolute, prefixed form, so a 300-character C:\a\... becomes
  // \\?\C:\a\...
  if (!FullPathOf(wide, full) || full.size() < kLongPathFrom) return true;
  if (StartsWith(full, kVerbatimPrefix) || StartsWith(full, kDevicePrefix))
    wide = full;
  else if (full.compare(0, 2, L"\\\\") == 0)
    wide = kVerbatimUncPrefix + full.substr(2);
  else
    wide = kVerbatimPrefix + full;
  return true;
}

bool IsDeviceName(const std::wstring& path) {
  if (StartsWith(path, kDevicePrefix) || StartsWith(path, kVerbatimPrefix)) return false;
  std::wstring full;
  // A device name such as NUL or COM1.txt has the full form \\.\NUL or \\.\COM1, and that form is
  // what identifies a device here.
  return FullPathOf(path, full) && StartsWith(full, kDevicePrefix);
}

bool ProgramPath(const std::wstring& wide, std::string& path) {
  // The UNC prefix is tested first because it also begins with \\?\.
  if (StartsWith(wide, kVerbatimUncPrefix))
    return Utf8FromWide(L"\\\\" + wide.substr(std::char_traits<wchar_t>::length(kVerbatimUncPrefix)),
                        path);
  if (StartsWith(wide, kVerbatimPrefix))
    return Utf8FromWide(wide.substr(std::char_traits<wchar_t>::length(kVerbatimPrefix)), path);
  return Utf8FromWide(wide, path);
}

}  // namespace quillet::plat
