// Times the window's start: from starting the program to the window shown
// with its module list filled, on a generated formula tree (5,000 files,
// about 60 MB, one in ten without "Optimize"), against `quillet list --base`
// on the same tree. Both are timed as whole processes, warm cache, best of
// the runs.
//
//   quillet_bench_window [files=5000] [runs=3]
//
// The window side is this program started again with --window: it opens
// the window exactly as the program does (on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise), in a settings home of its own whose
// ABFORMBASE is the tree, and ends as soon as the window is on the screen.
// It also reports where its time goes. The tree and the home live in a
// fresh temporary folder that is removed at the end; quillet is taken from
// this program's own folder.
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <QApplication>
#include <QComboBox>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/qt/QtMainWindow.h"
#include "platform/Process.h"
#include "prep/ModulePreparer.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ---- The formula tree ---------------------------------------------------------------

constexpr int kFilesPerFolder = 100;
constexpr int kAverageFileBytes = 12 * 1024;

// A module of about `bytes` bytes of everyday AFL, CR LF ended: three inputs
// near the top unless withInputs is false (an include file).
bool WriteModule(const fs::path& path, int bytes, bool withInputs, std::mt19937& random) {
  static const char* const kBody[] = {
      "Fast = MA( C, FastLen );",
      "Slow = EMA( C, SlowLen + %d );",
      "// condition %d: trend and momentum must agree",
      "    Cond%d = Cross( Fast, Slow ) AND RSI( 14 ) > 50 AND V > MA( V, 20 );",
      "Plot( MA( C, %d ), \"MA\", colorBlue, styleLine | styleThick );",
      "",
      "Buy = Buy OR ( Cond%d AND C > Ref( HHV( H, 20 ), -1 ) );",
      "\tSell = Cross( Slow, Fast ) OR BarsSince( Buy ) > %d;",
  };
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  long written = 0;
  if (withInputs) {
    written += std::fprintf(file,
                            "FastLen = Optimize( \"Fast\", 10, 5, 30, 1 );\r\n"
                            "SlowLen = Optimize( \"Slow\", 50, 20, 120, 5 );\r\n"
                            "StopPct = Optimize( \"Stop Percent\", 3, 1, 8, 0.5 );\r\n");
  } else {
    written += std::fprintf(file, "// Shared functions, included by the strategies.\r\n");
  }
  char line[256];
  for (int i = 0; written < bytes; ++i) {
    std::snprintf(line, sizeof line, kBody[random() % 8], i);
    written += std::fprintf(file, "%s\r\n", line);
  }
  return std::fclose(file) == 0;
}

// files modules in folders of kFilesPerFolder, two levels deep; every tenth
// without inputs. Result: the bytes written; -1 on failure.
long long WriteTree(const fs::path& base, int files) {
  std::mt19937 random(20240611u);
  long long total = 0;
  for (int i = 0; i < files; ++i) {
    char folder[64];
    std::snprintf(folder, sizeof folder, "Group%02d/Set%d", i / (kFilesPerFolder * 5), (i / kFilesPerFolder) % 5);
    const fs::path dir = base / folder;
    fs::create_directories(dir);
    char name[32];
    std::snprintf(name, sizeof name, "Strategy%04d.afl", i);
    const int bytes = kAverageFileBytes / 2 + static_cast<int>(random() % kAverageFileBytes);
    if (!WriteModule(dir / name, bytes, i % 10 != 9, random)) return -1;
    total += static_cast<long long>(fs::file_size(dir / name));
  }
  return total;
}

// ---- Processes ------------------------------------------------------------------------

// Runs program with args and extra environment variables, standard output
// to /dev/null unless keepOutput. Result: the exit code; -1 when it could
// not run or did not end normally.
int Run(const std::string& program, std::vector<std::string> args, const std::vector<std::string>& extraEnv,
        bool keepOutput) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!keepOutput) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1 /* O_WRONLY */, 0);
  std::vector<char*> argv;
  std::string name = program;
  argv.push_back(name.data());
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText(extraEnv);
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('=') + 1);
    const bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(),
                                      [&key](const std::string& x) { return x.compare(0, key.size(), key) == 0; });
    if (!replaced) envText.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& entry : envText) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Best time of `runs` runs after one warm-up; exitCode gets the last run's.
double BestRun(int runs, const std::function<int()>& run, int& exitCode) {
  exitCode = run();
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    exitCode = run();
    best = std::min(best, MillisecondsSince(start));
  }
  return best;
}

fs::path MakeTempFolder() {
  std::random_device random;
  fs::path folder;
  do {
    folder = fs::temp_directory_path() / ("quillet-bench-" + std::to_string(random()));
  } while (!fs::create_directory(folder));
  return folder;
}

// ---- The window side --------------------------------------------------------------------

// Opens the window as the program does and ends once it is on the screen.
int OpenWindowOnce(int argc, char** argv) {
  const auto start = Clock::now();
  QApplication application(argc, argv);
  const double applicationMs = MillisecondsSince(start);
  QtMainWindow window;
  window.Open();
  const double openedMs = MillisecondsSince(start);
  for (int round = 0; round < 1000 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++round)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  window.repaint();
  const double shownMs = MillisecondsSince(start);
  std::printf("  inside the window process: application %.1f ms, opening with %d modules listed %.1f ms, "
              "shown at %.1f ms\n",
              applicationMs, window.ModuleBox()->count(), openedMs - applicationMs, shownMs);
  return window.ModuleBox()->count() > 0 ? 0 : 1;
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
  const std::string self = quillet::plat::ExecutablePath();
  const std::string quillet = self.substr(0, self.rfind('/') + 1) + "quillet";

  const fs::path folder = MakeTempFolder();
  const fs::path tree = folder / "Formulas";
  const fs::path home = folder / "home";
  fs::create_directories(home);
  const long long bytes = WriteTree(tree, files);
  std::FILE* ini = std::fopen((home / "quillet_bench_window.ini").c_str(), "wb");
  if (bytes < 0 || ini == nullptr) {
    std::fprintf(stderr, "cannot write the tree or the settings below %s\n", folder.c_str());
    fs::remove_all(folder);
    return 1;
  }
  // The window's settings: the tree, a module of it remembered, no log.
  std::fprintf(ini, "[QUILLET]\r\nABFORMBASE=%s\r\nLastFile=%s/Group00/Set0/Strategy0000.afl\r\n"
               "[RELEASE]\r\nWriteLog=NO\r\n", tree.c_str(), tree.c_str());
  std::fclose(ini);
  std::printf("tree: %s, %d files, %.1f MB, one in ten without \"Optimize\"\n", tree.c_str(), files,
              static_cast<double>(bytes) / (1 << 20));
  std::fflush(stdout);

  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const std::vector<std::string> windowEnv{
      "QUILLET_HOME=" + home.string(),
      std::string("QT_QPA_PLATFORM=") + (platform != nullptr && *platform != '\0' ? platform : "offscreen")};
  int windowExit = 0;
  const double windowMs =
      BestRun(runs, [&] { return Run(self, {"--window"}, windowEnv, true); }, windowExit);
  int listExit = 0;
  const double listMs =
      BestRun(runs, [&] { return Run(quillet, {"list", "--base", tree.string()}, {}, false); }, listExit);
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

  if (windowExit != 0) {
    std::printf("the window could not be opened (exit %d)\n", windowExit);
    return 1;
  }
  std::printf("window shown with its module list %8.1f ms  (process included)\n", windowMs);
  std::printf("  of which the catalogue's listing  %8.1f ms  (in process)\n", listingMs);
  if (listExit != 0) {
    std::printf("quillet list --base: not available in this build (exit %d)\n", listExit);
    return 0;
  }
  std::printf("quillet list --base               %8.1f ms  (process included)\n", listMs);
  std::printf("ratio window / list: %.2f\n", windowMs / listMs);
  return 0;
}
