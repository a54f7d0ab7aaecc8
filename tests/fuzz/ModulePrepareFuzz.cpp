// The module scanner and the section generator on any module text.
// Properties: a build either keeps the module's own lines byte for byte
// (line ends aside) or is refused with a reason; preparing the prepared
// module again gives the same inputs and the same text.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "prep/ModulePreparer.h"

using quillet::fuzz::ReadBytes;
using quillet::fuzz::Require;
using quillet::prep::ModulePreparer;
using quillet::prep::ScanLog;

namespace {

struct Build {
  int inputs = 0;       // BuildPreparedText's result
  int verified = -99;   // VerifyOwnLines's result (when the build succeeded)
  std::string message;  // the failure's text
  std::string text;     // the prepared text
};

Build Prepare(const std::string& path) {
  ModulePreparer preparer;
  preparer.ScanModule(path.c_str(), ScanLog::kNone);
  Build build;
  CTxt message;
  build.inputs = preparer.BuildPreparedText(message, path.c_str());
  if (build.inputs > 0) build.verified = preparer.VerifyOwnLines(message);
  build.message.assign(message.GetData() ? message.GetData() : "");
  build.text.assign(preparer.preparedText.GetData() ? preparer.preparedText.GetData() : "",
                    preparer.preparedText.GetLength());
  return build;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = quillet::fuzz::ScratchFile("Module.afl");
  quillet::fuzz::WriteBytes(path, data, size);
  const Build first = Prepare(path);
  if (first.inputs <= 0 || first.verified != 0) {
    Require(!first.message.empty(), "a refused module has no reason");
    return 0;
  }
  quillet::fuzz::WriteBytes(path, reinterpret_cast<const std::uint8_t*>(first.text.data()),
                            first.text.size());
  Require(ReadBytes(path) == first.text, "the prepared text was not written");
  const Build again = Prepare(path);
  Require(again.inputs == first.inputs, "the prepared module has other inputs");
  Require(again.verified == 0, "the prepared module's own lines are refused");
  Require(again.text == first.text, "preparing the prepared module changes it");
  return 0;
}
