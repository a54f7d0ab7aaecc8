// File status, deletion and committing files to disk.
#ifndef QUILLET_PLATFORM_FILESYSTEM_H
#define QUILLET_PLATFORM_FILESYSTEM_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace quillet::plat {

/// What the file system tells about one path. Times are seconds since
/// 1970-01-01 00:00 UTC.
struct FileInfo {
  bool isDirectory = false;
  bool isReadOnly = false;    ///< no write permission for the owner / read-only attribute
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

/// Deletes a file. 0, or the system's error code (also left as last error).
int RemoveFile(const char* path);

/// Opens the file at path as std::fopen does, in a byte mode ("rb", "wb",
/// "ab", "r+b"...), giving the system the name exactly as it is (Windows:
/// UTF-8 to the wide functions, the \\?\ form for a long path; POSIX:
/// std::fopen itself). Windows opens only files on disk: a name the system
/// takes for a device (COM1, AUX, NUL, in any folder) or anything else that
/// is not a disk file (GetFileType: a pipe, a console) is refused with the
/// runtime error kNotAFileError. null with errno set (EINVAL for a null
/// path or another mode; EILSEQ for a name that is not UTF-8) when it
/// cannot be opened; the caller owns the stream and closes it.
std::FILE* OpenFileStream(const char* path, const char* mode);

/// Writes out what the stream still holds, then closes it; it is closed in
/// any case. 0, or the runtime error code (errno) of that last write or of
/// the close: a full disk found only now is reported, where a runtime's
/// fclose alone might not report it.
int CloseFileStream(std::FILE* stream);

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
