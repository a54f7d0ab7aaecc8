// The arguments the program was started with, as texts of the program:
// UTF-8 on every system.
#ifndef QUILLET_PLATFORM_PROGRAMARGUMENTS_H
#define QUILLET_PLATFORM_PROGRAMARGUMENTS_H

#include <string>
#include <vector>

namespace quillet::plat {

/// The program's arguments, its own name first, from main's argc and argv.
/// POSIX: argv as it is (names are bytes there). Windows: the process's
/// wide command line (GetCommandLineW split by CommandLineToArgvW) in
/// UTF-8; argv is not used, since the runtime made it through the ANSI code
/// page, whose best-fit mapping turns a name into another ("omegaΩ.afl"
/// into "omegaO.afl", a fullwidth solidus into a folder separator).
/// false when an argument has no exact UTF-8 form (an unpaired surrogate);
/// `bad` is then its index, and args holds the arguments before it.
bool ProgramArguments(int argc, char** argv, std::vector<std::string>& args, int& bad);

}  // namespace quillet::plat

#endif
