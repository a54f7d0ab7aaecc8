// Starting the quillet program from a test, as a user would from a shell.
#ifndef QUILLET_TESTS_APP_PROGRAMRUN_H
#define QUILLET_TESTS_APP_PROGRAMRUN_H

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quillet::test {

struct ProgramResult {
  int exitCode = -1;  ///< the program's exit code; -1 when it could not be started
  std::string out;    ///< standard output, byte for byte
  std::string err;    ///< standard error, byte for byte; on Windows, why the
                      ///< program could not be started when it could not
};

#ifdef _WIN32
/// text (UTF-8) in UTF-16, for the wide functions of Windows.
std::wstring Wide(const std::string& text);
#endif

/// The quillet program built beside this test program, as a shell runs
/// it: on Windows the console program quillet.com.
std::string QuilletProgram();

/// The program a double click starts: on Windows the window program
/// quillet.exe (no console of its own); elsewhere QuilletProgram().
std::string QuilletWindowProgram();

/// Called with a started program's process id while it runs.
using WhileRunning = std::function<void(unsigned long processId)>;

/// Seconds a started program may run before it counts as hung.
constexpr unsigned kProgramTimeLimit = 60;

/// outPath that starts the program with its standard output closed (POSIX:
/// descriptor 1 closed; Windows: no standard output handle).
inline constexpr char kClosedOutput[] = "<closed>";
/// outPath that starts the program with its standard output a pipe whose
/// reader is gone before the program starts (as `quillet ... | true`).
inline constexpr char kPipeWithoutReader[] = "<pipe without reader>";
/// outPath that starts the program with its standard output a pipe of one
/// page (4096 bytes) whose reader takes the first kPipeReadOnceBytes (or
/// fewer, when the program writes fewer) and then goes (as `quillet ... |
/// head -c 100`); those bytes become the result's out.
inline constexpr char kPipeReadOnce[] = "<pipe read once>";
constexpr unsigned kPipeReadOnceBytes = 100;

/// Runs program with args in workDir, standard input empty (or the file at
/// inPath, when that is given), the environment of this process plus `env`
/// (texts in UTF-8, also on Windows, where the program gets its command
/// line in wide characters); standard output and error go through files
/// in captureDir (standard output to outPath instead when that is given, or
/// closed with kClosedOutput, or a pipe with kPipeWithoutReader or
/// kPipeReadOnce). Waits for it to end; a program that hangs is
/// ended after kProgramTimeLimit seconds (exit code 128 + SIGALRM, 142, on
/// both systems). whileRunning, when given, is called once the program has
/// started, before the wait.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workDir, const std::string& captureDir,
                         const std::vector<std::pair<std::string, std::string>>& env = {},
                         const std::string& outPath = "", const std::string& inPath = "",
                         const WhileRunning& whileRunning = nullptr);

}  // namespace quillet::test

#endif
