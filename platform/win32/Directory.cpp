#include "platform/Directory.h"

#include <windows.h>

#include <string>

namespace quillet::plat {

struct DirSearch::State {
  HANDLE find = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAA data;
  bool hasEntry = false;
  std::string folder;  // the search path up to and including its last separator
  DWORD openError = 0;
};

DirSearch::DirSearch() : state_(new State) {}

DirSearch::~DirSearch() { Close(); }

bool DirSearch::Open(const char* search) {
  Close();
  state_->openError = 0;
  if (search == nullptr) return false;
  state_->find = FindFirstFileA(search, &state_->data);
  if (state_->find == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    // Nothing matching is no error; anything else kept the folder unread.
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_NO_MORE_FILES) state_->openError = code;
    return false;
  }
  state_->hasEntry = true;
  const std::string whole(search);
  const std::size_t separator = whole.find_last_of("/\\");
  state_->folder = separator == std::string::npos ? "." : whole.substr(0, separator + 1);
  return true;
}

bool DirSearch::Next() {
  state_->hasEntry =
      state_->find != INVALID_HANDLE_VALUE && FindNextFileA(state_->find, &state_->data) != 0;
  return state_->hasEntry;
}

void DirSearch::Close() {
  if (state_->find != INVALID_HANDLE_VALUE) FindClose(state_->find);
  state_->find = INVALID_HANDLE_VALUE;
  state_->hasEntry = false;
}

int DirSearch::OpenError() const { return static_cast<int>(state_->openError); }

const char* DirSearch::Name() const { return state_->hasEntry ? state_->data.cFileName : ""; }

EntryType DirSearch::Type() const {
  if (!state_->hasEntry) return EntryType::kUnknown;
  return (state_->data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryType::kFolder
                                                                    : EntryType::kFile;
}

const void* DirSearch::Handle() const { return state_->find; }

// The folder is opened (through any junction or link on the way) and its
// volume and file index read.
bool DirSearch::GetFolderId(FolderId& id) const {
  if (state_->find == INVALID_HANDLE_VALUE) return false;
  HANDLE folder = CreateFileA(state_->folder.c_str(), FILE_READ_ATTRIBUTES,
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
  if (path == nullptr) return EntryType::kUnknown;
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryType::kUnknown;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryType::kFolder : EntryType::kFile;
}

}  // namespace quillet::plat
