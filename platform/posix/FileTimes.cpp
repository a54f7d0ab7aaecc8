#include "platform/FileTimes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

#include "platform/posix/TimeParts.h"

namespace quillet::plat {

namespace {

#if defined(STATX_BTIME)
FileStamp Stamp(const struct statx_timestamp& t) {
  FileStamp s;
  s.seconds = t.tv_sec;
  s.milliseconds = static_cast<int>(t.tv_nsec / 1000000);
  return s;
}
#endif

FileStamp Stamp(const struct timespec& t) {
  FileStamp s;
  s.seconds = t.tv_sec;
  s.milliseconds = static_cast<int>(t.tv_nsec / 1000000);
  return s;
}

// The times statx (or stat) gives for path: birth time where the file
// system keeps one, else the last write.
bool StatTimes(const char* path, FileTimes& times) {
#if defined(STATX_BTIME)
  struct statx sx;
  if (statx(AT_FDCWD, path, 0, STATX_MTIME | STATX_ATIME | STATX_BTIME, &sx) == 0 &&
      (sx.stx_mask & STATX_MTIME)) {
    times.written = Stamp(sx.stx_mtime);
    times.created = (sx.stx_mask & STATX_BTIME) ? Stamp(sx.stx_btime) : times.written;
    times.accessed = (sx.stx_mask & STATX_ATIME) ? Stamp(sx.stx_atime) : times.written;
    return true;
  }
#endif
  struct stat st;
  if (stat(path, &st) != 0) return false;
  times.written = Stamp(st.st_mtim);
  times.created = times.written;
  times.accessed = Stamp(st.st_atim);
  return true;
}

// A reader may read the file: checked instead of opening it, which gives the
// same answer without blocking on or disturbing a FIFO or device.
bool MayRead(const char* path) {
  return path != nullptr && faccessat(AT_FDCWD, path, R_OK, AT_EACCESS) == 0;
}

}  // namespace

bool ReadFileTimes(const char* path, FileTimes& times) {
  return MayRead(path) && StatTimes(path, times);
}

FileTimesRead ReadOpenedFileTimes(const char* path, FileTimes& times) {
  if (!MayRead(path)) return FileTimesRead::kCannotOpen;
  return StatTimes(path, times) ? FileTimesRead::kRead : FileTimesRead::kCannotRead;
}

bool ReadEntryTimes(const char* path, FileTimes& times) {
  return path != nullptr && StatTimes(path, times);
}

bool ToLocalWithCurrentOffset(const FileStamp& utc, LocalTime& local) {
  const time_t now = time(nullptr);
  struct tm nowParts;
  if (localtime_r(&now, &nowParts) == nullptr) return false;
  // An offset is less than a day; moments that close to the ends of the
  // range could not be shown anyway.
  constexpr std::int64_t kDay = 86400;
  if (utc.seconds < INT64_MIN + kDay || utc.seconds > INT64_MAX - kDay) return false;
  const time_t at = static_cast<time_t>(utc.seconds + nowParts.tm_gmtoff);
  struct tm parts;
  if (gmtime_r(&at, &parts) == nullptr) return false;
  local = LocalTimeFromTm(parts, utc.milliseconds);
  return true;
}

}  // namespace quillet::plat
