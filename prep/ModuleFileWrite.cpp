/*
 * Replaces a module's or another file's content through the platform's file replacement and turns
 * any refusal or system failure into a message for the person. WriteModuleFile and
 * RecoverModuleFile both send a failure through FormatReplaceError. It picks the message by the
 * kind of refusal first, then by whether a copy of the old text was kept, then by the step that
 * failed.
 */
#include "prep/ModuleFileWrite.h"

#include <cstddef>
#include <string>

#include "platform/FileReplace.h"
#include "platform/SysError.h"
#include "txt/CTxt.h"

namespace quillet::prep {

namespace {

// Both steps that make a new file beside the target share one message, and kCarry uses
// kNotKeptReasonFormat.
const char* FormatFor(plat::FileReplaceStep step) {
  switch (step) {
    case plat::FileReplaceStep::kCreate:
    case plat::FileReplaceStep::kKeepCopy:
      return "Cannot create a file beside '%s' (%s)";
    case plat::FileReplaceStep::kCarry:
      return kNotKeptReasonFormat;
    case plat::FileReplaceStep::kMove:
      return "Cannot replace '%s' (%s)";
    default:
      return "Cannot write '%s' (%s)";
  }
}

// The message of a failed replacement of shown (the path as the caller gave
// it), and the system's reason alone ('' for a refusal).
void FormatReplaceError(const char* shown, const plat::FileReplaceError& error, CTxt& message,
                        std::string& reason) {
  reason.clear();
  switch (error.refusal) {
    case plat::FileReplaceRefusal::kChanged:
      message.Format(kModuleChangedFormat, shown);
      return;
    case plat::FileReplaceRefusal::kHardLinks:
      message.Format(kModuleHardLinksFormat, shown, error.links);
      return;
    case plat::FileReplaceRefusal::kNotKept:
      message.Format(kNotKeptFormat, shown, error.links);
      return;
    case plat::FileReplaceRefusal::kKeptCopy:
      message.Format(kKeptCopyFormat, shown, error.keptCopy.c_str());
      return;
    case plat::FileReplaceRefusal::kNone:
      break;
  }
  // Only a failure that is not a refusal gets a system reason, and an empty description falls back
  // to the bare code, so code 5 gives "error 5".
  reason = plat::SystemErrorReason(error.code);
  if (reason.empty()) reason = "error " + std::to_string(error.code);
  if (!error.keptCopy.empty())
    message.Format(kOldTextKeptFormat, shown, reason.c_str(), error.keptCopy.c_str());
  else
    message.Format(FormatFor(error.step), shown, reason.c_str());
}

}  // namespace

int WriteModuleFile(const char* path, const CTxt& text, WriteTarget target,
                    const plat::FileVersion* expected, CTxt& message, std::string& reason) {
  const std::size_t size = text.length > 0 ? static_cast<std::size_t>(text.length) : 0;
  plat::FileReplaceOptions options;
  // Only the module itself follows links, refuses hard links and is checked against the expected
  // version, so any other target is replaced as named.
  options.followLinks = target == WriteTarget::kModule;
  options.refuseHardLinks = target == WriteTarget::kModule;
  options.expected = target == WriteTarget::kModule ? expected : nullptr;
  plat::FileReplaceError error;
  if (plat::ReplaceFileContent(path, text.data != nullptr ? text.data : "", size, error, options))
    return static_cast<int>(size);
  FormatReplaceError(path != nullptr ? path : "", error, message, reason);
  return -1;
}

int RecoverModuleFile(const char* path, CTxt& message) {
  plat::FileReplaceError error;
  bool restored = false;
  // On success the result tells whether the call restored the file (1) or not (0), and on failure
  // it is -1 with message, with the reason dropped.
  if (plat::RecoverInterruptedRewrite(path, error, &restored)) return restored ? 1 : 0;
  std::string reason;
  FormatReplaceError(path != nullptr ? path : "", error, message, reason);
  return -1;
}

}  // namespace quillet::prep
