// ModulePreparer: the prepared text and its check against the module.
#include <algorithm>
#include <string>

#include "prep/DataCollectionSection.h"
#include "prep/ModulePreparer.h"
#include "prep/ModuleSyntax.h"
#include "prep/OwnLinesCheck.h"
#include "txt/CTxt.h"

int ModulePreparer::BuildPreparedText(CTxt& message, const char* path) {
  if (inputs.GetSize() == 0) {
    message = kNoInputsMessage;
    return kBuildNoInputs;
  }
  const CTxt from(path != nullptr ? path : static_cast<const char*>(modulePath));
  CTxt readError;
  const int n = lines.LoadFromFileBuf(from, readError, 0);
  if (n < 2) {
    message.Format(kModuleEmptyFormat, n);
    return kBuildModuleEmpty;
  }

  // The module's own lines: everything before the section of an earlier
  // preparation, which the new section replaces.
  const int own = btSectionLine >= 0 ? std::min(btSectionLine, n) : n;
  std::string text;
  std::string scratch;
  int backtestLine = -1;
  for (int i = 0; i < own; ++i) {
    const char* line = lines.GetAtTxt(i);
    if (line == nullptr) line = "";
    text += line;
    text += "\r\n";
    if (CallsBacktest(line, scratch)) backtestLine = i;
  }
  AppendDataCollectionSection(text, inputs, modulePath, backtestLine);

  preparedText.SetTxt(text.c_str());
  builtFrom_ = from;
  ownLinesBuilt_ = own;
  return inputs.GetSize();
}

int ModulePreparer::VerifyOwnLines(CTxt& message) {
  CTxt raw;
  if (raw.LoadFromFile(builtFrom_) < 0) {
    message = raw;
    return -1;
  }
  const int count = std::min(ownLinesBuilt_, lines.GetSize());
  const AlteredLine altered =
      FindAlteredLine(raw.data != nullptr ? raw.data : "", static_cast<std::size_t>(raw.length),
                      lines, count, count < lines.GetSize());
  if (altered.line == 0) return 0;
  DescribeAlteredLine(altered, message);
  return kOwnLinesAltered;
}
