// Times the window's start: from starting the program to the window shown
// with its module list filled, on a generated formula tree (5,000 files,
// about 60 MB, one in ten without "Optimize"), against `quillet list --base`
// on the same tree, whose work is done when its process ends. Warm cache,
// best of the runs.
//
//   quillet_bench_window [files=5000] [runs=3]
//
// The window side is this program started again with --window: it opens
// the window exactly as the program does (the module listing started, then
// the window's library loaded, here a library of this benchmark's beside
// it; on the offscreen platform unless QT_QPA_PLATFORM says otherwise), in
// a settings home of its own whose ABFORMBASE is the tree. It tells when
// the window was on the screen, which is when it has opened, and then
// ends; the time until its process ended (the window torn down again) is
// reported too. It also reports where its time goes. The tree and the
// home live in a fresh temporary folder that is removed at the end;
// quillet is taken from this program's own folder.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/FormulaTreeGenerator.h"
#include "bench/WindowStartBenchModule.h"
#include "platform/LoadableModule.h"
#include "prep/EarlyListing.h"
#include "prep/ModulePreparer.h"

namespace fs = std::filesystem;

namespace {

using namespace quillet::bench;
using quillet::prep::ModulePreparer;
using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ---- The window side --------------------------------------------------------------------

// Opens the window as the program does: the module listing starts, then the
// window's library (with its toolkit) loads and opens the window, which
// takes the listing; the library ends the process's work once the window
// is on the screen (WindowStartBenchModule.cpp).
// The time point as nanoseconds of the clock every process shares.
std::int64_t Nanoseconds(Clock::time_point at) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

// Prints the window process's report but for its kShownAtLine, whose time
// (Nanoseconds) it returns; 0 without one.
std::int64_t EchoReport(const std::string& path) {
  std::int64_t shownAt = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 0;
  char line[512];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (std::strncmp(line, kShownAtLine, std::strlen(kShownAtLine)) == 0)
      shownAt = std::strtoll(line + std::strlen(kShownAtLine), nullptr, 10);
    else
      std::fputs(line, stdout);
  }
  std::fclose(file);
  return shownAt;
}

int OpenWindowOnce(int argc, char** argv) {
  const auto start = Clock::now();
  quillet::prep::EarlyListing listing;
  std::string reason;
  const auto open = reinterpret_cast<BenchWindowEntry>(quillet::plat::LoadModuleFunction(
      ProgramBeside(kBenchWindowModule), kBenchWindowEntryName, reason));
  if (open == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", kBenchWindowModule, reason.c_str());
    return 1;
  }
  std::printf("  inside the window process: listing started and toolkit loaded %.1f ms\n",
              MillisecondsSince(start));
  return open(&argc, argv, &listing);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--window") == 0) return OpenWindowOnce(argc, argv);
  const int files = argc > 1 ? std::atoi(argv[1]) : 5000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  if (files < 1 || runs < 1) {
    std::fprintf(stderr, "usage: %s [files=5000] [runs=3]\n", argv[0]);
    return 2;
  }
  const std::string self = ProgramBeside("quillet_bench_window");
  const std::string quillet = ProgramBeside("quillet");

  const fs::path folder = MakeTempFolder();
  const fs::path tree = folder / "Formulas";
  const fs::path home = folder / "home";
  fs::create_directories(home);
  fs::create_directories(tree);
  FormulaTree made;
  const bool written =
      WriteFormulaTree(tree.string(), files, kBytesPerFile, kWithoutOptimizeEvery, 20240611u, made);
  const long long bytes = made.bytes;
  std::FILE* ini = std::fopen((home / "quillet_bench_window.ini").c_str(), "wb");
  if (!written || ini == nullptr) {
    std::fprintf(stderr, "cannot write the tree or the settings below %s\n", folder.c_str());
    fs::remove_all(folder);
    return 1;
  }
  // The window's settings: the tree, a module of it remembered, no log.
  std::fprintf(ini, "[QUILLET]\r\nABFORMBASE=%s\r\nLastFile=%s\r\n[RELEASE]\r\nWriteLog=NO\r\n",
               tree.c_str(), made.modules.front().c_str());
  std::fclose(ini);
  std::printf("tree: %s, %d files, %.1f MB, one in ten without \"Optimize\"\n", tree.c_str(), files,
              static_cast<double>(bytes) / (1 << 20));
  std::fflush(stdout);

  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const std::vector<std::string> windowEnv{
      "QUILLET_HOME=" + home.string(),
      std::string("QT_QPA_PLATFORM=") +
          (platform != nullptr && *platform != '\0' ? platform : "offscreen")};
  // The window is open when it is on the screen: the window process tells
  // when that was on the clock all processes share; its ending (the window
  // closed and torn down) is timed apart.
  bool windowShown = true;
  double windowEndMs = 1e300;
  const std::string report = (folder / "window-report.txt").string();
  const double windowMs = BestOf(runs, [&] {
    const auto start = Clock::now();
    windowShown = RunQuiet(self, {"--window"}, report, windowEnv) && windowShown;
    windowEndMs = std::min(windowEndMs, MillisecondsSince(start));
    const std::int64_t shownAt = EchoReport(report);
    return shownAt > 0 ? static_cast<double>(shownAt - Nanoseconds(start)) / 1e6 : 1e300;
  });
  bool listed = true;
  const double listMs = BestOf(runs, [&] {
    return Time([&] { listed = RunQuiet(quillet, {"list", "--base", tree.string()}) && listed; });
  });
  // The catalogue's listing alone, in this process: the opening's share
  // that is not the window's own work.
  double listingMs = 1e300;
  for (int i = 0; i <= runs; ++i) {
    ModulePreparer preparer;
    preparer.baseFolder = tree.c_str();
    const auto start = Clock::now();
    preparer.ListModules();
    listingMs = std::min(listingMs, MillisecondsSince(start));
  }
  fs::remove_all(folder);

  if (!windowShown) {
    std::printf("the window could not be opened\n");
    return 1;
  }
  std::printf("window shown with its module list %8.1f ms  (from the process's start)\n",
              windowMs);
  std::printf("  and closed again, process ended   %8.1f ms\n", windowEndMs);
  std::printf("  of which the catalogue's listing  %8.1f ms  (in process)\n", listingMs);
  if (!listed) {
    std::printf("quillet list --base failed\n");
    return 1;
  }
  std::printf("quillet list --base               %8.1f ms  (process included)\n", listMs);
  std::printf("ratio window / list: %.2f\n", windowMs / listMs);
  return 0;
}
