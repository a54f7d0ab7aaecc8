// The list view a GridListCtrl drives: the report-style list of a toolkit
// (rows, columns, a header whose order the user may change, a row selection
// with one focused row), its popup menu, the owner and title of its message
// boxes (which go through the UI-services seam), and the channel to the
// owner window. A toolkit widget implements this interface and
// forwards its mouse, keyboard, scroll, paint and tooltip events to the
// GridListCtrl; tests implement it without a screen.
//
// Coordinates are the list's client coordinates (the area the rows are drawn
// in). Rows and columns are 0-based; a column index names a column as it was
// inserted, a position its place in the header's current order.
#ifndef QUILLET_CONTROLS_GRIDLISTVIEW_H
#define QUILLET_CONTROLS_GRIDLISTVIEW_H

#include <string>
#include <vector>

#include "controls/GridTypes.h"

/// Drawing on the list during custom drawing.
class GridPainter {
 public:
  virtual ~GridPainter() = default;
  /// Width of text in the list's font, in pixels.
  virtual int TextWidth(const char* text) const = 0;
  /// Fills rect with one colour (0x00BBGGRR).
  virtual void FillSolidRect(const Rect& rect, int color) = 0;
  /// Draws text into rect with kGridDt* formats, in the colour given.
  virtual void DrawCellText(const char* text, const Rect& rect, int format, int color) = 0;
};

class GridListView {
 public:
  virtual ~GridListView() = default;

  // ---- Style ---------------------------------------------------------------

  /// Report view with a header, no built-in label editing, whole rows
  /// selected, header sections movable by dragging.
  virtual void SetReportStyle() = 0;
  /// The control ID the owner knows the list by.
  virtual int GetDlgCtrlID() const = 0;

  // ---- Rows, columns, texts -----------------------------------------------

  virtual int GetItemCount() const = 0;
  /// Inserts an empty row before row (at the end when row >= count).
  /// Result: its index, or -1.
  virtual int InsertItem(int row) = 0;
  /// Removes the row; a row that does not exist is ignored.
  virtual void DeleteItem(int row) = 0;
  /// Columns in the header.
  virtual int GetColumnCount() const = 0;
  /// The header's order array: the column index shown at each position.
  virtual std::vector<int> GetColumnOrder() const = 0;
  /// The column index at a position; -1 outside the header.
  virtual int OrderToIndex(int position) const = 0;
  /// Width of a column index; 0 for one that does not exist.
  virtual int GetColumnWidth(int column) const = 0;
  /// The cell's text; "" for a cell that does not exist.
  virtual std::string GetItemText(int row, int column) const = 0;

  // ---- Geometry and focus ---------------------------------------------------

  /// Row and column index under the point, with kGridHt* flags.
  virtual GridHitTest SubItemHitTest(int x, int y) const = 0;
  /// The row that has the list's focus (its current row); -1 when none.
  virtual int GetFocusedItem() const = 0;
  /// Rectangle of a row: kGridRectBounds the whole row, kGridRectLabel the
  /// text part of column 0. false for a row that does not exist.
  virtual bool GetItemRect(int row, int code, Rect& rect) const = 0;
  /// Left edge of the rows' content (0, or negative when scrolled right).
  /// Defined also when the list has no rows.
  virtual int GetContentLeft() const = 0;
  virtual Rect GetClientRect() const = 0;
  /// Scrolls the content by dx pixels (positive: towards the right part).
  virtual void Scroll(int dx, int dy) = 0;
  /// Marks rect for repainting, background included.
  virtual void InvalidateRect(const Rect& rect) = 0;
  virtual bool HasFocus() const = 0;
  /// Gives the keyboard focus to the list.
  virtual void SetFocus() = 0;
  /// The list's own handling of the mouse button press being processed.
  virtual void DefaultButtonDown() = 0;
  /// Queues a key-down of the key to the list, handled after the current event.
  virtual void PostKeyDown(int key) = 0;
  /// A system colour (kGridColor*) as 0x00BBGGRR.
  virtual int GetSysColor(int index) const = 0;

  // ---- Popup menu ----------------------------------------------------------

  virtual int GetMenuItemCount() const = 0;
  /// Removes the item at position; nothing for a position without item.
  virtual void RemoveMenuItem(int position) = 0;
  /// Appends a plain text item that sends command when chosen.
  virtual void AddMenuItem(int command, const char* text) = 0;
  /// Opens the menu with its left edge at the client point; a chosen item
  /// comes back as GridListCtrl::OnCommand.
  virtual void TrackPopupMenu(int x, int y) = 0;

  // ---- Messages -------------------------------------------------------------

  /// The application's name, the title of the grid's message boxes.
  virtual std::string ApplicationName() const = 0;
  /// The toolkit's handle of the owner of the grid's message boxes: the
  /// list's parent window (parent true) or the list itself.
  virtual void* MessageBoxOwner(bool parent) = 0;
  /// Delivers a notification to the owner window.
  virtual void SendNotify(const GridNotification& notification) = 0;
  /// Delivers a command to the owner window.
  virtual void SendCommand(int command) = 0;
};

#endif
