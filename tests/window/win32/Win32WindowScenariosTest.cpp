// The Win32 main window used as a person uses it, through the messages
// their actions send, then the controls and the files on disk read back:
// Prepare answered every way, the base folder, the options, the remembered
// position, F1 and Help, the minimised window, the keyboard's order, and
// bad input. Skipped where Wine has no window system.
#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/MainDialog.h"
#include "app/PrepareBoxes.h"
#include "app/win32/Win32MainWindow.h"
#include "prep/ModuleSettings.h"
#include "prep/PrepareCommand.h"
#include "support/Settings.h"
#include "support/UiServices.h"
#include "tests/common/TestDir.h"
#include "tests/window/WindowTestSupport.h"
#include "tests/window/win32/Win32WindowDriver.h"

namespace quillet::app {
namespace {

namespace fs = std::filesystem;
namespace ui = quillet::ui;
using namespace quillet::test;
using Texts = std::vector<std::string>;

// The macro expands to a bare if statement, so it must stand as its own statement, first in a test
// body. GTEST_SKIP returns from the test, so nothing after it runs when CanCreateWin32Window
// reports no window system.
#define SKIP_WITHOUT_WINDOWS() \
  if (!CanCreateWin32Window()) GTEST_SKIP() << "no window system here"

// Reads the module combo box's entries in index order through CB_GETCOUNT and ComboItem. An empty
// box gives an empty list.
Texts ModuleBoxTexts(HWND window) {
  HWND box = GetDlgItem(window, kIdcModuleBox);
  Texts texts;
  const int count = static_cast<int>(SendMessageA(box, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) texts.push_back(ComboItem(box, i));
  return texts;
}

// CB_GETCURSEL yields -1 when no entry is selected, which the base-folder tests expect.
int Selected(HWND window) {
  return static_cast<int>(SendMessageA(GetDlgItem(window, kIdcModuleBox), CB_GETCURSEL, 0, 0));
}

// Collects column 0 of every row of the input list, top to bottom.
Texts InputColumn(HWND window) {
  HWND list = GetDlgItem(window, kIdcInputList);
  Texts names;
  for (int row = 0; row < Rows(list); ++row) names.push_back(Cell(list, row, 0));
  return names;
}

// Screen coordinates of the outer frame. The rectangle stays all zero if GetWindowRect fails.
RECT WindowRectOf(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  return rect;
}

// Spells a rectangle as left, width, top, height. A window at left 100, top 50, 400 wide and 300
// tall gives "100,400,50,300", the text of the kStored row below.
std::string PositionText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.right - r.left) + "," +
         std::to_string(r.top) + "," + std::to_string(r.bottom - r.top);
}

// The work area of the monitor holding point 0,0, or of the primary monitor when no monitor holds
// it. The position tests require the window to lie wholly inside it.
RECT PrimaryWorkArea() {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcWork;
}

// Converts the path to the backslash form that the folder picker starts from and returns. This
// lets the test see the stored setting come back with forward slashes.
std::string Backslashed(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

using Win32WindowScenarioTest = Win32WindowTest;

// ---- Prepare --------------------------------------------------------------------------

struct PrepareCase {
  // Printed as the case's name in gtest output.
  const char* name;
  // The button returned to the first question, the Replace Module box.
  int answer;
  // Written to the ShowFile setting before the window starts.
  bool showFile;
  // Whether Prepare is reached by Enter in the module box rather than by a click on the button.
  bool byEnterKey;
};

// Prints only the name, so a failure names its row of the table.
std::ostream& operator<<(std::ostream& out, const PrepareCase& c) { return out << c.name; }

class Win32PrepareTest : public Win32WindowTest,
                         public ::testing::WithParamInterface<PrepareCase> {};

TEST_P(Win32PrepareTest, PrepareAskedAndAnswered) {
  SKIP_WITHOUT_WINDOWS();
  const PrepareCase& c = GetParam();
  // Tree builds a folder from path and content pairs and returns the folder's path. Here one
  // module lies in a subfolder.
  const std::string base = Tree({{"Custom/RSICross.afl", ModuleText(3)}});
  const std::string module = base + "/Custom/RSICross.afl";
  const std::string newModule = base + "/Custom/RSICross-BT.afl";
  UseBase(base);
  // Written before RunWindow, so the window reads it when it starts.
  WriteSettingFlag(kSectionQuillet, kKeyShowFile, c.showFile ? 1 : 0);
  std::vector<ui::MessageBoxCall> boxes;
  Texts listed;
  // -2 is never returned by CB_GETCURSEL, so a lambda that did not run stays recognisable.
  int selected = -2;
  RunWindow([&](Win32MainWindow& view) {
    HWND window = view.Window();
    // Answers are used in queue order, first the Replace question, then the OK of the result box.
    // Cancel shows no result box, so only one answer is queued for it.
    ui::SetNextAnswer(c.answer);
    if (c.answer != ui::kIdCancel) ui::SetNextAnswer(ui::kIdOk);
    // With the focus in the combo box, Enter goes to the dialog's default button, which must be
    // Prepare for the Enter rows to match the click rows.
    if (c.byEnterKey) {
      SetFocus(GetDlgItem(window, kIdcModuleBox));
      PressKey(window, VK_RETURN);
    } else {
      ClickButton(window, kIdcPrepare);
    }
    // Zero means every queued answer was used and no box was left unanswered.
    EXPECT_EQ(ui::PendingAnswerCount(), 0);
    // Copied while the window still exists, because the checks run after RunWindow returns.
    boxes = ui::ShownMessageBoxes();
    listed = ModuleBoxTexts(window);
    selected = Selected(window);
    EXPECT_TRUE(IsWindowVisible(window));  // the window stays open
  });

  // One box for Cancel, the question alone. Two for Yes and No, the question and the report.
  ASSERT_EQ(boxes.size(), c.answer == ui::kIdCancel ? 1u : 2u);
  EXPECT_EQ(boxes[0].text, "Replace Module:\r\n" + quillet::test::Shown(module) + "\r\n");
  EXPECT_EQ(boxes[0].flags, kQuestionBoxFlags);
  EXPECT_NE(boxes[0].details, "");
  // The scratch copy holds the prepared text whatever the answer, Cancel included. The checks
  // below compare the written module against it byte for byte.
  const std::string prepared = ReadBytes(dir.File(prep::kScratchCopyName));
  ASSERT_TRUE(Contains(prepared, "QZV_BTHdr"));
  // Yes overwrites the module itself and creates no -BT file.
  if (c.answer == ui::kIdYes) {
    EXPECT_EQ(boxes[1].text, "Replaced Module:\r\n" + quillet::test::Shown(module) + "\r\n");
    EXPECT_EQ(ReadBytes(module), prepared);
    EXPECT_FALSE(fs::exists(FsPath(newModule)));
  } else if (c.answer == ui::kIdNo) {
    // No leaves the module untouched and writes the prepared text to a name with "-BT" before the
    // extension.
    EXPECT_EQ(boxes[1].text, "Created new Module:\r\n" + quillet::test::Shown(newModule) + "\r\n");
    EXPECT_EQ(ReadBytes(module), ModuleText(3));
    EXPECT_EQ(ReadBytes(newModule), prepared);
    // The new module is listed; the prepared one stays current.
    EXPECT_EQ(listed, (Texts{"RSICross", "RSICross-BT"}));
    // Index 0 is the original RSICross, still the selected module after the new file joins the
    // list.
    EXPECT_EQ(selected, 0);
    // The remembered last file stays the original module, not the new one.
    EXPECT_EQ(Setting(prep::kKeyLastFile), module);
  } else {
    EXPECT_EQ(ReadBytes(module), ModuleText(3));
    EXPECT_FALSE(fs::exists(FsPath(newModule)));
    EXPECT_EQ(listed, (Texts{"RSICross"}));
  }
  // starts records the programs the window launched. One is expected only when a file was written
  // and ShowFile is on.
  const bool written = c.answer != ui::kIdCancel;
  ASSERT_EQ(starts.size(), written && c.showFile ? 1u : 0u);
  if (!starts.empty()) {
    // The launched command ends with the written file's name and a closing quote, which tells the
    // replaced module apart from the new one.
    EXPECT_TRUE(
        Contains(starts[0], c.answer == ui::kIdYes ? "RSICross.afl\"" : "RSICross-BT.afl\""))
        << starts[0];
  }
}

// Each answer with ShowFile on, No with it off to prove nothing is launched, and the Enter key
// with No and with Cancel.
INSTANTIATE_TEST_SUITE_P(
    Table, Win32PrepareTest,
    ::testing::Values(PrepareCase{"Yes", ui::kIdYes, true, false},
                      PrepareCase{"No", ui::kIdNo, true, false},
                      PrepareCase{"Cancel", ui::kIdCancel, true, false},
                      PrepareCase{"NoWithoutShowFile", ui::kIdNo, false, false},
                      PrepareCase{"EnterKeyAndNo", ui::kIdNo, false, true},
                      PrepareCase{"EnterKeyAndCancel", ui::kIdCancel, true, true}));

// ---- The base folder -------------------------------------------------------------------

TEST_F(Win32WindowScenarioTest, ChangingTheBaseFolderRefillsTheModuleBoxAtOnce) {
  SKIP_WITHOUT_WINDOWS();
  // The remembered module lies below this first folder. The second tree, in a folder named
  // "Other", holds a subfolder.
  const std::string base = Tree({{"RSICross.afl", ModuleText(2)}});
  const std::string other =
      Tree({{"Trend/Donchian.afl", ModuleText(1)}, {"Breakout.afl", ModuleText(1)}}, "Other");
  UseBase(base);
  HWND owner = nullptr;
  RunWindow([&](Win32MainWindow& view) {
    HWND window = view.Window();
    owner = window;
    // Queued before the click, which opens the folder picker. The picker takes this answer instead
    // of asking the user.
    ui::SetNextFolder(Backslashed(other));  // as the system spells it
    ClickButton(window, kIdcBaseFolder);
    EXPECT_EQ(ui::PendingFolderAnswerCount(), 0);
    EXPECT_TRUE(ui::ShownMessageBoxes().empty());
    // Refilled at once, without a restart. Donchian, in a subfolder, is listed by its name alone
    // and without the extension.
    EXPECT_EQ(ModuleBoxTexts(window), (Texts{"Breakout", "Donchian"}));
    EXPECT_EQ(Selected(window), -1);                // the current module lies below the old folder
    EXPECT_EQ(InputColumn(window), InputNames(2));  // and is still the one prepared
  });
  const auto pickers = ui::ShownFolderPickers();
  ASSERT_EQ(pickers.size(), 1u);
  // The picker starts at the current base folder, spelled with backslashes.
  EXPECT_EQ(pickers[0].startFolder, Backslashed(base));
  EXPECT_EQ(pickers[0].title, kBaseFolderPrompt);
  EXPECT_EQ(pickers[0].flags, BIF_RETURNONLYFSDIRS);
  // The picker is owned by the main window.
  EXPECT_EQ(pickers[0].owner, static_cast<void*>(owner));
  EXPECT_EQ(Setting(prep::kKeyAbFormBase), other);  // stored with forward slashes
  // Choosing another folder leaves the remembered module unchanged.
  EXPECT_EQ(Setting(prep::kKeyLastFile), base + "/RSICross.afl");
}

// ---- Stay on Top -------------------------------------------------------------------------

TEST_F(Win32WindowScenarioTest, UntickingStayOnTopTakesEffectAtTheNextStart) {
  SKIP_WITHOUT_WINDOWS();
  UseBase(Tree({{"RSICross.afl", ModuleText(1)}}));
  RunWindow([&](Win32MainWindow& view) {
    HWND window = view.Window();
    // With no setting written, the window starts top-most with the box ticked.
    EXPECT_TRUE(IsTopMost(window));
    EXPECT_EQ(IsDlgButtonChecked(window, kIdcStayOnTop), BST_CHECKED);
    ClickButton(window, kIdcStayOnTop);
    EXPECT_EQ(IsDlgButtonChecked(window, kIdcStayOnTop), BST_UNCHECKED);
    EXPECT_TRUE(IsTopMost(window));  // until the next start
  });
  // The click writes the setting right away. The window's Z-order changes only at the next start.
  EXPECT_EQ(Setting(kKeyStayOnTopWritten), "NO");
  // The second run reads NO, so the window starts as a normal window. Ticking again writes YES.
  RunWindow([&](Win32MainWindow& view) {
    HWND window = view.Window();
    EXPECT_FALSE(IsTopMost(window));
    EXPECT_EQ(IsDlgButtonChecked(window, kIdcStayOnTop), BST_UNCHECKED);
    ClickButton(window, kIdcStayOnTop);
  });
  EXPECT_EQ(Setting(kKeyStayOnTopWritten), "YES");
}

// ---- The position ---------------------------------------------------------------------------

struct PositionCase {
  // The text written to the position setting before the window opens.
  const char* stored;
  // Which expected position the test computes from the default placement, the stored values or the
  // work area.
  enum Where { kDefault, kStored, kLeftKeptBottomOnScreen, kTopKeptRightOnScreen } where;
};

// Quoted, so the empty row shows as '' in the test name.
std::ostream& operator<<(std::ostream& out, const PositionCase& c) {
  return out << "'" << c.stored << "'";
}

class Win32PositionTest : public Win32WindowTest,
                          public ::testing::WithParamInterface<PositionCase> {
 protected:
  /// The window's rectangle once it has shown.
  RECT OpenedRect() {
    RECT rect = {};
    // Runs the window once and records its frame while it is shown.
    RunWindow([&](Win32MainWindow& view) { rect = WindowRectOf(view.Window()); });
    return rect;
  }
};

TEST_P(Win32PositionTest, OpensAtTheStoredPositionWithinItsBoundsAndWhollyOnAScreen) {
  SKIP_WITHOUT_WINDOWS();
  const PositionCase& c = GetParam();
  UseBase(Tree({}));
  // Cleared first to learn where the window opens by itself. The kDefault rows expect that spot.
  WriteSetting(kSectionQuillet, kKeyMainWindowPos, "");
  const RECT placed = OpenedRect();  // where the window opens by itself
  WriteSetting(kSectionQuillet, kKeyMainWindowPos, c.stored);
  // Only width and height are measured from the window. The expected spot is then derived from the
  // work area.
  const RECT rect = OpenedRect();
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const RECT area = PrimaryWorkArea();
  // Worked example: "100,400,5000,300" gives left 100 and top 5000, below every screen. The left
  // edge is kept and the window is lifted until its bottom meets area.bottom. Likewise
  // "3000,400,100,300" keeps top 100 and moves the right edge onto area.right.
  POINT expected = {placed.left, placed.top};
  if (c.where == PositionCase::kStored) expected = {100, 50};
  if (c.where == PositionCase::kLeftKeptBottomOnScreen) expected = {100, area.bottom - height};
  if (c.where == PositionCase::kTopKeptRightOnScreen) expected = {area.right - width, 100};
  EXPECT_EQ(rect.left, expected.x);
  EXPECT_EQ(rect.top, expected.y);
  // Whatever was stored, the window ends wholly inside the work area.
  EXPECT_GE(rect.left, area.left);
  EXPECT_GE(rect.top, area.top);
  EXPECT_LE(rect.right, area.right);
  EXPECT_LE(rect.bottom, area.bottom);
  // After opening, the setting holds where the window really is. A rejected or moved value is
  // replaced by that position.
  EXPECT_EQ(Setting(kKeyMainWindowPos), PositionText(rect));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Win32PositionTest,
    ::testing::Values(PositionCase{"100,400,50,300", PositionCase::kStored},
                      PositionCase{"", PositionCase::kDefault},
                      PositionCase{"5000,400,100,300", PositionCase::kDefault},  // out of bounds
                      PositionCase{"garbage", PositionCase::kDefault},
                      // Within the bounds, but below or right of every screen.
                      PositionCase{"100,400,5000,300", PositionCase::kLeftKeptBottomOnScreen},
                      PositionCase{"3000,400,100,300", PositionCase::kTopKeptRightOnScreen}));

// Runs the window twice. The position is saved during the first run and read back at the start of
// the second.
TEST_F(Win32WindowScenarioTest, ThePositionIsRememberedAcrossTwoRuns) {
  SKIP_WITHOUT_WINDOWS();
  UseBase(Tree({}));
  RECT moved = {};
  RunWindow([&](Win32MainWindow& view) {
    HWND window = view.Window();
    // The user drags the window; then partly off the left edge, which is
    // not remembered.
    SetWindowPos(window, nullptr, 120, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    moved = WindowRectOf(window);
    EXPECT_EQ(Setting(kKeyMainWindowPos), PositionText(moved));
    // Left -30 puts the window partly off screen, so the setting keeps the 120,70 spot.
    SetWindowPos(window, nullptr, -30, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(Setting(kKeyMainWindowPos), PositionText(moved));
  });
  EXPECT_EQ(moved.left, 120);
  // The second run reopens at the remembered spot and leaves the setting as it was.
  RunWindow([&](Win32MainWindow& view) {
    const RECT reopened = WindowRectOf(view.Window());
    EXPECT_EQ(reopened.left, 120);
    EXPECT_EQ(reopened.top, 70);
  });
  EXPECT_EQ(Setting(kKeyMainWindowPos), PositionText(moved));
}

// ---- Help -------------------------------------------------------------------------------------

struct HelpCase {
  const char* name;
  bool byF1;
};

std::ostream& operator<<(std::ostream& out, const HelpCase& c) { return out << c.name; }

class Win32HelpTest : public Win32WindowTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(Win32HelpTest, OpensTheHelpDocumentAndStepsOutOfTheTopMostBand) {
  SKIP_WITHOUT_WINDOWS();
  UseBase(Tree({{"RSICross.afl", ModuleText(1)}}));
  // The help address is built from this host setting. The launched command below contains it.
  WriteSetting(kSectionInternet, "HelpHost", "help.example.com");
  RunWindow([&](Win32MainWindow& view) {
    HWND window = view.Window();
    ASSERT_TRUE(IsTopMost(window));
    if (GetParam().byF1) {
      // F1 reaches the focused control of the foreground window, so the window is brought forward
      // and the focus set first.
      SetForegroundWindow(window);
      SetFocus(GetDlgItem(window, kIdcModuleBox));
      TypeKey(window, VK_F1);
    } else {
      ClickButton(window, kIdcHelp);
    }
    EXPECT_TRUE(ui::ShownMessageBoxes().empty());
    // The browser comes up in front: the window left the top-most band.
    EXPECT_FALSE(IsTopMost(window));
    EXPECT_EQ(IsDlgButtonChecked(window, kIdcStayOnTop), BST_CHECKED);
  });
  ASSERT_EQ(starts.size(), 1u);
  // Exactly one launch: the browser with the help document's address in quotes.
  EXPECT_EQ(starts[0], "browser \"http://help.example.com/bt/Quillet.pdfv\"");
  EXPECT_EQ(Setting(kKeyStayOnTop), "YES");
}

INSTANTIATE_TEST_SUITE_P(Table, Win32HelpTest,
                         ::testing::Values(HelpCase{"HelpButton", false}, HelpCase{"F1", true}));

// ---- The minimised window -----------------------------------------------------------------------

TEST_F(Win32WindowScenarioTest, TheMinimisedWindowShowsTheIconAndKeepsItsPlace) {
  SKIP_WITHOUT_WINDOWS();
  UseBase(Tree({{"RSICross.afl", ModuleText(1)}}));
  RunWindow([&](Win32MainWindow& view) {
    HWND window = view.Window();
    const RECT before = WindowRectOf(window);
    const std::string stored = Setting(kKeyMainWindowPos);
    // LoadIconA returns the same shared handle for the same resource, so handles can be compared
    // directly.
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kAppIconId));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_BIG, 0)), icon);

    // Minimised through the system command, as the title bar button does.
    SendMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(window));
    // Dragged, the minimised window shows the program's icon.
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(window, WM_QUERYDRAGICON, 0, 0)), icon);
    // The place off the screen where a minimised window waits is not stored.
    EXPECT_EQ(Setting(kKeyMainWindowPos), stored);

    // After restoring, the window is back at its top-left corner.
    SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(window));
    const RECT after = WindowRectOf(window);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
  });
}

// ---- Layout and keys ---------------------------------------------------------------------------

TEST_F(Win32WindowScenarioTest, TabGoesThroughTheControlsInTemplateOrderLaidOutInDialogUnits) {
  SKIP_WITHOUT_WINDOWS();
  UseBase(Tree({{"RSICross.afl", ModuleText(2)}}));
  RunWindow([&](Win32MainWindow& view) {
    HWND window = view.Window();
    std::vector<int> order;
    HWND control = GetDlgItem(window, kIdcModuleBox);
    // Ten steps through the nine tab stops must come back to the module box. So the list proves
    // both the order and the wrap-around.
    for (int step = 0; step < 10; ++step) {
      order.push_back(GetDlgCtrlID(control));
      control = GetNextDlgTabItem(window, control, FALSE);
    }
    EXPECT_EQ(order, (std::vector<int>{kIdcModuleBox, kIdcPrepare, kIdcView, kIdcInputList,
                                       kIdcShowFile, kIdcStayOnTop, kIdcBaseFolder, kIdcHelp,
                                       kIdcClose, kIdcModuleBox}));
    // Tab as the keyboard sends it moves the focus the same way.
    SetFocus(GetDlgItem(window, kIdcView));
    // The dialog's own keyboard handling must move the focus from View to the input list.
    PressKey(window, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(window, kIdcInputList));

    // Laid out in dialog units of the template's font.
    RECT client;
    GetClientRect(window, &client);
    // 343 × 199 dialog units is the template's client size. MapDialogRect converts it with the
    // base units of the dialog's font.
    RECT size = {0, 0, 343, 199};
    MapDialogRect(window, &size);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    // The dialog manager maps a control's place and its size each.
    RECT place = {7, 33, 0, 0};
    RECT extent = {329, 145, 0, 0};
    MapDialogRect(window, &place);
    MapDialogRect(window, &extent);
    RECT shown;
    GetWindowRect(GetDlgItem(window, kIdcInputList), &shown);
    // Converts both corners from screen coordinates to the window's client coordinates.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&shown), 2);
    EXPECT_EQ(shown.left, place.left);
    EXPECT_EQ(shown.top, place.top);
    EXPECT_EQ(shown.right - shown.left, extent.left);
    EXPECT_EQ(shown.bottom - shown.top, extent.top);
    LOGFONTA font = {};
    // Fills a LOGFONTA from the font handle that WM_GETFONT returns, to read its face name.
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_STREQ(font.lfFaceName, "MS Sans Serif");
    // The input list's columns.
    HWND inputs = GetDlgItem(window, kIdcInputList);
    // The first column must be as wide as kInputNameWidthText measured in the list's font, plus
    // kColumnPadding.
    const int x17 = static_cast<int>(SendMessageA(inputs, LVM_GETSTRINGWIDTHA, 0,
                                                  reinterpret_cast<LPARAM>(kInputNameWidthText)));
    EXPECT_EQ(SendMessageA(inputs, LVM_GETCOLUMNWIDTH, 0, 0), x17 + kColumnPadding);
  });
}

struct CloseCase {
  // Printed as the row name.
  const char* name;
  // Which of the three closing actions the test performs.
  enum How { kEscapeKey, kCloseBox, kCloseButton } how;
};

std::ostream& operator<<(std::ostream& out, const CloseCase& c) { return out << c.name; }

class Win32CloseTest : public Win32WindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(Win32CloseTest, EndsTheWindowsLoop) {
  SKIP_WITHOUT_WINDOWS();
  UseBase(Tree({{"RSICross.afl", ModuleText(2)}}));
  HWND closed = nullptr;
  // RunWindow's result is the loop's end code. All three ways must end it with IDCANCEL.
  const int result = RunWindow([&](Win32MainWindow& view) {
    HWND window = view.Window();
    closed = window;
    SetFocus(GetDlgItem(window, kIdcModuleBox));
    if (GetParam().how == CloseCase::kEscapeKey) PressKey(window, VK_ESCAPE);
    if (GetParam().how == CloseCase::kCloseBox) SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    if (GetParam().how == CloseCase::kCloseButton) ClickButton(window, kIdcClose);
  });
  EXPECT_EQ(result, IDCANCEL);
  // The old handle no longer names a window once the loop has ended.
  EXPECT_FALSE(IsWindow(closed));  // no window stays behind
  EXPECT_TRUE(ui::ShownMessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, Win32CloseTest,
                         ::testing::Values(CloseCase{"EscapeKey", CloseCase::kEscapeKey},
                                           CloseCase{"CloseBox", CloseCase::kCloseBox},
                                           CloseCase{"CloseButton", CloseCase::kCloseButton}));

// ---- Bad input
// -----------------------------------------------------------------------------------

TEST_F(Win32WindowScenarioTest, AModuleDeletedAfterItWasListed) {
  SKIP_WITHOUT_WINDOWS();
  const std::string base = Tree({{"Gone.afl", ModuleText(4)}, {"RSICross.afl", ModuleText(2)}});
  // UseBase's second argument is the remembered module, so RSICross is current when the window
  // opens.
  UseBase(base, (base + "/RSICross.afl").c_str());
  RunWindow([&](Win32MainWindow& view) {
    HWND window = view.Window();
    ASSERT_EQ(ModuleBoxTexts(window), (Texts{"Gone", "RSICross"}));
    // Removed after the box was filled, so the stale entry is still there to pick.
    fs::remove(FsPath(base + "/Gone.afl"));
    ui::SetNextAnswer(ui::kIdOk);
    PickItem(window, kIdcModuleBox, 0);  // said once, and off the list
    const auto boxes = ui::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // rfind from position 0 returns 0 only when the text begins with this sentence. The rest of
    // the message is not checked.
    EXPECT_EQ(boxes[0].text.rfind(
                  "The module " + quillet::test::Shown(base + "/Gone.afl") + " is no longer there", 0),
              0u)
        << boxes[0].text;
    EXPECT_EQ(boxes[0].owner, static_cast<void*>(window));
    EXPECT_EQ(ModuleBoxTexts(window), (Texts{"RSICross"}));
    // Picking the vanished module clears the inputs and the path and disables Prepare.
    EXPECT_TRUE(InputColumn(window).empty());
    EXPECT_EQ(TextOf(GetDlgItem(window, kIdcModulePath)), "");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kIdcPrepare)));
  });
  EXPECT_FALSE(fs::exists(FsPath(base + "/Gone.afl")));
  // Nothing was prepared, so no scratch copy exists.
  EXPECT_FALSE(fs::exists(FsPath(dir.File(prep::kScratchCopyName))));
}

TEST_F(Win32WindowScenarioTest, ABaseFolderThatNoLongerExists) {
  SKIP_WITHOUT_WINDOWS();
  // A path inside the test folder that is never created.
  const std::string gone = dir.File("Removed");
  const std::string module =
      Tree({{"Elsewhere/RSICross.afl", ModuleText(2)}}, "Kept") + "/Elsewhere/RSICross.afl";
  // With a remembered module elsewhere, and without one.
  UseBase(gone, module.c_str());
  RunWindow([&](Win32MainWindow& view) {
    HWND window = view.Window();
    EXPECT_TRUE(ModuleBoxTexts(window).empty());
    EXPECT_EQ(Selected(window), -1);
    // The remembered module is read although the base folder is missing.
    EXPECT_EQ(InputColumn(window), InputNames(2));  // the remembered module is still scanned
    EXPECT_EQ(TextOf(GetDlgItem(window, kIdcModulePath)), quillet::test::Shown(module));
    EXPECT_EQ(CueOf(GetDlgItem(window, kIdcModuleBox)), kMissingBaseFolderCue);
  });
  WriteSetting(kSectionQuillet, prep::kKeyLastFile, "");
  RunWindow([&](Win32MainWindow& view) {
    HWND window = view.Window();
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kIdcPrepare)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kIdcView)));
    EXPECT_EQ(Rows(GetDlgItem(window, kIdcInputList)), 0);
    // With no module, the empty input list shows this notice with the missing folder's path.
    EXPECT_EQ(ListNoticeOf(window, GetDlgItem(window, kIdcInputList)),
              "The base folder " + gone +
                  " does not exist.\r\nChoose another folder with \"Base Folder\".");
    EXPECT_EQ(CueOf(GetDlgItem(window, kIdcModuleBox)), kMissingBaseFolderCue);
    // Enter does nothing without a module.
    SetFocus(GetDlgItem(window, kIdcModuleBox));
    PressKey(window, VK_RETURN);
    EXPECT_TRUE(ui::ShownMessageBoxes().empty());
  });
  EXPECT_FALSE(fs::exists(FsPath(dir.File(prep::kScratchCopyName))));
}

TEST_F(Win32WindowScenarioTest, AReadOnlyModuleIsNotReplaced) {
  SKIP_WITHOUT_WINDOWS();
  const std::string base = Tree({{"Locked.afl", ModuleText(3)}});
  const std::string module = base + "/Locked.afl";
  UseBase(base, module.c_str());
  // The read-only attribute makes writing the module fail.
  ASSERT_TRUE(SetFileAttributesW(FsPath(module).c_str(), FILE_ATTRIBUTE_READONLY));
  std::vector<ui::MessageBoxCall> boxes;
  RunWindow([&](Win32MainWindow& view) {
    ui::SetNextAnswer(ui::kIdYes);
    ui::SetNextAnswer(ui::kIdOk);
    ClickButton(view.Window(), kIdcPrepare);
    boxes = ui::ShownMessageBoxes();
  });
  // Cleared before the checks, so a failed ASSERT below cannot leave the file read-only.
  SetFileAttributesW(FsPath(module).c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Replace Module:\r\n" + quillet::test::Shown(module) + "\r\n");
  // The second box reports the failure with the failure flags and caption instead of confirming a
  // replacement.
  EXPECT_EQ(boxes[1].flags, kFailureBoxFlags);
  EXPECT_EQ(boxes[1].caption, kMessageCaption);
  EXPECT_EQ(boxes[1].text.rfind("Cannot write '" + quillet::test::Shown(module) + "' (", 0), 0u)
      << boxes[1].text;
  // The module keeps its original bytes.
  EXPECT_EQ(ReadBytes(module), ModuleText(3));
  EXPECT_TRUE(starts.empty());  // nothing written, nothing shown
}

}  // namespace
}  // namespace quillet::app
