// The commands of the command line, run as the program runs them.
#ifndef QUILLET_APP_CLI_CLICOMMANDS_H
#define QUILLET_APP_CLI_CLICOMMANDS_H

#include <cstdio>
#include <string>
#include <vector>

namespace quillet::cli {

/// Exit codes of the program.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  ///< a module failed, or (--check) needs preparing
constexpr int kExitUsage = 2;   ///< the command line is wrong
/// --replace and --new: every module was written, but a write beside them
/// (the scratch copy DEVadu.txt) failed.
constexpr int kExitIncomplete = 3;

/// The message when memory runs out during a command (exit kExitFailed).
inline constexpr char kOutOfMemoryMessage[] =
    "quillet: out of memory: the module is too large for this machine's memory\n";

/// Runs the command that args (the arguments after the program name) ask
/// for, writing its results to out and its messages to err. Running out of
/// memory ends the command with kOutOfMemoryMessage, never the program. The command
/// line never writes a setting and never reads the window's current module
/// (LastFile): each module named is the current module in turn; `list`
/// without --base reads the base folder setting. Result: the exit code.
int RunCommandLine(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace quillet::cli

#endif
