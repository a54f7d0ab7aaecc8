// The Qt face of GridCellEdit: an edit widget placed on the grid's viewport
// that forwards its creation, key and focus events to the portable editor
// and gives it the measurements it needs. QtGridCellEdit edits one line
// (QLineEdit); QtGridCellEditMulti wraps words over several lines
// (QPlainTextEdit). QtGridListCtrl::OpenCellEdit creates either.
#ifndef QUILLET_CONTROLS_QT_QTGRIDCELLEDIT_H
#define QUILLET_CONTROLS_QT_QTGRIDCELLEDIT_H

#include <QLineEdit>
#include <QPlainTextEdit>

#include <string>

#include "controls/GridCellEdit.h"

class QtGridListCtrl;

template <class EditWidget>
class QtGridCellEditT : public EditWidget, private GridCellEditView {
 public:
  /// Creates the editor on grid's viewport at rect (viewport coordinates),
  /// showing text, then runs GridCellEdit::OnCreate (focus, AutoSize, text
  /// selected).
  QtGridCellEditT(QtGridListCtrl& grid, int row, int column, const char* text, int editorId,
                  const QRect& rect);

  GridCellEdit& CellEdit() { return edit_; }

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // GridCellEditView
  int GetDlgCtrlID() const override { return editorId_; }
  bool IsMultiLine() const override;
  std::string GetEditText() const override;
  void SetEditText(const char* text) override;
  void UseGridFont() override;
  void TakeFocus() override;
  void SelectAllText() override;
  void DefaultChar() override;
  void DefaultKillFocus() override;
  void GetTextExtent(const char* text, int& width, int& height) const override;
  Rect MeasureWrapped(const char* text, const Rect& rect) const override;
  Rect GetEditRect() const override;
  void MoveEditTo(const Rect& rect) override;
  void ShowVerticalScrollBar() override;

  /// The character a key press types, as GridCellEdit::OnChar expects it.
  static int CharOf(const QKeyEvent& event);

  QtGridListCtrl& grid_;
  int editorId_;
  GridCellEdit edit_;
  QKeyEvent* pendingKey_ = nullptr;
  QFocusEvent* pendingFocus_ = nullptr;
};

extern template class QtGridCellEditT<QLineEdit>;
extern template class QtGridCellEditT<QPlainTextEdit>;

using QtGridCellEdit = QtGridCellEditT<QLineEdit>;
using QtGridCellEditMulti = QtGridCellEditT<QPlainTextEdit>;

#endif
