/*
 * Writes a reproducible tree of AFL text files for the benchmarks. WriteFormulaTree goes through
 * the file indices, picks a folder from each index, then picks a size and whether the file gets
 * Optimize lines, and ModuleMaker builds the text from random template lines. One mt19937, seeded
 * once, drives every choice in a fixed order, so the same seed and arguments give the same files.
 */
#include "bench/FormulaTreeGenerator.h"

#include <cstdio>
#include <filesystem>
#include <random>

namespace quillet::bench {

const char* const kEverydayAfl[kEverydayAflLines] = {
    "Fast = MA( C, FastLen + %d );",
    "Slow = EMA( C, SlowLen + %d );",
    "// condition %d: trend and momentum must agree",
    "    Cond%d = Cross( Fast, Slow ) AND RSI( 14 ) > 50 AND V > MA( V, 20 );",
    "Plot( MA( C, %d ), \"MA\", colorBlue, styleLine | styleThick );",
    "",
    "Buy = Buy OR ( Cond%d AND C > Ref( HHV( H, 20 ), -1 ) );",
    "\tSell = Cross( Slow, Fast ) OR BarsSince( Buy ) > %d;",
    "SetPositionSize( %d, spsPercentOfEquity );",
    "Z%d = Zig( C, 5 ); // zig-zag turning points",
    "/* the optimal length was %d in the last walk-forward run */",
    "ApplyStop( stopTypeLoss, stopModePercent, %d );",
};

namespace {

const char* const kInputNames[] = {"FastLen", "SlowLen", "StopPct", "Period", "Threshold"};

class ModuleMaker {
 public:
  explicit ModuleMaker(unsigned seed) : random_(seed) {}

  // Returns 0 to n-1; n must be at least 1.
  int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

  // A module of about `bytes` bytes, with `inputs` Optimize lines after
  // the line that reaches a random byte of it.
  std::string Module(int bytes, int inputs) {
    std::string text = "// Module generated for a benchmark\r\n";
    const std::size_t inputsAt = static_cast<std::size_t>(Pick(bytes));
    // With no inputs the marker starts as done, so the loop stops on size alone.
    bool inputsWritten = inputs == 0;
    char line[200];
    // Runs until the size is reached and the inputs are in, so the text can pass `bytes` by its
    // last line plus the Optimize lines.
    while (static_cast<int>(text.size()) < bytes || !inputsWritten) {
      std::snprintf(line, sizeof line, kEverydayAfl[Pick(kEverydayAflLines)], Pick(500));
      text += line;
      text += "\r\n";
      // The Optimize lines go in once, after the first line that brings the text to inputsAt.
      if (inputsWritten || text.size() < inputsAt) continue;
      for (int k = 0; k < inputs; ++k) {
        // Callers ask for at most 4 inputs, so the names within one module differ.
        const char* name = kInputNames[k % 5];
        std::snprintf(line, sizeof line, "%s = Optimize( \"%s\", %d, 1, %d, 1 );\r\n", name, name,
                      2 + Pick(40), 50 + Pick(200));
        text += line;
      }
      inputsWritten = true;
    }
    return text;
  }

 private:
  std::mt19937 random_;
};

}  // namespace

bool WriteFormulaTree(const std::string& root, int files, int bytesPerFile, int withoutEvery,
                      unsigned seed, FormulaTree& tree) {
  namespace fs = std::filesystem;
  ModuleMaker maker(seed);
  // Reset so that the paths and bytes cover only this call.
  tree = FormulaTree();
  char folder[64];
  for (int i = 0; i < files; ++i) {
    // This gives 20 groups times 5 sets, or 100 folders; i=47 goes to /Group07/Set2.
    std::snprintf(folder, sizeof folder, "/Group%02d/Set%d", i % 20, i / 20 % 5);
    std::error_code ignored;
    fs::create_directories(root + folder, ignored);
    // With withoutEvery 10, files 0, 10, 20 and so on get no inputs; zero or less gives every file
    // inputs.
    const bool module = withoutEvery <= 0 || i % withoutEvery != 0;
    const std::string path = root + folder + "/Formula" + std::to_string(i) + ".afl";
    // Sizes spread evenly between a third and five thirds of the average.
    const int bytes = bytesPerFile / 3 + maker.Pick(bytesPerFile * 4 / 3 + 1);
    // With 12,288 bytes the sizes run from 4,096 to 20,480.
    const std::string text = maker.Module(bytes, module ? 1 + maker.Pick(4) : 0);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // On failure the tree keeps the files written before this one.
    if (file == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written) return false;
    (module ? tree.modules : tree.others).push_back(path);
    tree.bytes += static_cast<std::int64_t>(text.size());
  }
  return true;
}

}  // namespace quillet::bench
