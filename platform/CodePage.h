// Text in the code pages of Windows ("ANSI" text), from the program's UTF-8:
// for files that another program reads in such a code page. Conversions are
// exact or refused: no best-fit character, no default character.
#ifndef QUILLET_PLATFORM_CODEPAGE_H
#define QUILLET_PLATFORM_CODEPAGE_H

#include <string>
#include <string_view>

namespace quillet::plat {

/// The code page number of UTF-8.
constexpr int kUtf8CodePage = 65001;

/// The system's ANSI code page (Windows: GetACP()); 0 where the system has
/// none (POSIX), and the caller's own setting names one.
int SystemAnsiCodePage();

/// Whether this system can convert text to codePage (a number such as
/// 1252; 0 and below never).
bool IsKnownCodePage(int codePage);

/// utf8 (UTF-8 text) in codePage, exactly: true with out holding its bytes
/// when every character has bytes of its own in the code page that read
/// back as the same character; false (out '') when a character has none,
/// when utf8 is not UTF-8, or when the code page is not known.
bool Utf8ToCodePage(std::string_view utf8, int codePage, std::string& out);

}  // namespace quillet::plat

#endif
