// File status, deletion and committing files to disk.
#ifndef QUILLET_PLATFORM_FILESYSTEM_H
#define QUILLET_PLATFORM_FILESYSTEM_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace quillet::plat {

/// What the file system tells about one path. Times are seconds since
/// 1970-01-01 00:00 UTC.
struct FileInfo {
  bool isDirectory = false;
  bool isReadOnly = false;    ///< no write permission for the owner / read-only attribute
  bool isOther = false;       ///< neither a regular file nor a folder: a pipe, a device, a socket
  std::int64_t size = 0;      ///< bytes; 0 for a folder
  std::int64_t modified = 0;  ///< last write
  std::int64_t created = 0;   ///< creation (birth) time where kept, else `modified`
  std::int64_t accessed = 0;  ///< last access
};

/// Fills `info` for `path` (following symbolic links). false when the file
/// system gives no information; the reason is left as the last system error.
bool StatPath(const char* path, FileInfo& info);

/// true when a file or folder of that path exists.
bool PathExists(const char* path);

/// Makes a file writable (clears the read-only attribute / adds the owner's
/// write permission). 0, or the system's error code.
int ClearReadOnly(const char* path);

/// The error code, as errno and as the last system error, of a path that
/// names something other than a regular file or folder: a pipe, a device,
/// a socket. A code of the range Windows leaves to programs, so no system
/// gives it another meaning; SystemErrorText and RuntimeErrorText word it
/// as kNotRegularFileText.
constexpr int kNotRegularFileError = 0x20000101;
inline constexpr char kNotRegularFileText[] = "Not a regular file";

/// Opens a file as a stream in `mode` ("rb", "wb" or "ab"; a new file is
/// made for the writing modes) without ever waiting for another program.
/// Reading takes only regular files: a pipe, a device or a socket is
/// refused (kNotRegularFileError), so a reader never blocks on a pipe or
/// reads a device for ever. Writing refuses a pipe or a socket
/// (kNotRegularFileError) and takes a device (the null device, a full
/// one). A folder is refused either way (EISDIR). null with errno set when
/// it cannot be opened; a null path gives EINVAL. The name goes to the
/// system exactly as it is (Windows: UTF-8 to the wide functions, in the
/// \\?\ form when long; EILSEQ for a name that is not UTF-8). Windows opens
/// only disk files, in any mode: a name the system takes for a device
/// (COM1, AUX, NUL, in any folder) is refused before it is opened, and
/// anything else that is not a disk file (GetFileType) once it is. The
/// caller owns the stream (CloseFileStream).
std::FILE* OpenFileStream(const char* path, const char* mode);

/// Deletes a file. 0, or the system's error code (also left as last error).
int RemoveFile(const char* path);

/// Writes out what the stream still holds, then closes it; it is closed in
/// any case. 0, or the runtime error code (errno) of that last write or of
/// the close: a full disk found only now is reported, where a runtime's
/// fclose alone might not report it.
int CloseFileStream(std::FILE* stream);

/// Cuts the file at path back to its first `size` bytes (an append that
/// failed half-way is taken back so). 0, or the system's error code.
int CutFile(const char* path, std::int64_t size);

/// Forces what was written to `stream` through to the storage device:
/// the stream's buffer, then the system's cache. 0, or the system's error code.
int CommitFile(std::FILE* stream);

/// Writes directly to the stream's underlying file, bypassing its buffer.
/// Bytes written, or -1.
long WriteUnbuffered(std::FILE* stream, const void* bytes, std::size_t count);

/// Reads directly from the stream's underlying file, bypassing its buffer.
/// Bytes read (0 at the end), or -1.
long ReadUnbuffered(std::FILE* stream, void* bytes, std::size_t count);

}  // namespace quillet::plat

#endif
