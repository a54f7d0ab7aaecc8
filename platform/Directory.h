// Directory search: the entries of one folder whose names match a wildcard
// pattern, the kind of each entry as far as the search knows it, and the
// identity of the folder being searched (to notice a folder reached again
// through a link).
#ifndef QUILLET_PLATFORM_DIRECTORY_H
#define QUILLET_PLATFORM_DIRECTORY_H

#include <cstdint>
#include <memory>
#include <string>

namespace quillet::plat {

/// What an entry is. kUnknown: the search cannot tell without asking for the
/// entry's status (a symbolic link, or a file system that reports no types).
enum class EntryType { kUnknown, kFile, kFolder };

/// Identifies a folder on this machine: the same folder, reached by any
/// path or link, has the same identity (device and inode / volume serial
/// number and file index). Under Wine, whose volume serial numbers do not
/// tell the host's file systems apart (each of tmpfs, proc, sysfs... gives
/// 0) while its file index is the host's inode, so that folders of two file
/// systems could share both, a folder is identified by its final path
/// instead (the host's path to it with every link resolved), volume and
/// index then 0.
struct FolderId {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  std::string finalPath;  ///< under Wine only; '' elsewhere
};

inline bool operator==(const FolderId& a, const FolderId& b) {
  return a.volume == b.volume && a.index == b.index && a.finalPath == b.finalPath;
}
inline bool operator!=(const FolderId& a, const FolderId& b) { return !(a == b); }

/// Whether the folder of that identity is one of the system's own rather
/// than one of files: /proc, /sys or /dev, or any folder of the file system
/// mounted there. Their entries stand for processes, devices and kernel
/// objects, and lead back into the whole file system (a process's root
/// folder) or on without end, so no listing of files enters them. Other
/// file systems mounted below them (a RAM disk at /dev/shm) hold folders
/// like any other. Under Wine, which tells no host file system from
/// another: the host's /proc and /sys with every folder below them, and
/// /dev itself. Always false on Windows itself.
bool IsSystemFolder(const FolderId& id);

/// One search over the entries of one folder, as FindFirstFileA and
/// FindNextFileA do it. Entries come in the order the file system keeps
/// them, "." and ".." included where the system reports them.
class DirSearch {
 public:
  DirSearch();
  ~DirSearch();  ///< ends the search
  DirSearch(const DirSearch&) = delete;
  DirSearch& operator=(const DirSearch&) = delete;

  /// Starts a search (ending any earlier one). `search` is a folder, a
  /// separator and a pattern of names, such as "C:/F/*.afl": '*' stands for
  /// any characters, '?' for one, letters match in either case; further
  /// wildcard syntax is the platform's. true when a matching entry was
  /// found: Name() and Type() describe it. false when the folder cannot be
  /// read or nothing in it matches; the search is then ended.
  bool Open(const char* search);
  /// After an Open that gave false: the system's error code when the folder
  /// could not be read (missing, no permission, a name too long); 0 when it
  /// was read and nothing matched.
  int OpenError() const;
  /// Moves on to the next matching entry. false when there is none more
  /// (the search stays open until Close or the destructor).
  bool Next();
  /// Ends the search; nothing when none is open.
  void Close();

  /// Name of the current entry, without folder; "" when there is none.
  const char* Name() const;
  /// Kind of the current entry as the search reports it.
  EntryType Type() const;
  /// The system's handle of the search (for diagnostics only): the open
  /// directory stream / find handle; null or the invalid handle when no
  /// search is open.
  const void* Handle() const;
  /// Identity of the folder being searched. false when no search is open
  /// or the system does not tell.
  bool GetFolderId(FolderId& id) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

/// The kind of whatever path names, following symbolic links; kUnknown when
/// the file system gives no status for it (missing, a dangling link, a link
/// loop, no right to look).
EntryType PathType(const char* path);

}  // namespace quillet::plat

#endif
