// Another process's list-view control, read and changed through memory
// allocated inside that process: a list view answers only requests whose
// item and text buffer lie in its own address space. The request is written
// in the layout of the list view's process (32-bit or 64-bit), found from
// the system, not assumed to be this program's.
//
// Only Windows has such list views; elsewhere ForeignListViewsAvailable()
// is false, WindowClassName gives '' and Open gives kUnavailable.
#ifndef QUILLET_PLATFORM_FOREIGNLISTVIEW_H
#define QUILLET_PLATFORM_FOREIGNLISTVIEW_H

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ListViewItem.h"

namespace quillet::plat {

/// True where list views of other programs can be reached (Windows only).
bool ForeignListViewsAvailable();

/// Longest window class name read, in characters.
constexpr int kMaxWindowClassName = 1000;

/// The window's class name (GetClassNameA, at most kMaxWindowClassName
/// characters); '' for a handle of no window, and where no list views of
/// other programs exist.
std::string WindowClassName(void* window);

/// Outcome of the steps of ForeignListView.
enum class ForeignListViewStatus {
  kOk,
  kUnavailable,  ///< not Windows
  kNoProcess,    ///< the window's process could not be found
  kNoAccess,     ///< the process could not be opened or queried
  kNoMemory,     ///< allocating in the process failed
  kOutOfReach,   ///< the allocation lies beyond the process's 32-bit pointers
  kWriteFailed,  ///< writing the process's memory failed
  kReadFailed,   ///< reading the process's memory failed
};

/// One session with one list view: Open, Allocate, then any number of
/// requests. The destructor releases what the session allocated in the other
/// process and closes it. Not copyable.
class ForeignListView {
 public:
  /// Bytes of the text block allocated in the other process.
  static constexpr int kRemoteTextBytes = 1000;
  /// Text size the list view is given; a cell comes back with at most
  /// kTextMax - 1 characters.
  static constexpr int kTextMax = 512;

  ForeignListView();
  ~ForeignListView();
  ForeignListView(const ForeignListView&) = delete;
  ForeignListView& operator=(const ForeignListView&) = delete;

  /// Finds the process owning window (kNoProcess), opens it for memory
  /// operations, reading, writing and queries (kNoAccess) and finds its
  /// pointer width (kNoAccess when the system does not tell). Allocates
  /// nothing. Call once.
  ForeignListViewStatus Open(void* window);
  /// Commits the item and the text block in the process, read-write.
  /// kNoMemory; kOutOfReach when a block lies above 4 GB of a 32-bit process
  /// (the blocks are released again, nothing was written). Call after Open.
  ForeignListViewStatus Allocate();

  /// The process's ID once Open found it, else 0.
  int ProcessId() const;
  /// The system's error code of the last failed step (0 when none).
  int SystemError() const;
  /// The process's pointer width (valid after Open).
  PointerWidth TargetWidth() const;
  /// The block that did not fit, after kOutOfReach.
  std::uint64_t OutOfReachAddress() const;

  /// The list's item count (LVM_GETITEMCOUNT); 0 before Open succeeded.
  int ItemCount() const;
  /// text becomes the cell (row, column), at most kTextMax - 1 characters
  /// (LVM_GETITEMTEXTA); '' when the list view returns no characters.
  /// kWriteFailed / kReadFailed when the process's memory fails us (text is
  /// then ''). Needs Allocate.
  ForeignListViewStatus ItemText(int row, int column, std::string& text);
  /// Sets the row's state bits in mask to state (LVM_SETITEMSTATE).
  /// kWriteFailed when the request cannot be written. Needs Allocate.
  ForeignListViewStatus SetItemState(int row, unsigned state, unsigned mask);

 private:
  struct Session;
  std::unique_ptr<Session> session_;
};

}  // namespace quillet::plat

#endif
