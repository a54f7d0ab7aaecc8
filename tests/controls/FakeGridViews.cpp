/*
 * Backs the two screenless fakes with in-memory state that the grid code reads through its view
 * interface. Every geometric answer (column edges, hit tests, item rectangles, scrolling) is
 * derived on each call from rows, widths, order, contentLeft and iconWidth, so a test that changes
 * those fields changes all later answers at once. The list view's constructor installs a
 * message-box presenter that captures this object, and its destructor resets the UI services, so
 * boxes are answered only while the fake lives. The edit fake measures text at a fixed pitch so
 * that sizes can be worked out by hand.
 */
#include "tests/controls/FakeGridViews.h"

#include <algorithm>
#include <sstream>

#include "support/UiServices.h"

// Replaces the whole state: widths all become 100 and order becomes 0..columns-1; Fill(3, 2) gives
// rows {r0c0, r0c1} to {r2c0, r2c1}.
void FakeListView::Fill(int count, int columns) {
  rows.clear();
  widths.assign(static_cast<size_t>(columns), 100);
  order.clear();
  for (int c = 0; c < columns; ++c) order.push_back(c);
  for (int r = 0; r < count; ++r) {
    std::vector<std::string> texts;
    for (int c = 0; c < columns; ++c)
      texts.push_back("r" + std::to_string(r) + "c" + std::to_string(c));
    rows.push_back(texts);
  }
}

int FakeListView::InsertItem(int row) {
  // An out-of-range row is clamped, so -1 inserts at the front and 9 among 3 rows appends at 3.
  // The new row holds one empty text per column in order, and the place actually used is returned.
  row = std::clamp(row, 0, GetItemCount());
  rows.insert(rows.begin() + row, std::vector<std::string>(order.size()));
  return row;
}

// A row outside the list is ignored.
void FakeListView::DeleteItem(int row) {
  if (row >= 0 && row < GetItemCount()) rows.erase(rows.begin() + row);
}

int FakeListView::OrderToIndex(int position) const {
  return position >= 0 && position < GetColumnCount() ? order[static_cast<size_t>(position)] : -1;
}

// An unknown column is 0 wide, so it adds nothing to ColumnLeft and no x falls inside it.
int FakeListView::GetColumnWidth(int column) const {
  return column >= 0 && column < static_cast<int>(widths.size())
             ? widths[static_cast<size_t>(column)]
             : 0;
}

std::string FakeListView::GetItemText(int row, int column) const {
  if (row < 0 || row >= GetItemCount()) return "";
  const auto& texts = rows[static_cast<size_t>(row)];
  return column >= 0 && column < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(column)]
                                                                : "";
}

// Sums the widths of the columns shown before it in header order. With order {1, 0}, widths 100
// and contentLeft -30, ColumnLeft(0) is -30 + 100 = 70; a column missing from order gets the sum
// of all.
int FakeListView::ColumnLeft(int column) const {
  int left = contentLeft;
  for (int shown : order) {
    if (shown == column) break;
    left += GetColumnWidth(shown);
  }
  return left;
}

// The column is found from x alone, even when y misses every row; columns do not overlap, so at
// most one matches. A row is kRowHeight high, so y 45 gives item 2. The icon flag needs column 0
// and x left of its icon edge, so with iconWidth 0 it is never set.
GridHitTest FakeListView::SubItemHitTest(int x, int y) const {
  GridHitTest hit;
  for (int shown : order) {
    const int left = ColumnLeft(shown);
    if (x >= left && x < left + GetColumnWidth(shown)) hit.subItem = shown;
  }
  if (y < 0 || y >= GetItemCount() * kRowHeight) return hit;
  hit.item = y / kRowHeight;
  const bool onIcon = hit.subItem == 0 && x < ColumnLeft(0) + iconWidth;
  hit.flags = onIcon ? kGridHtOnItemIcon : kGridHtOnItemLabel;
  return hit;
}

// The label spans column 0 from the icon's end to its right edge; any other code spans all widths
// from contentLeft, whatever the order. Row 2 runs from y 40 to 60.
bool FakeListView::GetItemRect(int row, int code, Rect& rect) const {
  if (row < 0 || row >= GetItemCount()) return false;
  rect.top = row * kRowHeight;
  rect.bottom = rect.top + kRowHeight;
  if (code == kGridRectLabel) {
    rect.left = ColumnLeft(0) + iconWidth;
    rect.right = ColumnLeft(0) + GetColumnWidth(0);
  } else {
    rect.left = contentLeft;
    rect.right = contentLeft;
    for (int w : widths) rect.right += w;
  }
  return true;
}

// A positive dx (scrolling right) moves the content left, and each dx is recorded.
void FakeListView::Scroll(int dx, int /*dy*/) {
  scrolls.push_back(dx);
  contentLeft -= dx;
}

void FakeListView::SetFocus() {
  focused = true;
  ++focusTaken;
}

void FakeListView::RemoveMenuItem(int position) {
  if (position >= 0 && position < GetMenuItemCount()) menu.erase(menu.begin() + position);
}

// Each box records its text, flags and owner, then takes the next queued answer, or kIdNo once the
// queue is empty.
FakeListView::FakeListView() {
  quillet::ui::InstallUiPresenters(
      quillet::ui::UiPresenters([this](const quillet::ui::MessageBoxCall& box) {
        asked.emplace_back(box.text, box.flags);
        askedOwners.push_back(box.owner);
        if (answers.empty()) return quillet::ui::kIdNo;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
      }));
}

FakeListView::~FakeListView() { quillet::ui::ResetUiServices(); }

std::vector<int> FakeListView::Codes() const {
  std::vector<int> codes;
  for (const auto& n : notifications) codes.push_back(n.code);
  return codes;
}

void FakeEditView::DefaultChar() {
  text += typedNext;
  ++defaultChars;
}

// Seven pixels per character: "abc" is 21 wide and 13 high.
void FakeEditView::GetTextExtent(const char* value, int& width, int& height) const {
  width = kCharWidth * static_cast<int>(std::string(value).size());
  height = kLineHeight;
}

Rect FakeEditView::MeasureWrapped(const char* value, const Rect& within) const {
  const size_t perLine = static_cast<size_t>(std::max(1, within.Width() / kCharWidth));
  std::istringstream words(value);
  std::string word;
  size_t line = 0;
  size_t widest = 0;
  int lines = 0;
  while (words >> word) {
    if (lines > 0 && line + 1 + word.size() <= perLine) {
      line += 1 + word.size();
      continue;
    }
    widest = std::max(widest, line);
    line = word.size();
    ++lines;
  }
  widest = std::max(widest, line);
  lines = std::max(lines, 1);
  return {within.left, within.top, within.left + kCharWidth * static_cast<int>(widest),
          within.top + kLineHeight * lines};
}

void FakeEditView::MoveEditTo(const Rect& to) {
  moves.push_back(to);
  rect = to;
}
