// Times the first run of `quillet prepare --replace` with a large settings
// file that lacks the log's flags (their defaults are written on that run),
// against the same run once they are there (nothing to write).
//
//   quillet_bench_settings [megabytes=43] [runs=3] [keep]
//
// The settings file holds `megabytes` MB of remembered paths under a
// section of their own. Each first run starts from a fresh copy of it (the
// copy is not timed); each later run uses the file the first run left. The
// two run in turns, `runs` times after a warm-up round; the best time of
// each and their ratio are printed, and the file must hold every default
// afterwards. The files live in a fresh temporary folder that is removed at
// the end (kept with "keep", to time the program with other tools); quillet
// is taken from this program's own folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/BenchSupport.h"

namespace fs = std::filesystem;
using namespace quillet::bench;

namespace {

constexpr char kModule[] =
    "Fast = Optimize(\"Fast\", 10, 2, 50, 1);\r\n"
    "Slow = Optimize(\"Slow\", 40, 20, 200, 5);\r\n"
    "Buy = Cross(MA(C, Fast), MA(C, Slow));\r\n"
    "Sell = Cross(MA(C, Slow), MA(C, Fast));\r\n";

// A settings file of about `bytes` bytes: the window's options and a long
// list of remembered module paths, none of the log's flags.
void WriteSettingsFile(const fs::path& path, std::size_t bytes) {
  std::ofstream out(path, std::ios::binary);
  out << "[QUILLET]\r\nShowFile=YES\r\nStayOntop=NO\r\n[HISTORY]\r\n";
  char line[160];
  for (long i = 0; static_cast<std::size_t>(out.tellp()) < bytes; ++i) {
    const int n = std::snprintf(line, sizeof line,
                                "Entry%07ld=C:/Program Files/AmiBroker/Formulas/Systems/"
                                "Strategy %ld.afl\r\n",
                                i, i);
    out.write(line, n);
  }
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool HoldsEveryDefault(const std::string& settings) {
  for (const char* line :
       {"[RELEASE]\r\nWriteLog=YES\r\n", "LogFileAppend=YES\r\n", "LogShowDate=YES\r\n",
        "LogShowTime=YES\r\n", "LogFileFlushOnEach=NO\r\n"})
    if (settings.find(line) == std::string::npos) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int megabytes = argc > 1 ? std::atoi(argv[1]) : 43;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  const bool keep = argc > 3 && std::strcmp(argv[3], "keep") == 0;
  if (megabytes < 1 || runs < 1) {
    std::fprintf(stderr, "usage: quillet_bench_settings [megabytes=43] [runs=3] [keep]\n");
    return 2;
  }
  const fs::path folder = MakeTempFolder();
  const fs::path home = folder / "home";
  fs::create_directory(home);
  const fs::path original = folder / "settings.ini";
  const fs::path settings = home / "quillet.ini";
  const fs::path module = folder / "m.afl";
  WriteSettingsFile(original, static_cast<std::size_t>(megabytes) * 1024 * 1024);
  const std::string quillet = ProgramBeside("quillet");
  const std::vector<std::string> env = {"QUILLET_HOME=" + home.string()};
  const std::vector<std::string> args = {"prepare", "--replace", module.string()};

  double bestFirst = 0, bestLater = 0;
  bool ran = true;
  for (int round = 0; round <= runs && ran; ++round) {
    std::ofstream(module, std::ios::binary) << kModule;
    fs::copy_file(original, settings, fs::copy_options::overwrite_existing);
    const double first = Time([&] { ran = RunQuiet(quillet, args, "/dev/null", env) && ran; });
    ran = HoldsEveryDefault(ReadAll(settings)) && ran;
    std::ofstream(module, std::ios::binary) << kModule;
    const double later = Time([&] { ran = RunQuiet(quillet, args, "/dev/null", env) && ran; });
    if (round == 0) continue;  // warm-up
    if (round == 1 || first < bestFirst) bestFirst = first;
    if (round == 1 || later < bestLater) bestLater = later;
  }
  if (!ran) {
    std::fprintf(stderr, "quillet failed, or left the settings file without its defaults\n");
    if (!keep) fs::remove_all(folder);
    return 1;
  }
  std::printf("settings file of %d MB, best of %d runs\n", megabytes, runs);
  std::printf("first run (defaults written): %10.1f ms\n", bestFirst);
  std::printf("later run (nothing written):  %10.1f ms\n", bestLater);
  std::printf("ratio first/later:            %10.2f\n", bestFirst / bestLater);
  if (keep)
    std::printf("kept: %s (settings.ini is the file before a first run)\n", folder.c_str());
  else
    fs::remove_all(folder);
  return 0;
}
