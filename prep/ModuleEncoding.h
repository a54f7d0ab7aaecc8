// The encoding of a module's text, and the section's texts in it. The
// section records the module's name and path inside the module, so they are
// written as the module's own text is: in UTF-8 when the module is UTF-8,
// else in the ANSI code page that AmiBroker reads the module in. Inside the
// program every text is UTF-8; texts in plain ASCII are the same bytes in
// every encoding and need no conversion.
#ifndef QUILLET_PREP_MODULEENCODING_H
#define QUILLET_PREP_MODULEENCODING_H

#include <cstddef>
#include <string>
#include <string_view>

class CTxt;

namespace quillet::prep {

/// How a module's text is encoded.
enum class ModuleEncoding {
  kAnsi,  ///< an ANSI code page (a module in plain ASCII counts as one)
  kUtf8,  ///< UTF-8
};

/// UTF-8's byte-order mark, which opens a module saved as UTF-8 by many editors.
inline constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

/// UTF-16's byte-order marks, little-endian and big-endian.
inline constexpr char kUtf16LeByteOrderMark[] = "\xFF\xFE";
inline constexpr char kUtf16BeByteOrderMark[] = "\xFE\xFF";

/// Whether text (NUL-ended) begins with either of UTF-16's byte-order marks.
bool StartsWithUtf16ByteOrderMark(const char* text);

/// Whether the first `size` bytes of a file are UTF-16 text: they begin
/// with a UTF-16 byte-order mark, or they are at least two characters of
/// ASCII text saved as UTF-16 without one (in every pair of bytes, the
/// same one of the two is NUL and the other is not).
bool SavedAsUtf16(const char* start, std::size_t size);

/// The ANSI code page of a module on a system that has none of its own
/// (Linux): Windows' Western European one, which AmiBroker under Wine reads
/// by default.
constexpr int kDefaultAnsiCodePage = 1252;

/// Tells a module's encoding from its lines, given in order: UTF-8 when the
/// first begins with UTF-8's byte-order mark, or when every line is UTF-8
/// and some line holds a character beyond ASCII; the ANSI code page
/// otherwise.
class ModuleEncodingProbe {
 public:
  void Add(const char* line, std::size_t length);
  ModuleEncoding Result() const;

 private:
  bool first_ = true;
  bool byteOrderMark_ = false;
  bool utf8_ = true;
  bool beyondAscii_ = false;
};

/// Whether text holds only ASCII bytes.
bool IsAscii(std::string_view text);

/// The ANSI code page of a module that is not UTF-8: the system's (Windows),
/// or where the system has none, the setting QUILLET/AnsiCodePage (default
/// kDefaultAnsiCodePage), read without ever being written.
int ModuleAnsiCodePage();

/// BuildPreparedText: the module's path holds a character that the module's
/// encoding cannot hold exactly.
constexpr int kBuildNameNotHeld = -7;
/// Its message: the character, its code point, the code page.
inline constexpr char kCharacterNotHeldFormat[] =
    "Cannot prepare the module: its path holds the character %s (U+%04X), which the module's "
    "text (ANSI code page %d) cannot hold; save the module as UTF-8 or rename it";
/// Its message for a byte that is not part of any UTF-8 character.
inline constexpr char kByteNotUtf8Format[] =
    "Cannot prepare the module: its path holds the byte 0x%02X, which is not UTF-8 text, so "
    "the section cannot record the path exactly";
/// Its message when the code page is unknown to the system.
inline constexpr char kCodePageUnknownFormat[] =
    "Cannot prepare the module: its path holds characters beyond ASCII, and the ANSI code page "
    "%d (setting AnsiCodePage of section QUILLET) is not one this system knows";

/// text (UTF-8) as a module in `encoding` holds it; codePage is the ANSI
/// code page (ModuleAnsiCodePage) and is looked at only for kAnsi. Result: 0
/// with out; kBuildNameNotHeld with message naming the first character (or
/// byte) that cannot be held exactly, or the unknown code page; out is then ''.
int EncodeForModule(std::string_view text, ModuleEncoding encoding, int codePage, std::string& out,
                    CTxt& message);

}  // namespace quillet::prep

#endif
