// Starting the quillet program from a test, as a user would from a shell.
#ifndef QUILLET_TESTS_APP_PROGRAMRUN_H
#define QUILLET_TESTS_APP_PROGRAMRUN_H

#include <string>
#include <utility>
#include <vector>

namespace quillet::test {

struct ProgramResult {
  /// The program's exit code; -1 when it could not be started, kTimedOut
  /// when it was stopped after running kRunTimeLimitSeconds (Windows).
  int exitCode = -1;
  std::string out;    ///< standard output, byte for byte
  std::string err;    ///< standard error, byte for byte
};

/// The quillet program built beside this test program.
std::string QuilletProgram();

/// outPath that starts the program with its standard output closed (POSIX:
/// descriptor 1 closed; Windows: no standard output handle).
inline constexpr char kClosedOutput[] = "<closed>";

/// A program that hangs (a read that never ends) is stopped after this long.
constexpr int kRunTimeLimitSeconds = 120;
/// ProgramResult::exitCode of a program that had to be stopped.
constexpr int kTimedOut = -2;

/// Runs program with args in workDir, standard input empty, the environment
/// of this process plus `env` (texts in UTF-8, also on Windows, where the
/// program gets its command line in wide characters); standard output and
/// error go through files in captureDir (standard output to outPath instead when that is given, or
/// closed with kClosedOutput). Waits for it to end.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workDir, const std::string& captureDir,
                         const std::vector<std::pair<std::string, std::string>>& env = {},
                         const std::string& outPath = "");

}  // namespace quillet::test

#endif
