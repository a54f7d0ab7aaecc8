#include "platform/FileTimes.h"

#include <windows.h>

#include <string>

#include "platform/win32/TimeParts.h"
#include "platform/win32/WideNames.h"

namespace quillet::plat {

namespace {

FileStamp Stamp(const FILETIME& time) {
  FileStamp s;
  s.seconds = SecondsFromFileTime(time, &s.milliseconds);
  return s;
}

// The three times as GetFileTime or a directory entry gives them. A file
// system that keeps no creation or access time reports 0.
FileTimes TimesOf(const FILETIME& created, const FILETIME& accessed, const FILETIME& written) {
  FileTimes times;
  times.written = Stamp(written);
  times.created = Ticks(created) != 0 ? Stamp(created) : times.written;
  times.accessed = Ticks(accessed) != 0 ? Stamp(accessed) : times.written;
  return times;
}

// GetFileTime on the file opened for reading with the given sharing.
FileTimesRead ReadTimesShared(const char* path, DWORD share, FileTimes& times) {
  std::wstring wide;
  if (path == nullptr || !SystemPath(path, wide)) return FileTimesRead::kCannotOpen;
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FileTimesRead::kCannotOpen;
  FILETIME created, accessed, written;
  const BOOL ok = GetFileTime(file, &created, &accessed, &written);
  CloseHandle(file);
  if (!ok) return FileTimesRead::kCannotRead;
  times = TimesOf(created, accessed, written);
  return FileTimesRead::kRead;
}

}  // namespace

// Other readers and writers may keep the file open meanwhile: a file being
// written still has its times.
bool ReadFileTimes(const char* path, FileTimes& times) {
  return ReadTimesShared(path, FILE_SHARE_READ | FILE_SHARE_WRITE, times) == FileTimesRead::kRead;
}

FileTimesRead ReadOpenedFileTimes(const char* path, FileTimes& times) {
  return ReadTimesShared(path, FILE_SHARE_READ, times);
}

bool ReadEntryTimes(const char* path, FileTimes& times) {
  std::wstring wide;
  if (path == nullptr || !SystemPath(path, wide)) return false;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(wide.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  times = TimesOf(entry.ftCreationTime, entry.ftLastAccessTime, entry.ftLastWriteTime);
  return true;
}

bool ToLocalWithCurrentOffset(const FileStamp& utc, LocalTime& local) {
  FILETIME asUtc, asLocal;
  if (!FileTimeFromSeconds(utc.seconds, utc.milliseconds, asUtc)) return false;
  SYSTEMTIME parts;
  // FileTimeToLocalFileTime applies the bias in force now to any moment.
  if (!FileTimeToLocalFileTime(&asUtc, &asLocal) || !FileTimeToSystemTime(&asLocal, &parts))
    return false;
  local = LocalTimeFromSystemTime(parts);
  return true;
}

}  // namespace quillet::plat
