// How the command line writes what it says: its results on standard output
// and its messages on standard error, as text for a person or a shell
// (plat::WriteText: on Windows a console gets every name through its wide
// output, a pipe or file the console's code page where it holds them).
#ifndef QUILLET_APP_CLI_CLIOUTPUT_H
#define QUILLET_APP_CLI_CLIOUTPUT_H

#include <cstdio>
#include <string_view>

namespace quillet::cli {

/// The start of every line the program writes on standard error.
inline constexpr std::string_view kErrorLineStart = "quillet: ";

/// Writes text to stream (plat::WriteText); false when not all of it arrived.
bool PutText(std::FILE* stream, std::string_view text);

/// Writes the printf-style text to stream as PutText does.
bool PrintText(std::FILE* stream, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

/// Writes a message as error lines: each line of text (ended by CR LF or
/// LF) begins with kErrorLineStart unless it begins so already, and the
/// text ends with exactly one LF. Nothing for ''.
void PrintErrorLines(std::string_view text, std::FILE* stream);

}  // namespace quillet::cli

#endif
