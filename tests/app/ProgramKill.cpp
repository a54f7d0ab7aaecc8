#include "tests/app/ProgramKill.h"

#include "tests/app/ProgramRun.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <thread>

namespace quillet::test {

#ifdef _WIN32

namespace {

// The test's arguments are paths and options without quotes or backslashes
// before a quote: quoting them whole is exact.
HANDLE Start(const std::string& program, const std::vector<std::string>& args,
             const std::string& workDir) {
  std::string line = "\"" + program + "\"";
  for (const std::string& arg : args) line += " \"" + arg + "\"";
  std::wstring wideLine = Wide(line);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(Wide(program).c_str(), &wideLine[0], nullptr, nullptr, FALSE,
                      CREATE_NO_WINDOW, nullptr, Wide(workDir).c_str(), &startup, &process))
    return nullptr;
  CloseHandle(process.hThread);
  return process.hProcess;
}

int EndOf(HANDLE process) {
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return static_cast<int>(code);
}

}  // namespace

int RunAndKill(const std::string& program, const std::vector<std::string>& args,
               const std::string& workDir, unsigned delayMicroseconds) {
  HANDLE process = Start(program, args, workDir);
  if (process == nullptr) return -1;
  std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds));
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(process, 137);
  EndOf(process);
  return ended ? 1 : 0;
}

std::vector<int> RunTogether(const std::string& program,
                             const std::vector<std::vector<std::string>>& argLists,
                             const std::string& workDir) {
  std::vector<HANDLE> processes;
  for (const auto& args : argLists) processes.push_back(Start(program, args, workDir));
  std::vector<int> codes;
  for (HANDLE process : processes) codes.push_back(process ? EndOf(process) : -1);
  return codes;
}

#else

namespace {

pid_t Start(const std::string& program, const std::vector<std::string>& args,
            const std::string& workDir) {
  std::vector<std::string> argvText = {program};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argvText) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0 ||
        chdir(workDir.c_str()) != 0)
      _exit(127);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

int EndOf(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int RunAndKill(const std::string& program, const std::vector<std::string>& args,
               const std::string& workDir, unsigned delayMicroseconds) {
  const pid_t pid = Start(program, args, workDir);
  if (pid < 0) return -1;
  std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds));
  int status = 0;
  const bool ended = waitpid(pid, &status, WNOHANG) == pid;
  if (ended) return 1;
  kill(pid, SIGKILL);
  EndOf(pid);
  return 0;
}

std::vector<int> RunTogether(const std::string& program,
                             const std::vector<std::vector<std::string>>& argLists,
                             const std::string& workDir) {
  std::vector<pid_t> pids;
  for (const auto& args : argLists) pids.push_back(Start(program, args, workDir));
  std::vector<int> codes;
  for (pid_t pid : pids) codes.push_back(pid > 0 ? EndOf(pid) : -1);
  return codes;
}

#endif

}  // namespace quillet::test
