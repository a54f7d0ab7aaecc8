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

// The folder is opened (through any junction or link on the way) and its
// volume and file index read.
bool DirSearch::GetFolderId(FolderId& id) const {
  std::wstring wide;
  if (state_->find == INVALID_HANDLE_VALUE || !SystemPath(state_->folder.c_str(), wide))
    return false;
  HANDLE folder = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const BOOL ok = GetFileInformationByHandle(folder, &info);
  CloseHandle(folder);
  if (!ok) return false;
  id.volume = info.dwVolumeSerialNumber;
  id.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

EntryType PathType(const char* path) {
  std::wstring wide;
  if (path == nullptr || !SystemPath(path, wide)) return EntryType::kUnknown;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryType::kUnknown;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryType::kFolder : EntryType::kFile;
}

}  // namespace quillet::plat
