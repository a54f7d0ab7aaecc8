#include "platform/Directory.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace quillet::plat {

namespace {

EntryType TypeOfEntry(const struct dirent& entry) {
#if defined(_DIRENT_HAVE_D_TYPE)
  switch (entry.d_type) {
    case DT_DIR:
      return EntryType::kFolder;
    case DT_REG:
    case DT_FIFO:
    case DT_CHR:
    case DT_BLK:
    case DT_SOCK:
      return EntryType::kFile;
    default:  // a link (its target decides) or no type reported
      return EntryType::kUnknown;
  }
#else
  (void)entry;
  return EntryType::kUnknown;
#endif
}

}  // namespace

struct DirSearch::State {
  DIR* dir = nullptr;
  std::string pattern;
  bool matchAll = false;
  const char* name = "";  // inside the stream's current entry
  EntryType type = EntryType::kUnknown;
  int openError = 0;
};

DirSearch::DirSearch() : state_(new State) {}

DirSearch::~DirSearch() { Close(); }

// The search splits at its last '/': "B/*.afl" searches B, "*.afl" the
// current folder, "/x*" the root. A backslash is part of a name here.
bool DirSearch::Open(const char* search) {
  Close();
  state_->openError = 0;
  if (search == nullptr) return false;
  const std::string whole(search);
  const std::size_t slash = whole.rfind('/');
  std::string folder;
  if (slash == std::string::npos)
    folder = ".";
  else
    folder = whole.substr(0, slash == 0 ? 1 : slash);
  state_->pattern = slash == std::string::npos ? whole : whole.substr(slash + 1);
  state_->matchAll = state_->pattern == "*";
  if (state_->pattern.empty()) return false;
  state_->dir = opendir(folder.c_str());
  if (state_->dir == nullptr) {
    state_->openError = errno != 0 ? errno : EIO;
    return false;
  }
  if (Next()) return true;
  Close();
  return false;
}

bool DirSearch::Next() {
  state_->name = "";
  state_->type = EntryType::kUnknown;
  if (state_->dir == nullptr) return false;
  // readdir ends with null both at the end and on a read error; either way
  // there is no more to deliver.
  while (const struct dirent* entry = readdir(state_->dir)) {
    if (!state_->matchAll && fnmatch(state_->pattern.c_str(), entry->d_name, FNM_CASEFOLD) != 0)
      continue;
    state_->name = entry->d_name;
    state_->type = TypeOfEntry(*entry);
    return true;
  }
  return false;
}

void DirSearch::Close() {
  if (state_->dir != nullptr) closedir(state_->dir);
  state_->dir = nullptr;
  state_->name = "";
  state_->type = EntryType::kUnknown;
}

const char* DirSearch::Name() const { return state_->name; }

EntryType DirSearch::Type() const { return state_->type; }

int DirSearch::OpenError() const { return state_->openError; }

const void* DirSearch::Handle() const { return state_->dir; }

// The open stream itself is asked, so the identity is that of the folder
// being read, whatever link led there.
bool DirSearch::GetFolderId(FolderId& id) const {
  struct stat st;
  if (state_->dir == nullptr || fstat(dirfd(state_->dir), &st) != 0) return false;
  id.volume = static_cast<std::uint64_t>(st.st_dev);
  id.index = static_cast<std::uint64_t>(st.st_ino);
  return true;
}

namespace {

// One of the system's own folders, as this process sees it.
struct SystemFolder {
  bool known = false;
  FolderId id;
  bool ownFileSystem = false;  // mounted there: everything on its device is the system's
};

SystemFolder ReadSystemFolder(const char* path, const struct stat& root) {
  SystemFolder folder;
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) return folder;
  folder.known = true;
  folder.id.volume = static_cast<std::uint64_t>(st.st_dev);
  folder.id.index = static_cast<std::uint64_t>(st.st_ino);
  folder.ownFileSystem = st.st_dev != root.st_dev;
  return folder;
}

struct SystemFolders {
  SystemFolder proc, sys, dev;
};

// Read once per process: where they are does not change while it runs.
const SystemFolders& TheSystemFolders() {
  static const SystemFolders folders = [] {
    SystemFolders f;
    struct stat root;
    if (stat("/", &root) != 0) return f;
    f.proc = ReadSystemFolder("/proc", root);
    f.sys = ReadSystemFolder("/sys", root);
    f.dev = ReadSystemFolder("/dev", root);
    return f;
  }();
  return folders;
}

bool Holds(const SystemFolder& folder, const FolderId& id) {
  return folder.known &&
         (folder.id == id || (folder.ownFileSystem && folder.id.volume == id.volume));
}

}  // namespace

bool IsSystemFolder(const FolderId& id) {
  const SystemFolders& f = TheSystemFolders();
  return Holds(f.proc, id) || Holds(f.sys, id) || Holds(f.dev, id);
}

EntryType PathType(const char* path) {
  struct stat st;
  if (path == nullptr || stat(path, &st) != 0) return EntryType::kUnknown;
  return S_ISDIR(st.st_mode) ? EntryType::kFolder : EntryType::kFile;
}

}  // namespace quillet::plat
