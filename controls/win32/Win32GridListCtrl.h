// Win32GridListCtrl: the Win32 face of GridListCtrl. A "SysListView32" in
// report style, subclassed, whose mouse, keyboard, scroll, menu and tooltip
// messages go to the portable GridListCtrl, and which gives it the list
// operations it needs. The list's custom drawing reaches the parent window
// as NM_CUSTOMDRAW; the parent hands it back through HandleNotify, which
// paints the grid's colours and the sunken cell cursor.
//
// Texts are UTF-8 on the owner's side: the list, its headings, tooltips,
// menu and editor are Unicode windows, given and read in UTF-16 through
// the wide functions (platform/win32/WindowText.h). The grid's own
// label-edit notifications keep their codes and NMLVDISPINFOA layout, with
// pszText in UTF-8.
//
// Typical owner (a dialog whose template holds the list view):
//   grid = std::make_unique<Win32GridListCtrl>(GetDlgItem(dialog, 1003));
//   grid->SetupGrid();
//   grid->InsertColumn(0, "Name", LVCFMT_LEFT, 120);
//   grid->DeleteAllRows(); grid->EnsureEmptyRow(); grid->SetItemText(0, 0, "RSI");
// and in the dialog procedure
//   case WM_NOTIFY: {
//     LRESULT result = 0;
//     if (grid->HandleNotify(lParam, &result)) {
//       SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
//       return TRUE;
//     }
//     ... the grid's own notifications (NM_CLICK, LVN_BEGINLABELEDITA,
//     LVN_ENDLABELEDITA from the list's ID, their texts in UTF-8) and
//     commands (WM_COMMAND kGridCmd*) arrive here as from any control.
//   }
// To let the user edit cells, on LVN_BEGINLABELEDITA
//   grid->OpenCellEdit(info->item.iItem, info->item.iSubItem, info->item.pszText, 2000);
// and on LVN_ENDLABELEDITA
//   if (info->item.pszText) grid->SetItemText(row, column, info->item.pszText);
//   grid->CloseCellEdit();
#ifndef QUILLET_CONTROLS_WIN32_WIN32GRIDLISTCTRL_H
#define QUILLET_CONTROLS_WIN32_WIN32GRIDLISTCTRL_H

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/GridListCtrl.h"
#include "controls/GridListView.h"

class Win32GridCellEdit;

class Win32GridListCtrl : private GridListView {
 public:
  /// Takes over an existing list view (a dialog's, for instance): it is
  /// subclassed until this object is destroyed. The list keeps its ID and
  /// parent; the parent receives the grid's notifications and commands.
  explicit Win32GridListCtrl(HWND list);
  /// Makes a report-style list view as a child of parent with the control
  /// ID, at rect (parent client coordinates) with WS_CHILD | WS_VISIBLE |
  /// WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | extraStyle, and
  /// takes it over. Null when the list view cannot be made.
  static std::unique_ptr<Win32GridListCtrl> Create(HWND parent, int controlId, const RECT& rect,
                                                   DWORD extraStyle = 0);
  /// Closes an open editor without an end notification, gives the list
  /// back its own window procedure and destroys the popup menu and the
  /// tooltip; a list made by Create is destroyed too.
  ~Win32GridListCtrl() override;
  Win32GridListCtrl(const Win32GridListCtrl&) = delete;
  Win32GridListCtrl& operator=(const Win32GridListCtrl&) = delete;

  /// The list view; null once it has been destroyed.
  HWND Window() const { return list_; }
  /// The portable control: state, options, colours, callbacks.
  GridListCtrl& Grid() { return grid_; }
  const GridListCtrl& Grid() const { return grid_; }
  /// The GridListView this face implements (what the portable control drives).
  GridListView& View() { return *this; }

  /// The parent's WM_NOTIFY hook. Handles the list's NM_CUSTOMDRAW (the
  /// grid's colours and cell cursor) and takes the list's own NM_CLICK
  /// (the grid sends its own after processing a click). true: handled, the
  /// parent returns *result (a dialog through DWLP_MSGRESULT); false: the
  /// notification is not the grid's to handle (also the grid's own
  /// notifications to its owner).
  bool HandleNotify(LPARAM lParam, LRESULT* result);

  // ---- What an owner window uses -------------------------------------------------

  int SetupGrid() { return grid_.SetupGrid(); }
  int AddRow() { return grid_.AddRow(); }
  int FindEmptyRow() const { return grid_.FindEmptyRow(); }
  int EnsureEmptyRow() { return grid_.EnsureEmptyRow(); }
  int DeleteRow(int row) { return grid_.DeleteRow(row); }
  void DeleteAllRows() { grid_.DeleteAllRows(); }
  void ResetColors() { grid_.ResetColors(); }
  /// Inserts a column before `column` with its heading, LVCFMT_* alignment
  /// and width (LVM_INSERTCOLUMNW). Result: its index, or -1.
  int InsertColumn(int column, const char* heading, int format, int width);
  /// Width of text in the list's font, in pixels (LVM_GETSTRINGWIDTHW).
  int GetStringWidth(const char* text) const;
  /// Sets a cell's text (UTF-8). false for a cell that does not exist.
  bool SetItemText(int row, int column, const char* text);
  std::string GetItemText(int row, int column) const override;
  int GetDlgCtrlID() const override;

  /// Opens an editor over the cell (column 0: its label part) showing text,
  /// which is also its old text, with the control ID editorId; multiLine
  /// gives a word-wrapping editor. It takes the focus. An editor still open
  /// is closed first. Null for a cell that does not exist.
  Win32GridCellEdit* OpenCellEdit(int row, int column, const char* text, int editorId,
                                  bool multiLine = false);
  /// The open editor, or null.
  Win32GridCellEdit* CellEdit() const { return editor_; }
  /// Destroys the open editor, if any. Safe from the owner's handler of
  /// the editor's end notification.
  void CloseCellEdit();
  /// The cell's rectangle in client coordinates (column 0: its label part);
  /// false for a cell that does not exist.
  bool GetCellRect(int row, int column, RECT& rect) const;

  /// The right-click menu (for reading its items back).
  HMENU PopupMenu() const { return menu_; }
  /// The tooltip that shows cut cell texts.
  HWND ToolTip() const { return toolTip_; }

  // GridListView operations an owner or a test reads directly.
  int GetFocusedItem() const override;
  bool GetItemRect(int row, int code, Rect& rect) const override;
  Rect GetClientRect() const override;
  bool HasFocus() const override;
  void SetFocus() override;
  std::string ApplicationName() const override;

 private:
  friend class Win32GridCellEdit;

  Win32GridListCtrl(HWND list, bool owned);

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
  void PostKeyDown(int key) override;
  int GetSysColor(int index) const override;
  int GetMenuItemCount() const override;
  void RemoveMenuItem(int position) override;
  void AddMenuItem(int command, const char* text) override;
  void TrackPopupMenu(int x, int y) override;
  void* MessageBoxOwner(bool parent) override;
  void SendNotify(const GridNotification& notification) override;
  void SendCommand(int command) override;

  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR self);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);
  LRESULT OnCustomDraw(LPARAM lParam);
  /// The tooltip's request for a cell's text (TTN_NEEDTEXTW, or A from an
  /// ANSI tool).
  bool OnToolTipNotify(LPARAM lParam);
  /// Points the tooltip's one tool at the cell under the mouse when its
  /// text is cut, and hands it the mouse message.
  void TrackToolTip(UINT message, WPARAM wParam, LPARAM lParam);
  /// Rows high enough for the list's font inside the cell cursor's frame.
  void FitRowHeight();
  void Detach();

  GridListCtrl grid_;
  HWND list_;
  bool owned_;                            ///< made by Create: destroyed with this object
  HMENU menu_;                            ///< the right-click menu
  HWND toolTip_ = nullptr;                ///< shows cut cell texts
  int toolId_ = -1;                       ///< the tooltip's one tool; -1 none
  HIMAGELIST rowHeightImages_ = nullptr;  ///< sets the row height
  Win32GridCellEdit* editor_ = nullptr;   ///< the open editor
  const MSG* pendingMessage_ = nullptr;   ///< the button press being processed
  bool swallowRelease_ = false;           ///< the press was not passed on to the list
  bool sendingOwn_ = false;               ///< a notification of the grid is on its way
};

#endif
