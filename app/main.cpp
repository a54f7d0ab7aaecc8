// The program. Given arguments, it runs the command line; without, it opens
// its window, where this build has one (PreparerApp.h), from the window
// library beside it (WindowModule.h).
//
// On Windows the same main makes two programs: quillet.exe, a window
// program with no console of its own, and quillet.com, a console program
// for the command line (the one cmd and PowerShell pick for `quillet`).
// Both open the window without arguments. quillet.exe given a command runs
// it too, with the streams it was handed; where none were, its output goes
// to the console of the program that started it, if any (which does not
// wait for a window program: use quillet.com, or `start /wait`), and the
// exit code is the command's in every case.
#include <cstdio>

#include "app/PreparerApp.h"
#include "app/WindowModule.h"
#include "platform/StdStreams.h"
#ifdef QUILLET_WIN32_WINDOW
#include "app/win32/Win32MainWindow.h"
#endif

int main(int argc, char** argv) {
  // Before anything is opened: a closed standard output must not become the log.
  quillet::plat::EnsureStandardStreams();
#if defined(QUILLET_WIN32_WINDOW) && !defined(QUILLET_CONSOLE_PROGRAM)
  if (argc > 1) quillet::plat::UseParentConsoleForMissingStreams();
#endif
#if defined(QUILLET_WIN32_WINDOW)
  // The Win32 window is part of the program.
  quillet::app::PreparerApp app(
      [](int&, char**) { return quillet::app::RunWin32WindowProgram(stderr); },
      quillet::app::CanCreateWin32Window);
#elif defined(QUILLET_HAS_WINDOW)
  quillet::app::PreparerApp app(
      [](int& count, char** args) { return quillet::app::RunWindowModule(count, args, stderr); });
#else
  quillet::app::PreparerApp app(nullptr);
#endif
  return app.RunProgram(argc, argv, stdout, stderr);
}
