// Whether two paths lead to the same file, and which version of its content
// a file holds.
#ifndef QUILLET_PLATFORM_FILEIDENTITY_H
#define QUILLET_PLATFORM_FILEIDENTITY_H

#include <cstdint>
#include <string>

namespace quillet::plat {

/// true when both paths exist and name the same file (same device and file
/// number, so also through links, "." and ".." or another spelling); false
/// otherwise, also when either does not exist.
bool SameFile(const char* a, const char* b);

/// The name the system keeps for the existing file or folder at path. On
/// Windows every part as its folder lists it (its case; its long name where
/// an 8.3 short name was given), "." and ".." resolved, the dots and blanks
/// that end the last part dropped, a \\?\ or \\.\ prefix gone (a
/// network path keeps its \\server\share), backslashes between the parts;
/// a symbolic link keeps its own name. Elsewhere path itself, since a name
/// has one spelling only. false when the system does not find it (or a part
/// holds a wildcard); name is then ''.
bool SystemFileName(const char* path, std::string& name);

/// How ResolvePath takes a ".." that the file system cannot follow (after a
/// part that does not exist or is no folder), and an end that must be a
/// folder.
enum class MissingParts {
  kRefused,      ///< as the system does: the path is refused
  kTakenByName,  ///< for a name given before its file exists: the ".." takes the
                 ///< part before it back by name; the end need not be a folder yet
};

/// The absolute path that the system opens for `path`, in the program's form
/// ('/' between the parts, none at the end unless it is the root). A
/// relative path is taken from the current folder.
/// POSIX: "." and empty parts are dropped; a ".." leads to the parent of the
/// folder that the path before it names in the file system (through a
/// symbolic link, the parent of the folder the link leads to), as the system
/// takes it; every other part stays as given, a symbolic link too, so a
/// link to a module stays the link a listing names. A path ending in a
/// separator or in "." must name a folder.
/// Windows: the system's own full path (GetFullPathNameW), which takes ".."
/// back by name before anything is opened, as the system does for every
/// program; junctions and links are followed when the result is opened. A
/// path ending in a separator must name a folder.
/// Result: 0; or the system's error code for a path the system refuses
/// before it reaches the last part (POSIX: ENOENT, ENOTDIR, ELOOP, EACCES...
/// for the part before a "..", or the end that must be a folder; Windows:
/// the error of opening that folder), and resolved is then ''.
int ResolvePath(const char* path, MissingParts missing, std::string& resolved);

/// Which file a path names and which version of its content: the file itself
/// (device and file number; on Windows the volume serial number and the file
/// index), its size, and the times of its last write and of its last change
/// (POSIX: the status change, which a program cannot set back; Windows: the
/// change time, which a program setting the write time back leaves as it
/// is). Another file moved to the path, or any write to the file, gives
/// another version.
struct FileVersion {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  std::int64_t size = -1;
  std::int64_t written = 0;  ///< last write, in the system's finest unit
  std::int64_t changed = 0;  ///< POSIX: last status change, in nanoseconds; Windows: the change
                             ///< time in 100-ns units, 0 where the file system keeps none
  int links = 1;             ///< the names (hard links) the file has

  /// The same file with the same content: links are not compared.
  bool operator==(const FileVersion& o) const {
    return device == o.device && file == o.file && size == o.size && written == o.written &&
           changed == o.changed;
  }
  bool operator!=(const FileVersion& o) const { return !(*this == o); }
};

/// The version of the file that path finally names (symbolic links are
/// followed). false when the system gives none (no such file); the reason
/// is left as the last system error.
bool ReadFileVersion(const char* path, FileVersion& version);

}  // namespace quillet::plat

#endif
