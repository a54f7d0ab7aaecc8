// Starting another program, and waiting for it to end.
//
// Windows: CreateProcessW with the command line in UTF-8 (no application
// name, no handle inheritance, this process's environment and folder), the
// start-up flags and show state in its STARTUPINFOW, then WaitForSingleObject and
// GetExitCodeProcess. Elsewhere: posix_spawnp with the argument list (the
// program is searched on PATH when it holds no '/'), never a shell, then
// waitpid; the window flags have no meaning there.
#ifndef QUILLET_PLATFORM_PROCESSSTART_H
#define QUILLET_PLATFORM_PROCESSSTART_H

#include "platform/ProgramStart.h"

namespace quillet::plat {

#ifdef _WIN32
/// The program that opens a file with the program registered for its kind,
/// given the file as its argument: the command interpreter.
inline constexpr char kRegisteredOpenProgram[] = "cmd /C";
/// Whether that program reads the rest of its line as a command of its own
/// (its special characters must then be escaped).
constexpr bool kRegisteredOpenIsInterpreter = true;
/// The program that shows a file where the settings name the editor
/// "NOTEPAD".
inline constexpr char kDefaultEditorProgram[] = "NOTEPAD";
/// The package that provides kRegisteredOpenProgram, named when that
/// program is missing; '' where it comes with the system.
inline constexpr char kRegisteredOpenPackage[] = "";
#else
inline constexpr char kRegisteredOpenProgram[] = "xdg-open";
constexpr bool kRegisteredOpenIsInterpreter = false;
inline constexpr char kDefaultEditorProgram[] = "xdg-open";
inline constexpr char kRegisteredOpenPackage[] = "xdg-utils";  // Debian's name
#endif

/// Starts the program of request and, with request.wait, blocks until it
/// ends. Without it, a program watched (watchMilliseconds) that ends within
/// that time gives its exit code; one still running then is left to run.
/// A program started without waiting is not waited for; nothing of it
/// stays behind once it ends (POSIX: a thread of this process reaps it
/// then). An empty program (first argument) is not found (ENOENT /
/// ERROR_FILE_NOT_FOUND).
ProgramStartResult StartProcess(const ProgramStart& request);

}  // namespace quillet::plat

#endif
