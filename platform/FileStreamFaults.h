// The backends' side of InjectFileStreamFailure (platform/FileWrite.h):
// OpenFileStream and CloseFileStream ask here whether a failure is due.
#ifndef QUILLET_PLATFORM_FILESTREAMFAULTS_H
#define QUILLET_PLATFORM_FILESTREAMFAULTS_H

#include <cstddef>
#include <cstdio>

namespace quillet::plat::faults {

/// The code an open of path in mode must fail with; 0 for none.
int OpenFailure(const char* path, const char* mode);

/// Notes a stream just opened, so that later steps on it can fail.
void StreamOpened(std::FILE* stream, const char* path, const char* mode);

/// The bytes of count that stream may still take: all of them, or fewer
/// with the code to fail with in `code` (else 0).
std::size_t WriteAllowance(std::FILE* stream, std::size_t count, int& code);

/// The code the close of stream must report; 0 for none. The stream is
/// forgotten either way.
int CloseFailure(std::FILE* stream);

}  // namespace quillet::plat::faults

#endif
