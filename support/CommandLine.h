// Command lines in the Windows form: one text that the started program's C
// runtime splits into its arguments. The launcher builds such lines (they
// are stored in the settings and written to the log), and on systems that
// start a program from an argument list it splits them here by the same
// rules, so that a line means the same on every system and no shell ever
// reads it.
//
// The rules are those of the Microsoft C runtime (and of CommandLineToArgvW
// for the ordinary cases):
//  - blanks (space, tab) separate arguments; runs of them count once;
//  - double quotes group: blanks between them belong to the argument, and
//    the quotes themselves are dropped; inside quotes, a pair of quotes
//    gives one literal quote;
//  - backslashes are literal, except before a double quote: 2n backslashes
//    and a quote give n backslashes and a grouping quote, 2n+1 backslashes
//    and a quote give n backslashes and a literal quote;
//  - the first argument (the program) is read more simply: quotes group and
//    are dropped, backslashes are always literal (Windows paths end in
//    them), and it ends at the first blank outside quotes. A line that
//    begins with a blank has an empty program.
#ifndef QUILLET_SUPPORT_COMMANDLINE_H
#define QUILLET_SUPPORT_COMMANDLINE_H

#include <string>
#include <vector>

/// The arguments of commandLine (null counts as ''), the program first.
/// There is always a first element, '' for an empty line or one that
/// begins with a blank.
std::vector<std::string> SplitCommandLine(const char* commandLine);

/// argument (null counts as '') in double quotes, written so that
/// SplitCommandLine, or the C runtime of the started program, gives it back
/// whole as one argument: a quote inside becomes \" and backslashes before
/// a quote or before the closing quote are doubled. Any other text is kept
/// as it is, so "C:\a b\x.afl" stays "\"C:\a b\x.afl\"".
/// Not for the program (first argument), which has no escapes.
std::string QuoteArgument(const char* argument);

/// The characters that the Windows command interpreter (cmd) reads as its
/// own in a command: "()%!^\"<>&|".
inline constexpr char kCommandInterpreterSpecials[] = "()%!^\"<>&|";

/// text with '^' before each of kCommandInterpreterSpecials, so that the
/// command interpreter takes them as plain characters and hands the text on
/// unchanged (a quoted file name with '&' then opens that file and runs no
/// second command).
std::string EscapeForCommandInterpreter(const std::string& text);

#endif
