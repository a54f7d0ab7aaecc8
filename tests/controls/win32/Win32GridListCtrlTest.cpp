// The Win32 grid driven with messages (clicks, keys, the menu, mouse moves
// for tooltips) and read back: the cell cursor, the list's focus, what the
// owner received, and the pixels the list draws.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/controls/win32/Win32GridFixture.h"

namespace ui = quillet::ui;

namespace {

using CodeList = std::vector<int>;

// The list's style is preset with label editing and show-selection-always, so the checks below can
// tell three things apart: SetupGrid forces the report view, clears only the edit bit, and keeps
// the other bits it found.
TEST_F(Win32GridTest, SetupMakesAReportListWithoutLabelEditing) {
  const LONG_PTR style = GetWindowLongPtrA(List(), GWL_STYLE);
  SetWindowLongPtrA(List(), GWL_STYLE, style | LVS_EDITLABELS | LVS_SHOWSELALWAYS);
  // SetupGrid reports success as the integer 1, not as a bool.
  EXPECT_EQ(grid->SetupGrid(), 1);
  const LONG_PTR after = GetWindowLongPtrA(List(), GWL_STYLE);
  EXPECT_EQ(after & LVS_TYPEMASK, LVS_REPORT);
  EXPECT_EQ(after & LVS_EDITLABELS, 0);
  EXPECT_NE(after & LVS_SHOWSELALWAYS, 0) << "other style bits stay";
  const LRESULT extended = SendMessageA(List(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
  // Both bits of the mask 0x30 must be set in the extended style; other extended bits are not
  // checked.
  EXPECT_EQ(extended & 0x30, 0x30);
  // The view answers the control id the fixture gave the list, so the owner can tell the grid's
  // notifications apart by id.
  EXPECT_EQ(grid->Grid().View().GetDlgCtrlID(), kGridId);
}

// After Fill(3), every row holds text, so FindEmptyRow finds nothing and answers -1.
TEST_F(Win32GridTest, OwnerFillsAndRefillsTheList) {
  Fill(3);
  EXPECT_EQ(ListView_GetItemCount(List()), 3);
  EXPECT_EQ(Cell(2, 1), "r2c1");
  EXPECT_EQ(grid->FindEmptyRow(), -1);
  grid->DeleteAllRows();
  EXPECT_EQ(ListView_GetItemCount(List()), 0);
  // Two calls on an empty list leave one row: the second call finds the empty row the first one
  // added and adds nothing.
  grid->EnsureEmptyRow();
  grid->EnsureEmptyRow();
  EXPECT_EQ(ListView_GetItemCount(List()), 1);
  EXPECT_TRUE(grid->SetItemText(0, 1, "Optimize(\"x\",1,1,9,1)"));
  // Row 5 does not exist, so the setter answers false and the read of row 0 below is unchanged.
  EXPECT_FALSE(grid->SetItemText(5, 0, "none"));
  EXPECT_EQ(Cell(0, 1), "Optimize(\"x\",1,1,9,1)");
  // A row past the end reads back as an empty string rather than failing.
  EXPECT_EQ(Cell(7, 0), "");
  // The 3000-character text must come back whole, so neither SetItemText nor the Cell reader may
  // cut it to a fixed buffer.
  const std::string longText(3000, 'L');
  grid->SetItemText(0, 0, longText.c_str());
  EXPECT_EQ(Cell(0, 0), longText);
}

TEST_F(Win32GridTest, RowsAreHighEnoughForTheTextInsideTheCursorFrame) {
  Fill(2);
  HDC dc = GetDC(List());
  // The list's own font is selected so that tmHeight measures the text the list draws; the old
  // object goes back in before the DC is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(List(), WM_GETFONT, 0, 0)));
  TEXTMETRICA metrics = {};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(List(), dc);
  // LVM_GETITEMRECT reads the kind of rectangle from left on input; LVIR_BOUNDS asks for the whole
  // row.
  RECT row = {LVIR_BOUNDS, 0, 0, 0};
  ASSERT_TRUE(SendMessageA(List(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)));
  // The list may make rows taller, but never shorter than RowHeightFor gives for the font's
  // height.
  EXPECT_GE(row.bottom - row.top, GridListCtrl::RowHeightFor(metrics.tmHeight));
}

// ---- Mouse -----------------------------------------------------------------------------------

TEST_F(Win32GridTest, ClicksMoveTheCursorAndASecondClickAsksForAnEdit) {
  Fill(3);
  // The first click on a cell that is not the cursor only moves the cell cursor and the list's
  // focused item, and gives the list the keyboard focus.
  Click(1, 1);
  EXPECT_EQ(grid->Grid().currentRow, 1);
  EXPECT_EQ(grid->Grid().currentColumn, 1);
  EXPECT_EQ(grid->GetFocusedItem(), 1);
  EXPECT_EQ(GetFocus(), List());
  // One click notification: the grid's own; the list's is taken by the hook.
  EXPECT_EQ(Codes(), (CodeList{kGridNmClick}));
  // The owner's notification carries the grid's id both as wParam and in the header's idFrom.
  EXPECT_EQ(notifications[0].wParam, static_cast<WPARAM>(kGridId));
  EXPECT_EQ(notifications[0].idFrom, static_cast<UINT_PTR>(kGridId));

  // A second click on the cell that already holds the cursor reports the click again and then asks
  // the owner to begin editing that cell.
  Click(1, 1);
  EXPECT_EQ(Codes(), (CodeList{kGridNmClick, kGridNmClick, kGridBeginLabelEdit}));
  const OwnerNotify* edit = Last(kGridBeginLabelEdit);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->wParam, static_cast<WPARAM>(kGridId));
  // The edit request names the list window as its sender, not the host.
  EXPECT_EQ(edit->from, List());
  EXPECT_EQ(edit->item, 1);
  EXPECT_EQ(edit->subItem, 1);
  EXPECT_EQ(edit->text, "r1c1");
  // textMax is 4 here, the length of the cell's text "r1c1".
  EXPECT_EQ(edit->textMax, 4);
}

/// A point on the row's icon part, left of its label in column 0.
POINT IconPoint(HWND list, int row) {
  // LVIR_ICON in left asks for the icon part of the row; the point is its left edge at mid height,
  // in the list's client coordinates.
  RECT icon = {LVIR_ICON, 0, 0, 0};
  SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&icon));
  // The middle is integer-halved: for example, top 20 and bottom 37 give y 28.
  return POINT{icon.left, (icon.top + icon.bottom) / 2};
}

// Each case clicks twice and checks what reached the owner and the row left under the cursor. None
// of these second clicks falls on the cursor's own cell in a way that asks for an edit.
TEST_F(Win32GridTest, ClicksThatOnlyMoveTheCursor) {
  Fill(3);
  // BelowTheRows clicks at y 200, under the three rows, and leaves no current row (-1).
  // NoClickOption repeats the same cell with kGridOptNoClickEdit set, and the owner receives
  // nothing at all.
  struct {
    const char* name;
    int options;
    POINT first, second;
    CodeList codes;
    int row;
  } cases[] = {
      {"AnotherColumn", 0, CellPoint(1, 1), CellPoint(1, 2), {kGridNmClick, kGridNmClick}, 1},
      {"ColumnZeroOnItsIcon",
       0,
       CellPoint(2, 0),
       IconPoint(List(), 2),
       {kGridNmClick, kGridNmClick},
       2},
      {"BelowTheRows",
       0,
       CellPoint(1, 1),
       POINT{CellPoint(1, 1).x, 200},
       {kGridNmClick, kGridNmClick},
       -1},
      {"NoClickOption", kGridOptNoClickEdit, CellPoint(1, 1), CellPoint(1, 1), {}, 1},
  };
  for (const auto& c : cases) {
    // Cleared per case, so Codes holds only this case's notifications.
    notifications.clear();
    grid->Grid().options = c.options;
    // The column is reset so that the first click of a case is never taken as a repeat click on a
    // cell left by the case before.
    grid->Grid().currentColumn = -1;
    ClickAt(c.first);
    ClickAt(c.second);
    EXPECT_EQ(Codes(), c.codes) << c.name;
    EXPECT_EQ(grid->Grid().currentRow, c.row) << c.name;
  }
}

TEST_F(Win32GridTest, RightClicksDoNothingWithAllOptionsOff) {
  Fill(3);
  Click(0, 0);
  notifications.clear();
  // The third argument makes it a right click. With options 0 the grid swallows it: the list's
  // focus stays on row 0, no notification is sent, and the popup menu gets no items.
  Click(2, 2, true);
  EXPECT_EQ(grid->Grid().currentRow, 0);
  EXPECT_EQ(grid->GetFocusedItem(), 0) << "the list never saw the click";
  EXPECT_TRUE(notifications.empty());
  EXPECT_EQ(GetMenuItemCount(grid->PopupMenu()), 0);
}

// ---- Keyboard ----------------------------------------------------------------------------------

struct KeyCase {
  const char* name;
  // The column clicked on row 1 before the keys are pressed; it sets the starting cell.
  int clickedColumn;
  std::vector<int> keys;
  // The expected column after the keys; -1 means the cursor is on no column.
  int column;
  int row;
};

// gtest prints a parameter through this overload, so failures name the case instead of dumping its
// bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyTest : public Win32GridTest, public ::testing::WithParamInterface<KeyCase> {};

// Every case starts on row 1 of six rows. The keys move only the cursor: the only owner
// notification is the starting click's.
TEST_P(KeyTest, KeysMoveTheCellCursor) {
  const KeyCase& c = GetParam();
  Fill(6);
  Click(1, c.clickedColumn);
  for (int key : c.keys) Press(key);
  EXPECT_EQ(grid->Grid().currentColumn, c.column);
  EXPECT_EQ(grid->Grid().currentRow, c.row);
  // The list's focused item follows the cursor's row.
  EXPECT_EQ(grid->GetFocusedItem(), c.row);
  EXPECT_EQ(GetFocus(), List());
  EXPECT_EQ(Codes(), (CodeList{kGridNmClick}));
}

// Left from column 0 leaves no column, and a second Left stays there; Right from no column returns
// to 0. Down, End and PageDown stop at row 5, the last of six, while Up, Home and PageUp stop at
// row 0.
INSTANTIATE_TEST_SUITE_P(
    Keyboard, KeyTest,
    ::testing::Values(KeyCase{"RightMovesOn", 0, {VK_RIGHT}, 1, 1},
                      KeyCase{"TabMovesOn", 0, {VK_TAB, VK_TAB}, 2, 1},
                      KeyCase{"RightAtTheLastColumnStays", 2, {VK_RIGHT, VK_RIGHT}, 2, 1},
                      KeyCase{"LeftFromTheFirstColumnLeavesNone", 0, {VK_LEFT}, -1, 1},
                      KeyCase{"SecondLeftChangesNothing", 0, {VK_LEFT, VK_LEFT}, -1, 1},
                      KeyCase{"RightComesBackFromNone", 0, {VK_LEFT, VK_LEFT, VK_RIGHT}, 0, 1},
                      KeyCase{"DownFollowsTheList", 1, {VK_DOWN, VK_DOWN}, 1, 3},
                      KeyCase{"DownStopsAtTheLastRow",
                              1,
                              {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN},
                              1,
                              5},
                      KeyCase{"UpStopsAtTheFirstRow", 1, {VK_UP, VK_UP}, 1, 0},
                      KeyCase{"EndGoesToTheLastRow", 1, {VK_END}, 1, 5},
                      KeyCase{"HomeGoesToTheFirstRow", 1, {VK_DOWN, VK_HOME}, 1, 0},
                      KeyCase{"PageDownFollowsTheList", 1, {VK_NEXT}, 1, 5},
                      KeyCase{"PageUpFollowsTheList", 1, {VK_END, VK_PRIOR}, 1, 0}));

// WM_GETDLGCODE decides whether a dialog lets the list keep Tab. The grid wants it unless
// kGridOptTabLeaves is set without kGridOptRecordEdit.
TEST_F(Win32GridTest, TabStaysInTheListUnlessItIsAListToRead) {
  Fill(2);
  struct {
    int options;
    bool wantsTab;
  } cases[] = {
      {0, true}, {kGridOptTabLeaves, false}, {kGridOptTabLeaves | kGridOptRecordEdit, true}};
  for (const auto& c : cases) {
    grid->Grid().options = c.options;
    // The MSG passed in lParam is the key the dialog manager is asking about.
    MSG tab = {List(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    const LRESULT code =
        SendMessageA(List(), WM_GETDLGCODE, VK_TAB, reinterpret_cast<LPARAM>(&tab));
    EXPECT_EQ((code & DLGC_WANTTAB) != 0, c.wantsTab) << "options " << c.options;
  }
  // With Tab leaving the list, a Tab pressed in it must not move the cursor's column.
  grid->Grid().options = kGridOptTabLeaves;
  Click(0, 0);
  Press(VK_TAB);
  EXPECT_EQ(grid->Grid().currentColumn, 0) << "a list to read leaves Tab alone";
}

// End moves the row through the list to row 5, and the column stays 2, so F2 asks to edit cell (5,
// 2).
TEST_F(Win32GridTest, F2AsksToEditTheCurrentCellWhereverTheListMovedIt) {
  Fill(6);
  Click(1, 2);
  Press(VK_END);
  Press(VK_F2);
  const OwnerNotify* edit = Last(kGridBeginLabelEdit);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->item, 5);
  EXPECT_EQ(edit->subItem, 2);
  EXPECT_EQ(edit->text, "r5c2");
}

TEST_F(Win32GridTest, RecordEditWalksThroughTheCellsAndOffersANewRecord) {
  Fill(2);
  Click(0, 0);
  // The option is set after the click, so the click itself runs with options 0 and is cleared from
  // the notifications.
  grid->Grid().options = kGridOptRecordEdit;
  notifications.clear();
  Press(VK_TAB);
  Press(VK_RIGHT);
  // One queued answer, Yes, for the question the grid asks when Right is pressed on the last
  // column.
  answers = {ui::kIdYes};
  Press(VK_RIGHT);
  // Tab and the first Right each ask to edit the next cell of the row, columns 1 and 2. The second
  // Right, on the last column, asks about a new record instead.
  EXPECT_EQ(Codes(), (CodeList{kGridBeginLabelEdit, kGridBeginLabelEdit}));
  EXPECT_EQ(notifications[0].subItem, 1);
  EXPECT_EQ(notifications[1].subItem, 2);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, GridListCtrl::kAskAddRecord);
  EXPECT_EQ(asked[0].flags, ui::kMbYesNo);
  // The question box is owned by the host window.
  EXPECT_EQ(asked[0].owner, static_cast<void*>(host));
  EXPECT_EQ(commands, (std::vector<int>{kGridCmdEndRecordEdit}));
  EXPECT_EQ(grid->Grid().options & kGridOptRecordEdit, 0);
}

// Thirty rows give the list something to scroll. The focus is moved to the host first, so that
// getting it back proves the scroll took it.
TEST_F(Win32GridTest, ScrollingTakesTheFocusBack) {
  Fill(30);
  SetFocus(host);
  SendMessageA(List(), WM_VSCROLL, SB_LINEDOWN, 0);
  // Queued messages are run before the focus is read.
  Pump();
  EXPECT_EQ(GetFocus(), List());
}

TEST_F(Win32GridTest, MovingTheCursorScrollsItsColumnIntoView) {
  Fill(2);
  // A 300-pixel column added at the right makes the cursor move onto a column that starts out of
  // view.
  grid->InsertColumn(3, "Wide", LVCFMT_LEFT, 300);
  grid->SetItemText(0, 3, "far right");
  Click(0, 2);
  Press(VK_RIGHT);
  EXPECT_EQ(grid->Grid().currentColumn, 3);
  // The column's left edge goes towards the client's left edge as far as
  // the list scrolls: the whole column is in view.
  RECT cell = {};
  ASSERT_TRUE(grid->GetCellRect(0, 3, cell));
  RECT client = {};
  GetClientRect(List(), &client);
  // The left edge must have moved to within the client, under 380, and the right edge must fit the
  // client width.
  EXPECT_LT(cell.left, 380);
  EXPECT_GE(cell.left, 0);
  EXPECT_LE(cell.right, client.right);
}

// ---- Menu --------------------------------------------------------------------------------------

// The menu runs its own loop: a timer of this thread reads it and picks an
// item with the keyboard, as a person would; a menu still open later is
// closed so that a wrong step fails instead of hanging.
std::vector<std::string> g_menuTexts;
// The number of Down keys to post before Enter; 0 means Escape.
int g_menuDowns = 0;
// Counts the calls to the timer procedure; the first call acts, and later calls only watch for a
// hang.
int g_menuTicks = 0;
// The window the keys are posted to.
HWND g_menuList = nullptr;
// The menu whose item texts are read on the first call.
HMENU g_menu = nullptr;

// On the first call it reads the items and posts the keys. After the 40th call, about 1.2 s at the
// 30 ms period, it kills the timer and ends any menu still open.
void CALLBACK PickMenuItem(HWND, UINT, UINT_PTR timer, DWORD) {
  ++g_menuTicks;
  if (g_menuTicks == 1) {
    g_menuTexts.clear();
    for (int i = 0; i < GetMenuItemCount(g_menu); ++i) {
      // GetMenuStringA cuts longer item texts to fit the 64 bytes.
      char text[64] = "";
      GetMenuStringA(g_menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      g_menuTexts.push_back(text);
    }
    // The menu's modal loop reads keyboard messages from this thread's queue, so keys posted to
    // the list reach the open menu.
    for (int i = 0; i < g_menuDowns; ++i) PostMessageA(g_menuList, WM_KEYDOWN, VK_DOWN, 0);
    // With no downs, Escape closes the menu without a choice. Otherwise Enter picks the item the
    // downs landed on: one down picks the first item, two pick the second.
    PostMessageA(g_menuList, WM_KEYDOWN, g_menuDowns > 0 ? VK_RETURN : VK_ESCAPE, 0);
    return;
  }
  if (g_menuTicks > 40) {
    KillTimer(nullptr, timer);
    EndMenu();
  }
}

struct MenuCase {
  const char* name;
  int downs;  ///< Down keys before Enter; 0 closes the menu with Escape
  // The answer given to the grid's confirmation question, if it asks one.
  int answer;
  std::vector<int> commands;
  // How many questions the grid must ask: one for Delete, none for Add or Escape.
  size_t questions;
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class MenuTest : public Win32GridTest, public ::testing::WithParamInterface<MenuCase> {};

// The right click opens the menu and blocks inside its loop until the timer's keys close it. The
// results are checked after that.
TEST_P(MenuTest, MenuCommandsReachTheOwner) {
  const MenuCase& c = GetParam();
  Fill(3);
  grid->Grid().options = kGridOptMenu;
  answers = {c.answer};
  g_menuDowns = c.downs;
  g_menuTicks = 0;
  g_menuList = List();
  g_menu = grid->PopupMenu();
  // A timer without a window calls its procedure from messages dispatched on this thread,
  // including those the menu's loop dispatches.
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, PickMenuItem);
  Click(2, 1, true);
  // The timer is killed once the menu is closed, so that no later tick reaches the next case.
  KillTimer(nullptr, timer);
  Pump();
  EXPECT_LE(g_menuTicks, 40) << "the menu did not close";
  EXPECT_EQ(g_menuTexts, (std::vector<std::string>{GridListCtrl::kMenuDeleteRecord,
                                                   GridListCtrl::kMenuAddRecord}));
  // The right click moved the cursor to the clicked cell before the menu was shown.
  EXPECT_EQ(grid->Grid().currentRow, 2);
  EXPECT_EQ(grid->Grid().currentColumn, 1);
  EXPECT_EQ(commands, c.commands);
  ASSERT_EQ(asked.size(), c.questions);
  if (c.questions > 0) {
    EXPECT_EQ(asked[0].text, GridListCtrl::kAskDeleteRecord);
    EXPECT_EQ(asked[0].flags, ui::kMbYesNo);
    EXPECT_EQ(asked[0].owner, static_cast<void*>(host));
    EXPECT_EQ(asked[0].caption, grid->ApplicationName());
  }
}

// Delete with Yes sends kGridCmdDeleteRecord after one question, and No sends nothing. Add sends
// its command without asking; Escape sends nothing.
INSTANTIATE_TEST_SUITE_P(
    Menu, MenuTest,
    ::testing::Values(MenuCase{"DeleteConfirmed", 1, ui::kIdYes, {kGridCmdDeleteRecord}, 1},
                      MenuCase{"DeleteRefused", 1, ui::kIdNo, {}, 1},
                      MenuCase{"Add", 2, ui::kIdNo, {kGridCmdAddRecord}, 0},
                      MenuCase{"Closed", 0, ui::kIdYes, {}, 0}));

TEST_F(Win32GridTest, ApplicationNameIsTheProgramsName) {
  // The test expects the name of this test program.
  EXPECT_EQ(grid->ApplicationName(), "quillet_controls_win32_tests");
}

// ---- Tooltips ----------------------------------------------------------------------------------

int ToolCount(HWND toolTip) {
  // TTM_GETTOOLCOUNT answers how many tools are registered with the tooltip.
  return static_cast<int>(SendMessageA(toolTip, TTM_GETTOOLCOUNT, 0, 0));
}

UINT_PTR FirstToolId(HWND toolTip) {
  TTTOOLINFOA tool = {};
  // The V2 size names the structure version the tooltip fills; TTM_ENUMTOOLS with index 0 reads
  // the first tool.
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  // Answers 0 when the tooltip has no tool.
  if (!SendMessageA(toolTip, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&tool))) return 0;
  return tool.uId;
}

// The 60-character text is cut in its column. The case order is cut, short, cut again, short, so
// the single tool must be added, dropped, and added again as the mouse moves.
TEST_F(Win32GridTest, OnlyCutTextsGetATooltipNamingTheirCell) {
  Fill(3);
  const std::string cut(60, 'W');
  grid->SetItemText(1, 2, cut.c_str());
  ASSERT_NE(grid->ToolTip(), nullptr);
  struct {
    int row, column, tools;
  } cases[] = {{1, 2, 1}, {0, 1, 0}, {1, 2, 1}, {2, 0, 0}};
  for (const auto& c : cases) {
    const POINT at = CellPoint(c.row, c.column);
    // The mouse move is sent straight to the list, in client coordinates packed with x low and y
    // high.
    SendMessageA(List(), WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(ToolCount(grid->ToolTip()), c.tools) << c.row << "," << c.column;
    if (c.tools == 1) {
      EXPECT_EQ(FirstToolId(grid->ToolTip()),
                static_cast<UINT_PTR>(GridListCtrl::ToolIdOfCell(c.row, c.column)));
    }
  }
}

// Each case sends a text request with a tool id, and the grid answers with the text of that id's
// cell. Id 0 is cell (0, 0), whose 100 characters come back as 79 in both the ANSI and the wide
// answer.
TEST_F(Win32GridTest, TooltipRequestsAreAnsweredWithTheCellText) {
  Fill(3);
  grid->SetItemText(0, 0, std::string(100, 'x').c_str());
  struct {
    UINT code;
    UINT_PTR id;
    std::string text;
  } cases[] = {{TTN_NEEDTEXTA, 1025, "r1c0"},
               {TTN_NEEDTEXTW, 2 * 1024 + 3, "r2c2"},
               {TTN_NEEDTEXTA, 0, std::string(79, 'x')},
               {TTN_NEEDTEXTW, 0, std::string(79, 'x')}};
  for (const auto& c : cases) {
    if (c.code == TTN_NEEDTEXTA) {
      NMTTDISPINFOA info = {};
      info.hdr = {grid->ToolTip(), c.id, c.code};
      // The notification goes to the list, and the id travels both in wParam and in hdr.idFrom.
      SendMessageA(List(), WM_NOTIFY, c.id, reinterpret_cast<LPARAM>(&info));
      // A null answer is read as an empty string, so a missing answer fails the comparison instead
      // of crashing.
      EXPECT_EQ(std::string(info.lpszText ? info.lpszText : ""), c.text) << c.id;
    } else {
      NMTTDISPINFOW info = {};
      info.hdr = {grid->ToolTip(), c.id, c.code};
      SendMessageA(List(), WM_NOTIFY, c.id, reinterpret_cast<LPARAM>(&info));
      const std::wstring wide(info.lpszText ? info.lpszText : L"");
      // Each wide character is narrowed by a cast, which holds because all the expected texts are
      // ASCII.
      EXPECT_EQ(std::string(wide.begin(), wide.end()), c.text) << c.id;
    }
  }
}

// ---- Colours ---------------------------------------------------------------------------------

bool HasPixelIn(const GridPicture& picture, const RECT& r, COLORREF color) {
  // The scan is half-open, excluding right and bottom; one pixel of the exact colour is enough,
  // and an empty rectangle gives false.
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (picture.At(x, y) == color) return true;
  return false;
}

TEST_F(Win32GridTest, RowCellAndCursorColoursAreDrawn) {
  Fill(5);
  constexpr COLORREF kRed = RGB(200, 0, 0);
  constexpr COLORREF kBlue = RGB(0, 0, 220);
  constexpr COLORREF kYellow = RGB(255, 255, 0);
  constexpr COLORREF kReadOnly = RGB(224, 224, 224);
  GridListCtrl& g = grid->Grid();
  // Colours are stored as int COLORREF values, 0x00BBGGRR.
  g.rowTextColors[1] = static_cast<int>(kRed);
  g.rowBackColors[1] = static_cast<int>(kYellow);
  g.rowBackColors[3] = static_cast<int>(kReadOnly);  // a row the owner shows as read-only
  g.cellColorsOn = 1;
  // This rule is expected to colour the text of row 2, column 1 blue and to leave row 2, column 2
  // alone, as checked below.
  g.cellColors.Add(("2+1|" + std::to_string(kBlue)).c_str());
  Click(0, 1);  // the cell cursor on row 0, column 1
  // The focus and the pump come before Render, so the picture has the focused cursor and no
  // repaint still queued.
  SetFocus(List());
  Pump();
  const GridPicture picture = Render();

  RECT cell = {};
  struct {
    const char* name;
    int row, column;
    COLORREF background;
  } backgrounds[] = {{"Default", 2, 2, RGB(255, 255, 255)},
                     {"RowBackground", 1, 2, kYellow},
                     {"ReadOnlyRow", 3, 1, kReadOnly},
                     {"CursorFace", 0, 1, GetSysColor(COLOR_BTNFACE)}};
  for (const auto& b : backgrounds) {
    ASSERT_TRUE(grid->GetCellRect(b.row, b.column, cell));
    // The sample is taken 5 pixels left of the cell's right edge at mid height, away from the text
    // at the cell's left.
    EXPECT_EQ(picture.At(cell.right - 5, (cell.top + cell.bottom) / 2), b.background) << b.name;
  }
  // The comma operator fills cell through GetCellRect and then passes it on; GetCellRect's result
  // is dropped.
  EXPECT_TRUE(HasPixelIn(picture, (grid->GetCellRect(1, 2, cell), cell), kRed)) << "row text";
  EXPECT_TRUE(HasPixelIn(picture, (grid->GetCellRect(2, 1, cell), cell), kBlue)) << "cell text";
  EXPECT_FALSE(HasPixelIn(picture, (grid->GetCellRect(2, 2, cell), cell), kBlue));

  // The sunken frame: shadow and dark shadow at the top and left, face and
  // highlight at the bottom and right.
  Rect bounds;
  // The row's bounds give the frame's top and bottom, and the cursor cell gives its left and
  // right.
  ASSERT_TRUE(g.View().GetItemRect(0, kGridRectBounds, bounds));
  ASSERT_TRUE(grid->GetCellRect(0, 1, cell));
  const int midX = (cell.left + cell.right) / 2;
  const int midY = (bounds.top + bounds.bottom) / 2;
  struct {
    const char* name;
    int x, y;
    int sysColor;
  } frame[] = {{"Top", midX, bounds.top, COLOR_BTNSHADOW},
               {"InnerTop", midX, bounds.top + 1, COLOR_3DDKSHADOW},
               {"Left", cell.left, midY, COLOR_BTNSHADOW},
               {"InnerBottom", midX, bounds.bottom - 2, COLOR_BTNHIGHLIGHT},
               {"InnerRight", cell.right - 2, midY, COLOR_BTNHIGHLIGHT}};
  // The inner lines sit two pixels in from the bottom and right, inside the outer line of the
  // two-pixel frame.
  for (const auto& f : frame) EXPECT_EQ(picture.At(f.x, f.y), GetSysColor(f.sysColor)) << f.name;
}

}  // namespace

namespace {

// Runs twice: in the first round the grid lets go first, and in the second the list is destroyed
// first. Either way the tooltip must be gone at the end.
TEST_F(Win32GridTest, TakesOverAListItDidNotMakeAndLetsGoOfIt) {
  for (bool listGoesFirst : {false, true}) {
    HWND list =
        CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 240, 200, 40,
                        host, reinterpret_cast<HMENU>(1010), GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(list, nullptr);
    // The grid is attached to the existing list rather than creating one.
    auto attached = std::make_unique<Win32GridListCtrl>(list);
    EXPECT_EQ(attached->Window(), list);
    EXPECT_EQ(attached->GetDlgCtrlID(), 1010);
    attached->InsertColumn(0, "Name", LVCFMT_LEFT, 80);
    attached->AddRow();
    attached->SetItemText(0, 0, "kept");
    HWND toolTip = attached->ToolTip();
    EXPECT_TRUE(IsWindow(toolTip));
    if (listGoesFirst) {
      DestroyWindow(list);
      // The grid clears its window handle when its list is destroyed.
      EXPECT_EQ(attached->Window(), nullptr) << "the grid notices its list going";
      attached.reset();
    } else {
      attached.reset();
      EXPECT_TRUE(IsWindow(list)) << "a list the grid did not make stays";
      // Releasing the list leaves no small image list set on it.
      EXPECT_EQ(SendMessageA(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0), 0);
      // The list works on its own again.
      SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
      SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
      DestroyWindow(list);
    }
    EXPECT_FALSE(IsWindow(toolTip));
    // Messages posted during the round are run before the next round starts.
    Pump();
  }
}

}  // namespace
