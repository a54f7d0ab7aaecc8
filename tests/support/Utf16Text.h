// Settings files in UTF-16 for the tests: the bytes of such a file (the
// byte-order mark FF FE, then the text's UTF-16 units, low byte first), made
// from UTF-8 text and read back into it.
#ifndef QUILLET_TESTS_SUPPORT_UTF16TEXT_H
#define QUILLET_TESTS_SUPPORT_UTF16TEXT_H

#include <cstddef>
#include <string>
#include <utility>

namespace quillet::test {

/// The bytes of a UTF-16 file holding utf8 (valid UTF-8).
inline std::string Utf16LeFile(const std::string& utf8) {
  std::string bytes = "\xFF\xFE";
  auto unit = [&bytes](unsigned u) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    unsigned code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length; ++k)
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += length;
    if (code < 0x10000) {
      unit(code);
    } else {
      code -= 0x10000;
      unit(0xD800 + (code >> 10));
      unit(0xDC00 + (code & 0x3FF));
    }
  }
  return bytes;
}

/// The UTF-8 text of a UTF-16 file's bytes (with or without its mark); ''
/// for bytes that are not such a file.
inline std::string Utf8OfUtf16LeFile(const std::string& bytes) {
  std::size_t i = bytes.compare(0, 2, "\xFF\xFE") == 0 ? 2 : 0;
  if ((bytes.size() - i) % 2 != 0) return std::string();
  std::string text;
  auto put = [&text](unsigned code) {
    if (code < 0x80) {
      text += static_cast<char>(code);
    } else if (code < 0x800) {
      text += static_cast<char>(0xC0 | (code >> 6));
      text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      text += static_cast<char>(0xE0 | (code >> 12));
      text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | (code >> 18));
      text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (code & 0x3F));
    }
  };
  auto unitAt = [&bytes](std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
  };
  for (; i < bytes.size(); i += 2) {
    unsigned code = unitAt(i);
    if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size()) {
      const unsigned low = unitAt(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    put(code);
  }
  return text;
}

/// The bytes with each pair of bytes after the first `from` swapped: a
/// UTF-16 file's units in the other byte order.
inline std::string SwappedUnits(std::string bytes, std::size_t from = 0) {
  for (std::size_t i = from; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
  return bytes;
}

/// The bytes of a UTF-16 file holding utf8, high byte first (mark FE FF).
inline std::string Utf16BeFile(const std::string& utf8) { return SwappedUnits(Utf16LeFile(utf8)); }

/// The UTF-8 text of a UTF-16 file's bytes, high byte first (mark FE FF).
inline std::string Utf8OfUtf16BeFile(const std::string& bytes) {
  return Utf8OfUtf16LeFile(SwappedUnits(bytes));
}

}  // namespace quillet::test

#endif
