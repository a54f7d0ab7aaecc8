// A file of this process's own that goes with the process however the
// process ends, killed included: bytes that must not stay behind (a module
// read from standard input) are kept there, and read again by path.
#ifndef QUILLET_PLATFORM_UNNAMEDFILE_H
#define QUILLET_PLATFORM_UNNAMEDFILE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace quillet::plat {

class UnnamedFile {
 public:
  UnnamedFile() = default;
  ~UnnamedFile();  ///< closes the file, which then goes
  UnnamedFile(const UnnamedFile&) = delete;
  UnnamedFile& operator=(const UnnamedFile&) = delete;

  /// Makes the file, empty, for this user alone (a file made before is
  /// closed first). POSIX: a file without a name from its start, in the
  /// folder for temporary files ($TMPDIR, else /tmp; O_TMPFILE), or where
  /// that folder's file system makes none, in memory (memfd_create).
  /// Windows: a file of a new name in the folder for temporary files
  /// (GetTempPath), opened delete-on-close, so that the system removes it
  /// when the process ends. false when none can be made; the reason is left
  /// as the last system error.
  bool Create();
  /// Appends count bytes. false when they cannot all be written; the reason
  /// is left as the last system error.
  bool Write(const void* bytes, std::size_t count);
  /// The path by which this process opens the file again to read it: POSIX
  /// /proc/self/fd/N, the open file itself; Windows its name, which opens
  /// only when shared for deleting (ReadOnlyFile and OpenFileStream's
  /// reading share so). '' when no file is made.
  const std::string& Path() const { return path_; }

 private:
  void Close();

  std::intptr_t handle_ = -1;  ///< file descriptor / HANDLE; -1 when none
  std::string path_;
};

}  // namespace quillet::plat

#endif
