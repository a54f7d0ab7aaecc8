// Replacing a file's whole content with bytes that arrive in pieces, as
// ReplaceFileContent (FileReplace.h) replaces it with bytes held at once:
// the pieces go into a new file beside the target, which is committed and
// moved over the target only when the last piece is written. Until then,
// and whenever a step fails, the target is byte for byte what it was.
#ifndef QUILLET_PLATFORM_FILEREPLACESTREAM_H
#define QUILLET_PLATFORM_FILEREPLACESTREAM_H

#include <cstddef>
#include <memory>

#include "platform/FileReplace.h"

namespace quillet::plat {

/// One replacement of a target's content, written piece by piece:
/// Open, any number of Write, then Commit (or Abandon). Symbolic links are
/// followed; the target's owner, group, permissions and attributes are
/// kept, and the failure injection of InjectFileReplaceFailure applies,
/// all as ReplaceFileContent says. The pieces are written as they come;
/// nothing of them is held here.
class FileReplaceStream {
 public:
  FileReplaceStream();
  /// Abandons a replacement neither committed nor abandoned.
  ~FileReplaceStream();
  FileReplaceStream(const FileReplaceStream&) = delete;
  FileReplaceStream& operator=(const FileReplaceStream&) = delete;

  /// Starts replacing the file at target: it is checked (kCheck; what is
  /// neither a plain file nor a folder gives kNotRegularFileError), what an
  /// interrupted rewrite or a killed replacement left beside it is settled,
  /// and the new file is made (kCreate). Result: true; false with `error`
  /// filled and nothing made. One replacement per object at a time.
  bool Open(const char* target, FileReplaceError& error);

  /// Adds size bytes to the new content. Result: true; false with `error`
  /// filled (kWrite), and then the replacement is abandoned.
  bool Write(const void* bytes, std::size_t size, FileReplaceError& error);

  /// Ends the replacement: the new file takes on what the target has, is
  /// committed (kCommit) and moved over the target (kMove). A target whose
  /// owner or attributes the new file cannot take is rewritten in place,
  /// as ReplaceFileContent describes. Result: true; false with `error`
  /// filled, the target as it was (or its old content whole in
  /// error.keptCopy, kRestore) and the new file gone.
  bool Commit(FileReplaceError& error);

  /// Removes the new file; the target stays as it was. Nothing to do when
  /// no replacement is open.
  void Abandon();

  /// Whether a replacement is open (Open succeeded; no Commit or Abandon yet).
  bool IsOpen() const;

  struct State;  ///< the backend's: the target, the new file, what is written

 private:
  std::unique_ptr<State> state_;
};

}  // namespace quillet::plat

#endif
