// GridCellEdit: the in-place editor of one GridListCtrl cell. It grows to
// fit its text (AutoSize), ends on Enter, Tab or Escape (Enter and Tab move
// the grid's cell cursor one column on), lets the grid's validation callback
// reject a changed text, and reports the result to the grid's owner with
// kGridEndLabelEdit when it loses the focus.
//
// The owner creates the editor for a kGridBeginLabelEdit notification (as a
// child of the grid, placed over the cell) and destroys it after the end
// notification; the editor never destroys itself. This class holds the
// editor's state and decisions and drives a GridCellEditView, the toolkit's
// edit control, which forwards its creation, character and focus events.
#ifndef QUILLET_CONTROLS_GRIDCELLEDIT_H
#define QUILLET_CONTROLS_GRIDCELLEDIT_H

#include <string>

#include "controls/GridTypes.h"
#include "txt/CTxt.h"

class GridListCtrl;

/// The edit control a GridCellEdit drives. Sizes are in pixels, measured in
/// the grid's font; rectangles are in the grid's client coordinates.
class GridCellEditView {
 public:
  virtual ~GridCellEditView() = default;

  /// The control ID the editor reports in its end notification.
  virtual int GetDlgCtrlID() const = 0;
  /// true for an editor of several lines with word wrapping.
  virtual bool IsMultiLine() const = 0;
  virtual std::string GetEditText() const = 0;
  virtual void SetEditText(const char* text) = 0;
  /// Takes the grid's font and redraws.
  virtual void UseGridFont() = 0;
  /// Takes the keyboard focus.
  virtual void TakeFocus() = 0;
  /// Selects the whole text and scrolls the caret into view.
  virtual void SelectAllText() = 0;
  /// The edit control's own handling of the character being processed.
  virtual void DefaultChar() = 0;
  /// The edit control's own handling of the focus loss being processed.
  virtual void DefaultKillFocus() = 0;

  /// Width and height of text on one line.
  virtual void GetTextExtent(const char* text, int& width, int& height) const = 0;
  /// The rectangle text needs when its words wrap within rect's width
  /// (kGridDtMeasureWrapped): same left and top, its own width and height.
  virtual Rect MeasureWrapped(const char* text, const Rect& rect) const = 0;
  /// The editor's text area.
  virtual Rect GetEditRect() const = 0;
  /// Moves the editor so that its text area becomes rect, and redraws.
  virtual void MoveEditTo(const Rect& rect) = 0;
  virtual void ShowVerticalScrollBar() = 0;
};

class GridCellEdit {
 public:
  /// Extra width and (multi-line) height AutoSize gives beyond the text.
  static constexpr int kAutoSizeExtra = 5;
  /// Distance AutoSize keeps from the grid's right and bottom edges.
  static constexpr int kAutoSizeEdge = 2;
  /// What AutoSize measures when the editor is empty.
  static constexpr const char* kAutoSizeEmptyText = "X";

  // Members, in this order.
  int row;           ///< the cell's row
  int column;        ///< the cell's column index (not a display position)
  CTxt initialText;  ///< the text shown when the editor is created
  int cancelled;     ///< 1: the edit ends without a text
  CTxt oldText;      ///< the cell's text before the edit, compared with the result

  /// grid and view are used, not owned, and must outlive the editor.
  GridCellEdit(GridListCtrl& grid, GridCellEditView& view, int row, int column,
               const char* initialText, const char* oldText);
  GridCellEdit(const GridCellEdit&) = delete;
  GridCellEdit& operator=(const GridCellEdit&) = delete;

  GridListCtrl& Grid() const { return grid_; }

  /// After the view's own creation: grid font, initial text, focus,
  /// AutoSize, whole text selected. Result: 0.
  int OnCreate();
  /// A character typed. Escape cancels and gives the focus to the grid; Tab
  /// and Enter queue a Right key to the grid and give it the focus; any
  /// other goes to the edit control, then AutoSize.
  void OnChar(int ch);
  /// The editor lost the focus: a text that differs from oldText other than
  /// in letter case goes to the validation callback (unless cancelled
  /// already); a rejection cancels and shows the callback's message. Then
  /// kGridEndLabelEdit goes to the grid's owner.
  void OnKillFocus();
  /// Grows the editor to fit its text ("X" when empty). One line: the
  /// text's width + kAutoSizeExtra and its height. Several lines: the text
  /// wrapped within the editor's width or out to the grid's right edge,
  /// whichever needs less height (the wide one on a tie), + kAutoSizeExtra
  /// both ways. The right edge stops at the grid's right edge less
  /// kAutoSizeEdge; the bottom likewise, and there the vertical scroll bar
  /// is shown. Moves the editor only when an edge changes.
  void AutoSize();

 private:
  void SendEndLabelEdit(const std::string& text);

  GridListCtrl& grid_;
  GridCellEditView& view_;
};

#endif
