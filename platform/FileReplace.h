// Replacing a file's whole content without ever leaving it half-written: the
// new content goes into a new file in the target's folder, is committed to
// the storage device, takes on the target's owner, group, permissions, ACL
// and extended attributes, and is then moved over the target in one step.
// Where the new file cannot take them all (this process may not give a file
// to another owner), the target is rewritten in place instead, under a
// whole copy of its old content kept beside it until the rewrite is
// complete. At any moment the target is wholly its old self or wholly the
// new content, or its old content is whole in the kept copy, from which the
// next replacement (or RecoverInterruptedRewrite) puts it back.
#ifndef QUILLET_PLATFORM_FILEREPLACE_H
#define QUILLET_PLATFORM_FILEREPLACE_H

#include <cstddef>
#include <string>
#include <vector>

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
  /// The new file cannot take on the target's owner, group, permissions,
  /// ACL, extended attributes (POSIX) or security descriptor and named
  /// streams (Windows); the target is then rewritten in place. Reported
  /// only when that is impossible too (the target cannot be opened for
  /// reading and writing). Injected, it stands for "the owner cannot be given".
  kCarry,
  kKeepCopy,    ///< in place: the copy of the old content could not be made; nothing changed
  kRewrite,     ///< in place: rewriting the target failed; its old content was put back
  kRestore,     ///< in place: putting the old content back failed; it is whole in the kept copy
  kRemoveCopy,  ///< in place: the kept copy could not be removed after a complete rewrite
                ///< (no failure: the next replacement removes it)
};

/// Why ReplaceFileContent refused a target that it could otherwise have
/// replaced (FileReplaceError::refusal); the error's step says where it was
/// found (kCheck, kCarry, kRewrite or kMove), and its code is 0.
enum class FileReplaceRefusal {
  kNone = 0,
  kChanged,    ///< the target is no longer the version the caller expected
  kHardLinks,  ///< the target has other names, which would keep the old content
  /// The new file cannot take on what the target has (kCarry), and the
  /// target has other names (`links`), which a rewrite in place would
  /// change too: nothing is written.
  kNotKept,
  /// An interrupted rewrite in place left its copy of the old content
  /// (`keptCopy`), and the target is neither that content, nor the whole new
  /// content of that rewrite, nor a mix of the two that the rewrite could
  /// have left (changed since, or the new content is gone): both are left
  /// as they are for the user to compare.
  kKeptCopy,
};

/// Why ReplaceFileContent failed.
struct FileReplaceError {
  FileReplaceStep step = FileReplaceStep::kNone;
  int code = 0;      ///< the system's error code (errno / GetLastError); SystemErrorReason words it
  std::string path;  ///< the file that was to be replaced (a link's final target)
  FileReplaceRefusal refusal = FileReplaceRefusal::kNone;
  int links = 0;  ///< with kHardLinks and kNotKept: the names the target has
  /// With kRestore and kKeptCopy: the kept copy that holds the target's old
  /// content, whole; the next replacement of the target puts it back.
  std::string keptCopy;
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
///  - An existing target keeps what it has besides its content: on POSIX
///    its owner, group and permission bits (the set-user-ID, set-group-ID
///    and sticky bits included) and every extended attribute this process
///    can see (`user.*`, the ACL in `system.posix_acl_access`, `security.*`);
///    on Windows its attributes (hidden, system, archive, not indexed), its
///    owner, group and DACL, and its named (alternate) streams. The new file
///    is given all of them and checked; where it cannot take one (no right
///    to give it to the target's owner), the target is rewritten in place
///    instead (below). A new target gets the permissions a newly created
///    file gets.
///  - In place: a whole copy of the old content is written beside the target
///    under a hidden name of this module's own kind (POSIX "." NAME "." six
///    characters ".old", Windows "." NAME "." PROCESS "-" N ".old", beside
///    the new file of the same name but ".tmp", which stays until the end)
///    and committed; then the target is written over, cut to the new size and
///    committed; then the copy and the new file are removed. A failure puts
///    the old content back (kRewrite); if that fails too, the kept copy
///    stays (kRestore, error.keptCopy). A target with other names is refused
///    (kNotKept) rather than rewritten. Two replacements of one target never
///    rewrite it at the same time.
///  - Before anything else, a kept copy of an earlier rewrite of the same
///    target that was interrupted (its process killed) is dealt with as
///    RecoverInterruptedRewrite says; one it cannot settle refuses the
///    replacement (kKeptCopy).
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

/// Settles what an interrupted rewrite in place of `target` (links followed)
/// left beside it, when its process no longer runs: the kept copy of the old
/// content and the new file of that rewrite. The target holds the old
/// content, or the whole new content: both are removed. The target holds a
/// mix of the two that the rewrite could have left: the old content is put
/// back in place (committed), then both are removed, and *restored is set.
/// Anything else (the target changed since, or the new file is gone) is left
/// as it is: false with the refusal kKeptCopy and error.keptCopy. A copy of
/// a rewrite that still runs is left to it.
/// Result: true when nothing of an interrupted rewrite is left (also when
/// there was none); false with `error` filled.
bool RecoverInterruptedRewrite(const char* target, FileReplaceError& error,
                               bool* restored = nullptr);

/// For tests: from now on every ReplaceFileContent, FileReplaceStream and
/// RecoverInterruptedRewrite (only those whose target, as given, is
/// `onlyFor`, when that is not '') fails at `step` with the system error
/// `code`, after the steps before it were carried out for real (so the
/// clean-up of a failure runs as it would). kNone ends the injection.
/// With kWrite, a FileReplaceStream first writes `bytesBefore` bytes of its
/// content for real, counted over its pieces (a disk that fills up half-way);
/// ReplaceFileContent, which writes its content at once, fails before any.
void InjectFileReplaceFailure(FileReplaceStep step, int code, const std::string& onlyFor = "",
                              std::size_t bytesBefore = 0);

/// The same for several steps at once (a rewrite in place whose putting
/// back fails too: kCarry, kRewrite and kRestore); an empty list ends the
/// injection.
void InjectFileReplaceFailures(const std::vector<FileReplaceStep>& steps, int code,
                               const std::string& onlyFor = "");

}  // namespace quillet::plat

#endif
