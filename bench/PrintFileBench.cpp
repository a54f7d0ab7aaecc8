// Times CTxt::PrintFile (records of one byte, numbered: the largest dump, 27
// bytes per input byte) against `xxd -c 1 FILE` (one byte a line) on the
// same file, and shows the peak memory of the dump for two input sizes: it
// must not grow with the input.
//
//   quillet_bench_printfile [megabytes=20] [runs=3]
//
// The dump runs in a child process of its own, so that its peak resident
// memory (wait4's ru_maxrss) is the dump's alone; the inputs are
// `megabytes` and a tenth of it. xxd ships in Debian's package xxd:
//   sudo apt-get install xxd
// The files live in a fresh temporary folder, removed at the end.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "bench/BenchSupport.h"
#include "txt/CTxt.h"

namespace fs = std::filesystem;
using namespace quillet::bench;

namespace {

bool WriteRandomFile(const std::string& path, std::size_t size, unsigned seed) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::mt19937 random(seed);
  char block[1 << 16];
  bool written = true;
  for (std::size_t done = 0; done < size && written; done += sizeof block) {
    for (char& c : block) c = static_cast<char>(random());
    const std::size_t n = std::min(sizeof block, size - done);
    written = std::fwrite(block, 1, n, file) == n;
  }
  return std::fclose(file) == 0 && written;
}

struct DumpRun {
  bool done = false;
  double milliseconds = 0;
  long peakKilobytes = 0;
};

// PrintFile(path, 1, 1) in a child process: its time, result and peak memory.
DumpRun DumpInChild(const std::string& path) {
  DumpRun run;
  run.milliseconds = Time([&] {
    const pid_t child = fork();
    if (child == 0) {
      CTxt message;
      _exit(message.PrintFile(path.c_str(), 1, 1) == CTxt::kPrintDone ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    if (child > 0 && wait4(child, &status, 0, &usage) == child) {
      run.done = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      run.peakKilobytes = usage.ru_maxrss;
    }
  });
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 20;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  if (megabytes < 1 || runs < 1) {
    std::fprintf(stderr, "usage: %s [megabytes=20] [runs=3]\n", argv[0]);
    return 2;
  }
  if (!RunQuiet("xxd", {"-p", "/dev/null"})) {
    std::fprintf(stderr, "xxd cannot be run; install it: sudo apt-get install xxd\n");
    return 1;
  }
  const fs::path folder = MakeTempFolder();
  const std::string large = (folder / "large.bin").string();
  const std::string small = (folder / "small.bin").string();
  const std::string theirs = (folder / "xxd.out").string();
  const std::size_t size = static_cast<std::size_t>(megabytes) << 20;
  if (!WriteRandomFile(large, size, 20261218u) || !WriteRandomFile(small, size / 10, 7u)) {
    std::fprintf(stderr, "cannot write the input files in %s\n", folder.string().c_str());
    fs::remove_all(folder);
    return 1;
  }
  std::printf("data: %lld MB of random bytes, best of %d runs\n", megabytes, runs);

  DumpRun best{true, 1e300, 0};
  for (int i = 0; i <= runs; ++i) {  // the first round warms up
    const DumpRun run = DumpInChild(large);
    best.done = best.done && run.done;
    best.peakKilobytes = std::max(best.peakKilobytes, run.peakKilobytes);
    if (i > 0) best.milliseconds = std::min(best.milliseconds, run.milliseconds);
  }
  const DumpRun tenth = DumpInChild(small);
  bool xxdRan = true;
  const double xxd = BestOf(runs, [&] {
    return Time([&] { xxdRan = RunQuiet("xxd", {"-c", "1", large}, theirs) && xxdRan; });
  });
  const std::uintmax_t dumpSize = fs::file_size(folder / "large-1.txt");
  fs::remove_all(folder);

  if (!best.done || !tenth.done || !xxdRan) {
    std::printf("a run failed: PrintFile %s, xxd %s\n", best.done && tenth.done ? "ok" : "FAILED",
                xxdRan ? "ok" : "FAILED");
    return 1;
  }
  std::printf("PrintFile(1, numbered) %9.1f ms  dump %.1f MB\n", best.milliseconds,
              static_cast<double>(dumpSize) / (1 << 20));
  std::printf("xxd -c 1               %9.1f ms\n", xxd);
  std::printf("ratio PrintFile / xxd: %.2f\n", best.milliseconds / xxd);
  std::printf("peak memory of the dump: %ld KB for %lld MB, %ld KB for a tenth of it\n",
              best.peakKilobytes, megabytes, tenth.peakKilobytes);
  return 0;
}
