#include "platform/Directory.h"

#include <windows.h>

#include <cwchar>
#include <string>

#include "platform/win32/WideNames.h"

namespace quillet::plat {

struct DirSearch::State {
  HANDLE find = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW data;
  std::string name;  // the current entry's name in UTF-8
  bool hasEntry = false;
  std::string folder;  // the search path up to and including its last separator
  DWORD openError = 0;
};

namespace {

// The current entry, unless its name has no UTF-8 form (an unpaired
// surrogate, which no name the program gives could open again): such an
// entry is passed over. false when no entry is left.
bool TakeEntry(HANDLE find, WIN32_FIND_DATAW& data, std::string& name, bool found) {
  while (found) {
    if (Utf8FromWide(data.cFileName, std::wcslen(data.cFileName), name)) return true;
    found = FindNextFileW(find, &data) != 0;
  }
  name.clear();
  return false;
}

}  // namespace

DirSearch::DirSearch() : state_(new State) {}

DirSearch::~DirSearch() { Close(); }

bool DirSearch::Open(const char* search) {
  Close();
  state_->openError = 0;
  std::wstring wide;
  if (search == nullptr) return false;
  if (!SystemPath(search, wide)) {
    state_->openError = GetLastError();
    return false;
  }
  state_->find = FindFirstFileW(wide.c_str(), &state_->data);
  if (state_->find == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    // Nothing matching is no error; anything else kept the folder unread.
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_NO_MORE_FILES) state_->openError = code;
    return false;
  }
  const std::string whole(search);
  const std::size_t separator = whole.find_last_of("/\\");
  state_->folder = separator == std::string::npos ? "." : whole.substr(0, separator + 1);
  state_->hasEntry = TakeEntry(state_->find, state_->data, state_->name, true);
  if (!state_->hasEntry) Close();
  return state_->hasEntry;
}

bool DirSearch::Next() {
  state_->hasEntry = state_->find != INVALID_HANDLE_VALUE &&
                     TakeEntry(state_->find, state_->data, state_->name,
                               FindNextFileW(state_->find, &state_->data) != 0);
  return state_->hasEntry;
}

void DirSearch::Close() {
  if (state_->find != INVALID_HANDLE_VALUE) FindClose(state_->find);
  state_->find = INVALID_HANDLE_VALUE;
  state_->hasEntry = false;
}

int DirSearch::OpenError() const { return static_cast<int>(state_->openError); }

const char* DirSearch::Name() const { return state_->hasEntry ? state_->name.c_str() : ""; }

EntryType DirSearch::Type() const {
  if (!state_->hasEntry) return EntryType::kUnknown;
  return (state_->data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryType::kFolder
                                                                    : EntryType::kFile;
}

const void* DirSearch::Handle() const { return state_->find; }

namespace {

bool UnderWine() {
  static const bool wine =
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  return wine;
}

// A final path as the system gives it, without its \\?\ prefix: the form
// Wine gives both for a handle's final path and for a host's path.
std::wstring WithoutVerbatimPrefix(std::wstring path) {
  if (path.compare(0, 4, L"\\\\?\\") == 0) path.erase(0, 4);
  return path;
}

// The final path of an open folder (every junction and link resolved).
bool FinalPathOf(HANDLE folder, std::wstring& path) {
  DWORD size = MAX_PATH;
  for (int tries = 0; tries < 3; ++tries) {
    path.assign(size, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(folder, &path[0], size, FILE_NAME_NORMALIZED);
    if (n == 0) return false;
    if (n < size) {
      path.resize(n);
      path = WithoutVerbatimPrefix(path);
      return true;
    }
    size = n + 1;
  }
  return false;
}

// Under Wine: the path by which Wine shows a folder of the host ("/proc"
// as Z:\proc); '' when Wine shows it on no drive.
std::wstring WineFolderOfHost(const char* hostPath) {
  using DosName = WCHAR*(CDECL*)(LPCSTR);
  const auto dosName = reinterpret_cast<DosName>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
  if (dosName == nullptr) return L"";
  WCHAR* name = dosName(hostPath);
  if (name == nullptr) return L"";
  std::wstring folder = WithoutVerbatimPrefix(name);
  HeapFree(GetProcessHeap(), 0, name);
  return folder;
}

// Whether path is folder or, with below, lies below it; names compared as
// Windows compares them (without regard to case).
bool IsAtOrBelow(const std::wstring& path, const std::wstring& folder, bool below) {
  if (folder.empty() || path.size() < folder.size()) return false;
  if (CompareStringOrdinal(path.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                           static_cast<int>(folder.size()), TRUE) != CSTR_EQUAL)
    return false;
  return path.size() == folder.size() || (below && path[folder.size()] == L'\\');
}

}  // namespace

// The folder is opened (through any junction or link on the way) and its
// volume and file index read; under Wine its final path.
bool DirSearch::GetFolderId(FolderId& id) const {
  std::wstring wide;
  if (state_->find == INVALID_HANDLE_VALUE || !SystemPath(state_->folder.c_str(), wide))
    return false;
  HANDLE folder = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  std::wstring finalPath;
  const bool ok =
      UnderWine() ? FinalPathOf(folder, finalPath) : GetFileInformationByHandle(folder, &info) != 0;
  CloseHandle(folder);
  if (!ok) return false;
  id = FolderId();
  if (UnderWine()) return Utf8FromWide(finalPath, id.finalPath);
  id.volume = info.dwVolumeSerialNumber;
  id.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

bool IsSystemFolder(const FolderId& id) {
  if (id.finalPath.empty()) return false;
  static const std::wstring proc = WineFolderOfHost("/proc"), sys = WineFolderOfHost("/sys"),
                            dev = WineFolderOfHost("/dev");
  std::wstring path;
  if (!WideFromUtf8(id.finalPath.c_str(), path)) return false;
  return IsAtOrBelow(path, proc, true) || IsAtOrBelow(path, sys, true) ||
         IsAtOrBelow(path, dev, false);
}

EntryType PathType(const char* path) {
  std::wstring wide;
  if (path == nullptr || !SystemPath(path, wide)) return EntryType::kUnknown;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryType::kUnknown;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryType::kFolder : EntryType::kFile;
}

}  // namespace quillet::plat
