// Times `quillet prepare --dry-run` on a large generated module against
// `cat` of the same file, both as processes with their output thrown away,
// in the same run, with a warm cache, in turns (`runs` times after a
// warm-up round).
//
//   quillet_bench_prepare [lines=200000] [runs=5]
//
// Prints the best time of each and their ratio, and where the program's
// time goes: the steps of the preparation run in this process (scan, build,
// own-lines check). The module lives in a fresh temporary folder that is
// removed at the end; quillet is taken from this program's own folder.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/FormulaTreeGenerator.h"
#include "prep/ModulePreparer.h"

namespace fs = std::filesystem;
using namespace quillet::bench;
using namespace quillet::prep;

namespace {

// A module of `lines` lines of everyday AFL, CR LF ended, with three inputs
// near the top and a custom backtester near the end.
bool WriteModule(const std::string& path, int lines) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::fputs(
      "FastLen = Optimize( \"Fast\", 10, 5, 30, 1 );\r\n"
      "SlowLen = Optimize( \"Slow\", 50, 20, 120, 5 );\r\n"
      "StopPct = Optimize( \"Stop Percent\", 3, 1, 8, 0.5 );\r\n",
      file);
  std::mt19937 random(20240611u);
  char line[256];
  for (int i = 3; i < lines - 1; ++i) {
    std::snprintf(line, sizeof line, kEverydayAfl[random() % kEverydayAflLines], i);
    std::fputs(line, file);
    std::fputs("\r\n", file);
  }
  std::fputs("bo.Backtest( 1 );\r\n", file);
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int lines = argc > 1 ? std::atoi(argv[1]) : 200000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  if (lines < 2 || runs < 1) {
    std::fprintf(stderr, "usage: %s [lines=200000] [runs=5]\n", argv[0]);
    return 2;
  }
  const std::string quillet = ProgramBeside("quillet");

  const fs::path folder = MakeTempFolder();
  const std::string path = (folder / "Big.afl").string();
  if (!WriteModule(path, lines)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    fs::remove_all(folder);
    return 1;
  }
  std::printf("module: %s, %.1f MB, %d lines (CR LF)\n", path.c_str(),
              static_cast<double>(fs::file_size(path)) / (1 << 20), lines);

  // Taken in turns, so that a busy machine slows both alike.
  bool ran = true;
  double quilletMs = 1e300, catMs = 1e300;
  for (int i = 0; i <= runs; ++i) {  // the first round warms up
    const double q = Time([&] { ran = RunQuiet(quillet, {"prepare", "--dry-run", path}) && ran; });
    const double c = Time([&] { ran = RunQuiet("cat", {path}) && ran; });
    if (i == 0) continue;
    quilletMs = std::min(quilletMs, q);
    catMs = std::min(catMs, c);
  }

  // The steps inside the program, each timed alone.
  double scanMs = 1e300, buildMs = 1e300, checkMs = 1e300;
  for (int i = 0; i <= runs; ++i) {
    ModulePreparer preparer;
    CTxt message;
    scanMs = std::min(scanMs, Time([&] { preparer.ScanModule(path.c_str(), ScanLog::kNone); }));
    buildMs = std::min(buildMs, Time([&] { preparer.BuildPreparedText(message, nullptr); }));
    checkMs = std::min(checkMs, Time([&] { preparer.VerifyOwnLines(message); }));
  }
  fs::remove_all(folder);
  if (!ran) {
    std::printf("%s or cat could not be run\n", quillet.c_str());
    return 1;
  }
  std::printf("quillet prepare --dry-run %8.1f ms  (process included)\n", quilletMs);
  std::printf("cat                       %8.1f ms  (process included)\n", catMs);
  std::printf("ratio quillet / cat: %.1f\n", quilletMs / catMs);
  std::printf("inside: scan %.1f ms, build %.1f ms, own-lines check %.1f ms\n", scanMs, buildMs,
              checkMs);
  return 0;
}
