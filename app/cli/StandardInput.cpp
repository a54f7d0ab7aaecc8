#include "app/cli/StandardInput.h"

#include <cerrno>

#include "platform/FileSystem.h"
#include "platform/StdStreams.h"
#include "platform/SysError.h"

namespace quillet::cli {

StandardInputCopy::~StandardInputCopy() {
  if (!path_.empty()) plat::RemoveFile(path_.c_str());
}

bool StandardInputCopy::Take(std::FILE* in, std::string& error) {
  path_ = plat::CreateTemporaryFile();
  if (path_.empty()) {
    error = "cannot keep standard input in a temporary file (" +
            plat::SystemErrorReason(plat::LastSystemError()) + ")";
    return false;
  }
  std::FILE* out = plat::OpenFileStream(path_.c_str(), "wb");
  if (out == nullptr) {
    error =
        "cannot keep standard input in a temporary file (" + plat::RuntimeErrorText(errno) + ")";
    return false;
  }
  if (in == stdin) plat::SetStdinBinary();
  char block[65536];
  std::size_t n;
  bool written = true;
  while ((n = std::fread(block, 1, sizeof block, in)) > 0)
    written = written && std::fwrite(block, 1, n, out) == n;
  const bool readFailed = std::ferror(in) != 0;
  const int readError = errno;
  written = std::fclose(out) == 0 && written;
  if (readFailed) {
    error = "cannot read standard input (" + plat::RuntimeErrorText(readError) + ")";
    return false;
  }
  if (!written) {
    error =
        "cannot keep standard input in a temporary file (" + plat::RuntimeErrorText(errno) + ")";
    return false;
  }
  return true;
}

}  // namespace quillet::cli
