// PreparerApp: the program's application object. Started with arguments,
// the program runs its command line and opens no window (it needs no
// display). Started without, it runs the main window modally and ends when
// the window closes; where no display can be reached it says so on standard
// error and ends with kExitNoWindow instead. A build without a window (the
// Windows build, for now) prints the command line's usage then.
#ifndef QUILLET_APP_PREPARERAPP_H
#define QUILLET_APP_PREPARERAPP_H

#include <cstdio>
#include <functional>

namespace quillet::app {

/// The program's title: the about box's first line, the caption of every
/// message box.
inline constexpr char kProgramTitle[] = "AmiBroker Module Preparation";

/// Exit code when no window can be opened for want of a display.
constexpr int kExitNoWindow = 1;

/// An argument that is no Unicode text, with its number.
inline constexpr char kArgumentNotUnicodeFormat[] =
    "quillet: argument %d is not a valid Unicode text (it holds an unpaired surrogate)\n";

class PreparerApp {
 public:
  /// Runs the main window modally, with the program's arguments for the
  /// toolkit, until it closes. Result: the exit code.
  using WindowRunner = std::function<int(int& argc, char** argv)>;
  /// Whether a window can be opened (DisplayCheck.h).
  using DisplayProbe = std::function<bool()>;

  /// runner null: this build has no window. probe null: CanOpenWindow().
  explicit PreparerApp(WindowRunner runner, DisplayProbe probe = nullptr);

  /// The program: argv[1..] given, the command line (RunCommandLine) with
  /// out and err; none, InitInstance. Result: the exit code.
  int Run(int& argc, char** argv, std::FILE* out, std::FILE* err);

  /// Run with the arguments the system started the program with, in UTF-8
  /// on every system (plat::ProgramArguments; main's argc and argv stand
  /// for them on POSIX). An argument that has no UTF-8 form is a usage
  /// error (kArgumentNotUnicodeFormat on err).
  int RunProgram(int argc, char** argv, std::FILE* out, std::FILE* err);

  /// Runs the main window modally; when it has closed, the program ends.
  /// Result: false (no message loop of the program's own follows).
  bool InitInstance();

  /// The exit code of the last InitInstance (the runner's).
  int ExitCode() const { return exitCode_; }

 private:
  WindowRunner runner_;
  DisplayProbe probe_;
  int* argc_ = nullptr;
  char** argv_ = nullptr;
  int exitCode_ = 0;
};

}  // namespace quillet::app

#endif
