// The catalogue's early-stop marker scan against reading every line.
// Property: for every block size, HasMarker answers what searching each
// line the line reader delivers answers. The first byte picks the block
// size, so the joins between blocks fall everywhere. The scanners live for
// the whole run, one per block size, so each also shows that a scanner
// serving file after file starts every file afresh.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "prep/ModuleMarkerScan.h"
#include "prep/ModulePreparer.h"
#include "txt/CTxtArray.h"
#include "txt/LineReader.h"
#include "txt/TextHelpers.h"

using quillet::fuzz::Require;
using quillet::prep::ModuleMarkerScan;

namespace {

constexpr int kMostBlock = 64;

int MarkerInSomeLine(const std::string& path) {
  static char line[CTxtArray::kLineBuffer];
  int found = quillet::prep::kMarkerNotFound;
  if (OpenLineReader(path.c_str()) != 1) return found;
  while (ReadLine(line, CTxtArray::kLineBuffer) >= 0) {
    if (StrFindNoCase(line, quillet::prep::kModuleMarkerText) >= 0) {
      found = quillet::prep::kMarkerFound;
      break;
    }
  }
  CloseLineReader();
  return found;
}

ModuleMarkerScan& ScannerFor(int blockSize) {
  static std::array<std::unique_ptr<ModuleMarkerScan>, kMostBlock + 1> scanners;
  auto& scanner = scanners[static_cast<std::size_t>(blockSize)];
  if (!scanner) scanner = std::make_unique<ModuleMarkerScan>(blockSize);
  return *scanner;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int blockSize = 1 + data[0] % kMostBlock;
  const std::string path = quillet::fuzz::ScratchFile("Marker.afl");
  quillet::fuzz::WriteBytes(path, data + 1, size - 1);
  const int expected = MarkerInSomeLine(path);
  Require(ScannerFor(blockSize).HasMarker(path.c_str()) == expected,
          "the scan in small blocks differs");
  static ModuleMarkerScan whole;
  Require(whole.HasMarker(path.c_str()) == expected, "the scan in one block differs");
  return 0;
}
