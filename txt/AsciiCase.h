// The one case fold of the library and the program. Texts are bytes, and a
// case-insensitive comparison folds only the ASCII letters A-Z and a-z,
// whatever the locale (the C library's tolower follows the locale, which a
// window toolkit sets from the user's environment).
#ifndef QUILLET_TXT_ASCIICASE_H
#define QUILLET_TXT_ASCIICASE_H

#include <cstddef>

namespace quillet {

/// c with A-Z turned into a-z; every other byte as it is.
constexpr char AsciiToLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

/// c with a-z turned into A-Z; every other byte as it is.
constexpr char AsciiToUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

/// Whether c is an ASCII letter.
constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

/// Whether the `count` bytes at a and b are equal with the ASCII letters folded.
constexpr bool AsciiEqualFolded(const char* a, const char* b, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (AsciiToLower(a[i]) != AsciiToLower(b[i])) return false;
  return true;
}

}  // namespace quillet

#endif
