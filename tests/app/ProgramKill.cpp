/*
 * Starts the program under test as a child process, lets it run or feeds its standard input, and
 * then ends it by force or by a chosen signal, reporting whether it had ended on its own. Each
 * platform branch has a private Start that launches the child with its streams on the null device,
 * and an EndOf that waits for the child, releases it and returns its exit code. The public
 * functions call Start first and end each started child either through EndOf or through a
 * non-blocking wait that reaps it, so no started child is left unwaited. On Windows, UTF-16
 * conversion comes from Wide.
 */
#include "tests/app/ProgramKill.h"

#include "tests/app/ProgramRun.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <thread>

namespace quillet::test {

#ifdef _WIN32

namespace {

// The test's arguments are paths and options without quotes or backslashes
// before a quote: quoting them whole is exact. With input, the program's
// standard input is that (inheritable) handle, its output and error the
// null device.
HANDLE Start(const std::string& program, const std::vector<std::string>& args,
             const std::string& workDir, HANDLE input = nullptr) {
  // The command line is the quoted program path followed by each argument in quotes, e.g. a.exe
  // with x and y gives "a.exe" "x" "y".
  std::string line = "\"" + program + "\"";
  for (const std::string& arg : args) line += " \"" + arg + "\"";
  std::wstring wideLine = Wide(line);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Inheritable, so the null-device handle made below can be passed on to the child as its output
  // and error.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE null = nullptr;
  // Without input the child gets no standard handles from here, and handle inheritance stays off.
  if (input != nullptr) {
    null = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       OPEN_EXISTING, 0, nullptr);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = null;
    startup.hStdError = null;
  }
  PROCESS_INFORMATION process{};
  // Handles are inherited only when input is given; CREATE_NO_WINDOW keeps a console program from
  // opening a window of its own.
  const BOOL started =
      CreateProcessW(Wide(program).c_str(), &wideLine[0], nullptr, nullptr, input != nullptr,
                     CREATE_NO_WINDOW, nullptr, Wide(workDir).c_str(), &startup, &process);
  // The child holds its own copy of the null device by now, so this process's copy is closed
  // whether or not the start succeeded.
  if (null != nullptr) CloseHandle(null);
  if (!started) return nullptr;
  // Only the process handle is kept; the caller hands it to EndOf, which closes it.
  CloseHandle(process.hThread);
  return process.hProcess;
}

int EndOf(HANDLE process) {
  // Blocks with no time limit, then closes the handle, so the handle must not be used after this
  // call.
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
  // A zero timeout only asks whether the program has already ended; it does not wait.
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(process, 137);
  // Called in both cases so the process is waited for and its handle closed; its exit code is not
  // used.
  EndOf(process);
  return ended ? 1 : 0;
}

int EndWhileReadingInput(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workDir,
                         const std::vector<std::pair<std::string, std::string>>& env,
                         const std::string& input, Ending, const std::string& watchedFolder) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE reader = nullptr, writer = nullptr;
  if (!CreatePipe(&reader, &writer, &inherit, 0)) return -1;
  // Only the reading end reaches the program; the writing end stays with this process and is
  // closed only after the program has been ended.
  SetHandleInformation(writer, HANDLE_FLAG_INHERIT, 0);
  // The variables are set in this process itself; CreateProcessW with a null environment gives the
  // child a copy of it.
  for (const auto& [name, value] : env)
    SetEnvironmentVariableW(Wide(name).c_str(), Wide(value).c_str());
  HANDLE process = Start(program, args, workDir, reader);
  // The child has its own copy of the reading end now, so this process keeps only the writer.
  CloseHandle(reader);
  if (process == nullptr) {
    CloseHandle(writer);
    return -1;
  }
  DWORD written = 0;
  WriteFile(writer, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
  // The program has its copy once a file shows in the folder.
  const std::wstring pattern = Wide(watchedFolder + "/*");
  // Polls up to 100 times with 50 ms pauses, about five seconds, and stops early once the watched
  // folder holds any entry other than . and ..
  for (int wait = 0; wait < 100; ++wait) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    bool any = false;
    if (search != INVALID_HANDLE_VALUE) {
      // Every entry is visited; any turns true at the first name that is neither . nor .. and then
      // stays true.
      do any = any || (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0);
      while (FindNextFileW(search, &found));
      FindClose(search);
    }
    if (any) break;
    Sleep(50);
  }
  // The Ending argument is unnamed here, so whatever ending was asked for, a program still running
  // is terminated.
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(process, 137);
  EndOf(process);
  // The writer is closed last, so the program sees no end of input before it is ended.
  CloseHandle(writer);
  return ended ? 1 : 0;
}

std::vector<int> RunTogether(const std::string& program,
                             const std::vector<std::vector<std::string>>& argLists,
                             const std::string& workDir) {
  std::vector<HANDLE> processes;
  // All programs are started before any is waited for, so they run at the same time.
  for (const auto& args : argLists) processes.push_back(Start(program, args, workDir));
  std::vector<int> codes;
  // Codes come back in the order of argLists; a failed start gives -1.
  for (HANDLE process : processes) codes.push_back(process ? EndOf(process) : -1);
  return codes;
}

#else

namespace {

// With input (a descriptor), that is the program's standard input, and env
// is added to its environment; its other streams go to the null device.
pid_t Start(const std::string& program, const std::vector<std::string>& args,
            const std::string& workDir, int input = -1,
            const std::vector<std::pair<std::string, std::string>>& env = {}) {
  // argv points into argvText and is built before fork, so the child only passes ready pointers;
  // execv needs the closing null.
  std::vector<std::string> argvText = {program};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argvText) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  // A failed fork returns -1, which callers check as pid < 0.
  const pid_t pid = fork();
  if (pid == 0) {
    // In the child, any failed open, redirect or directory change ends it with 127, which the
    // parent sees as an exit code, not as a failed start. dup2 gives descriptor 0 without
    // close-on-exec, so a pipe end made with O_CLOEXEC survives exec as standard input.
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(input >= 0 ? input : null, 0) < 0 || dup2(null, 1) < 0 ||
        dup2(null, 2) < 0 || chdir(workDir.c_str()) != 0)
      _exit(127);
    // setenv runs after fork, so the variables reach only the child and the program it execs.
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    execv(program.c_str(), argv.data());
    // execv returns only on failure, which also ends the child with 127.
    _exit(127);
  }
  return pid;
}

int EndOf(pid_t pid) {
  int status = 0;
  // Retries while waitpid fails, for example on EINTR, until the child is reaped.
  while (waitpid(pid, &status, 0) < 0) {
  }
  // A child ended by a signal reports 128 plus its number, e.g. SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int RunAndKill(const std::string& program, const std::vector<std::string>& args,
               const std::string& workDir, unsigned delayMicroseconds) {
  const pid_t pid = Start(program, args, workDir);
  if (pid < 0) return -1;
  std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds));
  int status = 0;
  // WNOHANG returns the pid only if the child has ended, and then also reaps it, so no EndOf
  // follows.
  const bool ended = waitpid(pid, &status, WNOHANG) == pid;
  if (ended) return 1;
  // Otherwise the child is killed and reaped through EndOf, whose code is dropped.
  kill(pid, SIGKILL);
  EndOf(pid);
  return 0;
}

int EndWhileReadingInput(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workDir,
                         const std::vector<std::pair<std::string, std::string>>& env,
                         const std::string& input, Ending ending, const std::string&) {
  int ends[2];
  // O_CLOEXEC keeps the writing end out of the program; Start hands over the reading end as
  // descriptor 0.
  if (pipe2(ends, O_CLOEXEC) != 0) return -1;
  const pid_t pid = Start(program, args, workDir, ends[0], env);
  // Only the child needs the reading end; this process keeps the writer.
  close(ends[0]);
  if (pid < 0) {
    close(ends[1]);
    return -1;
  }
  [[maybe_unused]] const ssize_t sent = write(ends[1], input.data(), input.size());
  // The program has taken the bytes when the pipe holds none.
  for (int wait = 0; wait < 1000; ++wait) {
    // FIONREAD on the writing end gives the bytes still in the pipe; the loop ends when none are
    // left, when the query fails, or after 1000 pauses of 10 ms, about ten seconds.
    int unread = 0;
    if (ioctl(ends[1], FIONREAD, &unread) != 0 || unread == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  int status = 0;
  // A child that ended on its own is reaped by this WNOHANG wait; one still running gets the
  // signal its Ending names, kKill or any other value giving SIGKILL, and is reaped by EndOf.
  const bool ended = waitpid(pid, &status, WNOHANG) == pid;
  if (!ended) {
    const int signal = ending == Ending::kInterrupt   ? SIGINT
                       : ending == Ending::kTerminate ? SIGTERM
                       : ending == Ending::kHangUp    ? SIGHUP
                                                      : SIGKILL;
    kill(pid, signal);
    EndOf(pid);
  }
  // Closed only now, so the program never reads end of input before the signal.
  close(ends[1]);
  return ended ? 1 : 0;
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
