// Times `quillet list --base TREE` on a generated formula tree against
// `grep -rli --include='*.afl' optimize TREE`, both as processes with their
// output thrown away, in the same run, with a warm cache.
//
//   quillet_bench_list [files=5000] [runs=5] [keep]
//
// The tree holds `files` AFL modules of 12 KB on average (5,000 make about
// 60 MB), one in ten without "Optimize". grep runs twice: in this process's
// locale and with LC_ALL=C, its fastest; the ratio is taken against the
// faster. Both must name the same files. The three run in turns, `runs`
// times after a warm-up round. Prints the best time of each and
// the ratio; the tree lives in a fresh temporary folder that is removed at
// the end (kept with "keep", to look at it with other tools); quillet is
// taken from this program's own folder.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/FormulaTreeGenerator.h"

namespace fs = std::filesystem;
using namespace quillet::bench;

namespace {

// The lines of a file, sorted.
std::vector<std::string> SortedLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 5000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  const bool keep = argc > 3 && std::string(argv[3]) == "keep";
  if (files < 1 || runs < 1) {
    std::fprintf(stderr, "usage: %s [files=5000] [runs=5] [keep]\n", argv[0]);
    return 2;
  }
  const std::string quillet = ProgramBeside("quillet");
  const fs::path folder = MakeTempFolder();
  const std::string tree = (folder / "Formulas").string();
  fs::create_directory(tree);
  FormulaTree made;
  if (!WriteFormulaTree(tree, files, kBytesPerFile, kWithoutOptimizeEvery, 20240612u, made)) {
    std::fprintf(stderr, "cannot write the tree in %s\n", tree.c_str());
    fs::remove_all(folder);
    return 1;
  }
  std::printf("tree: %s, %d AFL files, %.1f MB, %zu with \"Optimize\"\n", tree.c_str(), files,
              static_cast<double>(made.bytes) / (1 << 20), made.modules.size());

  const std::vector<std::string> listArgs = {"list", "--base", tree};
  const std::vector<std::string> grepArgs = {"-rli", "--include=*.afl", "optimize", tree};
  const std::vector<std::string> cLocale = {"LC_ALL=C"};
  // Both name the same files.
  const std::string quilletOut = (folder / "quillet.out").string();
  const std::string grepOut = (folder / "grep.out").string();
  bool ran =
      RunQuiet(quillet, listArgs, quilletOut) && RunQuiet("grep", grepArgs, grepOut, cLocale);
  std::vector<std::string> expected = made.modules;
  std::sort(expected.begin(), expected.end());
  const std::vector<std::string> listed = SortedLines(quilletOut), grepped = SortedLines(grepOut);
  const bool same = listed == expected && grepped == expected;
  if (!same)
    std::printf("files with \"Optimize\": %zu; quillet lists %zu, grep %zu\n", expected.size(),
                listed.size(), grepped.size());

  // Taken in turns, so that a busy machine slows each of them alike.
  double quilletMs = 1e300, grepMs = 1e300, grepCMs = 1e300;
  for (int i = 0; i <= runs; ++i) {  // the first round warms up
    const double q = Time([&] { ran = RunQuiet(quillet, listArgs) && ran; });
    const double g = Time([&] { ran = RunQuiet("grep", grepArgs) && ran; });
    const double gc = Time([&] { ran = RunQuiet("grep", grepArgs, "/dev/null", cLocale) && ran; });
    if (i == 0) continue;
    quilletMs = std::min(quilletMs, q);
    grepMs = std::min(grepMs, g);
    grepCMs = std::min(grepCMs, gc);
  }
  if (!keep) fs::remove_all(folder);
  if (!ran) {
    std::printf("%s or grep could not be run\n", quillet.c_str());
    return 1;
  }
  const char* locale = std::getenv("LC_ALL");
  if (locale == nullptr || *locale == '\0') locale = std::getenv("LANG");
  std::printf("quillet list --base          %8.1f ms  (process included)\n", quilletMs);
  std::printf("grep -rli (locale %s)%*s%8.1f ms\n", locale ? locale : "unset",
              std::max(0, 11 - static_cast<int>(std::string(locale ? locale : "unset").size())), "",
              grepMs);
  std::printf("grep -rli (LC_ALL=C)         %8.1f ms\n", grepCMs);
  std::printf("ratio quillet / fastest grep: %.2f\n", quilletMs / std::min(grepMs, grepCMs));
  std::printf("same files listed: %s\n", same ? "yes" : "NO");
  return same ? 0 : 1;
}
