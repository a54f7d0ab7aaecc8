#include "prep/ModuleFileWrite.h"

#include <cstddef>
#include <string>

#include "platform/FileReplace.h"
#include "platform/SysError.h"
#include "txt/CTxt.h"

namespace quillet::prep {

namespace {

const char* FormatFor(plat::FileReplaceStep step) {
  switch (step) {
    case plat::FileReplaceStep::kCreate:
      return "Cannot create a file beside '%s' (%s)";
    case plat::FileReplaceStep::kMove:
      return "Cannot replace '%s' (%s)";
    default:
      return "Cannot write '%s' (%s)";
  }
}

}  // namespace

int WriteModuleFile(const char* path, const CTxt& text, WriteTarget target,
                    const plat::FileVersion* expected, CTxt& message, std::string& reason) {
  const std::size_t size = text.length > 0 ? static_cast<std::size_t>(text.length) : 0;
  plat::FileReplaceOptions options;
  options.followLinks = target == WriteTarget::kModule;
  options.refuseHardLinks = target == WriteTarget::kModule;
  options.expected = target == WriteTarget::kModule ? expected : nullptr;
  plat::FileReplaceError error;
  if (plat::ReplaceFileContent(path, text.data != nullptr ? text.data : "", size, error, options))
    return static_cast<int>(size);
  const char* shown = path != nullptr ? path : "";
  reason.clear();
  switch (error.refusal) {
    case plat::FileReplaceRefusal::kChanged:
      message.Format(kModuleChangedFormat, shown);
      return -1;
    case plat::FileReplaceRefusal::kHardLinks:
      message.Format(kModuleHardLinksFormat, shown, error.links);
      return -1;
    case plat::FileReplaceRefusal::kNone:
      break;
  }
  reason = plat::SystemErrorReason(error.code);
  if (reason.empty()) reason = "error " + std::to_string(error.code);
  message.Format(FormatFor(error.step), shown, reason.c_str());
  return -1;
}

}  // namespace quillet::prep
