// Win32MainWindow: the Win32 face of the main window. The dialog of
// resource template 102, run modally, forwards the user's actions to
// MainDialog, which holds the window's behaviour, and does what MainDialog
// asks of its view. The about item sits in the window menu (WM_SYSCOMMAND);
// a right-click on the window or the Menu key (Shift+F10) shows the same
// items as a shortcut menu (WM_CONTEXTMENU), and a click on the version
// text opens the about box too (STN_CLICKED). F1 opens the help as the Help
// button does; a minimised window paints the program's icon.
//
// The input list is the template's list view, taken over by the grid
// control (Win32GridListCtrl): its colours, cell cursor, keys, tooltips and
// menu are the grid's.
//
// The dialog and its controls are Unicode windows: every text MainDialog
// hands over in UTF-8 reaches them through the wide functions, converted
// exactly (platform/win32/WindowText.h), and what they give back comes in
// UTF-8, so that café, 日本 and omegaΩ show as they are.
#ifndef QUILLET_APP_WIN32_WIN32MAINWINDOW_H
#define QUILLET_APP_WIN32_WIN32MAINWINDOW_H

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/MainDialog.h"
#include "app/MainView.h"
#include "controls/win32/Win32GridListCtrl.h"
#include "support/UiServices.h"

namespace quillet::app {

/// The program's icon resource (big and small window icon, about box).
constexpr int kAppIconId = 128;

class Win32MainWindow : public MainView {
 public:
  Win32MainWindow();
  ~Win32MainWindow() override;
  Win32MainWindow(const Win32MainWindow&) = delete;
  Win32MainWindow& operator=(const Win32MainWindow&) = delete;

  MainDialog& Dialog() { return dialog_; }
  /// The dialog window while it is open; null before and after.
  HWND Window() const { return window_; }

  /// Runs the window modally until it closes. Result: the dialog's result
  /// (IDCANCEL when closed), -1 when the dialog could not be made.
  int Run();

  /// The Win32 message boxes and folder picker, owned by this window while
  /// it is open.
  quillet::ui::UiPresenters Presenters();

  // ---- MainView ----------------------------------------------------------------

  void AppendWindowMenuItem(int command, const char* text) override;
  void SetAppIcon() override;
  Rect GetWindowRect() const override;
  void MoveWindow(int left, int top) override;
  std::vector<Rect> GetScreenAreas() const override;
  void SetTopMost(bool topMost) override;
  void* OwnerHandle() override { return window_; }
  bool IsChecked(int id) const override;
  void SetChecked(int id, bool checked) override;
  void SetItemText(int id, const char* text) override;
  void EnableControl(int id, bool enabled) override;
  void SetupGrid(int options) override;
  int GetStringWidth(const char* text) const override;
  void InsertColumn(int column, const char* heading, int width) override;
  void DeleteAllRows() override;
  void EnsureEmptyRow() override;
  void SetCellText(int row, int column, const char* text) override;
  void SetListNotice(const char* text) override;
  void SetModuleItems(std::vector<ModuleBoxItem> items) override;
  void SetModuleSelection(int position) override;
  int GetModuleSelection() const override;
  std::string GetModuleItemPath(int position) const override;
  std::string GetModuleBoxText() const override;
  void SetModuleBoxCue(const char* text) override;
  int ShowMessage(const quillet::ui::MessageBoxCall& box) override;
  void ShowAboutBox() override;

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(int id, int code);
  /// WM_CONTEXTMENU: the window menu's own items as a shortcut menu at the
  /// point (screen pixels; -1, -1 from the keyboard: below the control that
  /// has the focus); the item chosen goes to MainDialog::OnSysCommand.
  /// false when the window menu has no items of its own.
  bool ShowShortcutMenu(LPARAM point);
  /// The version text tells its clicks (SS_NOTIFY) and shows the hand
  /// cursor that marks it as something to click.
  void MakeVersionClickable();
  /// The module path's label shortens a long path in its middle and shows
  /// '&' as it is.
  void FitModulePathLabel();
  /// Paints the icon centred in the client area of the minimised window.
  void PaintIcon();
  /// LVN_GETEMPTYMARKUP: the list's notice while it has no rows.
  bool FillEmptyMarkup(LPARAM lParam) const;
  HWND Item(int id) const { return GetDlgItem(window_, id); }

  HWND window_ = nullptr;
  HICON icon_ = nullptr;
  HICON smallIcon_ = nullptr;
  std::vector<std::string> modulePaths_;  ///< the module box's paths, in box order
  /// The items added to the window menu (command, text), in order: the
  /// shortcut menu shows them.
  std::vector<std::pair<int, std::string>> windowMenuItems_;
  std::string listNotice_;
  std::unique_ptr<Win32GridListCtrl> grid_;  ///< the input list, while the window is open
  MainDialog dialog_;                        ///< last: it talks to the members above
};

/// Whether this process can make windows: false where the window system
/// has no display to put them on (Wine without one).
bool CanCreateWin32Window();

/// The program's window: common controls and COM for the thread, the
/// presenters installed, the main window run until it closes. Result: the
/// exit code: 0, or kExitNoWindow, after a line on err, when the window
/// could not be made.
int RunWin32WindowProgram(std::FILE* err);

}  // namespace quillet::app

#endif
