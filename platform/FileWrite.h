// Writing a whole text to a file without losing what the file held, and the
// stream writes of the writers that go through a runtime stream.
#ifndef QUILLET_PLATFORM_FILEWRITE_H
#define QUILLET_PLATFORM_FILEWRITE_H

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/FileReplaceStream.h"

namespace quillet::plat {

/// Writes count bytes to a stream opened for writing with OpenFileStream
/// (fwrite). true when the stream took them all; false with errno set (a
/// full disk, a device error), perhaps after a part of them.
bool WriteFileStream(std::FILE* stream, const void* bytes, std::size_t count);

/// How WriteFileContent treats what the file holds.
enum class FileWriteMode {
  kReplace,  ///< the file holds exactly the bytes afterwards
  kAppend,   ///< the bytes are added at the file's end
};

/// Why WriteFileContent failed.
struct FileWriteFailure {
  bool opening = false;  ///< the file could not be opened or made: nothing was written
  std::string reason;    ///< the system's reason, worded by the system
  /// A part of the bytes may have reached the target and stayed there: a
  /// device written through a stream, or an append that could not be taken
  /// back. Never for a plain file replaced.
  bool partial = false;
};

/// Writes size bytes to the file at path without ever losing what it held:
///  - kReplace: a plain file, or a name where nothing stands yet, is replaced
///    whole through ReplaceFileContent (links followed; a read-only file is
///    refused), so a failure leaves it byte for byte as it was. Anything
///    else that takes writing (a device) is written through a stream.
///  - kAppend: the bytes are added through a stream; when that fails part
///    of the way, the file is cut back to the length it had (a file made by
///    the call is removed again).
/// commit: the bytes are forced through to the storage device before the
/// call returns (a replacement always is). Result: true; false with
/// `failure` filled.
bool WriteFileContent(const char* path, const void* bytes, std::size_t size, FileWriteMode mode,
                      bool commit, FileWriteFailure& failure);

/// WriteFileContent's kReplace for bytes that arrive in pieces: Open, any
/// number of Write, then Finish (or Abandon). A plain file, or a name where
/// nothing stands yet, is replaced through FileReplaceStream: it keeps its
/// bytes until Finish succeeds and whenever a step fails. Anything else that
/// takes writing (a device) is written through a stream as the pieces come.
/// Failures are reported as WriteFileContent reports them; after one the
/// writer is closed.
class ContentWriter {
 public:
  ContentWriter() = default;
  /// Abandons what is neither finished nor abandoned.
  ~ContentWriter();
  ContentWriter(const ContentWriter&) = delete;
  ContentWriter& operator=(const ContentWriter&) = delete;

  /// Starts writing the file at path. Result: true; false with `failure`.
  bool Open(const char* path, FileWriteFailure& failure);
  /// Adds size bytes. Result: true; false with `failure`.
  bool Write(const void* bytes, std::size_t size, FileWriteFailure& failure);
  /// Puts the bytes in place: the replacement committed and moved over the
  /// file, or the stream closed. Result: true; false with `failure`.
  bool Finish(FileWriteFailure& failure);
  /// Drops what was written where it can be: a file keeps its old bytes; a
  /// device has taken the pieces written already.
  void Abandon();

 private:
  FileReplaceStream replacement_;
  std::FILE* device_ = nullptr;
};

/// The steps of a stream opened for writing that InjectFileStreamFailure
/// can make fail.
enum class FileStreamStep {
  kNone = 0,  ///< no injected failure
  kOpen,      ///< OpenFileStream in a writing mode
  kWrite,     ///< WriteFileStream, after a number of bytes (a disk that fills up)
  kClose,     ///< CloseFileStream (the stream is still closed)
};

/// For tests: from now on streams fail at `step` with the runtime error
/// code `code` (errno): every stream, or with `onlyFor` not '' only those
/// OpenFileStream opens from now on for writing to that path, as given.
/// For kWrite, WriteFileStream and WriteUnbuffered first take `bytesBefore`
/// more bytes for real, counted over all calls from this one on, and then
/// no more; the other steps fail at once. kNone ends the injection.
void InjectFileStreamFailure(FileStreamStep step, int code, std::size_t bytesBefore = 0,
                             const std::string& onlyFor = "");

}  // namespace quillet::plat

#endif
