#include "app/cli/CliPrepareHost.h"

#include <string>
#include <utility>

#include "prep/ModulePreparer.h"
#include "support/UiServices.h"

namespace ui = quillet::ui;

CliPrepareHost::CliPrepareHost(ModulePreparer& preparer, int answer, bool show, FileShower shower,
                               std::FILE* out, std::FILE* err)
    : preparer_(preparer),
      answer_(answer),
      show_(show),
      shower_(std::move(shower)),
      out_(out),
      err_(err) {}

int CliPrepareHost::ShowMessage(const char* text, const char* /*caption*/, unsigned flags) {
  if ((flags & ui::kMbTypeMask) == ui::kMbYesNoCancel) return answer_;
  const bool failure = (flags & ui::kMbIconMask) == ui::kMbIconError;
  // A module that could not be read at all fails for want of inputs; the
  // reader's message says why.
  if (failure && preparer_.LastReadResult() < 0) PrintBoxText(preparer_.LastReadMessage(), err_);
  PrintBoxText(text, failure ? err_ : out_);
  return ui::kIdOk;
}

void CliPrepareHost::RefreshInputs() { preparer_.ScanModule(); }

void PrintBoxText(const char* text, std::FILE* stream) {
  std::string lines;
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    if (p[0] == '\r' && p[1] == '\n') continue;
    lines += *p;
  }
  while (!lines.empty() && lines.back() == '\n') lines.pop_back();
  lines += '\n';
  std::fputs(lines.c_str(), stream);
}
