/*
 * Identifies files on Windows by volume serial and file index, by the spelling their folders list,
 * and by a resolved absolute path. FileId opens a path with no data access to read its handle
 * information; SameFile compares the results and ReadFileVersion packs them into a FileVersion.
 * SystemFileName and ResolvePath both make the path absolute and split it with SplitRoot.
 * SystemFileName then asks each folder for the listed name of the next part. ResolvePath instead
 * checks a trailing separator with FolderError and returns program form with forward slashes.
 */
#include "platform/FileIdentity.h"

#include <windows.h>

#include <cwctype>
#include <string>

#include "platform/win32/WideNames.h"

namespace quillet::plat {

namespace {

// Volume and file index of an existing file or folder; false when it
// cannot be opened.
bool FileId(const char* path, BY_HANDLE_FILE_INFORMATION& info, FILE_BASIC_INFO* basic) {
  std::wstring wide;
  if (!SystemPath(path, wide)) return false;
  // No data access plus backup semantics lets folders open too, and full sharing lets a file that
  // others hold open still be identified.
  HANDLE h = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BOOL ok = GetFileInformationByHandle(h, &info);
  if (ok && basic != nullptr &&
      !GetFileInformationByHandleEx(h, FileBasicInfo, basic, sizeof *basic))
    basic->ChangeTime.QuadPart = 0;  // a file system that keeps no change time
  CloseHandle(h);
  return ok != 0;
}

// The name of the entry at `wide` (a \\?\ path) as its folder lists it.
bool ListedName(const std::wstring& wide, std::wstring& name) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(wide.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  // Only the first match is wanted: wildcards are refused before this is called, so the match is
  // the entry itself.
  FindClose(search);
  name = found.cFileName;
  return true;
}

// Splits an absolute path (GetFullPathNameW's form, or one with a
// \\?\ or \\.\ prefix) into its root (C:\ with the drive letter in upper
// case, or \\server\share\) and the rest. false for any other form (a
// device, a volume GUID).
bool SplitRoot(std::wstring full, std::wstring& root, std::wstring& rest) {
  // "\\?\UNC\srv\share\a" becomes "\\srv\share\a" and "\\?\C:\a" becomes "C:\a", so both reach the
  // plain forms below.
  if (full.compare(0, 8, L"\\\\?\\UNC\\") == 0) {
    full = L"\\\\" + full.substr(8);
  } else if (full.compare(0, 4, L"\\\\?\\") == 0 || full.compare(0, 4, L"\\\\.\\") == 0) {
    full = full.substr(4);
  }
  // "c:\Dir\f" gives root "C:\" and rest "Dir\f".
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') {
    root = full.substr(0, 3);
    root[0] = static_cast<wchar_t>(std::towupper(root[0]));
    rest = full.substr(3);
    return true;
  }
  if (full.compare(0, 2, L"\\\\") != 0) return false;
  const std::size_t server = full.find(L'\\', 2);
  const std::size_t share = server == std::wstring::npos ? server : full.find(L'\\', server + 1);
  // For "\\srv\share\a", server is 5 and share is 11, giving root "\\srv\share\" and rest "a". A
  // bare "\\srv\share" gets a separator added and an empty rest. server == 2 is an empty server
  // name.
  if (server == std::wstring::npos || server == 2) return false;
  root = share == std::wstring::npos ? full + L"\\" : full.substr(0, share + 1);
  rest = share == std::wstring::npos ? L"" : full.substr(share + 1);
  return true;
}

}  // namespace

bool SystemFileName(const char* path, std::string& name) {
  name.clear();
  std::wstring wide, full, root, rest;
  if (path == nullptr || !WideFromUtf8(path, wide)) return false;
  // SplitRoot and the walk below find separators only as backslashes, and verbatim paths take no
  // forward slashes.
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  // A verbatim path is taken as it stands, since full-path expansion would reinterpret it.
  if (wide.compare(0, 4, L"\\\\?\\") == 0)
    full = wide;
  else if (!FullPathOf(wide, full))
    return false;
  // Each part is searched with FindFirstFileW, where * or ? would match other entries.
  if (!SplitRoot(full, root, rest) || rest.find_first_of(L"*?") != std::wstring::npos) return false;
  std::wstring known = root;
  std::size_t start = 0;
  // Empty parts, from doubled separators, are skipped. Each part is looked up under the already
  // listed parent, so "c:\DIR\A.TXT" comes back as its folders spell it.
  while (start < rest.size()) {
    std::size_t end = rest.find(L'\\', start);
    if (end == std::wstring::npos) end = rest.size();
    if (end > start) {
      std::wstring listed;
      if (known.back() != L'\\') known += L'\\';
      const std::wstring part = known + rest.substr(start, end - start);
      // The verbatim prefix stops the system from trimming trailing dots or spaces from a part and
      // lifts the MAX_PATH limit.
      const std::wstring verbatim = part.compare(0, 2, L"\\\\") == 0
                                        ? L"\\\\?\\UNC\\" + part.substr(2)
                                        : L"\\\\?\\" + part;
      // Any part that does not exist fails the whole name.
      if (!ListedName(verbatim, listed)) return false;
      known += listed;
    }
    // After the last part end equals rest.size(), so start passes it and the loop ends.
    start = end + 1;
  }
  return Utf8FromWide(known, name);
}

namespace {

// A path that the system takes for a folder (it ends in a separator): the
// error of opening it as one, 0 when it is one.
DWORD FolderError(const std::wstring& full) {
  std::string path;
  std::wstring wide;
  if (!ProgramPath(full, path) || !SystemPath(path.c_str(), wide)) return GetLastError();
  // Backup semantics is required to open a folder.
  HANDLE h = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  BY_HANDLE_FILE_INFORMATION info;
  const BOOL ok = GetFileInformationByHandle(h, &info);
  const DWORD error = ok ? 0 : GetLastError();
  CloseHandle(h);
  if (error != 0) return error;
  // An existing file named with a folder's trailing separator gives ERROR_DIRECTORY.
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ERROR_DIRECTORY;
}

// Whether full is a root (C:\, \\server\share\), whose separator belongs to it.
bool IsRoot(const std::wstring& full) {
  std::wstring root, rest;
  // "C:\" and "\\srv\share\" are roots; "C:\a" is not.
  return SplitRoot(full, root, rest) && rest.empty();
}

}  // namespace

int ResolvePath(const char* path, MissingParts missing, std::string& resolved) {
  resolved.clear();
  std::wstring wide, full;
  // An empty path names nothing.
  if (path == nullptr || *path == '\0') return ERROR_PATH_NOT_FOUND;
  if (!WideFromUtf8(path, wide)) return static_cast<int>(GetLastError());
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  if (!FullPathOf(wide, full)) return static_cast<int>(GetLastError());
  // A root's separator belongs to the root, so "C:\" does not count as written as a folder.
  const bool endsAsFolder = full.back() == L'\\' && !IsRoot(full);
  // Only when missing parts are refused must such a name be an existing folder; otherwise it may
  // not exist yet.
  if (endsAsFolder && missing == MissingParts::kRefused)
    if (const DWORD error = FolderError(full)) return static_cast<int>(error);
  while (full.size() > 1 && full.back() == L'\\' && !IsRoot(full)) full.pop_back();
  std::string program;
  if (!ProgramPath(full, program)) return static_cast<int>(GetLastError());
  for (char& c : program)
    if (c == '\\') c = '/';
  resolved = program;
  // 0 on success; otherwise a system error code.
  return 0;
}

bool SameFile(const char* a, const char* b) {
  BY_HANDLE_FILE_INFORMATION ia, ib;
  if (a == nullptr || b == nullptr || !FileId(a, ia, nullptr) || !FileId(b, ib, nullptr))
    return false;
  // Equal volume serial and 64-bit index mean one file, even through hard links or different
  // spellings.
  return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

bool ReadFileVersion(const char* path, FileVersion& version) {
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO basic = {};
  if (path == nullptr || !FileId(path, info, &basic)) return false;
  version.device = info.dwVolumeSerialNumber;
  // High 1 and low 2 give the index 0x100000002.
  version.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  version.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) |
                                           info.nFileSizeLow);
  // Raw FILETIME ticks of 100 ns, kept as a plain number for comparison.
  version.written = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
      info.ftLastWriteTime.dwLowDateTime);
  version.changed = basic.ChangeTime.QuadPart;
  version.links = static_cast<int>(info.nNumberOfLinks);
  return true;
}

}  // namespace quillet::plat
