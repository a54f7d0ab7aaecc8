// The Win32 grid inside a dialog, as the main window holds it: the dialog's
// own key handling (IsDialogMessage) sees every key first. Tab stays in
// the grid or leaves it by the grid's options, and the editor keeps Enter,
// Tab and Escape from the dialog's default button and Cancel.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "controls/win32/Win32GridCellEdit.h"
#include "controls/win32/Win32GridListCtrl.h"
#include "tests/controls/win32/Win32GridFixture.h"

namespace {

// Local IDs, since this fixture does not derive from Win32GridTest; the list and editor IDs match
// that fixture's kGridId and kEditorId.
constexpr int kListId = 1003;
constexpr int kEditorId = 2000;
constexpr int kButtonId = 1008;

/// A dialog template in memory: a list view and two push buttons, in
/// this tab order.
class DialogTemplate {
 public:
  // Lays out the template as the dialog manager reads it: the header, then zero words for the menu
  // and the class, the title, then the point size and face name (required by DS_SETFONT), then the
  // three items that cdit counts. Sizes are in dialog units.
  DialogTemplate() {
    Align(4);
    DLGTEMPLATE dialog = {};
    dialog.style = WS_POPUP | WS_CAPTION | DS_SETFONT | DS_MODALFRAME;
    dialog.cdit = 3;
    dialog.cx = 240;
    dialog.cy = 140;
    Put(&dialog, sizeof dialog);
    Word(0);  // no menu
    Word(0);  // the dialog class
    Text("Grid");
    Word(8);
    Text("MS Shell Dlg");
    Item(kListId, "SysListView32", "",
         WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL, 5, 5, 230,
         100);
    // IDOK is the default push button and comes right after the list in tab order, so Tab out of
    // the grid lands on it and Enter outside an editor becomes IDOK.
    Item(IDOK, "BUTTON", "&Prepare", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 5, 110,
         60, 14);
    Item(kButtonId, "BUTTON", "&Base Folder", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 70, 110, 60, 14);
  }
  // Points into bytes_, so it is valid only while this object lives and nothing more is appended.
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

 private:
  void Put(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
  }
  void Word(WORD w) { Put(&w, sizeof w); }
  // Each char becomes one WORD, which gives the UTF-16 the template needs for ASCII text; a zero
  // WORD ends the string.
  void Text(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) Word(static_cast<WORD>(*p));
    Word(0);
  }
  void Align(size_t to) {
    while (bytes_.size() % to != 0) bytes_.push_back(0);
  }
  void Item(int id, const char* cls, const char* text, DWORD style, short x, short y, short cx,
            short cy) {
    // Each DLGITEMTEMPLATE has to start on a DWORD boundary, so padding goes before every item.
    Align(4);
    DLGITEMTEMPLATE item = {};
    item.style = style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.id = static_cast<WORD>(id);
    Put(&item, sizeof item);
    Text(cls);
    Text(text);
    Word(0);  // no creation data
  }

  std::vector<unsigned char> bytes_;
};

class Win32GridDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skips where no window can be made; only the list view classes are needed here.
    if (!CanMakeWindows()) GTEST_SKIP() << "no window system here";
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_LISTVIEW_CLASSES;
    InitCommonControlsEx(&controls);
    // Makes a modeless dialog and passes this fixture as the init parameter; DialogProc builds the
    // grid during WM_INITDIALOG, so the grid exists as soon as the call returns.
    dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), template_.Get(), nullptr,
                                        DialogProc, reinterpret_cast<LPARAM>(this));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(grid, nullptr);
    SetFocus(grid->Window());
    Pump();
  }

  void TearDown() override {
    // The grid goes first, while the list window it wraps still exists, and the dialog is
    // destroyed after it.
    grid.reset();
    if (dialog != nullptr) DestroyWindow(dialog);
    Pump();
  }

  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Stores the fixture pointer at WM_INITDIALOG; messages that arrive before it find null and
    // get FALSE, the dialog's default handling.
    if (message == WM_INITDIALOG) SetWindowLongPtrA(window, DWLP_USER, lParam);
    auto* self = reinterpret_cast<Win32GridDialogTest*>(GetWindowLongPtrA(window, DWLP_USER));
    if (self == nullptr) return FALSE;
    switch (message) {
      case WM_INITDIALOG:
        self->grid = std::make_unique<Win32GridListCtrl>(GetDlgItem(window, kListId));
        self->grid->SetupGrid();
        self->grid->InsertColumn(0, "Input Name", LVCFMT_LEFT, 100);
        self->grid->InsertColumn(1, "Optimization", LVCFMT_LEFT, 200);
        for (int row = 0; row < 3; ++row) {
          self->grid->AddRow();
          self->grid->SetItemText(row, 0, ("n" + std::to_string(row)).c_str());
          self->grid->SetItemText(row, 1, ("o" + std::to_string(row)).c_str());
        }
        return TRUE;
      case WM_NOTIFY: {
        LRESULT result = 0;
        // The grid's hook sees each notification first; a dialog procedure returns a notify result
        // through DWLP_MSGRESULT rather than its return value.
        if (self->grid != nullptr && self->grid->HandleNotify(lParam, &result)) {
          SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
          return TRUE;
        }
        const auto* info = reinterpret_cast<const NMLVDISPINFOA*>(lParam);
        // Begin-edit opens an editor with the notified text. End counts the edit, records its text
        // or "(none)" when it carries none, stores any text in the cell and closes the editor.
        if (info->hdr.code == static_cast<UINT>(kGridBeginLabelEdit)) {
          self->grid->OpenCellEdit(info->item.iItem, info->item.iSubItem, info->item.pszText,
                                   kEditorId);
        } else if (info->hdr.code == static_cast<UINT>(kGridEndLabelEdit)) {
          ++self->ends;
          self->endText = info->item.pszText ? info->item.pszText : "(none)";
          if (info->item.pszText)
            self->grid->SetItemText(info->item.iItem, info->item.iSubItem, info->item.pszText);
          self->grid->CloseCellEdit();
        }
        return TRUE;
      }
      case WM_COMMAND:
        // Records commands from controls and IDOK or IDCANCEL, which IsDialogMessage sends for
        // Enter and Escape. The editor tests expect none while an edit is open.
        if (lParam != 0 || LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
          self->commands.push_back(LOWORD(wParam));
        return TRUE;
      default:
        return FALSE;
    }
  }

  /// The dialog's loop: every queued message goes through IsDialogMessage.
  void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Every queued message is offered to the dialog first, as a dialog's loop does, and only the
      // ones it declines are translated and dispatched.
      if (dialog != nullptr && IsDialogMessageA(dialog, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  /// A key pressed where the focus is, through the dialog's key handling,
  /// which also queues the character the key types.
  void Press(int virtualKey) {
    HWND focus = GetFocus();
    ASSERT_NE(focus, nullptr);
    // Only a key-down is built. When IsDialogMessage declines it, TranslateMessage queues the
    // character it types, for example 'X' with no Shift down queues "x", and Pump delivers it.
    MSG down = {focus, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1, GetTickCount(), {}};
    if (!IsDialogMessageA(dialog, &down)) {
      TranslateMessage(&down);
      DispatchMessageA(&down);
    }
    Pump();
  }

  void Click(int row, int column) {
    RECT cell = {};
    ASSERT_TRUE(grid->GetCellRect(row, column, cell));
    // The middle of the cell, in the list's client coordinates, as the button messages expect.
    const LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    SendMessageA(grid->Window(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(grid->Window(), WM_LBUTTONUP, 0, at);
    Pump();
  }

  DialogTemplate template_;
  HWND dialog = nullptr;
  std::unique_ptr<Win32GridListCtrl> grid;
  std::vector<int> commands;
  int ends = 0;
  std::string endText;
};

TEST_F(Win32GridDialogTest, TabStaysInTheGridOrLeavesItByTheOptions) {
  struct {
    const char* name;
    int options;
    int column;
    bool gridKeepsFocus;
  } cases[] = {{"Grid", 0, 1, true}, {"ListToRead", kGridOptTabLeaves, 0, false}};
  for (const auto& c : cases) {
    // Focus is put back on the grid each round, because the previous round may have left it on the
    // button.
    SetFocus(grid->Window());
    grid->Grid().options = c.options;
    Click(0, 0);
    Press(VK_TAB);
    EXPECT_EQ(grid->Grid().currentColumn, c.column) << c.name;
    EXPECT_EQ(GetFocus() == grid->Window(), c.gridKeepsFocus) << c.name;
    if (!c.gridKeepsFocus) {
      EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDOK) << c.name;
    }
  }
}

TEST_F(Win32GridDialogTest, EditorKeepsEnterTabAndEscapeFromTheDialog) {
  struct {
    const char* name;
    int key;
    const char* endText;
    const char* cell;
  } cases[] = {{"Enter", VK_RETURN, "xy", "xy"},
               {"Tab", VK_TAB, "xy", "xy"},
               {"Escape", VK_ESCAPE, "(none)", "n1"}};
  for (const auto& c : cases) {
    // Each round restores the cell and clears the commands and the end count, so each case is
    // checked on its own.
    grid->SetItemText(1, 0, "n1");
    commands.clear();
    ends = 0;
    Click(1, 0);
    Click(1, 0);
    ASSERT_NE(grid->CellEdit(), nullptr) << c.name;
    Press('X');
    Press('Y');
    Press(c.key);
    EXPECT_EQ(ends, 1) << c.name;
    EXPECT_EQ(endText, c.endText) << c.name;
    EXPECT_EQ(grid->GetItemText(1, 0), c.cell) << c.name;
    // With an editor open, none of the three keys may reach the dialog as a command, the focus
    // must return to the grid, and the dialog must not close.
    EXPECT_TRUE(commands.empty()) << c.name << ": the dialog saw the key";
    EXPECT_EQ(GetFocus(), grid->Window()) << c.name;
    EXPECT_TRUE(IsWindow(dialog)) << c.name;
  }
}

// Without an editor, Enter on the grid is left to the dialog, which sends exactly one IDOK from
// its default button.
TEST_F(Win32GridDialogTest, EnterOnTheGridIsTheDialogsDefaultButton) {
  Click(0, 0);
  Press(VK_RETURN);
  EXPECT_EQ(commands, (std::vector<int>{IDOK}));
}

}  // namespace
