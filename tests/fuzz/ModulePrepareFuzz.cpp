// The module scanner and the section generator on any module text.
// Properties: a build either keeps the module's own lines byte for byte
// (line ends aside) or is refused with a reason; the prepared text holds
// exactly one section, at its end, whatever sections and lines the module
// held; preparing the prepared module again gives the same inputs and the
// same text.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "prep/ModulePreparer.h"
#include "prep/ModuleSyntax.h"

using quillet::fuzz::ReadBytes;
using quillet::fuzz::Require;
using quillet::prep::ModulePreparer;
using quillet::prep::ScanLog;

namespace {

struct Build {
  int inputs = 0;       // BuildPreparedText's result
  std::string names;    // the inputs' names, each followed by '/'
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
  for (int i = 0; i < preparer.inputs.GetSize(); ++i)
    build.names += std::string(preparer.GetInput(i)->name.GetData()) + "/";
  return build;
}

// The lines of text (CR LF ended) that begin with the section marker, and
// whether the last line is one of them.
int SectionMarkerLines(const std::string& text, bool& lastIsMarker) {
  int markers = 0;
  lastIsMarker = false;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const bool marker = quillet::prep::IsSectionMarkerLine(text.substr(start, end - start).c_str());
    markers += marker;
    lastIsMarker = marker;
    start = end + 2;
  }
  return markers;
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
  bool lastIsMarker = false;
  Require(SectionMarkerLines(first.text, lastIsMarker) == 2 && lastIsMarker,
          "the prepared text does not end with its one section");
  quillet::fuzz::WriteBytes(path, reinterpret_cast<const std::uint8_t*>(first.text.data()),
                            first.text.size());
  Require(ReadBytes(path) == first.text, "the prepared text was not written");
  const Build again = Prepare(path);
  Require(again.inputs == first.inputs && again.names == first.names,
          "the prepared module has other inputs");
  Require(again.verified == 0, "the prepared module's own lines are refused");
  Require(again.text == first.text, "preparing the prepared module changes it");
  return 0;
}
