// The program. Given arguments, it runs the command line; without, it opens
// its window, where this build has one (PreparerApp.h).
#include <cstdio>

#include "app/PreparerApp.h"
#ifdef QUILLET_HAS_WINDOW
#include "app/qt/QtWindowProgram.h"
#endif

int main(int argc, char** argv) {
#ifdef QUILLET_HAS_WINDOW
  PreparerApp app(RunWindowProgram);
#else
  PreparerApp app(nullptr);
#endif
  return app.Run(argc, argv, stdout, stderr);
}
