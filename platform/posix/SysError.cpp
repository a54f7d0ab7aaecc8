#include "platform/SysError.h"

#include "platform/FileSystem.h"

#include <cerrno>
#include <cstring>

namespace quillet::plat {

namespace {

// strerror_r comes in two shapes (XSI returns int, GNU returns char*);
// these overloads take whichever the C library declares.
[[maybe_unused]] const char* PickMessage(int result, const char* buffer) {
  return result == 0 ? buffer : "";
}
[[maybe_unused]] const char* PickMessage(const char* result, const char*) {
  return result ? result : "";
}

std::string ErrnoText(int code) {
  char buffer[kMaxSystemMessage + 1] = "";
  std::string text = PickMessage(strerror_r(code, buffer, sizeof buffer), buffer);
  if (text.size() > static_cast<std::size_t>(kMaxSystemMessage)) text.resize(kMaxSystemMessage);
  return text;
}

}  // namespace

int LastSystemError() { return errno; }

void SetLastSystemError(int code) { errno = code; }

std::string SystemErrorText(int code) {
  // The C library names codes it does not know "Unknown error N": for those,
  // as for code 0, the system has no message.
  if (code == 0) return std::string();
  if (code == kNotRegularFileError) return kNotRegularFileText;
  std::string text = ErrnoText(code);
  return text.rfind("Unknown error", 0) == 0 ? std::string() : text;
}

// The C library's texts end without a line end.
std::string SystemErrorReason(int code) { return SystemErrorText(code); }

int LastRuntimeError() { return errno; }

std::string RuntimeErrorText(int errnoValue) {
  return errnoValue == kNotRegularFileError ? kNotRegularFileText : ErrnoText(errnoValue);
}

}  // namespace quillet::plat
