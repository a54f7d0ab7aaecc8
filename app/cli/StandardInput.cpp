/*
 * Copies a stream into an unnamed temporary file and rewrites messages so that they name standard
 * input instead of that file's path.
 */
#include "app/cli/StandardInput.h"

#include <cerrno>

#include "platform/StdStreams.h"
#include "platform/SysError.h"

namespace quillet::cli {

bool StandardInputCopy::Take(std::FILE* in, std::string& error) {
  if (!file_.Create()) {
    error = "cannot keep standard input in a temporary file (" +
            plat::SystemErrorReason(plat::LastSystemError()) + ")";
    return false;
  }
  // Only the process's own stdin is switched to binary mode.
  if (in == stdin) plat::SetStdinBinary();
  char block[65536];
  std::size_t n;
  bool written = true;
  int writeError = 0;
  while ((n = std::fread(block, 1, sizeof block, in)) > 0) {
    // After a failed write the loop keeps reading to the end, so a read error is reported ahead of
    // the write error.
    if (!written || file_.Write(block, n)) continue;
    written = false;
    writeError = plat::LastSystemError();
  }
  if (std::ferror(in) != 0) {
    error = "cannot read standard input (" + plat::RuntimeErrorText(errno) + ")";
    return false;
  }
  if (!written) {
    error = "cannot keep standard input in a temporary file (" +
            plat::SystemErrorReason(writeError) + ")";
    return false;
  }
  return true;
}

std::string StandardInputCopy::Named(const std::string& message) const {
  const std::string& path = Path();
  if (path.empty()) return message;
  std::string named = message;
  // The search resumes past the inserted text (sizeof minus the NUL), so text inside the
  // replacement is never matched again.
  for (std::size_t at = named.find(path); at != std::string::npos;
       at = named.find(path, at + sizeof kStandardInputText - 1))
    named.replace(at, path.size(), kStandardInputText);
  return named;
}

}  // namespace quillet::cli
