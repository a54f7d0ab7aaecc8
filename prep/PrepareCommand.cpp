#include "prep/PrepareCommand.h"

#include "prep/ModuleFileWrite.h"
#include "prep/ModulePreparer.h"
#include "support/UiServices.h"
#include "txt/CTxt.h"

namespace ui = quillet::ui;

const unsigned kFailureBoxFlags = ui::kMbOk | ui::kMbIconError | ui::kMbTopMost;
const unsigned kQuestionBoxFlags = ui::kMbYesNoCancel | ui::kMbIconQuestion | ui::kMbTopMost;
const unsigned kDoneBoxFlags = ui::kMbOk | ui::kMbIconInformation | ui::kMbTopMost;

namespace {

void ShowFailure(PrepareHost& host, const CTxt& message, const CTxt& modulePath) {
  CTxt text;
  FormatFailureText(message, modulePath, text);
  host.ShowMessage(text, kPrepareCaption, kFailureBoxFlags);
}

void ShowWithPath(PrepareHost& host, const char* format, const char* path, unsigned flags) {
  CTxt text;
  text.Format(format, path);
  host.ShowMessage(text, kPrepareCaption, flags);
}

// The scratch copy is written from a copy: a failed save leaves its message
// in the text it was given, and the prepared text must stay intact.
bool WriteScratchCopy(const CTxt& preparedText, CTxt& message) {
  CTxt copy(preparedText);
  if (copy.SaveToFile(kScratchCopyName, 0) >= 0) return true;
  message = copy;
  return false;
}

// Writes the prepared text to path and reports the result; false after the
// failure box.
bool WritePrepared(ModulePreparer& preparer, PrepareHost& host, const CTxt& path) {
  CTxt message;
  if (WriteModuleFile(path, preparer.preparedText, message) >= 0) return true;
  ShowFailure(host, message, preparer.modulePath);
  return false;
}

}  // namespace

void FormatFailureText(const char* message, const char* modulePath, CTxt& text) {
  text.Format(kFailureFormat, message != nullptr ? message : "",
              modulePath != nullptr ? modulePath : "");
}

void NewModulePath(const char* modulePath, CTxt& path) {
  path = modulePath != nullptr ? modulePath : "";
  path.AddToFn(kNewModuleSuffix, 1);
}

int BuildCheckedText(ModulePreparer& preparer, CTxt& message) {
  const int built = preparer.BuildPreparedText(message, nullptr);
  if (built < 0) return built;
  const int verified = preparer.VerifyOwnLines(message);
  return verified < 0 ? verified : built;
}

PrepareOutcome RunPrepareCommand(ModulePreparer& preparer, PrepareHost& host) {
  host.RefreshInputs();
  CTxt message;
  if (BuildCheckedText(preparer, message) < 0 ||
      !WriteScratchCopy(preparer.preparedText, message)) {
    ShowFailure(host, message, preparer.modulePath);
    return PrepareOutcome::kFailed;
  }

  const int answer = [&] {
    CTxt question;
    question.Format(kReplaceQuestionFormat, static_cast<const char*>(preparer.modulePath));
    return host.ShowMessage(question, kPrepareCaption, kQuestionBoxFlags);
  }();
  if (answer != ui::kIdYes && answer != ui::kIdNo) return PrepareOutcome::kCancelled;
  const bool showFile = host.IsShowFileChecked();

  if (answer == ui::kIdYes) {
    const CTxt path(preparer.modulePath);
    if (!WritePrepared(preparer, host, path)) return PrepareOutcome::kFailed;
    ShowWithPath(host, kReplacedFormat, path, kDoneBoxFlags);
    if (showFile) host.ShowFile(path);
    return PrepareOutcome::kReplaced;
  }

  CTxt path;
  NewModulePath(preparer.modulePath, path);
  if (!WritePrepared(preparer, host, path)) return PrepareOutcome::kFailed;
  ShowWithPath(host, kCreatedFormat, path, kDoneBoxFlags);
  if (showFile) host.ShowFile(path);
  host.FillModuleBox();
  return PrepareOutcome::kCreated;
}
