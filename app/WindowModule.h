// The window lives in a library of its own beside the program, loaded only
// when the window opens: the command line then starts without loading the
// toolkit, which would cost it more than the work it does on a small tree.
#ifndef QUILLET_APP_WINDOWMODULE_H
#define QUILLET_APP_WINDOWMODULE_H

#include <cstdio>
#include <string>

namespace quillet::prep {
class EarlyListing;
}

namespace quillet::app {

/// The window library, relative to the program's folder.
#ifdef QUILLET_WINDOW_MODULE_FROM_BIN
inline constexpr char kWindowModuleFromProgram[] = QUILLET_WINDOW_MODULE_FROM_BIN;
#else
inline constexpr char kWindowModuleFromProgram[] = "../lib/quillet/quillet-window.so";
#endif

/// The function the window library exports: runs the main window until it
/// closes, with the program's arguments for the toolkit, and the module
/// listing the program started before loading the library (null: none).
/// Result: the exit code.
inline constexpr char kWindowEntryName[] = "QuilletRunWindow";
using WindowEntry = int (*)(int* argc, char** argv, quillet::prep::EarlyListing* listing);

/// Said on standard error when the window library cannot be used (one line,
/// with the library's path and the system's reason).
inline constexpr char kNoWindowModuleFormat[] =
    "quillet: cannot open the window: %s (%s); the command line works without it "
    "(try 'quillet --help')\n";

/// Exit code when the window library cannot be loaded.
constexpr int kExitWindowModuleMissing = 1;

/// The window library's path for the program at exePath, with '/'
/// separators and no "." or ".." parts.
std::string WindowModulePath(const std::string& exePath);

/// Starts the module listing (prep::EarlyListing), which goes on while the
/// library and its toolkit load, then loads the window library at
/// modulePath and runs the window through it with that listing. Result: the window's exit code; kExitWindowModuleMissing, with
/// kNoWindowModuleFormat said on err, when the library cannot be loaded or
/// lacks its entry function.
int RunWindowModule(const std::string& modulePath, int& argc, char** argv, std::FILE* err);

/// The same for the window library of the running program.
int RunWindowModule(int& argc, char** argv, std::FILE* err);

}  // namespace quillet::app

#endif
