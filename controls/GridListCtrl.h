// GridListCtrl: a report-style list used as a small grid. It keeps a cell
// cursor (a current row and a current column position), moves it with the
// mouse and the keyboard, draws the cell under it sunken, colours texts and
// backgrounds per row or per cell, offers a right-click menu to add or
// delete records, answers tooltip requests with cell texts, and asks its
// owner to edit a cell (kGridBeginLabelEdit). GridCellEdit is the editor.
//
// This class holds the control's state and every decision; it drives a
// GridListView (the toolkit's list) and is driven by it: the toolkit widget
// forwards its events to the On* operations below.
//
// Owners set the options, colours, per-cell list, validation callback and
// right-click handler directly; there are no setters. Nothing here reports a
// failure: rows and columns that do not exist give empty texts and default
// colours.
#ifndef QUILLET_CONTROLS_GRIDLISTCTRL_H
#define QUILLET_CONTROLS_GRIDLISTCTRL_H

#include <array>
#include <cstdint>

#include "controls/GridListView.h"
#include "controls/GridTypes.h"
#include "txt/CObject.h"
#include "txt/CTxt.h"
#include "txt/CTxtArray.h"
#include "txt/SPtrArray.h"

class GridListCtrl {
 public:
  /// Validates an edited cell: (callbackValue, grid, row, column index, new
  /// text, error). A negative result rejects the text; error then holds the
  /// message shown to the user.
  using ValidateFn = int (*)(std::intptr_t value, GridListCtrl* grid, int row, int column,
                             const char* text, CTxt& error);

  /// Replaces all right-click behaviour when set.
  class RightClickHandler {
   public:
    virtual ~RightClickHandler() = default;
    virtual void OnRightClick(GridListCtrl& grid) = 0;
  };

  /// Texts the user sees: the menu items and the two questions.
  static constexpr const char* kMenuDeleteRecord = "Delete this Record";
  static constexpr const char* kMenuAddRecord = "Add new Record";
  static constexpr const char* kAskDeleteRecord =
      "Are you sure you want to delete selected Record?";
  static constexpr const char* kAskAddRecord = "Add new Record?";

  // Members, in this order.
  int currentColumn;                     ///< display position of the current column; -1 none
  int currentRow;                        ///< row of the cell cursor; -1 none
  int previousRow;                       ///< current row before the last click
  CObject* ownedObject;                  ///< deleted with the control
  ValidateFn validateCallback;           ///< called by GridCellEdit for a changed text
  std::intptr_t callbackValue;           ///< first argument of validateCallback
  int options;                           ///< kGridOpt* bits
  SPtrArray ownedObjects;                ///< CObject*; each deleted with the control
  RightClickHandler* rightClickHandler;  ///< not owned
  int defaultBackColor;                  ///< background of cells without a row background
  int defaultTextColor;                  ///< text colour of cells without a row or cell colour
  std::array<int, kGridColorRows> rowTextColors;  ///< by row; -1 none
  std::array<int, kGridColorRows> rowBackColors;  ///< by row; -1 none
  int cellColorsOn;                               ///< 1: consult cellColors first
  CTxtArray cellColors;                           ///< "row+column|colour" lines, decimal

  /// Members as above, all colours reset; the view is used, not owned, and
  /// must outlive the control.
  explicit GridListCtrl(GridListView& view);
  GridListCtrl(const GridListCtrl&) = delete;
  GridListCtrl& operator=(const GridListCtrl&) = delete;
  /// Deletes ownedObject and every object of ownedObjects; empties cellColors.
  ~GridListCtrl();

  GridListView& View() const { return view_; }

  /// A message box through the UI-services seam, titled with the
  /// application's name and owned by the list's parent window (parentOwned)
  /// or by the list itself; flags are quillet::ui kMb* values. Result: the
  /// button chosen (a kId* value).
  int AskUser(const char* text, unsigned flags, bool parentOwned) const;

  // ---- Operations ----------------------------------------------------------

  /// Report view without built-in label editing, whole-row selection and
  /// movable header sections. Result: 1.
  int SetupGrid();
  /// White background, black text, no row colours, per-cell colours off and
  /// emptied.
  void ResetColors();
  /// Appends a row without texts. Result: the new row count.
  int AddRow();
  /// The first row whose texts in columns 0 and 1 are both empty; -1 none.
  int FindEmptyRow() const;
  /// AddRow unless FindEmptyRow finds a row. Result: 0.
  int EnsureEmptyRow();
  /// Deletes the row; when it was at or beyond the new last row, the current
  /// row decreases by one. Result: 0.
  int DeleteRow(int row);
  /// DeleteRow for every row, from the last to the first (so the current row
  /// drops by the number of rows).
  void DeleteAllRows();
  /// Position of a column index in the header's order; -1 when absent.
  int ColumnPosition(int column) const;
  /// Scrolls horizontally so that the column index is in view: when its left
  /// edge is left of the client area or its right edge beyond it, its left
  /// edge comes to the client's left edge. Negative: nothing.
  void EnsureColumnVisible(int column);
  /// Unless kGridOptNoClickEdit: kGridBeginLabelEdit for the row and the
  /// column index at the position, with the cell's text.
  void BeginCellEdit(int row, int position);
  /// Clears kGridOptRecordEdit and sends kGridCmdEndRecordEdit.
  void EndRecordEdit();
  /// Text colour of a cell: the per-cell entry "row+column" when per-cell
  /// colours are on and it exists, else the row's; -1 for none or for a row
  /// outside 0..kGridColorRows-1.
  int GetCellTextColor(int row, int column) const;
  /// Background of a row; -1 for none or outside 0..kGridColorRows-1.
  int GetRowBackColor(int row) const;

  // ---- Events forwarded by the view ----------------------------------------

  /// Left button pressed at a client point.
  void OnLButtonDown(int x, int y);
  /// Right button pressed at a client point.
  void OnRButtonDown(int x, int y);
  /// The user scrolls with a scroll bar: the list takes the focus (ending
  /// any open editor); the scrolling itself is the view's.
  void OnScroll();
  /// A menu command (kGridCmd*). Deleting asks first; the command then goes
  /// to the owner. Other commands are ignored.
  void OnCommand(int command);
  /// A key pressed while the list has the focus. true: the key is consumed;
  /// false: the list's own handling follows. Tab is not consumed and moves
  /// nothing when KeepsTab() is false.
  bool PreTranslateKeyDown(int key);
  /// After the list's own handling of a key that PreTranslateKeyDown passed
  /// on: Home, End, Page Up and Page Down move the list's focus by the
  /// list's own rule, and the current row follows it, so that the row the
  /// cell cursor is drawn on is the row F2 edits.
  void AfterDefaultKeyDown(int key);
  /// Whether Tab and Shift+Tab stay in the list (moving the cell cursor, or
  /// editing the next cell during a record edit): false with
  /// kGridOptTabLeaves outside a record edit, when the toolkit's dialog
  /// navigation moves the focus to the next or previous control instead.
  bool KeepsTab() const;
  /// The least row height that shows a text of textHeight pixels whole
  /// inside the cell cursor's frame: textHeight + 2 * kGridCursorFrame.
  static int RowHeightFor(int textHeight);
  /// One custom-drawing step; painter is needed for the sub-item post-paint
  /// stage only. Result: kGridCdrf* flags.
  int OnCustomDraw(GridCustomDraw& draw, GridPainter* painter) const;
  /// Text of the cell a tool ID names, copied into buffer (at most
  /// kGridToolTipBuffer - 1 characters and NUL). Result: 0 handled; -1 for
  /// an ID outside 0..kGridMaxToolId (buffer untouched).
  int OnToolTipNeedText(int toolId, char* buffer) const;
  /// The tool ID of a cell: row * kGridToolIdColumns + column + 1; -1 for a
  /// cell that no ID in 0..kGridMaxToolId names.
  static int ToolIdOfCell(int row, int column);

 private:
  /// What every button press does first: a record edit ends when the press
  /// lands on another row; the cell cursor moves to the cell under (x, y),
  /// its column scrolled into view; the list handles the press itself.
  /// keptColumn gets the column the cursor was in. Result: the hit test.
  GridHitTest MoveCursorTo(int x, int y, int& keptColumn);
  void SendBeginLabelEdit(int row, int column);
  /// Repaints the focused row, if any.
  void RedrawFocusedItem();
  bool MoveColumnRight();
  bool MoveColumnLeft();
  void DrawCellCursor(const GridCustomDraw& draw, GridPainter& painter) const;
  void Draw3dRect(GridPainter& painter, const Rect& rect, int topLeft, int bottomRight) const;
  void ShowRecordMenu(int x, int y);

  GridListView& view_;
};

#endif
