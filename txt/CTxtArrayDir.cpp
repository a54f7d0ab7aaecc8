// CTxtArray: listing a folder or a folder tree, and saving a list under the
// next free numbered name.
//
// A listing is a depth-first walk that reads each folder once: a folder's
// entries are read and its search ended before any of them is handled, and
// a folder reached again by another path (two links to one folder, a link
// back up the tree) is listed where it was reached but read only the first
// time, by its identity. The system's own folders (/proc, /sys, /dev) are
// never read. The walk asks the file system only what it must: the search's
// own entry types where the system gives them (a status query only for
// links and untyped entries), one identity query per folder, and a file's
// times only for the time-stamped styles.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/Directory.h"
#include "platform/FileTimes.h"
#include "platform/SysError.h"
#include "support/Log.h"
#include "txt/AsciiCase.h"
#include "txt/CTxtArray.h"
#include "txt/FileStatus.h"
#include "txt/TextHelpers.h"

namespace plat = quillet::plat;

namespace {

constexpr char kDirSource[] = "LoadFromDir";
constexpr char kTreeSource[] = "LoadFromTree";

// Entry forms of the time-stamped styles.
constexpr char kLocalTimeEntry[] = "%04d%02d%02d|%02d%02d%02d.%03d|%s";
constexpr char kSecondsEntry[] = "%09u|%s";

constexpr int kStyleCreated = 1;
constexpr int kStyleWritten = 2;
constexpr int kStyleSeconds = 3;

// A null text as the trace shows it.
const char* Shown(const char* text) { return text != nullptr ? text : "(null)"; }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// out = dir, '/', name; no second separator after a dir that ends in one
// (so "B/" lists as "B" does, and "/" gives "/name", not a network path).
void JoinPath(CTxt& out, const char* dir, const char* name) {
  out.SetTxt(dir);
  if (out.length == 0 || !IsSeparator(out.data[out.length - 1])) out.AddTxt("/");
  out.AddTxt(name);
}

bool IsDotEntry(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Extension of a name as GetFileTxt mode 3 gives it: after the last '.'
// that follows the last separator; '' when there is none.
const char* ExtensionOf(const char* name) {
  const char* dot = nullptr;
  for (const char* p = name; *p != '\0'; ++p) {
    if (*p == '.')
      dot = p;
    else if (IsSeparator(*p))
      dot = nullptr;
  }
  return dot != nullptr ? dot + 1 : "";
}

// ---- Entries -------------------------------------------------------------

// The "YYYYMMDD|HHMMSS.mmm|path" entry of one of the file's times. false
// when its times cannot be read.
bool FormatLocalTimeEntry(int style, const char* reached, const char* path, CTxt& entry) {
  plat::FileTimes times;
  plat::LocalTime local;
  if (!plat::ReadFileTimes(reached, times) ||
      !plat::ToLocalWithCurrentOffset(style == kStyleCreated ? times.created : times.written,
                                      local))
    return false;
  entry.Format(kLocalTimeEntry, local.year, local.month, local.day, local.hour, local.minute,
               local.second, local.milliseconds, path);
  return true;
}

// The entry of a file in the list's style. `reached` is the path the walk
// used (the times are read there), `path` its normalised form that the
// entry shows. false when the file is left out.
bool FormatFileEntry(int style, const char* reached, const char* path, CTxt& entry) {
  switch (style) {
    case kStyleCreated:
    case kStyleWritten:
      return FormatLocalTimeEntry(style, reached, path, entry);
    case kStyleSeconds: {
      const int seconds = StatFileTime(reached);
      if (seconds < 0) return false;  // gone since the search saw it
      entry.Format(kSecondsEntry, static_cast<unsigned>(seconds), path);
      return true;
    }
    default:
      entry.SetTxt(path);
      return true;
  }
}

// ---- The walk --------------------------------------------------------------

struct FolderIdHash {
  std::size_t operator()(const plat::FolderId& id) const {
    const std::size_t h =
        std::hash<std::uint64_t>()(id.volume) * 31 + std::hash<std::uint64_t>()(id.index);
    return h * 31 + std::hash<std::string>()(id.finalPath);
  }
};

// Why a folder the walk reaches is not read.
enum class Passed { kNo, kReadBefore, kSystemFolder };

// The folders one walk has read, by identity: a folder reached again (by
// another link, or through a loop) is not read again, and the system's own
// folders (/proc, /sys, /dev) are not read at all.
class FoldersRead {
 public:
  // kNo, and the searched folder counts as read; or why it is passed over.
  // A folder whose identity is unknown is read.
  Passed Enter(const plat::DirSearch& search) {
    plat::FolderId id;
    if (!search.GetFolderId(id)) return Passed::kNo;
    if (plat::IsSystemFolder(id)) return Passed::kSystemFolder;
    return read_.insert(std::move(id)).second ? Passed::kNo : Passed::kReadBefore;
  }

 private:
  std::unordered_set<plat::FolderId, FolderIdHash> read_;
};

// What every level of one walk shares.
struct Walk {
  CTxtArray& list;
  const char* source;  // trace source
  int logLevel;
  // Each folder's entries handled in the listing's order (the walk of a
  // sorted listing), so that a folder reached by several paths is read
  // under the one the sorted listing shows first; else in the search's.
  bool inListingOrder;
  FoldersRead folders;
  CTxt entry;                                                    // scratch for building one entry
  CTxt normal;                                                   // scratch for a normalised path
  std::vector<CTxtArray::UnreadablePath>* unreadable = nullptr;  // folders not searched
};

// One entry of a folder, read before any of them is handled (the search is
// closed by then, so a deep walk keeps no more than one folder open).
struct FolderEntry {
  std::string name;
  plat::EntryType kind;
};

// The kind of the entry at `full`: the search's answer when it describes
// that path, else the file system's; kUnknown when there is no status.
plat::EntryType KindOf(const plat::DirSearch& search, bool searchTypesHold, const CTxt& full) {
  const plat::EntryType type = searchTypesHold ? search.Type() : plat::EntryType::kUnknown;
  return type != plat::EntryType::kUnknown ? type : plat::PathType(full.data);
}

// The entries of the open search after "." and "..", each with its kind;
// the search is ended.
std::vector<FolderEntry> ReadEntries(plat::DirSearch& search, const char* dir,
                                     bool searchTypesHold) {
  std::vector<FolderEntry> entries;
  CTxt full;
  for (bool found = true; found; found = search.Next()) {
    const char* name = search.Name();
    if (IsDotEntry(name)) continue;
    JoinPath(full, dir, name);
    entries.push_back({name, KindOf(search, searchTypesHold, full)});
  }
  search.Close();
  return entries;
}

// The byte at i of an entry's place in the listing: its name with the ASCII
// letters folded, then '/' for a folder (whose contents follow it so), then
// the end.
unsigned char ListingByte(const FolderEntry& e, std::size_t i) {
  if (i < e.name.size()) return static_cast<unsigned char>(quillet::AsciiToLower(e.name[i]));
  return (i == e.name.size() && e.kind == plat::EntryType::kFolder) ? '/' : 0;
}

// Whether a comes before b in a sorted listing of their folder, names that
// differ only in case in the order of their bytes.
bool BeforeInListing(const FolderEntry& a, const FolderEntry& b) {
  for (std::size_t i = 0;; ++i) {
    const unsigned char x = ListingByte(a, i), y = ListingByte(b, i);
    if (x != y) return x < y;
    if (x == 0) return a.name < b.name;
  }
}

// A file found in dir (at path `full`): appended in the list's style unless
// the extension filter (null: none) or an unreadable time leaves it out.
void AddFile(Walk& walk, const char* dir, int nLev, const CTxt& full, const char* name,
             const char* filter) {
  if (filter != nullptr && StrCompareNoCase(ExtensionOf(name), filter, 1) != 0) return;
  walk.normal.SetTxt(full.data);
  walk.normal.MakeFn();
  if (!FormatFileEntry(walk.list.listStyle, full.data, walk.normal.data, walk.entry)) return;
  if (walk.logLevel > 0)
    LogTrace(walk.source, 1, "Dir=%s, nLev=%d, Found File=%s", dir, nLev, walk.normal.data);
  walk.list.Add(walk.entry.data);
}

// A folder that is not read: listed by the caller, not entered.
void TracePassed(const Walk& walk, const char* dir, int nLev, Passed why) {
  if (walk.logLevel > 0)
    LogTrace(walk.source, 1, "Dir=%s, nLev=%d, %s, not entered", dir, nLev,
             why == Passed::kSystemFolder ? "a folder of the system" : "folder already listed");
}

struct DirArgs {
  int desc;
  int file;
  const char* path;
};

void ListFolder(Walk& walk, const DirArgs& args, const char* dir, int nLev) {
  if (walk.logLevel > 0)
    LogTrace(kDirSource, 1, "Dir=%s, Desc=%d, File=%d, Path=%s, nLev=%d", Shown(dir), args.desc,
             args.file, Shown(args.path), nLev);
  if (dir == nullptr || *dir == '\0') return;

  CTxt searchPath;
  const char* filter = nullptr;
  if (args.path == nullptr || *args.path == '\0') {
    JoinPath(searchPath, dir, "*");
  } else if (args.path[0] == '!') {
    JoinPath(searchPath, dir, "*");
    filter = args.path + 1;
  } else {
    JoinPath(searchPath, dir, args.path);
  }

  plat::DirSearch search;
  const bool found = search.Open(searchPath.data);
  if (walk.logLevel > 0)
    LogTrace(kDirSource, 1, "Dir=%s, Desc=%d, File=%d, Path=%s, nLev=%d, hFindFn=%p, File=%s", dir,
             args.desc, args.file, searchPath.data, nLev, search.Handle(), search.Name());
  if (!found) {
    if (walk.unreadable != nullptr && search.OpenError() != 0)
      walk.unreadable->push_back({dir, plat::SystemErrorReason(search.OpenError())});
    return;
  }
  const Passed passed = walk.folders.Enter(search);
  if (passed != Passed::kNo) return TracePassed(walk, dir, nLev, passed);
  // A pattern with a folder in it searches that folder, while the entries
  // are still taken to be in Dir: only the file system can tell what they are.
  const bool searchTypesHold =
      filter != nullptr || args.path == nullptr || std::strpbrk(args.path, "/\\") == nullptr;
  std::vector<FolderEntry> entries = ReadEntries(search, dir, searchTypesHold);
  if (walk.inListingOrder) std::sort(entries.begin(), entries.end(), BeforeInListing);

  CTxt full;
  for (const FolderEntry& e : entries) {
    JoinPath(full, dir, e.name.c_str());
    if (walk.logLevel > 1)
      LogTrace(kDirSource, 1, "Dir=%s, nLev=%d, File=%s", dir, nLev, full.data);
    if (e.kind == plat::EntryType::kUnknown) continue;
    if (e.kind == plat::EntryType::kFile) {
      AddFile(walk, dir, nLev, full, e.name.c_str(), filter);
      continue;
    }
    if (args.file == 1) continue;
    if (args.desc == 1) ListFolder(walk, args, full.data, nLev + 1);
    if (filter == nullptr) walk.list.Add(full.data);
  }
}

void ListTree(Walk& walk, const char* dir, const char* ext, int nLev, int recurse) {
  if (walk.logLevel > 0)
    LogTrace(kTreeSource, 1, "Dir=%s, Ext=%s, nLev=%d", Shown(dir), Shown(ext), nLev);
  if (dir == nullptr || *dir == '\0') return;

  const char* filter = (ext != nullptr && *ext != '\0') ? ext : nullptr;
  CTxt searchPath;
  JoinPath(searchPath, dir, "*");
  plat::DirSearch search;
  const bool found = search.Open(searchPath.data);
  if (walk.logLevel > 0)
    LogTrace(kTreeSource, 1, "Dir=%s, Path=%s, nLev=%d, hFindFn=%p, File=%s", dir, searchPath.data,
             nLev, search.Handle(), search.Name());
  if (!found) return;
  const Passed passed = walk.folders.Enter(search);
  if (passed != Passed::kNo) return TracePassed(walk, dir, nLev, passed);
  const std::vector<FolderEntry> entries = ReadEntries(search, dir, true);

  CTxt full;
  for (const FolderEntry& e : entries) {
    JoinPath(full, dir, e.name.c_str());
    if (walk.logLevel > 1)
      LogTrace(kTreeSource, 1, "Dir=%s, nLev=%d, File=%s", dir, nLev, full.data);
    if (e.kind == plat::EntryType::kFile)
      AddFile(walk, dir, nLev, full, e.name.c_str(), filter);
    else if (e.kind == plat::EntryType::kFolder && recurse == 1)
      ListTree(walk, full.data, ext, nLev + 1, recurse);
  }
}

// Sorts a listing of the caller's own level, between two trace lines.
void SortListing(CTxtArray& list, const char* Dir, int Desc, int File, const char* Path, int nLev,
                 int logLevel) {
  if (nLev != 0) return;
  if (logLevel > 0)
    LogTrace(kDirSource, 1, "Dir=%s, Desc=%d, File=%d, Path=%s, nLev=%d, Sort %d Files", Shown(Dir),
             Desc, File, Shown(Path), 0, list.GetSize());
  list.Sort();
  if (logLevel > 0)
    LogTrace(kDirSource, 1, "Dir=%s, Desc=%d, File=%d, Path=%s, nLev=%d, Sort %d Files - Completed",
             Shown(Dir), Desc, File, Shown(Path), 0, list.GetSize());
}

}  // namespace

namespace {

// One walk of the LoadFromDir family; a listing that is sorted afterwards
// walks in the listing's order.
void ListInto(CTxtArray& list, const DirArgs& args, const char* Dir, int nLev, int logLevel,
              bool sorted, std::vector<CTxtArray::UnreadablePath>* unreadable) {
  Walk walk{list, kDirSource, logLevel, sorted, {}, {}, {}, unreadable};
  ListFolder(walk, args, Dir, nLev);
}

}  // namespace

int CTxtArray::LoadFromDirNoSort(const char* Dir, int Desc, int File, const char* Path, int nLev,
                                 int logLevel) {
  ListInto(*this, DirArgs{Desc, File, Path}, Dir, nLev, logLevel, false, nullptr);
  return GetSize();
}

int CTxtArray::LoadFromDir(const char* Dir, int Desc, int File, const char* Path, int nLev,
                           int logLevel) {
  ListInto(*this, DirArgs{Desc, File, Path}, Dir, nLev, logLevel, nLev == 0, nullptr);
  SortListing(*this, Dir, Desc, File, Path, nLev, logLevel);
  return GetSize();
}

int CTxtArray::LoadFromDirReporting(const char* Dir, int Desc, int File, const char* Path,
                                    std::vector<UnreadablePath>& unreadable) {
  ListInto(*this, DirArgs{Desc, File, Path}, Dir, 0, 0, true, &unreadable);
  SortListing(*this, Dir, Desc, File, Path, 0, 0);
  return GetSize();
}

int CTxtArray::LoadFromDirSortTime(const char* Dir, int Desc, int File, const char* Path, int nLev,
                                   int logLevel) {
  return LoadFromDirSortTimeStyle(kStyleCreated, Dir, Desc, File, Path, nLev, logLevel);
}

int CTxtArray::LoadFromDirSortTimeStyle(int style, const char* Dir, int Desc, int File,
                                        const char* Path, int nLev, int logLevel) {
  listStyle = style;
  ListInto(*this, DirArgs{Desc, File, Path}, Dir, nLev, 0, nLev == 0, nullptr);
  SortListing(*this, Dir, Desc, File, Path, nLev, logLevel);
  return GetSize();
}

int CTxtArray::LoadFromFilesFromTree(const char* Dir, const char* Ext, int nLev, int logLevel,
                                     int recurse) {
  Walk walk{*this, kTreeSource, logLevel, false, {}, {}, {}};
  ListTree(walk, Dir, Ext, nLev, recurse);
  return GetSize();
}

int CTxtArray::SaveToNextFile(const char* templ, CTxt& message) {
  CTxt name;
  if (name.GetNextFile(templ) < 0) {
    message.Format("Missing Sequence Placeholder (%%) in: %s", templ != nullptr ? templ : "");
    return kNoSequencePlaceholder;
  }
  return SaveToFile(name.data, message, 0, 0);
}
