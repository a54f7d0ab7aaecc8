/*
 * Holds the grid's cell cursor, colours and options, and turns the events the list view forwards
 * into cursor moves, edit requests and messages to the owner. The cursor is a current row plus a
 * current column kept as a header position. View calls that need a column index convert it with
 * OrderToIndex, and ColumnPosition converts the other way. Mouse presses pass through MoveCursorTo
 * first, and keys go through PreTranslateKeyDown and then AfterDefaultKeyDown. Custom drawing
 * reads the row and per-cell colour tables that ResetColors clears. No cell is edited here: a
 * kGridBeginLabelEdit notification asks the owner to do it.
 */
#include "controls/GridListCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/UiServices.h"

namespace ui = quillet::ui;

namespace {

// Fills the fields that every notification shares; ownerId and idFrom both carry the list's
// control ID.
GridNotification Header(const GridListCtrl& grid, int code) {
  GridNotification n;
  n.ownerId = grid.View().GetDlgCtrlID();
  n.from = &grid;
  n.idFrom = n.ownerId;
  n.code = code;
  return n;
}

}  // namespace

GridListCtrl::GridListCtrl(GridListView& view)
    : currentColumn(-1),
      currentRow(-1),
      previousRow(-1),
      ownedObject(nullptr),
      validateCallback(nullptr),
      callbackValue(0),
      options(0),
      rightClickHandler(nullptr),
      defaultBackColor(GridRGB(255, 255, 255)),
      defaultTextColor(0),
      cellColorsOn(0),
      view_(view) {
  // The initializer list leaves the two row colour arrays unset; ResetColors fills them with -1,
  // so every colour lookup starts from the defaults.
  ResetColors();
}

GridListCtrl::~GridListCtrl() {
  delete ownedObject;
  // Walking down from the last object means each RemoveAt drops the final element, so the earlier
  // indices stay valid while their objects are deleted.
  for (int i = ownedObjects.GetSize() - 1; i >= 0; --i) {
    delete static_cast<CObject*>(ownedObjects.GetAt(i));
    ownedObjects.RemoveAt(i);
  }
  cellColors.RemoveAll();
}

// ---- Operations ------------------------------------------------------------

int GridListCtrl::SetupGrid() {
  view_.SetReportStyle();
  return 1;
}

void GridListCtrl::ResetColors() {
  defaultBackColor = GridRGB(255, 255, 255);
  defaultTextColor = 0;
  rowTextColors.fill(-1);
  rowBackColors.fill(-1);
  cellColorsOn = 0;
  cellColors.RemoveAll();
}

int GridListCtrl::AddRow() {
  // Inserting at the current count appends the row. The count read afterwards is the new total: 4
  // rows become 5 and 5 is returned, not the new row's index 4.
  view_.InsertItem(view_.GetItemCount());
  return view_.GetItemCount();
}

int GridListCtrl::FindEmptyRow() const {
  const int count = view_.GetItemCount();
  // Only columns 0 and 1 decide whether a row is empty; texts in later columns are ignored.
  for (int row = 0; row < count; ++row)
    if (view_.GetItemText(row, 0).empty() && view_.GetItemText(row, 1).empty()) return row;
  return -1;
}

int GridListCtrl::EnsureEmptyRow() {
  // The result is 0 whether a row was found or one was added.
  if (FindEmptyRow() < 0) AddRow();
  return 0;
}

int GridListCtrl::DeleteRow(int row) {
  view_.DeleteItem(row);
  // The test uses the count after deletion. With 3 rows, deleting row 2 leaves 2 rows, and 2 >= 1
  // lowers currentRow; deleting row 0 gives 0 >= 1 and leaves it unchanged.
  if (row >= view_.GetItemCount() - 1) --currentRow;
  return 0;
}

void GridListCtrl::DeleteAllRows() {
  // Deleting from the end keeps the remaining indices valid, and each deletion then meets
  // DeleteRow's test, so currentRow drops once per row.
  for (int row = view_.GetItemCount() - 1; row >= 0; --row) DeleteRow(row);
}

int GridListCtrl::ColumnPosition(int column) const {
  const std::vector<int> order = view_.GetColumnOrder();
  auto found = std::find(order.begin(), order.end(), column);
  return found == order.end() ? -1 : static_cast<int>(found - order.begin());
}

void GridListCtrl::EnsureColumnVisible(int column) {
  if (column < 0) return;
  int before = 0;
  // Sums the widths of the columns shown before this one in header order, which gives the column's
  // offset within the content.
  for (int shown : view_.GetColumnOrder()) {
    if (shown == column) break;
    before += view_.GetColumnWidth(shown);
  }
  const int width = view_.GetColumnWidth(column);
  const int left = view_.GetContentLeft() + before;
  const Rect client = view_.GetClientRect();
  // Example: content scrolled to -100 with an offset of 250 gives left 150. With width 80 and
  // client.right 200 the right edge, 230, lies outside, so Scroll(150, 0) brings the column's left
  // edge to the client's left edge.
  if (left < 0 || left + width > client.right) view_.Scroll(left, 0);
}

void GridListCtrl::BeginCellEdit(int row, int position) {
  if (options & kGridOptNoClickEdit) return;
  SendBeginLabelEdit(row, view_.OrderToIndex(position));
}

void GridListCtrl::SendBeginLabelEdit(int row, int column) {
  GridNotification n = Header(*this, kGridBeginLabelEdit);
  n.mask = kGridMaskText;
  n.item = row;
  n.subItem = column;
  n.hasText = true;
  n.text = view_.GetItemText(row, column);
  // textMax is the length of the current text, with no room counted for a terminator.
  n.textMax = static_cast<int>(n.text.size());
  view_.SendNotify(n);
}

void GridListCtrl::EndRecordEdit() {
  // The option is cleared before the owner receives the command, so anything the command runs sees
  // the grid out of record edit.
  options &= ~kGridOptRecordEdit;
  view_.SendCommand(kGridCmdEndRecordEdit);
}

int GridListCtrl::GetCellTextColor(int row, int column) const {
  if (row < 0 || row >= kGridColorRows) return -1;
  if (cellColorsOn) {
    // Per-cell entries are keyed "row+column" in decimal. Row 3, column 1 looks up "3+1", and a
    // line "3+1|255" yields 255; a found entry overrides the row's colour.
    CTxt key;
    key.Format("%d+%d", row, column);
    CTxt value;
    if (cellColors.FindValueReset(key, value, 0) >= 0) return std::atoi(value);
  }
  return rowTextColors[static_cast<size_t>(row)];
}

int GridListCtrl::GetRowBackColor(int row) const {
  if (row < 0 || row >= kGridColorRows) return -1;
  return rowBackColors[static_cast<size_t>(row)];
}

// ---- Mouse -------------------------------------------------------------------

GridHitTest GridListCtrl::MoveCursorTo(int x, int y, int& keptColumn) {
  const GridHitTest hit = view_.SubItemHitTest(x, y);
  // This compares against the old currentRow, so it must run before currentRow is updated. A press
  // on the same row keeps the record edit open.
  if ((options & kGridOptRecordEdit) && hit.item != currentRow) EndRecordEdit();
  // keptColumn receives the position from before the move, which lets OnLButtonDown tell a first
  // click in a column from a repeated one.
  keptColumn = currentColumn;
  // The hit column index becomes a header position; a hit outside every column gives -1.
  currentColumn = ColumnPosition(hit.subItem);
  EnsureColumnVisible(view_.OrderToIndex(currentColumn));
  previousRow = currentRow;
  currentRow = hit.item;
  view_.DefaultButtonDown();
  return hit;
}

void GridListCtrl::OnLButtonDown(int x, int y) {
  int keptColumn = -1;
  const GridHitTest hit = MoveCursorTo(x, y, keptColumn);
  if (options & kGridOptNoClickEdit) return;
  // The owner is told of the click before any edit request, including when no edit follows.
  view_.SendNotify(Header(*this, kGridNmClick));
  // The first click into a column only moves the cell cursor.
  if (currentColumn == -1 || currentColumn != keptColumn) return;
  // In column 0 only a click on the item's text starts an edit; a click elsewhere in that cell
  // starts none.
  if (hit.subItem == 0 && !(hit.flags & kGridHtOnItemLabel)) return;
  // Below the last row there is no cell to edit.
  if (hit.item < 0) return;
  SendBeginLabelEdit(hit.item, hit.subItem);
}

void GridListCtrl::OnRButtonDown(int x, int y) {
  // A set handler takes over entirely: the cursor does not move and no menu appears.
  if (rightClickHandler) {
    rightClickHandler->OnRightClick(*this);
    return;
  }
  if (!(options & kGridOptMenu)) return;
  int keptColumn = -1;
  // The cursor moves first, so currentRow names the record under the pointer while the menu is
  // open.
  MoveCursorTo(x, y, keptColumn);
  ShowRecordMenu(x, y);
}

void GridListCtrl::ShowRecordMenu(int x, int y) {
  // Removes items from the highest position down, so positions not yet visited do not shift. The
  // first call, at the item count, names no item and does nothing.
  for (int position = view_.GetMenuItemCount(); position >= 0; --position)
    view_.RemoveMenuItem(position);
  view_.AddMenuItem(kGridCmdDeleteRecord, kMenuDeleteRecord);
  view_.AddMenuItem(kGridCmdAddRecord, kMenuAddRecord);
  view_.TrackPopupMenu(x, y);
}

int GridListCtrl::AskUser(const char* text, unsigned flags, bool parentOwned) const {
  ui::MessageBoxCall box;
  box.caption = view_.ApplicationName();
  box.text = text != nullptr ? text : "";
  box.flags = flags;
  box.owner = view_.MessageBoxOwner(parentOwned);
  return ui::ShowMessageBox(box);
}

void GridListCtrl::OnCommand(int command) {
  // Only commands from kGridCmdAddRecord to kGridCmdDeleteRecord inclusive are handled.
  if (command < kGridCmdAddRecord || command > kGridCmdDeleteRecord) return;
  // Any answer but Yes cancels the deletion, so the owner never receives the command.
  if (command == kGridCmdDeleteRecord &&
      AskUser(kAskDeleteRecord, ui::kMbYesNo, true) != ui::kIdYes)
    return;
  view_.SendCommand(command);
}

void GridListCtrl::OnScroll() {
  if (!view_.HasFocus()) view_.SetFocus();
}

// ---- Keyboard ----------------------------------------------------------------

void GridListCtrl::RedrawFocusedItem() {
  const int focused = view_.GetFocusedItem();
  Rect bounds;
  // The whole row's bounds are invalidated, so the cursor is painted in its new column and erased
  // from the old one.
  if (focused >= 0 && view_.GetItemRect(focused, kGridRectBounds, bounds))
    view_.InvalidateRect(bounds);
}

bool GridListCtrl::MoveColumnRight() {
  const int columns = view_.GetColumnCount();
  ++currentColumn;
  if (!(options & kGridOptRecordEdit)) {
    // Outside record edit the cursor stops at the last position: with 4 columns, moving right from
    // position 3 gives 4, which is clamped back to 3.
    if (currentColumn > columns - 1) {
      currentColumn = columns - 1;
      return true;
    }
    EnsureColumnVisible(view_.OrderToIndex(currentColumn));
    RedrawFocusedItem();
    return true;
  }
  // During record edit, moving past the last column asks whether to add a record; No wraps to
  // column 0 and starts editing there.
  if (currentColumn >= columns) {
    if (AskUser(kAskAddRecord, ui::kMbYesNo, true) == ui::kIdYes) {
      EndRecordEdit();  // the current column stays past the last one
    } else {
      currentColumn = 0;
      BeginCellEdit(currentRow, 0);
    }
  } else {
    BeginCellEdit(currentRow, currentColumn);
  }
  // Returning false lets the list's own key handling run after a record-edit move.
  return false;
}

bool GridListCtrl::MoveColumnLeft() {
  --currentColumn;
  // -1 (no column) is the leftmost state. OrderToIndex(-1) gives -1, so EnsureColumnVisible then
  // does nothing.
  if (currentColumn < -1) {
    currentColumn = -1;
    return true;
  }
  EnsureColumnVisible(view_.OrderToIndex(currentColumn));
  RedrawFocusedItem();
  return true;
}

bool GridListCtrl::KeepsTab() const {
  // Record edit keeps Tab in the list even when kGridOptTabLeaves is set.
  return !(options & kGridOptTabLeaves) || (options & kGridOptRecordEdit);
}

int GridListCtrl::RowHeightFor(int textHeight) { return textHeight + 2 * kGridCursorFrame; }

bool GridListCtrl::PreTranslateKeyDown(int key) {
  if (!view_.HasFocus()) return false;
  switch (key) {
    case kGridKeyTab:
      if (!KeepsTab()) return false;
      return MoveColumnRight();
    case kGridKeyRight:
      return MoveColumnRight();
    case kGridKeyLeft:
      return MoveColumnLeft();
    case kGridKeyUp:
      // Up and Down only track the row here and return false, so the list still moves its own
      // focus; the bounds keep currentRow below the row count.
      if (currentRow > 0) --currentRow;
      return false;
    case kGridKeyDown:
      if (currentRow < view_.GetItemCount() - 1) ++currentRow;
      return false;
    case kGridKeyF2:
      // F2 needs both a current column and a focused row. It edits currentRow, which
      // AfterDefaultKeyDown keeps in step with the focus.
      if (currentColumn >= 0 && view_.GetFocusedItem() >= 0)
        BeginCellEdit(currentRow, currentColumn);
      return false;
    default:
      return false;
  }
}

void GridListCtrl::AfterDefaultKeyDown(int key) {
  switch (key) {
    case kGridKeyHome:
    case kGridKeyEnd:
    case kGridKeyPageUp:
    case kGridKeyPageDown: {
      const int focused = view_.GetFocusedItem();
      // The list has already moved its focus by its own rule, so currentRow copies the result.
      if (focused >= 0) currentRow = focused;
      return;
    }
    default:
      return;
  }
}

// ---- Drawing -----------------------------------------------------------------

int GridListCtrl::OnCustomDraw(GridCustomDraw& draw, GridPainter* painter) const {
  switch (draw.stage) {
    case kGridCddsSubItemPrepaint: {
      // The defaults are set first. A cell or row colour replaces them only when it is
      // non-negative, since -1 means none.
      draw.clrText = defaultTextColor;
      draw.clrTextBk = defaultBackColor;
      const int text = GetCellTextColor(draw.item, draw.subItem);
      if (text >= 0) draw.clrText = text;
      const int back = GetRowBackColor(draw.item);
      if (back >= 0) draw.clrTextBk = back;
      // Asking for sub-item notifications and post-paint is what brings on the post-paint stage
      // handled below.
      return kGridCdrfNotifySubItemDraw | kGridCdrfNotifyPostPaint;
    }
    case kGridCddsSubItemPostpaint:
      // Only the focused row's cell in the current column gets the cursor. currentColumn is a
      // position, so it is converted to a column index before being compared with draw.subItem.
      if (!(draw.itemState & kGridCdisFocus) || draw.subItem != view_.OrderToIndex(currentColumn))
        return kGridCdrfDoDefault;
      if (painter) DrawCellCursor(draw, *painter);
      // The default drawing is skipped even when no painter was given.
      return kGridCdrfSkipDefault;
    default:
      return kGridCdrfNotifyItemDraw;
  }
}

void GridListCtrl::Draw3dRect(GridPainter& painter, const Rect& r, int topLeft,
                              int bottomRight) const {
  // The top and left edges take topLeft, and the right and bottom edges take bottomRight. The
  // first two stop one pixel short, so the bottom-right colour owns those corners.
  painter.FillSolidRect({r.left, r.top, r.right - 1, r.top + 1}, topLeft);
  painter.FillSolidRect({r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
  painter.FillSolidRect({r.right - 1, r.top, r.right, r.bottom}, bottomRight);
  painter.FillSolidRect({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
}

void GridListCtrl::DrawCellCursor(const GridCustomDraw& draw, GridPainter& painter) const {
  // The text is inset on each side by twice the width of a space.
  const int margin = 2 * painter.TextWidth(" ");
  Rect rect = draw.rc;
  Rect bounds;
  // The cursor spans the row's full height. Column 0 takes the label's horizontal extent, and
  // other columns shift draw.rc by the row's left edge. When the row has no rectangle, draw.rc is
  // used unchanged.
  if (view_.GetItemRect(draw.item, kGridRectBounds, bounds)) {
    rect.top = bounds.top;
    rect.bottom = bounds.bottom;
    Rect label;
    if (draw.subItem == 0 && view_.GetItemRect(draw.item, kGridRectLabel, label)) {
      rect.left = label.left;
      rect.right = label.right;
    } else if (draw.subItem != 0) {
      rect.left += bounds.left;
      rect.right += bounds.left;
    }
  }
  painter.FillSolidRect(rect, view_.GetSysColor(kGridColorBtnFace));
  // The text stays inside the frame, so that the frame drawn after it never
  // covers the letters that reach below the line.
  const Rect textRect{rect.left + margin, rect.top + kGridCursorFrame, rect.right - margin,
                      rect.bottom - kGridCursorFrame};
  const std::string text = view_.GetItemText(draw.item, draw.subItem);
  painter.DrawCellText(text.c_str(), textRect, kGridDtCellCursor, draw.clrText);
  // Two nested frames are drawn over the fill and the text. The outer one is button shadow and
  // face, the inner one dark shadow and highlight, which makes the cell look sunken.
  Draw3dRect(painter, rect, view_.GetSysColor(kGridColorBtnShadow),
             view_.GetSysColor(kGridColorBtnFace));
  rect = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  Draw3dRect(painter, rect, view_.GetSysColor(kGridColor3dDkShadow),
             view_.GetSysColor(kGridColorBtnHighlight));
}

// ---- Tooltips ----------------------------------------------------------------

int GridListCtrl::OnToolTipNeedText(int toolId, char* buffer) const {
  // An ID outside the range returns -1 and leaves buffer untouched.
  if (toolId < 0 || toolId > kGridMaxToolId) return -1;
  // IDs are row * kGridToolIdColumns + column + 1, the inverse of ToolIdOfCell. ID 1 is row 0,
  // column 0, and ID kGridToolIdColumns + 2 is row 1, column 1; ID 0 also maps to row 0, column 0.
  const int row = toolId > 0 ? (toolId - 1) / kGridToolIdColumns : 0;
  const int column = toolId > 0 ? (toolId - 1) % kGridToolIdColumns : 0;
  const std::string text = view_.GetItemText(row, column);
  // At most kGridToolTipBuffer - 1 characters are copied and a terminator is always written, so
  // buffer must hold kGridToolTipBuffer chars.
  const size_t count = std::min(text.size(), static_cast<size_t>(kGridToolTipBuffer - 1));
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return 0;
}

int GridListCtrl::ToolIdOfCell(int row, int column) {
  if (row < 0 || column < 0 || column >= kGridToolIdColumns) return -1;
  // The ID is computed in long long so a large row cannot overflow int before the kGridMaxToolId
  // check.
  const long long id = static_cast<long long>(row) * kGridToolIdColumns + column + 1;
  return id > kGridMaxToolId ? -1 : static_cast<int>(id);
}
