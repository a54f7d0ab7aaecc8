// QtGridListCtrl: the Qt face of GridListCtrl. A QTreeWidget in report
// style (a header, flat rows, whole-row selection) that forwards its mouse,
// keyboard, scroll, paint and tooltip events to the portable GridListCtrl
// and gives it the list operations it needs. Notifications and commands for
// the owner come out as the signals gridNotify and gridCommand.
//
// Typical owner:
//   grid->SetupGrid();
//   grid->InsertColumn(0, "Name", kGridFormatLeft, 120);
//   grid->DeleteAllRows();
//   grid->EnsureEmptyRow(); grid->SetItemText(0, 0, "RSI");
// and, to let the user edit cells, on kGridBeginLabelEdit
//   editor = grid->OpenCellEdit(n.item, n.subItem, n.text.c_str(), 2000);
// and on kGridEndLabelEdit
//   if (n.hasText) grid->SetItemText(n.item, n.subItem, n.text.c_str());
//   editor->deleteLater();
#ifndef QUILLET_CONTROLS_QT_QTGRIDLISTCTRL_H
#define QUILLET_CONTROLS_QT_QTGRIDLISTCTRL_H

#include <QMetaType>
#include <QString>
#include <QTreeWidget>

#include <string>
#include <vector>

#include "controls/GridListCtrl.h"
#include "controls/GridListView.h"

class QMenu;
class QMouseEvent;
class QtGridDelegate;

Q_DECLARE_METATYPE(GridNotification)

/// Column formats of InsertColumn.
constexpr int kGridFormatLeft = 0;
constexpr int kGridFormatRight = 1;
constexpr int kGridFormatCenter = 2;

/// Texts are bytes in the system's 8-bit encoding on the grid's interface.
QString QtGridText(const char* bytes);
std::string QtGridBytes(const QString& text);

class QtGridListCtrl : public QTreeWidget, private GridListView {
  Q_OBJECT

 public:
  /// An empty list without columns; controlId is the ID its notifications carry.
  explicit QtGridListCtrl(QWidget* parent = nullptr, int controlId = 0);
  ~QtGridListCtrl() override;

  /// The portable control: state, options, colours, callbacks.
  GridListCtrl& Grid() { return grid_; }
  const GridListCtrl& Grid() const { return grid_; }

  // ---- What an owner window uses ---------------------------------------------

  int SetupGrid() { return grid_.SetupGrid(); }
  int AddRow() { return grid_.AddRow(); }
  int FindEmptyRow() const { return grid_.FindEmptyRow(); }
  int EnsureEmptyRow() { return grid_.EnsureEmptyRow(); }
  int DeleteRow(int row) { return grid_.DeleteRow(row); }
  void DeleteAllRows() { grid_.DeleteAllRows(); }
  void ResetColors() { grid_.ResetColors(); }
  /// Inserts a column before `column` (appends beyond the last) with its
  /// heading, kGridFormat* alignment and width. Result: its index; -1 for a
  /// negative column.
  int InsertColumn(int column, const char* heading, int format, int width);
  /// Width of text in the list's font, in pixels.
  int GetStringWidth(const char* text) const;
  /// Sets a cell's text. false for a cell that does not exist.
  bool SetItemText(int row, int column, const char* text);
  std::string GetItemText(int row, int column) const override;
  int GetDlgCtrlID() const override { return controlId_; }
  void SetDlgCtrlID(int controlId) { controlId_ = controlId; }
  /// Opens an editor over the cell showing text (also its old text), with
  /// the control ID editorId; multiLine gives a word-wrapping editor. It
  /// takes the focus; the caller deletes it after kGridEndLabelEdit (with
  /// deleteLater). Null for a cell that does not exist.
  QWidget* OpenCellEdit(int row, int column, const char* text, int editorId,
                        bool multiLine = false);
  /// The cell's rectangle in viewport coordinates (column 0: its label part).
  QRect CellRect(int row, int column) const;
  /// A text shown in the middle of the list, word-wrapped and greyed, while
  /// it has no rows ('' for none).
  void SetEmptyText(const char* text);
  QString EmptyText() const { return emptyText_; }

  /// The right-click menu (for reading its items back).
  QMenu* PopupMenu() const { return menu_; }
  int GetFocusedItem() const override;
  bool GetItemRect(int row, int code, Rect& rect) const override;
  Rect GetClientRect() const override;
  int GetSysColor(int index) const override;
  bool HasFocus() const override { return hasFocus(); }
  void SetFocus() override;
  void PostKeyDown(int key) override;
  std::string ApplicationName() const override;
  void* MessageBoxOwner(bool parent) override;

 signals:
  /// A notification for the owner (kGridNmClick, kGridBeginLabelEdit,
  /// kGridEndLabelEdit).
  void gridNotify(const GridNotification& notification);
  /// A command for the owner (kGridCmd*).
  void gridCommand(int command);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

 private:
  friend class QtGridDelegate;

  // GridListView
  void SetReportStyle() override;
  int GetItemCount() const override;
  int InsertItem(int row) override;
  void DeleteItem(int row) override;
  int GetColumnCount() const override;
  std::vector<int> GetColumnOrder() const override;
  int OrderToIndex(int position) const override;
  int GetColumnWidth(int column) const override;
  GridHitTest SubItemHitTest(int x, int y) const override;
  int GetContentLeft() const override;
  void Scroll(int dx, int dy) override;
  void InvalidateRect(const Rect& rect) override;
  void DefaultButtonDown() override;
  int GetMenuItemCount() const override;
  void RemoveMenuItem(int position) override;
  void AddMenuItem(int command, const char* text) override;
  void TrackPopupMenu(int x, int y) override;
  void SendNotify(const GridNotification& notification) override;
  void SendCommand(int command) override;

  /// Column 0's text part of the row: its cell less the icon.
  QRect LabelRect(int row) const;
  bool ShowToolTip(QEvent* event);

  GridListCtrl grid_;
  QtGridDelegate* delegate_;
  QMenu* menu_;
  int controlId_;
  std::vector<int> formats_;             ///< alignment by column index
  QString emptyText_;                    ///< shown while there are no rows
  QMouseEvent* pendingPress_ = nullptr;  ///< the press being processed
  bool swallowRelease_ = false;          ///< the press was not passed on
};

#endif
