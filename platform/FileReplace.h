// Replacing a file's whole content without ever leaving it half-written: the
// new content goes into a new file in the target's folder, is committed to
// the storage device, and is then moved over the target in one step. At any
// moment the target is either wholly its old self or wholly the new content.
#ifndef QUILLET_PLATFORM_FILEREPLACE_H
#define QUILLET_PLATFORM_FILEREPLACE_H

#include <cstddef>
#include <string>

namespace quillet::plat {

/// The steps of ReplaceFileContent, in the order they run.
enum class FileReplaceStep {
  kNone = 0,  ///< no step failed
  kCheck,     ///< the target may not be replaced (read-only, a folder, not a plain file)
  kCreate,    ///< the new file could not be made beside the target
  kWrite,     ///< writing the content failed (a full disk, a device error)
  kCommit,    ///< committing to the storage device or closing failed
  kMove,      ///< moving the new file over the target failed
};

/// Why ReplaceFileContent failed.
struct FileReplaceError {
  FileReplaceStep step = FileReplaceStep::kNone;
  int code = 0;      ///< the system's error code (errno / GetLastError); SystemErrorReason words it
  std::string path;  ///< the file that was to be replaced (a link's final target)
};

/// Makes the file at `target` hold exactly the `size` bytes at `bytes`.
///  - A symbolic link (also a chain of them) is followed: the file it finally
///    names is replaced and the link stays as it is.
///  - An existing target must be a plain file that its owner may write (the
///    owner's write permission; on Windows no read-only attribute): a
///    read-only file is refused, never replaced, though renaming over it
///    might succeed. A folder and any other kind of file are refused too.
///  - The target keeps its permission bits (its attributes on Windows); on
///    POSIX also its owner and group where this process may set them. A
///    new target gets the permissions a newly created file gets.
/// Result: true; false with `error` filled, and then the target is byte for
/// byte what it was and the new file is gone.
bool ReplaceFileContent(const char* target, const void* bytes, std::size_t size,
                        FileReplaceError& error);

/// For tests: from now on every ReplaceFileContent fails at `step` with the
/// system error `code`, after the steps before it were carried out for real
/// (so the clean-up of a failure runs as it would). kNone ends the injection.
void InjectFileReplaceFailure(FileReplaceStep step, int code);

}  // namespace quillet::plat

#endif
