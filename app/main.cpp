// The program. Given a command, it runs the command line; the window, which
// it will open when started without arguments, does not exist yet, so then
// it shows how to use the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/CliCommands.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  return RunCommandLine(args, stdout, stderr);
}
