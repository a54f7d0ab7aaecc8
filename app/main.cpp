// The program. Given arguments, it runs the command line; without, it opens
// its window, where this build has one (PreparerApp.h), from the window
// library beside it (WindowModule.h).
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
