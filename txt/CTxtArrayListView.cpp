// CTxtArray::LoadFromLC: the rows of another program's list view.
#include "txt/CTxtArray.h"

#include <climits>
#include <cstdlib>
#include <string>

#include "platform/ForeignListView.h"
#include "platform/SysError.h"
#include "txt/TextHelpers.h"

namespace {

using quillet::plat::ForeignListView;
using Status = quillet::plat::ForeignListViewStatus;

static_assert(CTxtArray::kLcMaxCellText == ForeignListView::kTextMax - 1,
              "a cell comes back with at most the text size less its NUL");

constexpr char kListViewClass[] = "SysListView32";
constexpr char kOnlyOnWindows[] =
    "Reading another program's list view is available only on Windows";

// The list-view item states the selection step sets or clears.
constexpr unsigned kStateFocused = 0x1;
constexpr unsigned kStateSelected = 0x2;
constexpr unsigned kStateCut = 0x4;
constexpr unsigned kStateDropHilited = 0x8;
constexpr unsigned kSelectionStates =
    kStateFocused | kStateSelected | kStateCut | kStateDropHilited;

// The 1-based row a selection text names: its leading decimal number,
// clamped to int; 0 when it holds none.
int RowToSelect(const CTxt& selection) {
  const char* text = selection.GetData();
  if (text == nullptr) return 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text) return 0;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// The message for a failure of the session after Open found the process.
void DescribeMemoryFailure(Status status, const ForeignListView& view, void* window,
                           CTxt& message) {
  const int pid = view.ProcessId();
  const std::string reason = quillet::plat::SystemErrorReason(view.SystemError());
  switch (status) {
    case Status::kOutOfReach:
      message.Format(
          "Cannot allocate memory in PID %d for HWND %p (address 0x%llx lies beyond the "
          "reach of its 32-bit pointers)",
          pid, window, static_cast<unsigned long long>(view.OutOfReachAddress()));
      break;
    case Status::kReadFailed:
      message.Format("Cannot read memory of PID %d for HWND %p (%s)", pid, window, reason.c_str());
      break;
    case Status::kWriteFailed:
      message.Format("Cannot write memory of PID %d for HWND %p (%s)", pid, window, reason.c_str());
      break;
    default:
      message.Format("Cannot allocate memory in PID %d for HWND %p (%s)", pid, window,
                     reason.c_str());
      break;
  }
}

// One row's line: the cells of columns 0..columns-1, each followed by '|'
// when there is more than one column.
Status ReadRow(ForeignListView& view, int row, int columns, std::string& line) {
  line.clear();
  std::string cell;
  for (int column = 0; column < columns; ++column) {
    const Status status = view.ItemText(row, column, cell);
    if (status != Status::kOk) return status;
    line += cell;
    if (columns > 1) line += '|';
  }
  return Status::kOk;
}

// Adds a line per row of the list (kLcUncountedRows when it reports no
// items); with selected > 0 the row numbered selected (from 1) becomes the
// only selected row and every row loses its other marks. Stops at the first
// failure.
Status ReadRows(ForeignListView& view, int columns, int selected, CTxtArray& list) {
  int rows = view.ItemCount();
  if (rows <= 0) rows = CTxtArray::kLcUncountedRows;
  std::string line;
  for (int row = 0; row < rows; ++row) {
    Status status = ReadRow(view, row, columns, line);
    if (status == Status::kOk && selected > 0) {
      const unsigned state = row + 1 == selected ? kStateSelected : 0;
      status = view.SetItemState(row, state, kSelectionStates);
    }
    if (status != Status::kOk) return status;
    list.Add(line.c_str());
  }
  return Status::kOk;
}

}  // namespace

int CTxtArray::LoadFromLC(void* window, CTxt& selection, int columns) {
  RemoveAll();
  if (!quillet::plat::ForeignListViewsAvailable()) {
    selection.SetTxt(kOnlyOnWindows);
    return kLcNotListView;
  }
  const std::string className = quillet::plat::WindowClassName(window);
  if (StrCompareNoCase(className.c_str(), kListViewClass, 1) != 0) {
    selection.Format("HWND %p not SysListView32", window);
    return kLcNotListView;
  }
  ForeignListView view;
  switch (view.Open(window)) {
    case Status::kOk:
      break;
    case Status::kNoProcess:
      selection.Format("Cannot get PID for HWND %p", window);
      return kLcNoPid;
    default:
      selection.Format("Cannot access PID %d for HWND %p", view.ProcessId(), window);
      return kLcNoAccess;
  }
  Status status = view.Allocate();
  if (status == Status::kOk) status = ReadRows(view, columns, RowToSelect(selection), *this);
  if (status != Status::kOk) {
    RemoveAll();
    DescribeMemoryFailure(status, view, window, selection);
    return kLcRemoteMemory;
  }
  return GetSize();
}
