/*
 * Stands in for reading the list views of other programs where none exist: availability reports
 * false, Open, Allocate, ItemText and SetItemState return kUnavailable, and the process id, system
 * error, address and item count are all zero.
 */
#include "platform/ForeignListView.h"

namespace quillet::plat {

// No list views of other programs exist here: every step says so.
struct ForeignListView::Session {};

bool ForeignListViewsAvailable() { return false; }

std::string WindowClassName(void*) { return std::string(); }

ForeignListView::ForeignListView() = default;
ForeignListView::~ForeignListView() = default;

ForeignListViewStatus ForeignListView::Open(void*) { return ForeignListViewStatus::kUnavailable; }
ForeignListViewStatus ForeignListView::Allocate() { return ForeignListViewStatus::kUnavailable; }
int ForeignListView::ProcessId() const { return 0; }
int ForeignListView::SystemError() const { return 0; }
// Reports this program's own pointer width: 4-byte pointers give k32, any other size k64.
PointerWidth ForeignListView::TargetWidth() const {
  return sizeof(void*) == 4 ? PointerWidth::k32 : PointerWidth::k64;
}
std::uint64_t ForeignListView::OutOfReachAddress() const { return 0; }
int ForeignListView::ItemCount() const { return 0; }

ForeignListViewStatus ForeignListView::ItemText(int, int, std::string& text) {
  // Cleared so that a caller never keeps text from an earlier item.
  text.clear();
  return ForeignListViewStatus::kUnavailable;
}

ForeignListViewStatus ForeignListView::SetItemState(int, unsigned, unsigned) {
  return ForeignListViewStatus::kUnavailable;
}

}  // namespace quillet::plat
