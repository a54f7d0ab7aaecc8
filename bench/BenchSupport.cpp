/*
 * Holds the helpers the benchmarks share. They time a job on the steady clock in milliseconds,
 * keep the best of several measures after one warm-up, start a child quietly with posix_spawnp and
 * wait for its exit code, and make a fresh scratch folder below the system's temporary folder. No
 * function shares state with another.
 */
#include "bench/BenchSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "platform/Process.h"

// RunQuiet appends this process's environment after the caller's env entries.
extern char** environ;

namespace quillet::bench {

double Time(const std::function<void()>& job) {
  const auto start = std::chrono::steady_clock::now();
  job();
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  return took.count();
}

double BestOf(int runs, const std::function<double()>& measure) {
  // The warm-up result is dropped, and best starts above any real time, so with runs 0 the result
  // stays 1e300.
  measure();
  double best = 1e300;
  for (int i = 0; i < runs; ++i) best = std::min(best, measure());
  return best;
}

bool RunQuiet(const std::string& program, const std::vector<std::string>& args,
              const std::string& outPath, const std::vector<std::string>& env) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // An empty outPath leaves standard output as inherited.
  if (!outPath.empty())
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  std::vector<std::string> argvText = {program};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The argv pointers point into argvText's buffers, so argvText must outlive the spawn.
  for (std::string& arg : argvText) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText(env);
  std::vector<char*> envp;
  for (std::string& entry : envText) envp.push_back(entry.data());
  for (char** p = environ; *p != nullptr; ++p) envp.push_back(*p);
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned =
      posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

std::string ProgramBeside(const std::string& name) {
  const std::string self = plat::ExecutablePath();
  // With no '/', rfind gives npos, and npos + 1 is 0, so only name is returned; "/opt/q/bench"
  // gives "/opt/q/quillet".
  return self.substr(0, self.rfind('/') + 1) + name;
}

std::filesystem::path MakeTempFolder() {
  std::random_device random;
  std::filesystem::path folder;
  do {
    folder = std::filesystem::temp_directory_path() / ("quillet-bench-" + std::to_string(random()));
  } while (!std::filesystem::create_directory(folder));
  return folder;
}

}  // namespace quillet::bench
