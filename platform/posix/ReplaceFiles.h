// What the steps of a POSIX replacement share (FileReplace.cpp,
// KeptCopy.cpp): the names beside the target, whole reads and writes at an
// offset, committing a folder, and how a failure or refusal is recorded.
#ifndef QUILLET_PLATFORM_POSIX_REPLACEFILES_H
#define QUILLET_PLATFORM_POSIX_REPLACEFILES_H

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

}  // namespace quillet::plat::replace

#endif
