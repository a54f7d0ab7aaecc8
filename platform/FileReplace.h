// Replacing a file's whole content without ever leaving it half-written: the
// new content goes into a new file in the target's folder, is committed to
// the storage device, and is then moved over the target in one step. At any
// moment the target is either wholly its old self or wholly the new content.
#ifndef QUILLET_PLATFORM_FILEREPLACE_H
#define QUILLET_PLATFORM_FILEREPLACE_H

#include <cstddef>
#include <string>

#include "platform/FileIdentity.h"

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

/// Why ReplaceFileContent refused a target that it could otherwise have
/// replaced (FileReplaceError::refusal); the error's step is then kCheck or
/// kMove, and its code 0.
enum class FileReplaceRefusal {
  kNone = 0,
  kChanged,    ///< the target is no longer the version the caller expected
  kHardLinks,  ///< the target has other names, which would keep the old content
};

/// Why ReplaceFileContent failed.
struct FileReplaceError {
  FileReplaceStep step = FileReplaceStep::kNone;
  int code = 0;      ///< the system's error code (errno / GetLastError); SystemErrorReason words it
  std::string path;  ///< the file that was to be replaced (a link's final target)
  FileReplaceRefusal refusal = FileReplaceRefusal::kNone;
  int links = 0;  ///< with kHardLinks: the names the target has
};

/// How ReplaceFileContent treats what it finds at the target.
struct FileReplaceOptions {
  /// true: a symbolic link (also a chain of them) is followed, and the file
  /// it finally names is replaced while the link stays (a module reached
  /// through a link). false: whatever stands at the name, a link too, is
  /// replaced by the new file and nothing a link leads to is touched (side
  /// files: a link planted at their name must not send the write elsewhere).
  bool followLinks = true;
  /// When set: the target must still be this version (FileIdentity.h), or
  /// it is refused with kChanged; checked before anything is written and
  /// again right before the new file is moved over it.
  const FileVersion* expected = nullptr;
  /// true: a target with more than one name (hard links) is refused with
  /// kHardLinks, since moving a new file over one name would leave the
  /// others with the old content.
  bool refuseHardLinks = false;
};

/// Makes the file at `target` hold exactly the `size` bytes at `bytes`.
///  - Links are followed or replaced as options.followLinks says.
///  - An existing target must be a plain file (or, not following links, a
///    link) that its owner may write (the owner's write permission; on
///    Windows no read-only attribute): a read-only file is refused, never
///    replaced, though renaming over it might succeed. A folder and any
///    other kind of file are refused too.
///  - The target keeps its permission bits, the set-user-ID, set-group-ID
///    and sticky bits included (its attributes on Windows); on POSIX also
///    its owner and group where this process may set them. A new target
///    gets the permissions a newly created file gets.
///  - The new file is written where the target's folder is, committed, and
///    moved over the target. Where the system offers a file without a name
///    until it is complete (Linux's O_TMPFILE), a process killed on the way
///    leaves nothing behind; otherwise the new file has a hidden name of
///    this module's own kind ("." NAME "." six characters ".tmp"), and such
///    files that no live process holds any more, left by a process killed
///    on the way, are removed from the folder by the next replacement of
///    the same target.
/// Result: true; false with `error` filled, and then the target is byte for
/// byte what it was and the new file is gone.
bool ReplaceFileContent(const char* target, const void* bytes, std::size_t size,
                        FileReplaceError& error, const FileReplaceOptions& options = {});

/// For tests: from now on every ReplaceFileContent (only those whose target,
/// as given, is `onlyFor`, when that is not '') fails at `step` with the
/// system error `code`, after the steps before it were carried out for real
/// (so the clean-up of a failure runs as it would). kNone ends the injection.
void InjectFileReplaceFailure(FileReplaceStep step, int code, const std::string& onlyFor = "");

}  // namespace quillet::plat

#endif
