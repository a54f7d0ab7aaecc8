// The rule by which the program's output reaches a pipe or a file on
// Windows, where the reader decodes it: cmd's `for /f` and PowerShell read
// a program's output in the console's output code page (chcp: 437 or 850 by
// default, 65001 for UTF-8). Portable, so that the rule is the same, and
// tested, on every system.
#ifndef QUILLET_PLATFORM_PIPETEXT_H
#define QUILLET_PLATFORM_PIPETEXT_H

#include <string>
#include <string_view>

namespace quillet::plat {

/// The code page for text (UTF-8) read back in consoleCodePage (0: no
/// console): consoleCodePage when it is known and holds every character of
/// text exactly, so the reader gets every name back; else UTF-8 (65001),
/// which a UTF-8 reader (chcp 65001) gets back and no code page would.
int PipeCodePageFor(std::string_view text, int consoleCodePage);

/// The bytes of text for a pipe or file read in consoleCodePage: each line
/// (up to and with its LF) and each piece between NUL bytes (`list -0`) in
/// its own PipeCodePageFor, so that one name outside the code page leaves
/// the others readable; text that is not UTF-8 stays as it is.
std::string PipeTextBytes(std::string_view text, int consoleCodePage);

}  // namespace quillet::plat

#endif
