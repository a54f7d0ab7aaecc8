#include "platform/Profile.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform/FileIdentity.h"
#include "platform/FileReplace.h"
#include "platform/FileSystem.h"
#include "platform/win32/WideNames.h"

namespace quillet::plat {

namespace {

/// Attempts at making a settings file UTF-16 while another writer changes it.
constexpr int kConversionAttempts = 3;

constexpr char kUtf16Mark[] = "\xFF\xFE";
constexpr char kUtf16BigEndianMark[] = "\xFE\xFF";
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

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

// The file's bytes. false with the system's error when it cannot be read.
bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
  bytes.clear();
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char block[65536];
  DWORD got = 0;
  bool ok = true;
  while ((ok = ReadFile(file, block, sizeof block, &got, nullptr) != FALSE) && got > 0)
    bytes.append(block, got);
  const DWORD error = GetLastError();
  CloseHandle(file);
  if (!ok) SetLastError(error);
  return ok;
}

// Whether the settings file holds UTF-16 text (its byte-order mark, in
// either byte order), which the system reads and writes without the code
// page.
bool IsUnicodeFile(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  unsigned char mark[2] = {0, 0};
  DWORD got = 0;
  const bool read = ReadFile(file, mark, sizeof mark, &got, nullptr) && got == sizeof mark;
  CloseHandle(file);
  return read && ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF));
}

// The text of a settings file that is not UTF-16, as it reads: after a
// UTF-8 byte-order mark in UTF-8, otherwise in the ANSI code page (every
// value then reads the same from the UTF-16 file).
std::wstring TextOfFile(const std::string& bytes) {
  const bool utf8 = bytes.compare(0, 3, kUtf8Mark) == 0;
  const std::size_t from = utf8 ? 3 : 0;
  const int size = static_cast<int>(bytes.size() - from);
  if (size == 0) return std::wstring();
  const UINT codePage = utf8 ? CP_UTF8 : CP_ACP;
  const int n = MultiByteToWideChar(codePage, 0, bytes.data() + from, size, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(codePage, 0, bytes.data() + from, size, &text[0], n);
  return text;
}

// Makes the settings file at path UTF-16: its byte-order mark, then its
// text, every value kept. It is replaced whole (a new file moved over it),
// so that a failure or a crash leaves it as it was; a missing file is made
// holding the mark alone. From then on the system's profile functions keep
// it UTF-16 and store any character in it. false with the system's error.
bool MakeUnicodeFile(const char* path, const std::wstring& widePath) {
  for (int attempt = 0; attempt < kConversionAttempts; ++attempt) {
    FileVersion version;
    const bool exists = PathExists(path);
    std::string bytes;
    if (exists && (!ReadFileVersion(path, version) || !ReadWholeFile(widePath, bytes)))
      return false;
    if (bytes.compare(0, 2, kUtf16Mark) == 0 || bytes.compare(0, 2, kUtf16BigEndianMark) == 0)
      return true;  // another writer made it so
    const std::wstring text = TextOfFile(bytes);
    std::string unicode(kUtf16Mark);
    for (const wchar_t unit : text) {
      unicode += static_cast<char>(unit & 0xFF);
      unicode += static_cast<char>((unit >> 8) & 0xFF);
    }
    FileReplaceOptions options;
    options.expected = exists ? &version : nullptr;
    FileReplaceError error;
    if (ReplaceFileContent(path, unicode.data(), unicode.size(), error, options)) return true;
    if (error.refusal != FileReplaceRefusal::kChanged) {
      SetLastError(static_cast<DWORD>(error.code != 0 ? error.code : ERROR_ACCESS_DENIED));
      return false;
    }
    // Changed by another writer since it was read: read it again.
  }
  SetLastError(ERROR_SHARING_VIOLATION);
  return false;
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
  // A value of outSize bytes has at most outSize UTF-16 units; the value is
  // read whole (up to the setting's limit) and cut in UTF-8.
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
  // A text the ANSI code page cannot hold exactly (omegaΩ.afl) is never
  // written as its best fit: the file becomes UTF-16 first.
  if (!IsUnicodeFile(widePath) &&
      !(FitsTheCodePage(wideSection) && FitsTheCodePage(wideKey) && FitsTheCodePage(wideValue)) &&
      !MakeUnicodeFile(path, widePath))
    return false;
  return WritePrivateProfileStringW(wideSection.c_str(), wideKey.c_str(), wideValue.c_str(),
                                    widePath.c_str()) != 0;
}

bool WriteProfileValues(const ProfileValue* values, int count, const char* path) {
  for (int i = 0; i < count; ++i)
    if (!WriteProfileValue(values[i].section, values[i].key, values[i].value, path)) return false;
  return true;
}

}  // namespace quillet::plat
