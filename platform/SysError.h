// The operating system's error codes and their texts.
#ifndef QUILLET_PLATFORM_SYSERROR_H
#define QUILLET_PLATFORM_SYSERROR_H

#include <string>

namespace quillet::plat {

/// Longest system message kept, in characters.
constexpr int kMaxSystemMessage = 999;

/// The calling thread's last system error code (errno / GetLastError).
int LastSystemError();

/// Sets the calling thread's last system error code (errno / SetLastError).
void SetLastSystemError(int code);

/// The system's text for a system error code, worded as the system words it
/// (FormatMessageA on Windows, usually ending in CR LF; strerror elsewhere),
/// cut to kMaxSystemMessage characters; "" when the system has none.
std::string SystemErrorText(int code);

/// SystemErrorText without its line end, for use inside a message
/// ("Cannot write 'x' (reason)"); "" when the system has none.
std::string SystemErrorReason(int code);

/// The C runtime's error code of the last failed runtime call (errno).
int LastRuntimeError();

/// The system's text for an errno value, without a line end: strerror's
/// ("No such file or directory") on POSIX; on Windows the system's own
/// text for the matching system error ("The system cannot find the file
/// specified."), the runtime's for a code without one. Used for the
/// "Cannot open ... (%s)" messages.
std::string RuntimeErrorText(int errnoValue);

}  // namespace quillet::plat

#endif
