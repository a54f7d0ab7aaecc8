// A file opened only to read its bytes, read with one call of the system per
// request and no buffer of the runtime in between: for reading many files
// in large blocks, each only as far as needed.
#ifndef QUILLET_PLATFORM_READONLYFILE_H
#define QUILLET_PLATFORM_READONLYFILE_H

#include <cstddef>
#include <cstdint>

namespace quillet::plat {

class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ~ReadOnlyFile();  ///< closes the file
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  /// Opens path for reading, sharing it with readers and writers (closing
  /// a file opened before), without waiting: a pipe, device or socket is
  /// refused (kNotRegularFileError, FileSystem.h; on Windows anything that
  /// is not a disk file, a device name such as COM1 before it is opened).
  /// false when it cannot be opened; the reason is left as the last system
  /// error. Windows refuses a folder here; POSIX opens it, and its first
  /// read fails.
  bool Open(const char* path);
  /// Reads up to count bytes (at most 1 GiB at a time) with one call of the
  /// system, which may give fewer before the end. Result: the bytes read; 0
  /// at the end; -1 on an error or when no file is open.
  long ReadSome(void* bytes, std::size_t count);
  /// Closes the file; nothing when none is open.
  void Close();

 private:
  std::intptr_t handle_ = -1;  ///< file descriptor / HANDLE; -1 when none is open
};

}  // namespace quillet::plat

#endif
