// ModulePreparer: the prepared text and its check against the module.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/Memory.h"
#include "prep/DataCollectionSection.h"
#include "prep/ModuleEncoding.h"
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
  const CTxt from(path != nullptr ? path : static_cast<const char*>(modulePath));
  plat::FileVersion version;
  const bool versionKnown = plat::ReadFileVersion(from, version);
  const bool scannedHere =
      std::strcmp(from.GetData() != nullptr ? from.GetData() : "",
                  scannedFrom_.GetData() != nullptr ? scannedFrom_.GetData() : "") == 0;
  // Saved since the scan read it: what the scan (or the build) read may be a
  // half-written file, so too little read is no verdict on the module.
  bool changedWhileRead = scannedHere && version != scannedVersion_;
  if (inputs.GetSize() == 0) {
    if (changedWhileRead) return RefuseChangedWhileRead(message);
    if (scannedHere && RefuseCutLine(from, message)) return kOwnLinesAltered;
    message = kNoInputsMessage;
    return kBuildNoInputs;
  }
  const int texts = CheckSectionTexts(message);
  if (texts < 0) return texts;
  // Still the version the scan read: its lines are this text, and reading a
  // large module again would cost as much as the rest of the build. The
  // own-lines check compares them with the file's bytes all the same.
  const bool scanLinesCurrent = scannedHere && versionKnown && version == scannedVersion_ &&
                                lastRead_ >= 0 && lastRead_ == lines.GetSize();
  int n = lines.GetSize();
  int nulLine = scanLinesCurrent ? nulLine_ : 0;
  if (!scanLinesCurrent) {
    CTxt readError;
    n = ReadLines(from, readError, nulLine);
    plat::FileVersion after;
    changedWhileRead = changedWhileRead || (plat::ReadFileVersion(from, after) && after != version);
  }
  // Read no further than a NUL byte: what follows it is unknown.
  if (nulLine > 0 && n >= nulLine) return RefuseStopAtNul(from, nulLine, message);
  if (n < 2) {
    if (changedWhileRead) return RefuseChangedWhileRead(message);
    if (n == 1 && RefuseCutLine(from, message)) return kOwnLinesAltered;
    message.Format(kModuleEmptyFormat, n);
    return kBuildModuleEmpty;
  }
  // Replaced or saved since the scan: the scan's section marker and inputs
  // belong to another text (a second run may have just added the section).
  if (scannedHere && version != scannedVersion_) {
    ClearInputs();
    ScanMarkers(n);
    ScanInputs(n);
    if (inputs.GetSize() == 0) return RefuseChangedWhileRead(message);
    const int rescanned = CheckSectionTexts(message);
    if (rescanned < 0) return rescanned;
  }

  SectionModuleTexts module;
  const int encoded = ModuleTexts(n, module.name, module.path, message);
  if (encoded < 0) return encoded;

  // The module's own lines: every line but those of the sections of earlier
  // preparations, which the new section replaces.
  std::size_t size = 0;
  int own = 0;
  int backtestLine = -1;  // in the prepared text
  std::string scratch;
  ForEachOwnLine(oldSections_, n, [&](int i) {
    const CTxt* line = lines.GetAt(i);
    if (line != nullptr && line->data != nullptr) {
      size += static_cast<std::size_t>(line->length);
      if (CallsBacktest(line->data, scratch)) backtestLine = own;
    }
    ++own;
    return true;
  });
  std::string section;
  AppendDataCollectionSection(section, inputs, module, backtestLine);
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
  ForEachOwnLine(oldSections_, n, [&](int i) {
    const CTxt* line = lines.GetAt(i);
    if (line != nullptr && line->data != nullptr) {
      std::memcpy(to, line->data, static_cast<std::size_t>(line->length));
      to += line->length;
    }
    *to++ = '\r';
    *to++ = '\n';
    return true;
  });
  std::memcpy(to, section.data(), section.size());
  buffer[size] = '\0';
  preparedText.Empty();
  preparedText.data = buffer;
  preparedText.length = static_cast<int>(size);
  preparedText.capacity = static_cast<int>(size + 2);
  builtFrom_ = from;
  linesBuilt_ = n;
  sectionsBuilt_ = oldSections_;
  linesAfterOldSection_ = CountLinesAfterOldSection(oldSections_, n);
  builtVersion_ = version;
  return inputs.GetSize();
}

bool ModulePreparer::RefuseCutLine(const char* path, CTxt& message) const {
  AlteredLine altered;
  if (lines.GetSize() == 0 ||
      !FindAlteredLineInFile(path, lines, lines.GetSize(), oldSections_, altered) ||
      altered.reason != LineAlteration::kTooLong)
    return false;
  DescribeAlteredLine(altered, message);
  return true;
}

int ModulePreparer::RefuseChangedWhileRead(CTxt& message) {
  message = kModuleChangedTryAgainMessage;
  return kBuildModuleChanged;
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

int ModulePreparer::ModuleTexts(int n, std::string& name, std::string& path, CTxt& message) const {
  SectionModuleTexts texts = ModuleTextsOf(modulePath);
  // A name in plain ASCII is the same in every encoding (and the path holds
  // the name): the module's text need not be looked at.
  if (IsAscii(texts.path)) {
    name = std::move(texts.name);
    path = std::move(texts.path);
    return 0;
  }
  ModuleEncodingProbe probe;
  ForEachOwnLine(oldSections_, n, [&](int i) {
    const CTxt* line = lines.GetAt(i);
    const bool text = line != nullptr && line->data != nullptr;
    probe.Add(text ? line->data : "", text ? static_cast<std::size_t>(line->length) : 0);
    return true;
  });
  const ModuleEncoding encoding = probe.Result();
  const int codePage = encoding == ModuleEncoding::kAnsi ? ModuleAnsiCodePage() : 0;
  const int encoded = EncodeForModule(texts.path, encoding, codePage, path, message);
  if (encoded < 0) return encoded;
  return EncodeForModule(texts.name, encoding, codePage, name, message);
}

int ModulePreparer::RefuseStopAtNul(const char* path, int nulLine, CTxt& message) const {
  AlteredLine altered;
  // All lines up to the NUL compared as own lines: the first line the reader
  // altered is named, in an old section too.
  if (FindAlteredLineInFile(path, lines, nulLine, OldSections(), altered) && altered.line != 0)
    DescribeAlteredLine(altered, message);
  else
    message = kModuleChangedWhileReadMessage;
  return kOwnLinesAltered;
}

int ModulePreparer::VerifyOwnLines(CTxt& message) {
  const int count = std::min(linesBuilt_, lines.GetSize());
  // The file is compared as it is read, block by block; when that fails,
  // reading it whole tells why (or, read after all, it is compared so).
  AlteredLine altered;
  if (!FindAlteredLineInFile(builtFrom_, lines, count, sectionsBuilt_, altered)) {
    CTxt raw;
    if (raw.LoadFromFile(builtFrom_) < 0) {
      message = raw;
      return -1;
    }
    altered = FindAlteredLine(raw.data != nullptr ? raw.data : "",
                              static_cast<std::size_t>(raw.length), lines, count, sectionsBuilt_);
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
