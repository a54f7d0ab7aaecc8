/*
 * Shared helpers for replacing a file on Windows: hidden names beside the target built from the
 * process id and a counter, checks of whether such a file's maker still holds it, conversion
 * between a new file's name and its kept copy's, whole reads and writes in chunks, and recording
 * of failures and refusals. Fail reads the last error, so it must follow the failing call.
 */
#include "platform/win32/ReplaceFiles.h"

#include <cstdlib>

#include "platform/win32/WideNames.h"

namespace quillet::plat::replace {

namespace {

/// ReadFile and WriteFile take at most a DWORD count at a time.
constexpr std::size_t kMaxChunk = 1u << 30;

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Exchanged(const std::string& path, const char* from, const char* to) {
  const std::string suffix = from;
  if (!EndsWith(path, suffix)) return path;
  return path.substr(0, path.size() - suffix.size()) + to;
}

}  // namespace

// Cuts after the last slash or backslash and keeps that separator in folder: "a\b.txt" gives "a\"
// and "b.txt"; with no separator, folder is empty.
void SplitFinal(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t cut = path.find_last_of("/\\");
  folder = cut == std::string::npos ? "" : path.substr(0, cut + 1);
  name = cut == std::string::npos ? path : path.substr(cut + 1);
}

// Example: target "d\f.ini", process 42, n 3 and kNewSuffix give "d\.f.ini.42-3.tmp", so two
// running processes get different names.
std::string BesideName(const std::string& target, int n, const char* suffix) {
  std::string folder, name;
  SplitFinal(target, folder, name);
  return folder + "." + name + "." + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(n) + suffix;
}

bool IsBesideNameOf(const std::string& entry, const std::string& name, const char* suffix) {
  const std::string prefix = "." + name + ".";
  const std::string end = suffix;
  if (entry.size() <= prefix.size() + end.size()) return false;
  if (entry.compare(0, prefix.size(), prefix) != 0 || !EndsWith(entry, end)) return false;
  const std::string middle = entry.substr(prefix.size(), entry.size() - prefix.size() - end.size());
  const std::size_t dash = middle.find('-');
  // The middle must be digits, one dash, then digits: "42-3" passes, while "-3", "42-" and "4-2-1"
  // fail.
  if (dash == std::string::npos || dash == 0 || dash + 1 == middle.size()) return false;
  return middle.find_first_not_of("0123456789-") == std::string::npos &&
         middle.find('-', dash + 1) == std::string::npos;
}

namespace {

// Reads the digits right after "." NAME ".", where BesideName put the process id; entry must be
// one that IsBesideNameOf accepted.
DWORD MakerOf(const std::string& entry, const std::string& name) {
  return static_cast<DWORD>(std::strtoul(entry.c_str() + name.size() + 2, nullptr, 10));
}

}  // namespace

bool InUse(const std::string& path, const std::string& entry, const std::string& name) {
  // Another process's file is in use while that process runs. For this process's own file, an
  // exclusive open that fails with a sharing violation shows a handle is still open, and any other
  // failure counts as not in use.
  if (MakerOf(entry, name) != GetCurrentProcessId()) return MakerRuns(entry, name);
  std::wstring wide;
  if (!SystemPath(path.c_str(), wide)) return true;
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
  CloseHandle(file);
  return false;
}

bool MakerRuns(const std::string& entry, const std::string& name) {
  const DWORD id = MakerOf(entry, name);
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
  // Access denied means a process exists but cannot be asked, so it counts as running; any other
  // failure counts as not running.
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return runs;
}

std::string KeptCopyFor(const std::string& newFile) {
  return Exchanged(newFile, kNewSuffix, kKeptSuffix);
}

std::string NewFileFor(const std::string& keptCopy) {
  return Exchanged(keptCopy, kKeptSuffix, kNewSuffix);
}

bool WriteAllAtStart(HANDLE file, const void* bytes, std::size_t size) {
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return false;
  return WriteAllHere(file, bytes, size);
}

bool WriteAllHere(HANDLE file, const void* bytes, std::size_t size) {
  const char* from = static_cast<const char*>(bytes);
  std::size_t done = 0;
  while (done < size) {
    // Writes at most kMaxChunk bytes per call so the count fits a DWORD: 3 GiB goes out as three 1
    // GiB writes.
    const std::size_t chunk = size - done < kMaxChunk ? size - done : kMaxChunk;
    DWORD written = 0;
    if (!WriteFile(file, from + done, static_cast<DWORD>(chunk), &written, nullptr)) return false;
    // A write of zero bytes would make the loop repeat for ever, so it ends as a write fault.
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    done += written;
  }
  return true;
}

bool ReadAll(HANDLE file, std::string& bytes) {
  bytes.clear();
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return false;
  char block[1 << 16];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file, block, sizeof block, &n, nullptr)) return false;
    if (n == 0) return true;
    bytes.append(block, n);
  }
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::wstring wide;
  if (!SystemPath(path.c_str(), wide)) return false;
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool read = ReadAll(file, bytes);
  CloseHandle(file);
  return read;
}

bool DeleteQuietly(const std::string& path) {
  const DWORD code = GetLastError();
  std::wstring wide;
  const bool deleted = SystemPath(path.c_str(), wide) && DeleteFileW(wide.c_str()) != 0;
  SetLastError(code);
  return deleted;
}

bool Fail(FileReplaceError& error, FileReplaceStep step, const std::string& path) {
  const DWORD code = GetLastError();
  error.step = step;
  // A failure with no error set still records ERROR_GEN_FAILURE, so a code of 0 marks only
  // refusals.
  error.code = static_cast<int>(code != 0 ? code : ERROR_GEN_FAILURE);
  error.path = path;
  return false;
}

bool Refuse(FileReplaceError& error, FileReplaceStep step, const std::string& path,
            FileReplaceRefusal refusal, int links) {
  error.step = step;
  error.code = 0;
  error.path = path;
  error.refusal = refusal;
  error.links = links;
  return false;
}

}  // namespace quillet::plat::replace
