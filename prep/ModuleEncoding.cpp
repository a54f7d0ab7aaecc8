#include "prep/ModuleEncoding.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/CodePage.h"
#include "prep/ModuleSettings.h"
#include "support/Settings.h"
#include "txt/CTxt.h"

namespace quillet::prep {

namespace {

// The length of the UTF-8 character at the start of the `left` bytes at p
// (1 to 4) with its code point; 0 when they begin with no valid character
// (a stray or missing continuation byte, an overlong form, a surrogate, or
// a code point beyond U+10FFFF).
std::size_t Utf8Character(const unsigned char* p, std::size_t left, std::uint32_t& code) {
  const unsigned char lead = p[0];
  std::size_t length;
  std::uint32_t least;
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, least = 0x80, code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, least = 0x800, code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, least = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  if (left < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    code = (code << 6) | (p[i] & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// Whether the bytes are UTF-8 text; beyondAscii tells whether they hold a
// character beyond ASCII.
bool IsUtf8(const unsigned char* p, std::size_t length, bool& beyondAscii) {
  beyondAscii = false;
  const unsigned char* const end = p + length;
  while (p < end) {
    // Runs of ASCII, eight bytes at a time.
    while (end - p >= 8) {
      std::uint64_t eight;
      std::memcpy(&eight, p, sizeof eight);
      if ((eight & 0x8080808080808080ull) != 0) break;
      p += 8;
    }
    if (p == end) break;
    std::uint32_t code;
    const std::size_t n = Utf8Character(p, static_cast<std::size_t>(end - p), code);
    if (n == 0) return false;
    beyondAscii = beyondAscii || n > 1;
    p += n;
  }
  return true;
}

// The first character of text that the code page cannot hold alone, as
// text and code point; false when each can (then the text as a whole is
// what it cannot hold) or when text is not UTF-8.
bool FirstCharacterNotHeld(std::string_view text, int codePage, std::string& character,
                           std::uint32_t& code) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t at = 0;
  std::string converted;
  while (at < text.size()) {
    const std::size_t n = Utf8Character(p + at, text.size() - at, code);
    if (n == 0) return false;
    if (n > 1 && !plat::Utf8ToCodePage(text.substr(at, n), codePage, converted)) {
      character.assign(text.data() + at, n);
      return true;
    }
    at += n;
  }
  return false;
}

// The first byte of text that begins no UTF-8 character.
unsigned FirstByteNotUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t at = 0;
  std::uint32_t code;
  while (at < text.size()) {
    const std::size_t n = Utf8Character(p + at, text.size() - at, code);
    if (n == 0) return p[at];
    at += n;
  }
  return 0;
}

}  // namespace

void ModuleEncodingProbe::Add(const char* line, std::size_t length) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line != nullptr ? line : "");
  if (first_) {
    first_ = false;
    byteOrderMark_ = length >= 3 && std::memcmp(bytes, kUtf8ByteOrderMark, 3) == 0;
  }
  if (!utf8_) return;
  bool beyond = false;
  utf8_ = IsUtf8(bytes, length, beyond);
  beyondAscii_ = beyondAscii_ || beyond;
}

ModuleEncoding ModuleEncodingProbe::Result() const {
  return byteOrderMark_ || (utf8_ && beyondAscii_) ? ModuleEncoding::kUtf8 : ModuleEncoding::kAnsi;
}

bool StartsWithUtf16ByteOrderMark(const char* text) {
  return text != nullptr && (std::strncmp(text, kUtf16LeByteOrderMark, 2) == 0 ||
                             std::strncmp(text, kUtf16BeByteOrderMark, 2) == 0);
}

bool SavedAsUtf16(const char* start, std::size_t size) {
  if (start == nullptr || size < 2) return false;
  if (std::memcmp(start, kUtf16LeByteOrderMark, 2) == 0 ||
      std::memcmp(start, kUtf16BeByteOrderMark, 2) == 0)
    return true;
  // ASCII as UTF-16: little-endian puts the NUL second in each pair,
  // big-endian first; a cut-off last byte is left out.
  const std::size_t pairs = size / 2;
  if (pairs < 2) return false;
  bool little = true, big = true;
  for (std::size_t i = 0; i < pairs && (little || big); ++i) {
    const char a = start[2 * i], b = start[2 * i + 1];
    little = little && a != '\0' && b == '\0';
    big = big && a == '\0' && b != '\0';
  }
  return little || big;
}

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

int ModuleAnsiCodePage() {
  const int system = plat::SystemAnsiCodePage();
  if (system > 0) return system;
  CTxt value;
  ReadSetting(kSectionQuillet, kKeyAnsiCodePage, "", value);
  int codePage = kDefaultAnsiCodePage;
  if (value.IsFilled()) {
    // A value that is no number names no code page.
    char* end = nullptr;
    const long number = std::strtol(value, &end, 10);
    codePage = end != nullptr && *end == '\0' && number > 0 && number <= INT_MAX
                   ? static_cast<int>(number)
                   : 0;
  }
  return codePage;
}

int EncodeForModule(std::string_view text, ModuleEncoding encoding, int codePage, std::string& out,
                    CTxt& message) {
  out.clear();
  if (IsAscii(text)) {
    out.assign(text.data(), text.size());
    return 0;
  }
  bool beyondAscii = false;
  if (!IsUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size(), beyondAscii)) {
    message.Format(kByteNotUtf8Format, FirstByteNotUtf8(text));
    return kBuildNameNotHeld;
  }
  if (encoding == ModuleEncoding::kUtf8) {
    out.assign(text.data(), text.size());
    return 0;
  }
  if (!plat::IsKnownCodePage(codePage)) {
    message.Format(kCodePageUnknownFormat, codePage);
    return kBuildNameNotHeld;
  }
  if (plat::Utf8ToCodePage(text, codePage, out)) return 0;
  std::string character;
  std::uint32_t code = 0;
  if (!FirstCharacterNotHeld(text, codePage, character, code)) {
    // Each character alone fits, the text does not: name the first beyond ASCII.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t at = 0;
    while (at < text.size() && p[at] < 0x80) ++at;
    character.assign(text.data() + at, Utf8Character(p + at, text.size() - at, code));
  }
  message.Format(kCharacterNotHeldFormat, character.c_str(), static_cast<unsigned>(code), codePage);
  return kBuildNameNotHeld;
}

}  // namespace quillet::prep
