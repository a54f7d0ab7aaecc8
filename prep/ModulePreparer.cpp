// ModulePreparer: life cycle, inputs and the scan.
#include "prep/ModulePreparer.h"

#include <string>

#include "platform/ReadOnlyFile.h"
#include "prep/ModuleLinesRead.h"
#include "prep/ModuleSettings.h"
#include "prep/ModuleSyntax.h"
#include "prep/OwnLinesCheck.h"
#include "support/Log.h"
#include "support/Settings.h"

namespace quillet::prep {

ModulePreparer::ModulePreparer() : btSectionLine(-1), startLine(-1), endLine(-1) {}

ModulePreparer::~ModulePreparer() { ClearInputs(); }

StrategyInput* ModulePreparer::GetInput(int index) const {
  if (index < 0 || index >= inputs.GetSize()) return nullptr;
  return static_cast<StrategyInput*>(inputs.GetAt(index));
}

void ModulePreparer::ClearInputs() {
  for (int i = 0; i < inputs.GetSize(); ++i) delete static_cast<StrategyInput*>(inputs.GetAt(i));
  inputs.RemoveAll();
}

namespace {

/// Bytes looked at to tell a file with CR-only line ends.
constexpr std::size_t kLineEndProbe = 65536;

// Whether the file's lines end with CR alone: CRs and no LF in its start.
bool HasCrOnlyLineEnds(const char* path) {
  plat::ReadOnlyFile file;
  if (!file.Open(path)) return false;
  std::string start(kLineEndProbe, '\0');
  const long got = file.ReadSome(&start[0], start.size());
  if (got <= 0) return false;
  start.resize(static_cast<std::size_t>(got));
  return start.find('\r') != std::string::npos && start.find('\n') == std::string::npos;
}

}  // namespace

int ModulePreparer::ScanModule() {
  CTxt path;
  ReadSetting(kSectionQuillet, kKeyLastFile, "", path);
  return ScanModule(path, ScanLog::kWrite);
}

int ModulePreparer::ScanModule(const char* path, ScanLog log) {
  ClearInputs();
  const CTxt from(path != nullptr ? path : "");  // path may be modulePath's own text
  modulePath = from;

  lastReadMessage_.Empty();
  scannedFrom_ = modulePath;
  scannedVersion_ = plat::FileVersion();
  plat::ReadFileVersion(modulePath, scannedVersion_);
  lastRead_ = LoadModuleLines(modulePath, lines, lastReadMessage_, nulLine_);
  // One line because the reading stopped at a NUL says nothing of line ends.
  if (lastRead_ == 1 && nulLine_ == 0 && HasCrOnlyLineEnds(modulePath)) {
    lastRead_ = kReadCrOnlyLineEnds;
    lastReadMessage_.Format(kCrOnlyLineEndsFormat, static_cast<const char*>(modulePath));
  }
  if (nulLine_ > 0 && lastRead_ >= 0)
    lastReadMessage_.Format(kReadStopsAtNulFormat, static_cast<const char*>(modulePath), nulLine_);
  if (lastRead_ < 0) lines.RemoveAll();
  const int n = lines.GetSize();

  ScanMarkers(n);
  if (log == ScanLog::kWrite)
    LogTrace(kScanLogSource, 1, kScanLogFormat, startLine + 1, endLine + 1, btSectionLine + 1,
             static_cast<const char*>(modulePath));
  ScanInputs(n);
  return inputs.GetSize();
}

int ModulePreparer::VerifyReadWhole(CTxt& message) const {
  if (nulLine_ == 0 || lastRead_ < nulLine_) return 0;
  // A NUL past the first section marker is in the section that goes.
  if (btSectionLine >= 0 && btSectionLine < nulLine_ - 1) return 0;
  AlteredLine altered;
  // Bytes that can no longer be read, or that the lines now match whole (the
  // module was saved again), are left to the build's own reading and check.
  if (!FindAlteredLineInFile(scannedFrom_, lines, nulLine_, false, altered) || altered.line == 0)
    return 0;
  DescribeAlteredLine(altered, message);
  return kOwnLinesAltered;
}

// First pass: the first section marker ends it; before it, the first start
// and end markers are noted.
void ModulePreparer::ScanMarkers(int n) {
  btSectionLine = startLine = endLine = -1;
  for (int i = 0; i < n; ++i) {
    const char* line = lines.GetAtTxt(i);
    if (line == nullptr) continue;
    if (IsSectionMarkerLine(line)) {
      btSectionLine = i;
      return;
    }
    if (startLine < 0 && BeginsWithoutBlanks(line, kStartMarker)) startLine = i;
    if (endLine < 0 && BeginsWithoutBlanks(line, kEndMarker)) endLine = i;
  }
}

// Second pass: the input rule over the lines after the start marker, before
// the end marker and before the section.
void ModulePreparer::ScanInputs(int n) {
  std::string scratch;
  for (int j = 0; j < n; ++j) {
    if (btSectionLine >= 0 && j >= btSectionLine) return;
    if (startLine >= 0 && j <= startLine) continue;
    if (endLine >= 0 && j >= endLine) return;
    const char* line = lines.GetAtTxt(j);
    if (line == nullptr) continue;
    CTxt name, optimization;
    if (!MatchInputLine(line, name, optimization, scratch)) continue;
    StrategyInput* input = new StrategyInput;
    input->name = name;
    input->optimization = optimization;
    inputs.Add(input);
  }
}

int ModulePreparer::LineOfInput(int index) const {
  std::string scratch;
  int found = -1;
  const int n = lines.GetSize();
  for (int j = 0; j < n; ++j) {
    if (btSectionLine >= 0 && j >= btSectionLine) break;
    if (startLine >= 0 && j <= startLine) continue;
    if (endLine >= 0 && j >= endLine) break;
    const char* line = lines.GetAtTxt(j);
    CTxt name, optimization;
    if (line != nullptr && MatchInputLine(line, name, optimization, scratch) && ++found == index)
      return j;
  }
  return -1;
}

}  // namespace quillet::prep
