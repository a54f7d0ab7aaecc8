/*
 * Chooses between the command line and the window. Run sends any argument after argv[0], or a
 * build without a runner, to RunCommandLine. Otherwise it checks the display, keeps argc and argv
 * for the toolkit, and leaves the window to InitInstance. RunProgram first turns the system's
 * arguments into UTF-8 and builds a main-style argv over them.
 */
#include "app/PreparerApp.h"

#include <string>
#include <utility>
#include <vector>

#include "app/DisplayCheck.h"
#include "app/cli/CliCommands.h"
#include "platform/ProgramArguments.h"

namespace quillet::app {

PreparerApp::PreparerApp(WindowRunner runner, DisplayProbe probe)
    : runner_(std::move(runner)), probe_(std::move(probe)) {
  if (!probe_) probe_ = [] { return CanOpenWindow(); };
}

int PreparerApp::Run(int& argc, char** argv, std::FILE* out, std::FILE* err) {
  // argv[0] is skipped; with argc 0 the list is empty and the window path is taken.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  if (!args.empty() || !runner_) return quillet::cli::RunCommandLine(args, out, err);
  if (!probe_()) {
    std::fputs(kNoDisplayMessage, err);
    std::fflush(err);
    return kExitNoWindow;
  }
  // These pointers are read only by InitInstance, which Run calls right after, while the caller's
  // argc and argv still live.
  argc_ = &argc;
  argv_ = argv;
  InitInstance();
  return exitCode_;
}

int PreparerApp::RunProgram(int argc, char** argv, std::FILE* out, std::FILE* err) {
  std::vector<std::string> args;
  int bad = -1;
  if (!quillet::plat::ProgramArguments(argc, argv, args, bad)) {
    std::fprintf(err, kArgumentNotUnicodeFormat, bad);
    return quillet::cli::kExitUsage;
  }
  // The window's toolkit may keep argc and argv: they live until Run returns.
  std::vector<char*> values;
  // Each pointer addresses the string's own buffer in args, which outlives the Run call below.
  for (std::string& arg : args) values.push_back(&arg[0]);
  // The array ends in a null, as main's argv does: values[count] is nullptr.
  values.push_back(nullptr);
  int count = static_cast<int>(args.size());
  return Run(count, values.data(), out, err);
}

bool PreparerApp::InitInstance() {
  exitCode_ = 0;
  // Without a runner, or when called before Run has set argc_, the exit code stays 0.
  if (runner_ && argc_ != nullptr) exitCode_ = runner_(*argc_, argv_);
  return false;
}

}  // namespace quillet::app
