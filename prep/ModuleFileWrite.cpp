#include "prep/ModuleFileWrite.h"

#include <cstddef>
#include <string>

#include "platform/FileReplace.h"
#include "platform/SysError.h"
#include "txt/CTxt.h"

namespace quillet::prep {

namespace {

const char* FormatFor(quillet::plat::FileReplaceStep step) {
  switch (step) {
    case quillet::plat::FileReplaceStep::kCreate:
      return "Cannot create a file beside '%s' (%s)";
    case quillet::plat::FileReplaceStep::kMove:
      return "Cannot replace '%s' (%s)";
    default:
      return "Cannot write '%s' (%s)";
  }
}

}  // namespace

int WriteModuleFile(const char* path, const CTxt& text, CTxt& message, std::string& reason) {
  const std::size_t size = text.length > 0 ? static_cast<std::size_t>(text.length) : 0;
  quillet::plat::FileReplaceError error;
  if (quillet::plat::ReplaceFileContent(path, text.data != nullptr ? text.data : "", size, error))
    return static_cast<int>(size);
  reason = quillet::plat::SystemErrorReason(error.code);
  if (reason.empty()) reason = "error " + std::to_string(error.code);
  message.Format(FormatFor(error.step), path != nullptr ? path : "", reason.c_str());
  return -1;
}

}  // namespace quillet::prep
