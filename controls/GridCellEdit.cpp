/*
 * Implements the in-place cell editor's logic over an abstract GridCellEditView, so the toolkit
 * control only forwards its events. OnCreate fills and sizes the editor; OnChar either passes
 * characters through and resizes, or ends the edit by moving the focus to the grid; the resulting
 * OnKillFocus validates the text and notifies the owner. The `cancelled` flag, set by Escape or by
 * a rejected validation, decides whether that notification carries text.
 */
#include "controls/GridCellEdit.h"

#include <algorithm>

#include "controls/GridListCtrl.h"
#include "support/UiServices.h"
#include "txt/TextHelpers.h"

GridCellEdit::GridCellEdit(GridListCtrl& grid, GridCellEditView& view, int row, int column,
                           const char* initialText, const char* oldText)
    : row(row),
      column(column),
      initialText(initialText),
      cancelled(0),
      oldText(oldText),
      grid_(grid),
      view_(view) {}

int GridCellEdit::OnCreate() {
  view_.UseGridFont();
  view_.SetEditText(initialText);
  view_.TakeFocus();
  AutoSize();
  view_.SelectAllText();
  return 0;
}

void GridCellEdit::OnChar(int ch) {
  switch (ch) {
    case kGridCharEscape:
      cancelled = 1;
      // cancelled is set before the focus moves, so the focus loss that follows skips validation
      // and sends no text.
      grid_.View().SetFocus();
      return;
    case kGridCharTab:
    case kGridCharEnter:
      // The Right key is only queued, so the edit ends through the focus change before the grid
      // moves its cursor.
      grid_.View().PostKeyDown(kGridKeyRight);
      grid_.View().SetFocus();
      return;
    default:
      view_.DefaultChar();
      AutoSize();
      return;
  }
}

void GridCellEdit::OnKillFocus() {
  view_.DefaultKillFocus();
  const std::string text = view_.GetEditText();
  // An edit abandoned with Escape is not validated: its text is dropped anyway.
  const bool changed = StrCompareNoCase(text.c_str(), oldText, 1) != 0;
  if (!cancelled && changed && grid_.validateCallback) {
    CTxt error;
    error.MakeEmpty();
    // A negative callback result rejects the text; the callback fills `error`, which is then shown
    // to the user.
    if (grid_.validateCallback(grid_.callbackValue, &grid_, row, column, text.c_str(), error) < 0) {
      cancelled = 1;
      grid_.AskUser(error, quillet::ui::kMbOk | quillet::ui::kMbIconError, false);
    }
  }
  SendEndLabelEdit(text);
}

void GridCellEdit::SendEndLabelEdit(const std::string& text) {
  GridNotification n;
  n.ownerId = grid_.View().GetDlgCtrlID();
  n.from = &grid_;
  n.idFrom = view_.GetDlgCtrlID();
  n.code = kGridEndLabelEdit;
  n.mask = kGridMaskText;
  n.item = row;
  n.subItem = column;
  // When cancelled, text stays empty, so textMax is 0.
  n.hasText = !cancelled;
  if (n.hasText) n.text = text;
  n.textMax = static_cast<int>(n.text.size());
  grid_.View().SendNotify(n);
}

void GridCellEdit::AutoSize() {
  std::string text = view_.GetEditText();
  // Measuring "X" keeps an empty editor from shrinking to zero width.
  if (text.empty()) text = kAutoSizeEmptyText;
  const Rect edit = view_.GetEditRect();
  const Rect client = grid_.View().GetClientRect();

  int width = 0;
  int height = 0;
  if (!view_.IsMultiLine()) {
    view_.GetTextExtent(text.c_str(), width, height);
    width += kAutoSizeExtra;
  } else {
    const Rect narrow = view_.MeasureWrapped(text.c_str(), edit);
    const Rect wide =
        view_.MeasureWrapped(text.c_str(), {edit.left, edit.top, client.right, edit.bottom});
    // On equal heights the wide measurement wins.
    const Rect& lower = narrow.Height() < wide.Height() ? narrow : wide;
    width = lower.Width() + kAutoSizeExtra;
    height = lower.Height() + kAutoSizeExtra;
  }

  Rect moved = edit;
  // For example, with edit.left 100, width 80 and client.right 150, the right edge becomes
  // min(180, 148) = 148.
  if (width > edit.Width()) moved.right = std::min(edit.left + width, client.right - kAutoSizeEdge);
  if (height > edit.Height()) {
    // The comparison is strict: a bottom landing exactly on the limit is clamped and also gets the
    // scroll bar.
    if (edit.top + height < client.bottom - kAutoSizeEdge) {
      moved.bottom = edit.top + height;
    } else {
      moved.bottom = client.bottom - kAutoSizeEdge;
      view_.ShowVerticalScrollBar();
    }
  }
  if (moved != edit) view_.MoveEditTo(moved);
}
