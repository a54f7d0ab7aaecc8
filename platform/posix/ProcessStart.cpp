#include "platform/ProcessStart.h"

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace quillet::plat {

namespace {

// Children started without waiting whose reaping thread could not start: a
// finished one stays a zombie until it is waited for, so every start
// collects those that ended.
std::vector<pid_t>& Unreaped() {
  static std::vector<pid_t> children;
  return children;
}

void ReapFinished() {
  std::vector<pid_t>& children = Unreaped();
  for (std::size_t i = 0; i < children.size();) {
    pid_t done = waitpid(children[i], nullptr, WNOHANG);
    if (done == children[i] || (done < 0 && errno == ECHILD))
      children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
}

// A child started without waiting is waited for by a thread of its own,
// which ends with it: a program the user closes leaves no zombie
// (<defunct>) behind while this program runs. The thread waits for that
// child only, so a wait for another child is never disturbed.
void ReapWhenItEnds(pid_t pid) {
  try {
    std::thread([pid] {
      while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    Unreaped().push_back(pid);
  }
}

// The child starts with no blocked signals and every signal at its default
// action, whatever this program did with them.
class SpawnAttributes {
 public:
  explicit SpawnAttributes(bool newSession) {
    posix_spawnattr_init(&attr_);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr_, &none);
    posix_spawnattr_setsigdefault(&attr_, &all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    if (newSession) flags |= POSIX_SPAWN_SETSID;
#else
    (void)newSession;
#endif
    posix_spawnattr_setflags(&attr_, flags);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attr_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attr_; }

 private:
  posix_spawnattr_t attr_;
};

int Spawn(const ProgramStart& request, pid_t& pid) {
  if (request.arguments.empty() || request.arguments[0].empty()) return ENOENT;
  std::vector<char*> argv;
  for (const std::string& argument : request.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  SpawnAttributes attributes((request.creationFlags & kCreateDetachedProcess) != 0);
  return posix_spawnp(&pid, argv[0], nullptr, attributes.get(), argv.data(), environ);
}

bool ExitCodeOf(int status, int& exitCode) {
  if (WIFEXITED(status))
    exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    exitCode = 128 + WTERMSIG(status);
  else
    return false;
  return true;
}

// Waits for the child; false when its end cannot be learnt.
bool WaitForExit(pid_t pid, int& exitCode) {
  int status = 0;
  pid_t done;
  do {
    done = waitpid(pid, &status, 0);
  } while (done < 0 && errno == EINTR);
  return done == pid && ExitCodeOf(status, exitCode);
}

// Looks at the child for up to `milliseconds`: 1 ended (exitCode read),
// 0 still running, -1 its end cannot be learnt (it was reaped elsewhere).
int WatchForExit(pid_t pid, int milliseconds, int& exitCode) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return ExitCodeOf(status, exitCode) ? 1 : -1;
    if (done < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() >= until) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

ProgramStartResult StartProcess(const ProgramStart& request) {
  ReapFinished();
  ProgramStartResult outcome;
  pid_t pid = 0;
  outcome.error = Spawn(request, pid);
  if (outcome.error != 0) return outcome;
  if (request.wait) {
    outcome.exitCodeKnown = WaitForExit(pid, outcome.exitCode);
    return outcome;
  }
  if (request.watchMilliseconds > 0) {
    const int watched = WatchForExit(pid, request.watchMilliseconds, outcome.exitCode);
    outcome.exitCodeKnown = watched == 1;
    if (watched != 0) return outcome;
  }
  ReapWhenItEnds(pid);
  return outcome;
}

}  // namespace quillet::plat
