/*
 * Runs the program under test to its end and collects its exit code and output, with one
 * implementation per platform behind the same RunProgram. Standard input comes from a file or the
 * null device, standard error goes to a file in captureDir, and standard output goes to a file, is
 * closed, or goes to a pipe, as the sentinel values of outTo choose. The child is started, a pipe
 * reader if any takes its first bytes, whileRunning is called, then the run is waited for under
 * kProgramTimeLimit and the capture files are read back with ReadBytes. Beside locates the
 * programs next to the test executable, and Wide converts UTF-8 for the Windows calls.
 */
#include "tests/app/ProgramRun.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/Process.h"
#include "tests/common/TestDir.h"

namespace quillet::test {

namespace {

/// The capacity of a pipe that is read once: one page.
constexpr unsigned kPipePage = 4096;

// The file name beside this test program.
std::string Beside(const char* name) {
  // find_last_of covers both separators; with none, cut is npos and cut + 1 wraps to 0, so the
  // result is the bare name, e.g. quillet.
  std::string self = plat::ExecutablePath();
  const std::size_t cut = self.find_last_of("/\\");
  return self.substr(0, cut + 1) + name;
}

}  // namespace

#ifdef _WIN32
std::string QuilletProgram() { return Beside("quillet.com"); }
std::string QuilletWindowProgram() { return Beside("quillet.exe"); }
#else
std::string QuilletProgram() { return Beside("quillet"); }
std::string QuilletWindowProgram() { return QuilletProgram(); }
#endif

#ifdef _WIN32

std::wstring Wide(const std::string& text) {
  // Empty text returns early, so no zero-length conversion is asked for.
  if (text.empty()) return std::wstring();
  // The first call only measures: with no buffer it returns the count of UTF-16 units, which sizes
  // wide for the second call that fills it.
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
  return wide;
}

namespace {

// One argument quoted by the rules the C runtime uses to split a command line.
std::string Quoted(const std::string& arg) {
  // A non-empty argument with no space, tab or quote passes unquoted; an empty one becomes a pair
  // of quotes so it still counts as an argument.
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  // Backslashes are counted, not copied, until it is known what follows: before a quote they are
  // doubled and one more escapes the quote, elsewhere they stay as they are. E.g. a, one
  // backslash, a quote, b gives a, three backslashes, the quote, b, inside the outer quotes.
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  // Trailing backslashes are doubled because the closing quote follows them: dir with one trailing
  // backslash ends with two before that quote.
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

// The exit code of a program ended for hanging: 128 + SIGALRM, as on POSIX.
constexpr UINT kHungExitCode = 128 + 14;

// How often a start is tried, and the pause between tries.
constexpr int kStartAttempts = 3;
// Three tries with two pauses of 200 ms between them add at most 400 ms of waiting.
constexpr DWORD kStartRetryMilliseconds = 200;

// Inheritable so the child can receive it as a standard handle; shared read and write let others
// open the same file while the child holds it.
HANDLE OpenInheritable(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(Wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workDir, const std::string& captureDir,
                         const std::vector<std::pair<std::string, std::string>>& env,
                         const std::string& outTo, const std::string& inPath,
                         const WhileRunning& whileRunning) {
  ProgramResult result;
  // kClosedOutput leaves out as null, so the child starts without a standard output handle.
  const bool closed = outTo == kClosedOutput;
  // A sentinel outTo is also non-empty, so outPath then names the sentinel, but it is used only
  // when standard output really goes to a file.
  const std::string outPath = outTo.empty() ? captureDir + "/stdout" : outTo;
  const std::string errPath = captureDir + "/stderr";
  std::string commandLine = Quoted(program);
  for (const std::string& arg : args) commandLine += " " + Quoted(arg);
  std::wstring wideLine = Wide(commandLine);
  // Set in this process; CreateProcessW with a null environment gives the child a copy of it.
  for (const auto& [name, value] : env)
    SetEnvironmentVariableW(Wide(name).c_str(), Wide(value).c_str());

  // With no inPath, input is the null device, which reads as empty.
  HANDLE in = OpenInheritable(inPath.empty() ? "NUL" : inPath, GENERIC_READ, OPEN_EXISTING);
  const bool piped = outTo == kPipeWithoutReader || outTo == kPipeReadOnce;
  HANDLE out = nullptr;
  HANDLE pipeReader = nullptr;
  if (piped) {
    // Only the writing end goes to the program; the reader stays here.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // The pipe is asked for a buffer of kPipePage bytes; if it cannot be made, the result keeps
    // exitCode -1 and empty output.
    if (!CreatePipe(&pipeReader, &out, &inherit, kPipePage)) return result;
    // Only the writing end is inheritable, so the program never holds the reader.
    SetHandleInformation(pipeReader, HANDLE_FLAG_INHERIT, 0);
    if (outTo == kPipeWithoutReader) {
      // With the reader closed before the start, each write by the program finds no reader.
      CloseHandle(pipeReader);
      pipeReader = nullptr;
    }
  } else if (!closed) {
    out = OpenInheritable(outPath, GENERIC_WRITE, CREATE_ALWAYS);
  }
  HANDLE err = OpenInheritable(errPath, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  // Under Wine a run once came back as if no program had started, where the
  // next run started it: a failed start is tried again, and one that cannot
  // be made fails the test with the system's reason.
  BOOL started = FALSE;
  DWORD startError = 0;
  // Tries stop at the first success; startError keeps the last failure's code.
  for (int attempt = 0; attempt < kStartAttempts && !started; ++attempt) {
    if (attempt > 0) Sleep(kStartRetryMilliseconds);
    started = CreateProcessW(Wide(program).c_str(), &wideLine[0], nullptr, nullptr, TRUE, 0,
                             nullptr, Wide(workDir).c_str(), &startup, &process);
    startError = started ? 0 : GetLastError();
  }
  // This process's copies are closed once the child has its own; for a pipe this lets the reader
  // see the end when the program's output closes.
  CloseHandle(in);
  if (out != nullptr) CloseHandle(out);
  CloseHandle(err);
  if (!started) {
    if (pipeReader != nullptr) CloseHandle(pipeReader);
    // Said as the program's error output, so that a test failing on it shows why.
    result.err = "cannot start " + program + ": error " + std::to_string(startError) + "\n";
    return result;
  }
  if (pipeReader != nullptr) {
    // Reads until kPipeReadOnceBytes, 100, are held, a read fails, or a read returns nothing; each
    // read asks only for what is missing, so out never exceeds 100 bytes.
    char bytes[kPipeReadOnceBytes];
    DWORD got = 0;
    while (result.out.size() < kPipeReadOnceBytes &&
           ReadFile(pipeReader, bytes, static_cast<DWORD>(kPipeReadOnceBytes - result.out.size()),
                    &got, nullptr) &&
           got > 0)
      result.out.append(bytes, got);
    // Closing the reader after those bytes leaves the program's further writes with no reader.
    CloseHandle(pipeReader);
  }
  // Called after any pipe read, so with kPipeReadOnce it runs only once the first bytes are taken
  // or the pipe has ended.
  if (whileRunning) whileRunning(process.dwProcessId);
  // A hang ends as a POSIX program ended by SIGALRM would.
  if (WaitForSingleObject(process.hProcess, kProgramTimeLimit * 1000) != WAIT_OBJECT_0)
    TerminateProcess(process.hProcess, kHungExitCode);
  // The first wait allows kProgramTimeLimit * 1000 ms, 60 000 ms; this second wait, after any
  // termination, makes sure the exit code read next is final.
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  result.exitCode = static_cast<int>(code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Only the default capture file is read back; a given outPath is left for the caller, and a
  // pipe's bytes are already in out.
  if (outTo.empty()) result.out = ReadBytes(outPath);
  result.err = ReadBytes(errPath);
  return result;
}

#else

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workDir, const std::string& captureDir,
                         const std::vector<std::pair<std::string, std::string>>& env,
                         const std::string& outTo, const std::string& inPath,
                         const WhileRunning& whileRunning) {
  ProgramResult result;
  const std::string outPath = outTo.empty() ? captureDir + "/stdout" : outTo;
  const std::string errPath = captureDir + "/stderr";
  // argv points into argvText, built before fork so the child uses it unchanged; execv needs the
  // closing null.
  std::vector<std::string> argvText = {program};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argvText) argv.push_back(&arg[0]);
  argv.push_back(nullptr);

  // A pipe's reading end stays here (closed in the program by its exec).
  const bool piped = outTo == kPipeWithoutReader || outTo == kPipeReadOnce;
  int pipeEnds[2] = {-1, -1};
  // O_CLOEXEC closes both pipe ends in the program at exec, except the copy dup2 makes as
  // descriptor 1; a failed pipe leaves exitCode at -1.
  if (piped && pipe2(pipeEnds, O_CLOEXEC) != 0) return result;
  // F_SETPIPE_SZ sets the pipe's capacity to one page, so at most that much can wait unread in it.
  if (outTo == kPipeReadOnce) fcntl(pipeEnds[1], F_SETPIPE_SZ, static_cast<int>(kPipePage));
  if (outTo == kPipeWithoutReader) {
    // Closed before fork, so no process holds a reader when the program writes.
    close(pipeEnds[0]);
    pipeEnds[0] = -1;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    const bool closed = outTo == kClosedOutput;
    // In the child, any failed open, redirect or directory change ends it with 127, which the
    // caller sees as an exit code.
    const int in = open(inPath.empty() ? "/dev/null" : inPath.c_str(), O_RDONLY);
    const int out = closed  ? -1
                    : piped ? pipeEnds[1]
                            : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || (!closed && out < 0) || err < 0 || dup2(in, 0) < 0 ||
        (!closed && dup2(out, 1) < 0) || dup2(err, 2) < 0 || chdir(workDir.c_str()) != 0)
      _exit(127);
    // With kClosedOutput nothing was put on descriptor 1, and it is closed here so the program
    // starts without it.
    if (closed) close(1);
    alarm(kProgramTimeLimit);  // kept across exec: a hang ends the program
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // The parent's writing end is closed so a read returns end of file once the program closes its
  // own or ends.
  if (piped) close(pipeEnds[1]);
  if (pipeEnds[0] >= 0) {
    char bytes[kPipeReadOnceBytes];
    ssize_t got = 0;
    // Reads only when fork succeeded, retries reads cut short by a signal, and stops at
    // kPipeReadOnceBytes, at end of file or at another error.
    while (pid > 0 && result.out.size() < kPipeReadOnceBytes &&
           ((got = read(pipeEnds[0], bytes, kPipeReadOnceBytes - result.out.size())) > 0 ||
            (got < 0 && errno == EINTR)))
      if (got > 0) result.out.append(bytes, static_cast<std::size_t>(got));
    // After this close, the program's further writes to the pipe find no reader.
    close(pipeEnds[0]);
  }
  // whileRunning gets the pid as unsigned long, the type the Windows branch passes its process id
  // in.
  if (pid > 0 && whileRunning) whileRunning(static_cast<unsigned long>(pid));
  int status = 0;
  // exitCode stays -1 when fork failed or the wait did not reap the child; a signal gives 128 plus
  // its number, e.g. SIGALRM (14) after the time limit gives 142.
  if (pid > 0 && waitpid(pid, &status, 0) == pid)
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // As on Windows, only the default capture file is read back into out.
  if (outTo.empty()) result.out = ReadBytes(outPath);
  result.err = ReadBytes(errPath);
  return result;
}

#endif

}  // namespace quillet::test
