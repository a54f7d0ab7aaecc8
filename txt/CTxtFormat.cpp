// CTxt formatting: printf-style, by string resource, through the system's
// message formatter, and the system's error text.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Memory.h"
#include "platform/Resources.h"
#include "platform/SysError.h"
#include "txt/CObject.h"
#include "txt/CTxt.h"
#include "txt/LineStore.h"

int CTxt::Format(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  int result = FormatV(format, args);
  va_end(args);
  return result;
}

int CTxt::Format(unsigned int resourceId, ...) {
  std::string format;
  quillet::plat::LoadStringResource(resourceId, format);
  std::va_list args;
  va_start(args, resourceId);
  int result = FormatV(format.c_str(), args);
  va_end(args);
  return result;
}

// Measures first and fills second, each through its own copy of args, because a va_list can only
// be walked once; the caller keeps ownership of args.
int CTxt::FormatV(const char* format, std::va_list args) {
  if (format == nullptr) format = "";
  std::va_list measure;
  va_copy(measure, args);
  int n = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (n < 0) n = 0;
  // The length is capped at kMaxFormatted, so longer output is cut there; vsnprintf then writes at
  // most n characters plus the NUL.
  if (n > kMaxFormatted) n = kMaxFormatted;
  // Formatted into a new buffer first: an argument may be this object's text.
  char* buffer = static_cast<char*>(quillet::plat::AllocText(static_cast<std::size_t>(n) + 2));
  // When allocation fails, the text is unchanged and its old length is returned.
  if (buffer == nullptr) return length;
  std::va_list fill;
  va_copy(fill, args);
  // A formatting error leaves an empty text instead of partial bytes.
  if (std::vsnprintf(buffer, static_cast<std::size_t>(n) + 1, format, fill) < 0) buffer[0] = '\0';
  va_end(fill);
  buffer[n] = '\0';
  // The new buffer is adopted when the current one is missing or smaller than n + 2. For example,
  // capacity 8 and n = 10 gives 12 > 8, so the buffer is swapped and capacity becomes 12.
  // Otherwise it is copied in and freed.
  if (data == nullptr || n + 2 > capacity) {
    quillet::txt::ReleaseOwnedBuffer(*this);
    data = buffer;
    capacity = n + 2;
    length = n;
  } else {
    SetFromRange(buffer, n);
    quillet::plat::FreeText(buffer);
  }
  return length;
}

void CTxt::FormatMessageA(const char* format, ...) {
  std::string text;
  std::va_list args;
  va_start(args, format);
  bool ok = quillet::plat::FormatSystemMessage(format, args, text);
  va_end(args);
  // A formatter failure throws instead of returning, leaving the text unchanged.
  if (!ok) AfxThrowMemoryException();
  SetFromRange(text.data(), static_cast<int>(text.size()));
}

void CTxt::FormatMessageA(unsigned int resourceId, ...) {
  std::string format;
  quillet::plat::LoadStringResource(resourceId, format);
  std::string text;
  std::va_list args;
  va_start(args, resourceId);
  bool ok = quillet::plat::FormatSystemMessage(format.c_str(), args, text);
  va_end(args);
  if (!ok) AfxThrowMemoryException();
  SetFromRange(text.data(), static_cast<int>(text.size()));
}

int CTxt::GetSysErrMsg() {
  std::string text = quillet::plat::SystemErrorText(quillet::plat::LastSystemError());
  if (text.size() > static_cast<std::size_t>(kMaxSysErrMsg)) text.resize(kMaxSysErrMsg);
  // Emptied first, so an empty system message gives an empty text, not the previous one.
  Empty();
  if (!text.empty()) SetFromRange(text.data(), static_cast<int>(text.size()));
  return length;
}
