// The Win32 main window driven as Wine's conformance tests drive controls:
// messages to the real dialog (CB_SETCURSEL with CBN_SELCHANGE, BM_CLICK,
// WM_SYSCOMMAND), then the controls read back. The window is modal, so the
// test's steps run from a timer of its thread while the window's own loop
// runs; boxes are answered through the UI seam's queued answers. Skipped
// where Wine has no window system (no display and no null driver).
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/AboutDialog.h"
#include "app/MainDialog.h"
#include "app/win32/Win32MainWindow.h"
#include "app/win32/Win32UiPresenters.h"
#include "prep/ModuleSettings.h"
#include "support/Settings.h"
#include "support/UiServices.h"
#include "tests/window/WindowTestSupport.h"
#include "tests/window/win32/Win32WindowDriver.h"
#include "txt/CTxt.h"

namespace quillet::app {
namespace {

namespace fs = std::filesystem;
namespace ui = quillet::ui;
using quillet::test::Cell;
using quillet::test::ComboItem;
using quillet::test::ModuleText;
using quillet::test::Rows;
using quillet::test::Setting;
using quillet::test::TextOf;

bool CanShowWindows() { return CanCreateWin32Window(); }

using Win32MainWindowTest = quillet::test::Win32WindowTest;

TEST_F(Win32MainWindowTest, OpensListsModulesChangesModuleAndPrepares) {
  if (!CanShowWindows()) GTEST_SKIP() << "no window system here";
  const std::string base =
      Tree({{"Custom/Zeta.afl", ModuleText(2)}, {"Systems/Alpha.afl", ModuleText(3)}});
  UseBase(base, (base + "/Custom/Zeta.afl").c_str());
  WriteSettingFlag(prep::kSectionQuillet, kKeyShowFile, 0);
  bool ran = false;
  const int result = RunWindow(
      [&](Win32MainWindow& view) {
        HWND window = view.Window();
        HWND box = GetDlgItem(window, kIdcModuleBox);
        HWND list = GetDlgItem(window, kIdcInputList);
        // Opening: the template's caption, the version, the window menu's item.
        EXPECT_EQ(TextOf(window), kMainDialogCaption);
        EXPECT_EQ(TextOf(GetDlgItem(window, kIdcVersion)), "Version 1.2g");
        char about[64] = "";
        GetMenuStringA(GetSystemMenu(window, FALSE), kAboutCommand, about, sizeof about,
                       MF_BYCOMMAND);
        EXPECT_STREQ(about, "&About Quillet...");
        EXPECT_EQ(IsDlgButtonChecked(window, kIdcShowFile), BST_UNCHECKED);
        EXPECT_NE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);  // StayOnTop: YES
        // The modules, sorted, Zeta selected, its two inputs listed.
        ASSERT_EQ(SendMessageA(box, CB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(ComboItem(box, 0), "Alpha");
        EXPECT_EQ(ComboItem(box, 1), "Zeta");
        EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), 1);
        ASSERT_EQ(Rows(list), 2);
        EXPECT_EQ(Cell(list, 0, 0), "In1");
        EXPECT_EQ(TextOf(GetDlgItem(window, kIdcModulePath)),
                  quillet::test::Shown(base + "/Custom/Zeta.afl"));

        // A module is picked: its three inputs, and it is remembered.
        SendMessageA(box, CB_SETCURSEL, 0, 0);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(kIdcModuleBox, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(box));
        EXPECT_EQ(Rows(list), 3);
        EXPECT_EQ(Setting(prep::kKeyLastFile), base + "/Systems/Alpha.afl");

        // Prepare, answering Yes to the Replace question and OK to the report.
        ui::ClearShownMessageBoxes();
        ui::SetNextAnswer(ui::kIdYes);
        ui::SetNextAnswer(ui::kIdOk);
        SendMessageA(GetDlgItem(window, kIdcPrepare), BM_CLICK, 0, 0);
        EXPECT_EQ(ui::PendingAnswerCount(), 0);
        ASSERT_FALSE(ui::ShownMessageBoxes().empty());
        EXPECT_NE(ui::ShownMessageBoxes()[0].details, "");  // the changes, under Show Details
        EXPECT_EQ(ui::ShownMessageBoxes()[0].owner, window);
      },
      &ran);
  EXPECT_TRUE(ran);
  EXPECT_EQ(result, IDCANCEL);
  CTxt prepared;
  ASSERT_GE(prepared.LoadFromFile((base + "/Systems/Alpha.afl").c_str()), 0);
  // The module was replaced: it ends with the data-collection section.
  EXPECT_NE(std::string(prepared).find("QZV_BTTrd("), std::string::npos);
}

TEST_F(Win32MainWindowTest, BaseFolderCancelledShowsUserAbortedAndChangesNothing) {
  if (!CanShowWindows()) GTEST_SKIP() << "no window system here";
  const std::string base = Tree({{"Alpha.afl", ModuleText(1)}});
  UseBase(base);
  RunWindow([&](Win32MainWindow& view) {
    ui::ClearShownMessageBoxes();
    ui::SetNextFolderAnswer(ui::FolderPickerAnswer{});  // cancelled
    ui::SetNextAnswer(ui::kIdOk);
    SendMessageA(GetDlgItem(view.Window(), kIdcBaseFolder), BM_CLICK, 0, 0);
    ASSERT_EQ(ui::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ui::ShownMessageBoxes()[0].text, "User aborted");
    EXPECT_EQ(ui::ShownMessageBoxes()[0].flags, kErrorBoxFlags);
  });
  EXPECT_EQ(Setting(prep::kKeyAbFormBase), base);
}

TEST_F(Win32MainWindowTest, WindowMenuOpensTheAboutBoxAndStayOnTopIsWritten) {
  if (!CanShowWindows()) GTEST_SKIP() << "no window system here";
  UseBase(Tree({{"Alpha.afl", ModuleText(1)}}));
  RunWindow([&](Win32MainWindow& view) {
    HWND window = view.Window();
    for (int time = 0; time < 2; ++time) {  // the same box every time
      std::string caption;
      std::string text;
      quillet::test::WhenBoxOpens(window, [&](HWND about) {
        caption = TextOf(about);
        text = TextOf(GetDlgItem(about, kIdcAboutText));
        SendMessageA(GetDlgItem(about, kIdcAboutOk), BM_CLICK, 0, 0);
      });
      SendMessageA(window, WM_SYSCOMMAND, kAboutCommand, 0);
      EXPECT_EQ(caption, kAboutCaption);
      EXPECT_EQ(text, AboutText());
    }
    // Unticking Stay on Top writes the option; the window stays top-most.
    SendMessageA(GetDlgItem(window, kIdcStayOnTop), BM_CLICK, 0, 0);
    EXPECT_EQ(Setting(kKeyStayOnTop), "NO");
    EXPECT_NE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  });
}

// The three other ways to the about box: a right-click on the window and
// the Menu key (both WM_CONTEXTMENU) show the window menu's item as a
// shortcut menu; a click on the version text opens the box at once.
TEST_F(Win32MainWindowTest, RightClickMenuKeyAndVersionTextOpenTheAboutBox) {
  if (!CanShowWindows()) GTEST_SKIP() << "no window system here";
  UseBase(Tree({{"Alpha.afl", ModuleText(1)}}));
  struct Way {
    const char* name;
    bool throughMenu;
    std::function<void(HWND window)> act;
  };
  const Way ways[] = {
      // A right-click on the dialog's face: its default handling of the
      // release sends WM_CONTEXTMENU with the point.
      {"right-click", true,
       [](HWND window) { SendMessageW(window, WM_RBUTTONUP, 0, MAKELPARAM(4, 4)); }},
      // The Menu key (or Shift+F10) in the input list: WM_CONTEXTMENU from
      // the keyboard, passed on to the dialog.
      {"menu key", true,
       [](HWND window) {
         HWND list = GetDlgItem(window, kIdcInputList);
         SetFocus(list);
         SendMessageW(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(-1, -1));
       }},
      {"version text", false,
       [](HWND window) {
         HWND version = GetDlgItem(window, kIdcVersion);
         SendMessageW(version, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
         SendMessageW(version, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
       }},
  };
  RunWindow([&](Win32MainWindow& view) {
    HWND window = view.Window();
    for (const Way& way : ways) {
      SCOPED_TRACE(way.name);
      std::string menuClass;
      std::string menuItem;
      std::string caption;
      std::string text;
      auto checkAbout = [&](HWND about) {
        caption = TextOf(about);
        text = TextOf(GetDlgItem(about, kIdcAboutText));
        SendMessageA(GetDlgItem(about, kIdcAboutOk), BM_CLICK, 0, 0);
      };
      if (way.throughMenu) {
        quillet::test::WhenBoxOpens(window, [&](HWND menuWindow) {
          char name[64] = "";
          GetClassNameA(menuWindow, name, sizeof name);
          menuClass = name;
          auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
          char item[64] = "";
          if (menu != nullptr) GetMenuStringA(menu, 0, item, sizeof item, MF_BYPOSITION);
          menuItem = item;
          // The item's mnemonic chooses it, as the key A does.
          quillet::test::WhenBoxOpens(window, checkAbout);
          PostMessageW(menuWindow, WM_CHAR, 'a', 0);
        });
      } else {
        quillet::test::WhenBoxOpens(window, checkAbout);
      }
      way.act(window);
      if (way.throughMenu) {
        EXPECT_EQ(menuClass, "#32768") << "a shortcut menu";
        EXPECT_EQ(menuItem, "&About Quillet...");
      }
      EXPECT_EQ(caption, kAboutCaption);
      EXPECT_EQ(text, AboutText());
      EXPECT_EQ(quillet::test::FindOtherTopWindow(window), nullptr) << "nothing left open";
    }
  });
}

}  // namespace
}  // namespace quillet::app
