// Generates a formula tree as AmiBroker users keep one: folders of AFL
// modules of everyday code, most with strategy inputs (Optimize calls),
// some without (include files, indicators).
#ifndef QUILLET_BENCH_FORMULATREEGENERATOR_H
#define QUILLET_BENCH_FORMULATREEGENERATOR_H

#include <cstdint>
#include <string>
#include <vector>

namespace quillet::bench {

/// The trees of the benchmarks: files of about 12 KB, one in ten without
/// "Optimize" (5,000 files make about 60 MB).
constexpr int kBytesPerFile = 12 * 1024;
constexpr int kWithoutOptimizeEvery = 10;

/// Lines of everyday AFL without strategy inputs; each takes one number
/// through a single %d (or ignores it). Some hold a 'z' or the start of
/// "Optimize" without being one, as real code does.
constexpr int kEverydayAflLines = 12;
extern const char* const kEverydayAfl[kEverydayAflLines];

struct FormulaTree {
  std::vector<std::string> modules;  ///< paths of the files with "Optimize"
  std::vector<std::string> others;   ///< paths of the files without
  std::int64_t bytes = 0;            ///< of all files together
};

/// Writes `files` AFL files of about `bytesPerFile` bytes on average (CR LF
/// lines) into 100 folders two levels below root (which must exist), one in
/// `withoutEvery` without "Optimize"; the others hold one to four inputs at
/// a random line. The same seed gives the same tree. false when a file
/// cannot be written.
bool WriteFormulaTree(const std::string& root, int files, int bytesPerFile, int withoutEvery,
                      unsigned seed, FormulaTree& tree);

}  // namespace quillet::bench

#endif
