#include "platform/SysError.h"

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
  // Every errno has a text ("Unknown error N" for the ones without a name);
  // code 0 has no error to describe.
  return code == 0 ? std::string() : ErrnoText(code);
}

int LastRuntimeError() { return errno; }

std::string RuntimeErrorText(int errnoValue) { return ErrnoText(errnoValue); }

}  // namespace quillet::plat
