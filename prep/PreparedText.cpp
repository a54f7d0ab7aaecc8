// ModulePreparer: the prepared text and its check against the module.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Memory.h"
#include "prep/DataCollectionSection.h"
#include "prep/ModuleLinesRead.h"
#include "prep/ModulePreparer.h"
#include "prep/ModuleSyntax.h"
#include "prep/OwnLinesCheck.h"
#include "txt/CTxt.h"

namespace quillet::prep {

namespace {

/// The longest prepared text: a text's length is an int.
constexpr std::size_t kMaxPreparedLength = 0x7FFFFFFF - 2;

}  // namespace

int ModulePreparer::BuildPreparedText(CTxt& message, const char* path) {
  if (inputs.GetSize() == 0) {
    message = kNoInputsMessage;
    return kBuildNoInputs;
  }
  const int texts = CheckSectionTexts(message);
  if (texts < 0) return texts;
  // A NUL byte in the own lines, where the scan stopped reading: refused now.
  const int whole = VerifyReadWhole(message);
  if (whole < 0) return whole;
  const CTxt from(path != nullptr ? path : static_cast<const char*>(modulePath));
  plat::FileVersion version;
  const bool versionKnown = plat::ReadFileVersion(from, version);
  const bool scannedHere =
      std::strcmp(from.GetData() != nullptr ? from.GetData() : "",
                  scannedFrom_.GetData() != nullptr ? scannedFrom_.GetData() : "") == 0;
  // Still the version the scan read: its lines are this text, and reading a
  // large module again would cost as much as the rest of the build. The
  // own-lines check compares them with the file's bytes all the same.
  const bool scanLinesCurrent = scannedHere && versionKnown && version == scannedVersion_ &&
                                lastRead_ >= 0 && lastRead_ == lines.GetSize();
  int n = lines.GetSize();
  if (!scanLinesCurrent) {
    CTxt readError;
    int nulLine = 0;  // the own-lines check refuses what a NUL cut short
    n = LoadModuleLines(from, lines, readError, nulLine);
  }
  if (n < 2) {
    message.Format(kModuleEmptyFormat, n);
    return kBuildModuleEmpty;
  }
  // Replaced or saved since the scan: the scan's section marker and inputs
  // belong to another text (a second run may have just added the section).
  if (scannedHere && version != scannedVersion_) {
    ClearInputs();
    ScanMarkers(n);
    ScanInputs(n);
    if (inputs.GetSize() == 0) {
      message = kNoInputsMessage;
      return kBuildNoInputs;
    }
    const int rescanned = CheckSectionTexts(message);
    if (rescanned < 0) return rescanned;
  }

  // The module's own lines: everything before the section of an earlier
  // preparation, which the new section replaces.
  const int own = btSectionLine >= 0 ? std::min(btSectionLine, n) : n;
  std::size_t size = 0;
  int backtestLine = -1;
  std::string scratch;
  for (int i = 0; i < own; ++i) {
    const CTxt* line = lines.GetAt(i);
    if (line == nullptr || line->data == nullptr) continue;
    size += static_cast<std::size_t>(line->length);
    if (CallsBacktest(line->data, scratch)) backtestLine = i;
  }
  std::string section;
  AppendDataCollectionSection(section, inputs, modulePath, backtestLine);
  size += 2 * static_cast<std::size_t>(own) + section.size();
  // Written straight into a buffer of the exact size, which then becomes
  // the text's: a module can be large.
  char* const buffer =
      size <= kMaxPreparedLength ? static_cast<char*>(plat::AllocText(size + 2)) : nullptr;
  if (buffer == nullptr) {
    message = kModuleTooLargeMessage;
    return kBuildModuleTooLarge;
  }
  plat::PrefaultBlock(buffer, size + 1);
  char* to = buffer;
  for (int i = 0; i < own; ++i) {
    const CTxt* line = lines.GetAt(i);
    if (line != nullptr && line->data != nullptr) {
      std::memcpy(to, line->data, static_cast<std::size_t>(line->length));
      to += line->length;
    }
    *to++ = '\r';
    *to++ = '\n';
  }
  std::memcpy(to, section.data(), section.size());
  buffer[size] = '\0';
  preparedText.Empty();
  preparedText.data = buffer;
  preparedText.length = static_cast<int>(size);
  preparedText.capacity = static_cast<int>(size + 2);
  builtFrom_ = from;
  ownLinesBuilt_ = own;
  builtVersion_ = version;
  return inputs.GetSize();
}

int ModulePreparer::CheckSectionTexts(CTxt& message) const {
  for (int i = 0; i < inputs.GetSize(); ++i) {
    const StrategyInput* input = GetInput(i);
    if (input != nullptr && IsAflIdentifier(input->name)) continue;
    message.Format(kInputNotNameFormat, LineOfInput(i) + 1,
                   input != nullptr ? static_cast<const char*>(input->name) : "");
    return kBuildInputNotName;
  }
  if (IsAflStringWritable(modulePath)) return 0;
  message = kPathNotWritableMessage;
  return kBuildPathNotWritable;
}

int ModulePreparer::VerifyOwnLines(CTxt& message) {
  const int count = std::min(ownLinesBuilt_, lines.GetSize());
  const bool sectionFollows = count < lines.GetSize();
  // The file is compared as it is read, block by block; when that fails,
  // reading it whole tells why (or, read after all, it is compared so).
  AlteredLine altered;
  if (!FindAlteredLineInFile(builtFrom_, lines, count, sectionFollows, altered)) {
    CTxt raw;
    if (raw.LoadFromFile(builtFrom_) < 0) {
      message = raw;
      return -1;
    }
    altered = FindAlteredLine(raw.data != nullptr ? raw.data : "",
                              static_cast<std::size_t>(raw.length), lines, count, sectionFollows);
  }
  if (altered.line != 0) {
    DescribeAlteredLine(altered, message);
    return kOwnLinesAltered;
  }
  // The same lines, but the file was saved again in between.
  plat::FileVersion now;
  if (!plat::ReadFileVersion(builtFrom_, now) || now != builtVersion_) {
    message = kModuleChangedWhileReadMessage;
    return kOwnLinesAltered;
  }
  return 0;
}

}  // namespace quillet::prep
