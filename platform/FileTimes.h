// A file's creation, last-access and last-write times to the millisecond,
// and their local date and time.
#ifndef QUILLET_PLATFORM_FILETIMES_H
#define QUILLET_PLATFORM_FILETIMES_H

#include <cstdint>

#include "platform/Clock.h"

namespace quillet::plat {

/// A moment in UTC: seconds since 1970-01-01 00:00 and milliseconds.
struct FileStamp {
  std::int64_t seconds = 0;
  int milliseconds = 0;  ///< 0..999
};

/// Times of a file this process may read (following symbolic links).
struct FileTimes {
  FileStamp created;   ///< creation (birth) time where the file system keeps one, else `written`
  FileStamp written;   ///< last write
  FileStamp accessed;  ///< last access (as the file system keeps it: mount options may delay it)
};

/// Reads the times of the file at path as a reader of it would
/// (GetFileTime on the file opened for reading / statx after checking
/// read access), without changing the file or blocking on it. false when
/// it cannot be read or the system gives no times.
bool ReadFileTimes(const char* path, FileTimes& times);

/// How ReadOpenedFileTimes ended.
enum class FileTimesRead {
  kRead,        ///< `times` holds the file's times
  kCannotOpen,  ///< the file cannot be opened for reading
  kCannotRead,  ///< opened, but the system gave no times
};

/// Reads the times of the file at path from the file opened for reading
/// while others may read it too (CreateFile with FILE_SHARE_READ and
/// GetFileTime / read access checked, then statx), following symbolic links.
/// A folder cannot be opened this way on Windows.
FileTimesRead ReadOpenedFileTimes(const char* path, FileTimes& times);

/// Reads the times from the path's directory entry without opening the file
/// (FindFirstFile, the first entry that matches the path / stat), for a file
/// this process cannot open. false when there is no entry.
bool ReadEntryTimes(const char* path, FileTimes& times);

/// The local date and time of a UTC moment, with the offset from UTC that
/// holds now (daylight saving included) applied to every moment alike, so
/// that later moments never give earlier local times. false when the
/// moment lies outside what the system can express.
bool ToLocalWithCurrentOffset(const FileStamp& utc, LocalTime& local);

}  // namespace quillet::plat

#endif
