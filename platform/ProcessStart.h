// Starting another program, and waiting for it to end.
//
// Windows: CreateProcessA with the command line (no application name, no
// handle inheritance, this process's environment and folder), the start-up
// flags and show state in its STARTUPINFOA, then WaitForSingleObject and
// GetExitCodeProcess. Elsewhere: posix_spawnp with the argument list (the
// program is searched on PATH when it holds no '/'), never a shell, then
// waitpid; the window flags have no meaning there.
#ifndef QUILLET_PLATFORM_PROCESSSTART_H
#define QUILLET_PLATFORM_PROCESSSTART_H

#include <string>
#include <vector>

namespace quillet::plat {

// Start-up flags (STARTUPINFO dwFlags), show states and creation flags, with
// the values of the Windows names in the comments.
constexpr unsigned kStartUseShowWindow = 0x1;     ///< STARTF_USESHOWWINDOW
constexpr unsigned kStartRunFullScreen = 0x20;    ///< STARTF_RUNFULLSCREEN
constexpr int kShowHide = 0;                      ///< SW_HIDE
constexpr int kShowShow = 5;                      ///< SW_SHOW
constexpr unsigned kCreateDetachedProcess = 0x8;  ///< DETACHED_PROCESS
constexpr unsigned kCreateNormalPriority = 0x20;  ///< NORMAL_PRIORITY_CLASS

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
#else
inline constexpr char kRegisteredOpenProgram[] = "xdg-open";
constexpr bool kRegisteredOpenIsInterpreter = false;
inline constexpr char kDefaultEditorProgram[] = "xdg-open";
#endif

/// One program to start.
struct ProcessRequest {
  std::string commandLine;             ///< the whole line: what Windows starts
  std::vector<std::string> arguments;  ///< the same line split: what POSIX starts
  unsigned startupFlags = kStartUseShowWindow;
  int showState = kShowShow;
  /// Windows creation flags. POSIX: kCreateDetachedProcess starts the
  /// program in a session of its own, away from this program's terminal.
  unsigned creationFlags = 0;
  bool wait = false;  ///< wait until the program ends and read its exit code
};

/// What became of a request.
struct ProcessOutcome {
  int error = 0;               ///< 0: started; otherwise the system's error code
  bool exitCodeKnown = false;  ///< waited, and the exit code could be read
  /// The program's exit code. POSIX: a program ended by a signal gives
  /// 128 + the signal's number, as shells report it.
  int exitCode = 0;
};

/// Starts the program of request and, with request.wait, blocks until it
/// ends. A program started without waiting is not waited for later either
/// (POSIX: it is reaped at a later start). An empty program (first argument)
/// is not found (ENOENT / ERROR_FILE_NOT_FOUND).
ProcessOutcome StartProcess(const ProcessRequest& request);

}  // namespace quillet::plat

#endif
