// Starting the quillet program and ending it abruptly, as a crash, a power
// cut of the process or a user's kill would: for the tests that check what
// such an end leaves on disk.
#ifndef QUILLET_TESTS_APP_PROGRAMKILL_H
#define QUILLET_TESTS_APP_PROGRAMKILL_H

#include <string>
#include <utility>
#include <vector>

namespace quillet::test {

/// Starts program with args in workDir (standard input, output and error
/// on the null device), waits delayMicroseconds, then kills it unless it
/// has ended (POSIX: SIGKILL; Windows: TerminateProcess), and waits for
/// its end. Result: 1 when it had ended by itself, 0 when it was killed,
/// -1 when it could not be started.
int RunAndKill(const std::string& program, const std::vector<std::string>& args,
               const std::string& workDir, unsigned delayMicroseconds);

/// How a program is ended while it reads its standard input.
enum class Ending {
  kInterrupt,  ///< POSIX: SIGINT (Ctrl-C)
  kTerminate,  ///< POSIX: SIGTERM
  kHangUp,     ///< POSIX: SIGHUP (its terminal closed)
  kKill,       ///< POSIX: SIGKILL; Windows: TerminateProcess (every ending there)
};

/// Starts program with args in workDir, the environment of this process
/// plus env, its standard input a pipe that gets `input` and then stays
/// open (output and error on the null device). Once the program has taken
/// those bytes (POSIX: the pipe holds none; Windows: a file appeared in
/// watchedFolder, or after a few seconds), it is ended as `ending` says and
/// waited for. Result: 0 when it was ended so, 1 when it had ended by itself
/// before, -1 when it could not be started.
int EndWhileReadingInput(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workDir,
                         const std::vector<std::pair<std::string, std::string>>& env,
                         const std::string& input, Ending ending, const std::string& watchedFolder);

/// Starts one run of program per argument list, all before waiting for any,
/// in workDir with standard streams as RunAndKill's; waits for all. Result:
/// their exit codes, in order (-1 for one that could not be started).
std::vector<int> RunTogether(const std::string& program,
                             const std::vector<std::vector<std::string>>& argLists,
                             const std::string& workDir);

}  // namespace quillet::test

#endif
