// The catalogue's early-stop marker scan against reading every line.
// Property: for every block size, HasMarker answers what searching each
// line the line reader delivers answers. The first byte picks the block
// size, so the joins between blocks fall everywhere.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "prep/ModuleMarkerScan.h"
#include "prep/ModulePreparer.h"
#include "txt/CTxtArray.h"
#include "txt/TextHelpers.h"

using quillet::fuzz::Require;

namespace {

int MarkerInSomeLine(const std::string& path) {
  CTxtArray lines;
  CTxt message;
  const int count = lines.LoadFromFileBuf(path.c_str(), message, 0);
  for (int i = 0; i < count; ++i) {
    const char* line = lines.GetAtTxt(i);
    if (line && StrFindNoCase(line, quillet::prep::kModuleMarkerText) >= 0) {
      return quillet::prep::kMarkerFound;
    }
  }
  return quillet::prep::kMarkerNotFound;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int blockSize = 1 + data[0] % 64;
  const std::string path = quillet::fuzz::ScratchFile("Marker.afl");
  quillet::fuzz::WriteBytes(path, data + 1, size - 1);
  const int expected = MarkerInSomeLine(path);
  quillet::prep::ModuleMarkerScan small(blockSize);
  Require(small.HasMarker(path.c_str()) == expected, "the scan in small blocks differs");
  quillet::prep::ModuleMarkerScan whole;
  Require(whole.HasMarker(path.c_str()) == expected, "the scan in one block differs");
  return 0;
}
