// What the steps of a POSIX replacement share (FileReplace.cpp,
// FileReplaceStream.cpp, KeptCopy.cpp): the names beside the target, whole
// reads and writes at an offset, committing a folder, how a failure or
// refusal is recorded, and the steps of a replacement itself.
#ifndef QUILLET_PLATFORM_POSIX_REPLACEFILES_H
#define QUILLET_PLATFORM_POSIX_REPLACEFILES_H

#include <sys/stat.h>

#include <cstddef>
#include <string>

#include "platform/FileReplace.h"

namespace quillet::plat::replace {

/// The hidden new file beside a target: "." NAME "." kRandomLength
/// characters kNewSuffix; the kept copy of an in-place rewrite has the same
/// name but kKeptSuffix.
inline constexpr char kNewSuffix[] = ".tmp";
inline constexpr char kKeptSuffix[] = ".old";
inline constexpr std::size_t kRandomLength = 6;

/// The folder of path ("." for none, "/" for the root) and its last part.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

/// Whether entry is a file of this kind made for the target called name.
bool IsBesideNameOf(const std::string& entry, const std::string& name, const char* suffix);

/// A random hidden name beside target: "." NAME "." kRandomLength
/// characters suffix.
std::string RandomBesideName(const std::string& target, const char* suffix);

/// The kept copy's path for a new file's path (its suffix exchanged).
std::string KeptCopyFor(const std::string& newFile);
/// The new file's path for a kept copy's path.
std::string NewFileFor(const std::string& keptCopy);

/// Writes all size bytes at offset; false with errno.
bool WriteAllAt(int fd, const void* bytes, std::size_t size, std::size_t offset);
/// Reads the whole file from its start; false with errno.
bool ReadAll(int fd, std::string& bytes);

/// Commits the folder's entries (a name made, moved or removed) to disk.
void CommitFolder(const std::string& folder);

/// Records a failure at step with errno (EIO when errno is 0); false.
bool Fail(FileReplaceError& error, FileReplaceStep step, const std::string& path);
/// Records a refusal at step; false.
bool Refuse(FileReplaceError& error, FileReplaceStep step, const std::string& path,
            FileReplaceRefusal refusal, int links = 0);

// ---- The steps of a replacement (FileReplace.cpp) --------------------------
// Each step that a test can make fail asks FileReplaceFaults first.

/// What stands at a target that CheckTarget let through.
struct Existing {
  bool exists = false;  ///< a plain file stands at the name, whose mode the new file takes
  struct stat st {};
};

/// The file a path finally names, symbolic links followed (also when the
/// last leads nowhere yet). false with errno (ELOOP for a loop).
bool FinalName(const char* target, std::string& final);
/// The permissions a file created now gets (0666 less the umask).
mode_t NewFileMode();
/// Refuses a target that may not be replaced (kCheck): false with errno;
/// kNotRegularFileError for what is neither a plain file nor a folder.
bool CheckTarget(const std::string& final, bool followLinks, Existing& existing);
/// Removes the new files that killed replacements of final left beside it.
void RemoveLeftovers(const std::string& final);
/// The new file beside final (kCreate), open for writing, locked for the
/// life of this process; `temp` its name, or '' while it has none yet.
/// Result: the descriptor; -1 with errno.
int CreateNewFile(const std::string& final, std::string& temp);
/// Gives a nameless new file its hidden name beside final; false with errno.
bool NameNewFile(int fd, const std::string& final, std::string& temp);
/// Commits the new file's content to the storage device (kCommit).
bool Commit(int fd);
/// Moves the new file over final (kMove) and commits the folder.
bool MoveOver(const std::string& temp, const std::string& final);
/// Rewrites final in place with bytes, once the new file fd (which holds
/// them) could not take on what the target has; closes fd. Result as
/// ReplaceFileContent's.
bool ReplaceInPlace(int fd, std::string& temp, const std::string& final, const Existing& existing,
                    const void* bytes, std::size_t size, const FileReplaceOptions& options,
                    FileReplaceError& error);

}  // namespace quillet::plat::replace

#endif
