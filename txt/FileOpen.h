// Opening files for the library's own file operations (not installed).
#ifndef QUILLET_TXT_FILEOPEN_H
#define QUILLET_TXT_FILEOPEN_H

#include <cstdio>

namespace quillet::txt {

/// plat::OpenFileStream(path, mode) (std::fopen, the name given to the
/// system exactly) for a byte mode ("rb", "wb", "ab"), refusing a folder
/// with EISDIR as Windows refuses it (Linux opens a folder for reading). null with errno set when it cannot be opened; a null path gives
/// EINVAL.
std::FILE* OpenFileNotFolder(const char* path, const char* mode);

}  // namespace quillet::txt

#endif
