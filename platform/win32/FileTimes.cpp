#include "platform/FileTimes.h"

#include <windows.h>

#include "platform/win32/TimeParts.h"

namespace quillet::plat {

namespace {

// 100-ns intervals from 1601-01-01 to 1970-01-01, and per second.
constexpr std::int64_t kUnixEpochAsFileTime = 116444736000000000LL;
constexpr std::int64_t kTicksPerSecond = 10000000LL;
constexpr std::int64_t kTicksPerMillisecond = 10000LL;

std::int64_t Ticks(const FILETIME& time) {
  ULARGE_INTEGER ticks;
  ticks.LowPart = time.dwLowDateTime;
  ticks.HighPart = time.dwHighDateTime;
  return static_cast<std::int64_t>(ticks.QuadPart);
}

FileStamp Stamp(const FILETIME& time) {
  const std::int64_t sinceEpoch = Ticks(time) - kUnixEpochAsFileTime;
  std::int64_t seconds = sinceEpoch / kTicksPerSecond;
  std::int64_t rest = sinceEpoch % kTicksPerSecond;
  if (rest < 0) {  // before 1970: the second below, and a positive rest
    --seconds;
    rest += kTicksPerSecond;
  }
  FileStamp s;
  s.seconds = seconds;
  s.milliseconds = static_cast<int>(rest / kTicksPerMillisecond);
  return s;
}

}  // namespace

// Other readers and writers may keep the file open meanwhile: a file being
// written still has its times.
bool ReadFileTimes(const char* path, FileTimes& times) {
  if (path == nullptr) return false;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME created, written;
  const BOOL ok = GetFileTime(file, &created, nullptr, &written);
  CloseHandle(file);
  if (!ok) return false;
  times.written = Stamp(written);
  // A file system that keeps no creation time reports 0.
  times.created = Ticks(created) != 0 ? Stamp(created) : times.written;
  return true;
}

bool ToLocalWithCurrentOffset(const FileStamp& utc, LocalTime& local) {
  constexpr std::int64_t kLatest =
      (0x7FFFFFFFFFFFFFFFLL - kUnixEpochAsFileTime) / kTicksPerSecond - 1;
  const std::int64_t earliest = -kUnixEpochAsFileTime / kTicksPerSecond;
  if (utc.seconds < earliest || utc.seconds > kLatest) return false;
  ULARGE_INTEGER ticks;
  ticks.QuadPart = static_cast<ULONGLONG>(kUnixEpochAsFileTime + utc.seconds * kTicksPerSecond +
                                          utc.milliseconds * kTicksPerMillisecond);
  FILETIME asUtc, asLocal;
  asUtc.dwLowDateTime = ticks.LowPart;
  asUtc.dwHighDateTime = ticks.HighPart;
  SYSTEMTIME parts;
  // FileTimeToLocalFileTime applies the bias in force now to any moment.
  if (!FileTimeToLocalFileTime(&asUtc, &asLocal) || !FileTimeToSystemTime(&asLocal, &parts))
    return false;
  local = LocalTimeFromSystemTime(parts);
  return true;
}

}  // namespace quillet::plat
