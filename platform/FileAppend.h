// Appending bytes at the end of a file and committing them to the storage
// device, for writers that keep their own buffer (the RAM file). The
// system's calls are made directly, so every byte count and every failure
// is known: nothing sits in a runtime's buffer in between.
#ifndef QUILLET_PLATFORM_FILEAPPEND_H
#define QUILLET_PLATFORM_FILEAPPEND_H

#include <cstddef>

namespace quillet::plat {

/// A file open for appending.
class AppendFile;

/// Opens the file at path for appending in binary mode, creating it when it
/// does not exist; other programs may read and write it meanwhile. The
/// caller owns the result and ends it with CommitAndCloseFile or
/// CloseAppendFile. null with the system's error code in `code` (errno /
/// GetLastError; SystemErrorReason words it) when it cannot be opened.
AppendFile* OpenAppendFile(const char* path, int& code);

/// Writes the count bytes at the file's end. Result: the bytes written:
/// count, or fewer with the system's error code in `code` when the system
/// took no more (a full disk, a device error).
std::size_t AppendToFile(AppendFile* file, const void* bytes, std::size_t count, int& code);

/// Forces what was written through to the storage device (fsync /
/// FlushFileBuffers; nothing for a device or a pipe, which have no storage),
/// then closes the file; it is closed in any case.
/// 0, or the system's error code of the commit or the close.
int CommitAndCloseFile(AppendFile* file);

/// Starts the transfer of what was written to the storage device without
/// waiting for it (on Linux sync_file_range; elsewhere the system's own
/// writer does it), then closes the file; it is closed in any case. A later
/// CommitAndCloseFile of the same file waits for these bytes too.
/// 0, or the system's error code of the close.
int StartCommitAndCloseFile(AppendFile* file);

/// Closes the file without committing it; null is ignored.
void CloseAppendFile(AppendFile* file);

/// The steps that InjectFileAppendFailure can make fail.
enum class FileAppendStep {
  kNone = 0,  ///< no injected failure
  kOpen,      ///< OpenAppendFile
  kWrite,     ///< AppendToFile, after a number of bytes (a disk that fills up)
  kCommit,    ///< CommitAndCloseFile (the file is still closed)
};

/// For tests: from now on the step fails with the system error `code`.
/// For kWrite, AppendToFile first writes `bytesBefore` more bytes for real,
/// counted over all calls from this one on, and then takes no more; the
/// other steps fail at once. kNone ends the injection.
void InjectFileAppendFailure(FileAppendStep step, int code, std::size_t bytesBefore = 0);

}  // namespace quillet::plat

#endif
