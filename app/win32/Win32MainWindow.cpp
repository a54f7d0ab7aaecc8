/*
 * Runs the main window as a modal dialog. Run starts DialogBoxParamW with this object as its
 * parameter; DialogProc keeps that pointer in DWLP_USER and routes each later message to
 * OnMessage. OnMessage hands the user's actions to dialog_ (MainDialog) and the list's
 * notifications to grid_. MainDialog calls back through the MainView methods, which pass its UTF-8
 * texts to the controls through the wide functions. window_ is set only while the dialog exists,
 * and grid_ lives from WM_INITDIALOG to WM_DESTROY. RunWin32WindowProgram prepares common controls
 * and COM, installs this window's presenters, runs the window and then removes them.
 */
#include "app/win32/Win32MainWindow.h"

#include <commctrl.h>
#include <objbase.h>

#include <utility>

#include "app/AboutDialog.h"
#include "app/PreparerApp.h"
#include "app/win32/Win32UiPresenters.h"
#include "platform/win32/WindowText.h"

namespace quillet::app {

namespace ui = quillet::ui;
// Every text of the window is UTF-8 inside the program; the window and its
// controls are Unicode windows, talked to through the wide functions.
using quillet::plat::ShownWide;
using quillet::plat::WindowTextOf;

namespace {

// Copies the four edges one to one: the Rect holds right and bottom edges, not a width and height.
Rect ToRect(const RECT& rect) { return Rect{rect.left, rect.top, rect.right, rect.bottom}; }

// ---- The about box on template 100 -----------------------------------------------

class Win32AboutView : public AboutView {
 public:
  // The view AboutDialog fills during WM_INITDIALOG; it only keeps the box's handle, and each text
  // is converted to UTF-16 when it is set.
  explicit Win32AboutView(HWND box) : box_(box) {}
  void SetItemText(int id, const char* text) override {
    SetDlgItemTextW(box_, id, ShownWide(text).c_str());
  }

 private:
  HWND box_;
};

// The template's icon control has no id: the one static that shows an icon.
BOOL CALLBACK SetIconOfIconStatic(HWND child, LPARAM icon) {
  // Every child is visited and only statics of type SS_ICON get the icon; returning TRUE keeps the
  // enumeration going past them.
  if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
    SendMessageW(child, STM_SETICON, static_cast<WPARAM>(icon), 0);
  return TRUE;
}

INT_PTR CALLBACK AboutProc(HWND box, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      // LoadIconW gives a shared icon, so neither this box nor the window destroys it.
      HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kAppIconId));
      EnumChildWindows(box, SetIconOfIconStatic, reinterpret_cast<LPARAM>(icon));
      Win32AboutView view(box);
      AboutDialog about(view);
      // The dialog manager sets the default focus only when TRUE is returned.
      return about.OnInitDialog() ? TRUE : FALSE;
    }
    case WM_COMMAND:
      // OK, and Cancel (Esc or the close box), end the box with their own id.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(box, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

BOOL CALLBACK AddMonitorArea(HMONITOR monitor, HDC, LPRECT, LPARAM areas) {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  // A monitor whose information cannot be read is skipped, but returning TRUE keeps the
  // enumeration going.
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  auto& list = *reinterpret_cast<std::vector<Rect>*>(areas);
  // The primary screen first.
  if (info.dwFlags & MONITORINFOF_PRIMARY)
    list.insert(list.begin(), ToRect(info.rcWork));
  else
    list.push_back(ToRect(info.rcWork));
  return TRUE;
}

// Private message: the window has shown (posted from WM_SHOWWINDOW, which
// comes before the window is on the screen).
constexpr UINT kShownMessage = WM_APP + 1;

}  // namespace

Win32MainWindow::Win32MainWindow() : dialog_(*this) {}

Win32MainWindow::~Win32MainWindow() {
  // Only the small icon is owned here; icon_ comes from LoadIconW and is shared.
  if (smallIcon_ != nullptr) DestroyIcon(smallIcon_);
}

int Win32MainWindow::Run() {
  const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kMainDialogId),
                                         nullptr, DialogProc, reinterpret_cast<LPARAM>(this));
  // Cleared after the modal loop ends, so that Window(), OwnerHandle() and the presenters' owner
  // are null again; -1 from DialogBoxParamW still reaches the caller.
  window_ = nullptr;
  return static_cast<int>(result);
}

ui::UiPresenters Win32MainWindow::Presenters() {
  // The lambdas capture this, not the handle: window_ is read when a box is shown, so a box opened
  // while the window is open is owned by it, and one opened after Run returns gets a null owner.
  auto boxes = [this](const ui::MessageBoxCall& call) { return RunWin32MessageBox(call, window_); };
  auto folders = [this](const ui::FolderPickerCall& call) {
    return RunWin32FolderPicker(call, window_);
  };
  return ui::UiPresenters(boxes, folders);
}

INT_PTR CALLBACK Win32MainWindow::DialogProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  // WM_INITDIALOG is the first message that carries the pointer; messages that come before it find
  // DWLP_USER empty and get FALSE, the default processing.
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    reinterpret_cast<Win32MainWindow*>(lParam)->window_ = window;
  }
  auto* self = reinterpret_cast<Win32MainWindow*>(GetWindowLongPtrW(window, DWLP_USER));
  if (self == nullptr) return FALSE;
  return self->OnMessage(message, wParam, lParam);
}

INT_PTR Win32MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // The label and version styles are adjusted before MainDialog's initialisation runs, and
      // grid_ must exist before it, since the grid methods below use grid_ without a check.
      FitModulePathLabel();
      MakeVersionClickable();
      grid_ = std::make_unique<Win32GridListCtrl>(Item(kIdcInputList));
      return dialog_.OnInitDialog() ? TRUE : FALSE;
    case WM_SHOWWINDOW:
      // wParam is zero when the window is hidden; the posted message arrives after the window is
      // on the screen, so OnShowWindow sees it shown.
      if (wParam) PostMessageW(window_, kShownMessage, 0, 0);
      return FALSE;
    case kShownMessage:
      dialog_.OnShowWindow();
      return TRUE;
    case WM_ACTIVATE:
      dialog_.OnActivate(LOWORD(wParam) != WA_INACTIVE);
      return FALSE;
    case WM_SYSCOMMAND:
      // Only the about command is handled here; any other system command returns FALSE so the
      // dialog manager does its default handling.
      if ((wParam & kSysCommandMask) == static_cast<WPARAM>(kAboutCommand)) {
        dialog_.OnSysCommand(kAboutCommand);
        return TRUE;
      }
      return FALSE;  // the default processing
    case WM_MOVE:
      dialog_.OnMove();
      return FALSE;
    case WM_PAINT:
      // Only a minimised window is painted here; otherwise the dialog's own painting runs.
      if (!IsIconic(window_)) return FALSE;
      PaintIcon();
      return TRUE;
    case WM_QUERYDRAGICON:
      // The icon shown while a minimised window is dragged.
      return reinterpret_cast<INT_PTR>(icon_);
    case WM_CONTEXTMENU:  // a right-click, the Menu key, Shift+F10
      return ShowShortcutMenu(lParam) ? TRUE : FALSE;
    case WM_SETCURSOR:
      // wParam is the window under the cursor; setting DWLP_MSGRESULT to TRUE stops further
      // processing, which would otherwise put back the arrow.
      if (reinterpret_cast<HWND>(wParam) == Item(kIdcVersion)) {
        SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));  // IDC_HAND
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    case WM_HELP:  // F1
      dialog_.OnHelpButton();
      return TRUE;
    case WM_DESTROY:
      // The grid is released while the list view still exists.
      grid_.reset();
      return FALSE;
    case WM_NOTIFY: {
      LRESULT result = 0;
      // The grid sees every notification first; only what it leaves goes on to the empty-list
      // check.
      if (grid_ != nullptr && grid_->HandleNotify(lParam, &result)) {
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, result);
        return TRUE;
      }
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == static_cast<UINT_PTR>(kIdcInputList) &&
          header->code == LVN_GETEMPTYMARKUP && FillEmptyMarkup(lParam)) {
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND:
      // Every WM_COMMAND is reported as handled, including ids and codes OnCommand ignores.
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

void Win32MainWindow::OnCommand(int id, int code) {
  if (id == kIdcModuleBox) {
    // The module box's other notifications (edit changes, drop-downs) do nothing here.
    if (code == CBN_SELCHANGE) dialog_.OnSelChangeModule();
    return;
  }
  if (code != BN_CLICKED) return;
  switch (id) {
    case kIdcPrepare:  // and Enter
      dialog_.OnOK();
      break;
    case kIdcClose:  // and Esc, and closing the window
      // Ends the dialog with IDCANCEL, which Run returns.
      EndDialog(window_, IDCANCEL);
      break;
    case kIdcView:
      dialog_.OnView();
      break;
    case kIdcShowFile:
      dialog_.OnShowFile();
      break;
    case kIdcStayOnTop:
      dialog_.OnStayOnTop();
      break;
    case kIdcBaseFolder:
      dialog_.OnBaseFolder();
      break;
    case kIdcHelp:
      dialog_.OnHelpButton();
      break;
    case kIdcVersion:  // STN_CLICKED, which is BN_CLICKED's code
      dialog_.OnSysCommand(kAboutCommand);
      break;
    default:
      break;
  }
}

void Win32MainWindow::FitModulePathLabel() {
  // A module's path is longer than its line more often than not: the middle
  // gives way to "...", so that the module's own name stays in sight, and an
  // '&' in a folder's name is shown as it is.
  HWND label = Item(kIdcModulePath);
  const LONG_PTR style = GetWindowLongPtrW(label, GWL_STYLE);
  SetWindowLongPtrW(label, GWL_STYLE, style | SS_PATHELLIPSIS | SS_NOPREFIX);
}

void Win32MainWindow::MakeVersionClickable() {
  HWND version = Item(kIdcVersion);
  const LONG_PTR style = GetWindowLongPtrW(version, GWL_STYLE);
  SetWindowLongPtrW(version, GWL_STYLE, style | SS_NOTIFY);
}

bool Win32MainWindow::ShowShortcutMenu(LPARAM point) {
  if (windowMenuItems_.empty()) return false;
  // The point is in signed screen coordinates: the casts to short keep negative values from
  // monitors left of or above the primary one.
  POINT at = {static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
  if (at.x == -1 && at.y == -1) {
    // From the keyboard: below the control that has the focus, or at the
    // client area's corner.
    RECT place = {};
    HWND focus = GetFocus();
    // Only a focus inside this window is used; ::GetWindowRect is the system function, not this
    // class's member.
    if (focus != nullptr && (focus == window_ || IsChild(window_, focus))) {
      ::GetWindowRect(focus, &place);
      at = {place.left, place.bottom};
    } else {
      at = {0, 0};
      ClientToScreen(window_, &at);
    }
  }
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return false;
  // Same command ids and order as the window menu's added items, so OnSysCommand handles both
  // menus alike.
  for (const auto& [command, text] : windowMenuItems_)
    AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(command), ShownWide(text).c_str());
  // TPM_RETURNCMD makes the call return the chosen id (0 when dismissed) instead of posting a
  // command.
  const BOOL chosen = TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x,
                                     at.y, 0, window_, nullptr);
  DestroyMenu(menu);
  if (chosen != 0) dialog_.OnSysCommand(static_cast<int>(chosen));
  // Returns true even when nothing was chosen: the right-click was still handled.
  return true;
}

void Win32MainWindow::PaintIcon() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  SendMessageW(window_, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client;
  GetClientRect(window_, &client);
  // Centres the icon, rounding up. Example: a client area 36 pixels wide and a 32-pixel icon give
  // (36 - 32 + 1) / 2 = 2.
  const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
  DrawIcon(dc, x, y, icon_);
  EndPaint(window_, &paint);
}

bool Win32MainWindow::FillEmptyMarkup(LPARAM lParam) const {
  // With no notice the list gets no markup and shows nothing while empty.
  if (listNotice_.empty()) return false;
  auto* markup = reinterpret_cast<NMLVEMPTYMARKUP*>(lParam);
  const std::wstring notice = ShownWide(listNotice_);
  // lstrcpynW copies at most L_MAX_URL_LENGTH characters, counting the terminator, so a longer
  // notice is cut.
  lstrcpynW(markup->szMarkup, notice.c_str(), L_MAX_URL_LENGTH);
  markup->dwFlags = EMF_CENTERED;
  return true;
}

// ---- The window ----------------------------------------------------------------------

void Win32MainWindow::AppendWindowMenuItem(int command, const char* text) {
  // FALSE asks for the window's own copy of the system menu, which can be changed.
  HMENU menu = GetSystemMenu(window_, FALSE);
  if (menu == nullptr) return;
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(command), ShownWide(text).c_str());
  // Recorded for the shortcut menu; the separator is not.
  windowMenuItems_.emplace_back(command, text);
}

void Win32MainWindow::SetAppIcon() {
  HINSTANCE program = GetModuleHandleW(nullptr);
  icon_ = LoadIconW(program, MAKEINTRESOURCEW(kAppIconId));
  // The small icon is loaded only once, so a second SetAppIcon reuses it instead of leaking
  // another.
  if (smallIcon_ == nullptr)
    smallIcon_ = static_cast<HICON>(LoadImageW(program, MAKEINTRESOURCEW(kAppIconId), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessageW(window_, WM_SETICON, ICON_SMALL,
               reinterpret_cast<LPARAM>(smallIcon_ != nullptr ? smallIcon_ : icon_));
}

Rect Win32MainWindow::GetWindowRect() const {
  RECT rect = {};
  ::GetWindowRect(window_, &rect);
  return ToRect(rect);
}

void Win32MainWindow::MoveWindow(int left, int top) {
  // SWP_NOZORDER keeps the window's place in the z-order, and so its top-most state.
  SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::vector<Rect> Win32MainWindow::GetScreenAreas() const {
  std::vector<Rect> areas;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitorArea, reinterpret_cast<LPARAM>(&areas));
  return areas;
}

void Win32MainWindow::SetTopMost(bool topMost) {
  SetWindowPos(window_, topMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// ---- Check boxes and texts -------------------------------------------------------------

bool Win32MainWindow::IsChecked(int id) const {
  // An indeterminate box counts as unchecked.
  return IsDlgButtonChecked(window_, id) == BST_CHECKED;
}

void Win32MainWindow::SetChecked(int id, bool checked) {
  CheckDlgButton(window_, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

void Win32MainWindow::SetItemText(int id, const char* text) {
  SetDlgItemTextW(window_, id, ShownWide(text).c_str());
}

void Win32MainWindow::EnableControl(int id, bool enabled) {
  EnableWindow(Item(id), enabled ? TRUE : FALSE);
}

// ---- The input list -----------------------------------------------------------------------

void Win32MainWindow::SetupGrid(int options) {
  // Needs grid_, which exists only between WM_INITDIALOG and WM_DESTROY, as do all the grid
  // methods below.
  grid_->SetupGrid();
  grid_->Grid().options = options;
}

int Win32MainWindow::GetStringWidth(const char* text) const { return grid_->GetStringWidth(text); }

void Win32MainWindow::InsertColumn(int column, const char* heading, int width) {
  grid_->InsertColumn(column, heading, LVCFMT_LEFT, width);
}

void Win32MainWindow::DeleteAllRows() { grid_->DeleteAllRows(); }

void Win32MainWindow::EnsureEmptyRow() { grid_->EnsureEmptyRow(); }

void Win32MainWindow::SetCellText(int row, int column, const char* text) {
  grid_->SetItemText(row, column, text);
}

void Win32MainWindow::SetListNotice(const char* text) {
  // A null text clears the notice; invalidating the list makes it ask for its empty markup again.
  listNotice_ = text != nullptr ? text : "";
  InvalidateRect(Item(kIdcInputList), nullptr, TRUE);
}

// ---- The module box -----------------------------------------------------------------------

void Win32MainWindow::SetModuleItems(std::vector<ModuleBoxItem> items) {
  HWND box = Item(kIdcModuleBox);
  // One redraw for the whole list, and the box's storage reserved up front
  // instead of grown item by item.
  SendMessageW(box, WM_SETREDRAW, FALSE, 0);
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  modulePaths_.clear();
  std::vector<std::wstring> names;
  names.reserve(items.size());
  std::size_t bytes = 0;
  for (const ModuleBoxItem& item : items) {
    names.push_back(ShownWide(item.name));
    // Each name's wide characters plus its terminator. Example: "core" adds (4 + 1) * 2 = 10
    // bytes.
    bytes += (names.back().size() + 1) * sizeof(wchar_t);
  }
  SendMessageW(box, CB_INITSTORAGE, static_cast<WPARAM>(items.size()), static_cast<LPARAM>(bytes));
  modulePaths_.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    // CB_INSERTSTRING at the end keeps the given order: the names come
    // sorted as the box sorts.
    const LRESULT index = SendMessageW(box, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(names[i].c_str()));
    // A negative index is CB_ERR or CB_ERRSPACE: adding stops, so modulePaths_ holds only the
    // items the box has and positions in both stay in step.
    if (index < 0) break;
    modulePaths_.push_back(std::move(items[i].path));
  }
  SendMessageW(box, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(box, nullptr, TRUE);
}

void Win32MainWindow::SetModuleSelection(int position) {
  SendMessageW(Item(kIdcModuleBox), CB_SETCURSEL, static_cast<WPARAM>(position), 0);
}

int Win32MainWindow::GetModuleSelection() const {
  const LRESULT selected = SendMessageW(Item(kIdcModuleBox), CB_GETCURSEL, 0, 0);
  // -1 when nothing is selected.
  return selected == CB_ERR ? -1 : static_cast<int>(selected);
}

std::string Win32MainWindow::GetModuleItemPath(int position) const {
  // Out of range gives an empty path rather than failing.
  if (position < 0 || position >= static_cast<int>(modulePaths_.size())) return std::string();
  return modulePaths_[static_cast<std::size_t>(position)];
}

// The box's current text, which may be typed in rather than chosen from the list.
std::string Win32MainWindow::GetModuleBoxText() const { return WindowTextOf(Item(kIdcModuleBox)); }

void Win32MainWindow::SetModuleBoxCue(const char* text) {
  const std::wstring cue = ShownWide(text);
  HWND box = Item(kIdcModuleBox);
  // CB_SETCUEBANNER returns 1 when the box accepted the hint.
  if (SendMessageW(box, CB_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(cue.c_str())) == 1) return;
  // A combo box that does not take the hint itself (Wine's) shows it
  // through its edit field, where the box shows it too; also while the
  // field has the focus, which the empty box has when the window opens.
  COMBOBOXINFO info = {};
  info.cbSize = sizeof info;
  if (GetComboBoxInfo(box, &info) && info.hwndItem != nullptr)
    SendMessageW(info.hwndItem, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(cue.c_str()));
}

// ---- Other windows ------------------------------------------------------------------------

int Win32MainWindow::ShowMessage(const ui::MessageBoxCall& box) {
  // A copy, so the caller's call keeps its own owner; only a missing owner falls back to this
  // window.
  ui::MessageBoxCall owned = box;
  if (owned.owner == nullptr) owned.owner = window_;
  return ui::ShowMessageBox(owned);
}

void Win32MainWindow::ShowAboutBox() {
  // Modal and owned by the main window, which stays disabled until the box closes.
  DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kAboutDialogId), window_, AboutProc,
                  0);
}

// ---- The program ---------------------------------------------------------------------------

bool CanCreateWin32Window() {
  // A hidden 1 by 1 popup of the system STATIC class, destroyed at once; only whether it could be
  // made matters.
  HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (probe == nullptr) return false;
  DestroyWindow(probe);
  return true;
}

int RunWin32WindowProgram(std::FILE* err) {
  INITCOMMONCONTROLSEX controls = {};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES;
  InitCommonControlsEx(&controls);
  // The shell's folder dialog needs COM on this thread.
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  int exitCode = 0;
  {
    // The inner scope destroys the window object before CoUninitialize runs.
    Win32MainWindow window;
    ui::InstallUiPresenters(window.Presenters());
    // GetLastError is read right after the failure, before any other call can change it.
    if (window.Run() == -1) {
      std::fprintf(err, "quillet: the window could not be opened (system error %lu)\n",
                   static_cast<unsigned long>(GetLastError()));
      exitCode = kExitNoWindow;
    }
    // Removed while the window object still exists, since the installed presenters capture its
    // this pointer.
    ui::RemoveUiPresenters();
  }
  if (com) CoUninitialize();
  return exitCode;
}

}  // namespace quillet::app
