/*
 * Converts the texts shown in windows between UTF-8 and UTF-16. Program texts are converted as
 * exact UTF-8 first, and fall back to the ANSI code page for bytes that are not UTF-8.
 * ShownWideCut first drops a character split by the text's end. Texts read from windows go through
 * ShownFromWide, where an unpaired surrogate becomes U+FFFD.
 */
#include "platform/win32/WindowText.h"

#include <cwchar>

#include "platform/win32/WideNames.h"

namespace quillet::plat {

namespace {

// The length of text without a UTF-8 character that its end cuts short.
std::size_t WithoutCutCharacter(const char* text, std::size_t length) {
  std::size_t start = length;
  // At most three bytes back to the lead byte of the last character.
  for (std::size_t back = 0; back < 3 && start > 0; ++back) {
    const unsigned char c = static_cast<unsigned char>(text[start - 1]);
    if ((c & 0xC0) != 0x80) break;
    --start;
  }
  // When no lead byte precedes the continuation bytes, there is nothing to judge, and the text is
  // kept whole.
  if (start == 0) return length;
  const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
  const std::size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  const std::size_t has = length - (start - 1);
  // For a text ending E2 82, start stops after E2, needed is 3 and has is 2, so the two bytes are
  // dropped. For a final ASCII byte, needed is 1 and the length is kept.
  return has < needed ? start - 1 : length;
}

std::wstring Converted(UINT codePage, DWORD flags, const char* text, std::size_t length, bool& ok) {
  ok = true;
  if (length == 0) return std::wstring();
  const int bytes = static_cast<int>(length);
  const int n = MultiByteToWideChar(codePage, flags, text, bytes, nullptr, 0);
  // ok is set on every path, so the caller can tell a failure from an empty input, since both
  // return ''.
  ok = n > 0;
  if (!ok) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ok = MultiByteToWideChar(codePage, flags, text, bytes, &wide[0], n) == n;
  return ok ? wide : std::wstring();
}

}  // namespace

std::wstring ShownWide(const char* text) {
  if (text == nullptr || *text == '\0') return std::wstring();
  const std::size_t length = std::char_traits<char>::length(text);
  bool ok = false;
  std::wstring wide = Converted(CP_UTF8, MB_ERR_INVALID_CHARS, text, length, ok);
  if (ok) return wide;
  // Bytes that are not UTF-8 are read in the ANSI code page with no error flag, so every byte
  // gives some character.
  return Converted(CP_ACP, 0, text, length, ok);
}

std::wstring ShownWideCut(const char* text) {
  if (text == nullptr || *text == '\0') return std::wstring();
  const std::size_t length = std::char_traits<char>::length(text);
  const std::size_t whole = WithoutCutCharacter(text, length);
  bool ok = false;
  // The shortened text is tried only when a character was dropped. If it is still not UTF-8, the
  // whole text is converted the ShownWide way.
  if (whole < length) {
    std::wstring wide = Converted(CP_UTF8, MB_ERR_INVALID_CHARS, text, whole, ok);
    if (ok) return wide;
  }
  return ShownWide(text);
}

std::string Utf8OfShown(const wchar_t* text, std::size_t length) {
  return ShownFromWide(text, length);
}

std::string Utf8OfShown(const wchar_t* text) {
  return text != nullptr ? ShownFromWide(text, std::wcslen(text)) : std::string();
}

std::string WindowTextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return std::string();
  // One extra unit holds the NUL that GetWindowTextW writes. got can be smaller if the text
  // changed meanwhile, and only got units are converted.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, &text[0], length + 1);
  return ShownFromWide(text.data(), static_cast<std::size_t>(got > 0 ? got : 0));
}

bool SetWindowTextOf(HWND window, const char* text) {
  return SetWindowTextW(window, ShownWide(text).c_str()) != FALSE;
}

}  // namespace quillet::plat
