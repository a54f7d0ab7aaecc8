// One start of another program, as the launcher asks for it and the system
// layer carries it out: the command line, its arguments, the window flags
// of the start and whether to wait. Installed with the library, since the
// launcher's replaceable starter (support/Launcher.h) takes these values.
#ifndef QUILLET_PLATFORM_PROGRAMSTART_H
#define QUILLET_PLATFORM_PROGRAMSTART_H

#include <string>
#include <vector>

// Start-up flags (STARTUPINFO dwFlags), show states and creation flags of a
// start, with the values of the Windows names in the comments.
constexpr unsigned kStartUseShowWindow = 0x1;     ///< STARTF_USESHOWWINDOW
constexpr unsigned kStartRunFullScreen = 0x20;    ///< STARTF_RUNFULLSCREEN
constexpr int kShowHide = 0;                      ///< SW_HIDE
constexpr int kShowShow = 5;                      ///< SW_SHOW
constexpr unsigned kCreateDetachedProcess = 0x8;  ///< DETACHED_PROCESS
constexpr unsigned kCreateNormalPriority = 0x20;  ///< NORMAL_PRIORITY_CLASS

/// One program start.
struct ProgramStart {
  std::string commandLine;             ///< the whole command line: what Windows starts
  std::vector<std::string> arguments;  ///< the same split by the Windows rules: what POSIX starts
  unsigned startupFlags = kStartUseShowWindow;
  int showState = kShowShow;
  /// Windows creation flags. POSIX: kCreateDetachedProcess starts the
  /// program in a session of its own, away from this program's terminal.
  unsigned creationFlags = 0;
  bool wait = false;  ///< wait for the program's end and read its exit code
  /// Without wait: milliseconds to watch the program for an early end (a
  /// file opener that fails ends at once); 0 returns at once.
  int watchMilliseconds = 0;
};

/// What became of a start.
struct ProgramStartResult {
  int error = 0;               ///< 0 started, else the system's error code
  /// The exit code was read: waited, or the program ended while watched.
  bool exitCodeKnown = false;
  /// The program's exit code. POSIX: a program ended by a signal gives
  /// 128 + the signal's number, as shells report it.
  int exitCode = 0;
};

#endif
