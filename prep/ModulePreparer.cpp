// ModulePreparer: life cycle, inputs and the scan.
#include "prep/ModulePreparer.h"

#include <cstring>
#include <string>

#include "platform/ReadOnlyFile.h"
#include "prep/ModuleEncoding.h"
#include "prep/ModuleLinesRead.h"
#include "prep/ModuleSettings.h"
#include "prep/ModuleSyntax.h"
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

/// Bytes looked at to tell a module saved as UTF-16 without a byte-order mark.
constexpr std::size_t kUtf16Probe = 512;

// Whether the file's first bytes are UTF-16 text (SavedAsUtf16).
bool IsSavedAsUtf16(const char* path) {
  plat::ReadOnlyFile file;
  if (!file.Open(path)) return false;
  char start[kUtf16Probe];
  const long got = file.ReadSome(start, sizeof start);
  return got > 0 && SavedAsUtf16(start, static_cast<std::size_t>(got));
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
  lastRead_ = ReadLines(modulePath, lastReadMessage_, nulLine_);
  // UTF-16 text holds NULs (or opens with its own byte-order mark, which the
  // reader keeps as the first line's bytes): only then is the file's start
  // looked at again.
  const char* first = lines.GetSize() > 0 ? lines.GetAtTxt(0) : nullptr;
  const bool mayBeUtf16 =
      lastRead_ >= 0 && (nulLine_ > 0 || (first != nullptr && StartsWithUtf16ByteOrderMark(first)));
  if (mayBeUtf16 && IsSavedAsUtf16(modulePath)) {
    lastRead_ = kReadUtf16;
    nulLine_ = 0;
    lastReadMessage_.Format(kUtf16Format, static_cast<const char*>(modulePath));
  }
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

int ModulePreparer::ReadLines(const char* path, CTxt& message, int& nulLine) {
  const int n = LoadModuleLines(path, lines, message, nulLine);
  if (nulLine == 0 || n < nulLine || !IsInOldSection(nulLine - 1)) return n;
  // A NUL in the section of an earlier preparation goes with it, but the
  // lines after that section are the user's: the module is read whole.
  nulLine = 0;
  return lines.LoadFromFileBuf(path, message, 0);
}

const char* ModulePreparer::ScannedText(int index) const {
  const char* line = lines.GetAtTxt(index);
  constexpr std::size_t kMark = sizeof kUtf8ByteOrderMark - 1;
  if (index == 0 && line != nullptr && std::strncmp(line, kUtf8ByteOrderMark, kMark) == 0)
    return line + kMark;
  return line;
}

bool ModulePreparer::IsInOldSection(int index) const {
  bool inside = false;
  for (int i = 0; i <= index; ++i) {
    const char* line = lines.GetAtTxt(i);
    if (line == nullptr || IsSectionMarkerLine(line) == 0) continue;
    if (i == index) return true;  // the marker line itself belongs to its section
    inside = !inside;
  }
  return inside;
}

// First pass: the old sections (a section marker line opens one, the next
// closes it; one left open runs to the end), and among the other lines the
// first start and end markers.
void ModulePreparer::ScanMarkers(int n) {
  btSectionLine = startLine = endLine = -1;
  oldSections_.clear();
  int open = -1;  // the first line of the section being passed, -1 outside one
  for (int i = 0; i < n; ++i) {
    const char* line = lines.GetAtTxt(i);
    if (line == nullptr) continue;
    if (IsSectionMarkerLine(line)) {
      if (open < 0) {
        open = i;
        if (btSectionLine < 0) btSectionLine = i;
      } else {
        oldSections_.push_back({open, i});
        open = -1;
      }
      continue;
    }
    if (open >= 0) continue;
    const char* text = ScannedText(i);
    if (startLine < 0 && BeginsWithoutBlanks(text, kStartMarker)) startLine = i;
    if (endLine < 0 && BeginsWithoutBlanks(text, kEndMarker)) endLine = i;
  }
  if (open >= 0) oldSections_.push_back({open, n - 1});
}

// Second pass: the input rule over the module's own lines after the start
// marker and before the end marker.
void ModulePreparer::ScanInputs(int n) {
  std::string scratch;
  ForEachOwnLine(oldSections_, n, [&](int j) {
    if (startLine >= 0 && j <= startLine) return true;
    if (endLine >= 0 && j >= endLine) return false;
    const char* line = ScannedText(j);
    CTxt name, optimization;
    if (line == nullptr || !MatchInputLine(line, name, optimization, scratch)) return true;
    StrategyInput* input = new StrategyInput;
    input->name = name;
    input->optimization = optimization;
    inputs.Add(input);
    return true;
  });
}

int ModulePreparer::LineOfInput(int index) const {
  std::string scratch;
  int found = -1;
  int at = -1;
  ForEachOwnLine(oldSections_, lines.GetSize(), [&](int j) {
    if (startLine >= 0 && j <= startLine) return true;
    if (endLine >= 0 && j >= endLine) return false;
    const char* line = ScannedText(j);
    CTxt name, optimization;
    if (line != nullptr && MatchInputLine(line, name, optimization, scratch) && ++found == index) {
      at = j;
      return false;
    }
    return true;
  });
  return at;
}

}  // namespace quillet::prep
