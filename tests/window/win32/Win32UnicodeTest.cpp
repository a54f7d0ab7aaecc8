// Names in any script in the Win32 window and its boxes: modules named
// café, 日本 and omegaΩ (Ω is outside the ANSI code page of a Western
// system) shown in the module box, the path label, the grid and every box,
// read back through the system's wide functions; the module Prepare acts
// on is the one the window shows. Skipped where Wine has no window system.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/MainDialog.h"
#include "app/win32/Win32DetailsBox.h"
#include "app/win32/Win32MainWindow.h"
#include "app/win32/Win32UiPresenters.h"
#include "prep/ModuleSettings.h"
#include "support/Settings.h"
#include "support/UiServices.h"
#include "tests/common/TestDir.h"
#include "tests/window/WindowTestSupport.h"
#include "tests/window/win32/PngWriter.h"
#include "tests/window/win32/Win32WindowDriver.h"
#include "tests/window/win32/WindowCapture.h"

namespace quillet::app {
namespace {

namespace ui = quillet::ui;
using namespace quillet::test;
using Wides = std::vector<std::wstring>;

#define SKIP_WITHOUT_WINDOWS() \
  if (!CanCreateWin32Window()) GTEST_SKIP() << "no window system here"

std::wstring Wide(const std::string& utf8) {
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
  return wide;
}

std::wstring WideText(HWND window) {
  wchar_t text[2048] = L"";
  GetWindowTextW(window, text, 2048);
  return text;
}

Wides WideComboItems(HWND box) {
  Wides items;
  const int count = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    wchar_t text[512] = L"";
    SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

std::wstring WideCell(HWND list, int row, int column) {
  wchar_t text[512] = L"";
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 512;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

// The texts of a window's children, as the wide functions give them.
Wides ChildTexts(HWND window) {
  Wides texts;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM out) -> BOOL {
        reinterpret_cast<Wides*>(out)->push_back(WideText(child));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&texts));
  return texts;
}

bool Has(const Wides& texts, const std::wstring& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

int IndexOf(const Wides& items, const std::wstring& text) {
  const auto at = std::find(items.begin(), items.end(), text);
  return at == items.end() ? -1 : static_cast<int>(at - items.begin());
}

// A module whose input's display name is in two scripts.
const std::string kCafeModule =
    u8"// Caf\u00E9 au lait\r\n"
    u8"Len = Optimize(\"L\u00E4nge \u03A9\", 14, 2, 30, 1);\r\n"
    "Buy = Cross(C, MA(C, Len));\r\n"
    "Sell = Cross(MA(C, Len), C);\r\n";

using Win32UnicodeWindowTest = Win32WindowTest;

TEST_F(Win32UnicodeWindowTest, NamesInAnyScriptShowAsTheyAreAndPrepareActsOnTheModuleShown) {
  SKIP_WITHOUT_WINDOWS();
  // omegaΩ's own text is UTF-8, so that its section can record its name.
  const std::string base = Tree({{u8"caf\u00E9.afl", kCafeModule},
                                 {u8"\u65E5\u672C/\u65E5\u672C.afl", ModuleText(2)},
                                 {"omegaO.afl", ModuleText(1)},
                                 {u8"omega\u03A9.afl", u8"// \u03A9 strategy\r\n" + ModuleText(3)}},
                                u8"Formulas \u00C9t\u00E9");
  const std::string cafe = base + u8"/caf\u00E9.afl";
  const std::string omegaO = base + "/omegaO.afl";
  const std::string omega = base + u8"/omega\u03A9.afl";
  UseBase(base, cafe.c_str());
  WriteSettingFlag(prep::kSectionQuillet, kKeyShowFile, 0);
  const std::string omegaOBytes = ReadBytes(omegaO);
  std::vector<ui::MessageBoxCall> boxes;
  RunWindow([&](Win32MainWindow& view) {
    HWND window = view.Window();
    HWND box = GetDlgItem(window, kIdcModuleBox);
    HWND list = GetDlgItem(window, kIdcInputList);
    HWND label = GetDlgItem(window, kIdcModulePath);
    Wides items = WideComboItems(box);
    Wides sorted = items;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (Wides{L"caf\u00E9", L"omegaO", L"omega\u03A9", L"\u65E5\u672C"}));
    EXPECT_EQ(WideText(box), L"caf\u00E9");
    EXPECT_EQ(WideText(label), Wide(quillet::test::Shown(cafe)));
    ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(WideCell(list, 0, 0), L"Len");
    EXPECT_EQ(WideCell(list, 0, 1), L"Optimize(\"L\u00E4nge\u03A9\",14,2,30,1);");
    // The grid's own reading of its cells (tooltips) gives the text in UTF-8.
    EXPECT_EQ(Cell(list, 0, 0), "Len");

    SetForegroundWindow(window);
    const Picture picture = CaptureWindow(window);
    ASSERT_GT(picture.width, 0);
    EXPECT_TRUE(WritePng(PicturePath("Win32UnicodeNames.png"), picture));

    // omegaO, then omegaΩ: each shows its own path and inputs, and is
    // remembered as the name it has.
    PickItem(window, kIdcModuleBox, IndexOf(items, L"omegaO"));
    EXPECT_EQ(WideText(label), Wide(quillet::test::Shown(omegaO)));
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 1);
    PickItem(window, kIdcModuleBox, IndexOf(items, L"omega\u03A9"));
    EXPECT_EQ(WideText(label), Wide(quillet::test::Shown(omega)));
    EXPECT_EQ(WideText(box), L"omega\u03A9");
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(Setting(prep::kKeyLastFile), omega);
    EXPECT_EQ(ui::ShownMessageBoxes().size(), 0u);  // nothing to warn of

    ui::SetNextAnswer(ui::kIdYes);
    ui::SetNextAnswer(ui::kIdOk);
    ClickButton(window, kIdcPrepare);
    boxes = ui::ShownMessageBoxes();
  });
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Replace Module:\r\n" + quillet::test::Shown(omega) + "\r\n");
  EXPECT_EQ(boxes[1].text, "Replaced Module:\r\n" + quillet::test::Shown(omega) + "\r\n");
  EXPECT_EQ(ReadBytes(omegaO), omegaOBytes);
  EXPECT_NE(ReadBytes(omega).find("QZV_BTHdr"), std::string::npos);
}

// ---- The boxes, shown for real --------------------------------------------------

struct SeenBox {
  bool shown = false;
  std::wstring caption;
  Wides texts;
  std::wstring details;
};
SeenBox g_box;
int g_boxTicks = 0;
int g_boxAnswer = IDOK;

// Reads the box that opened, unfolds its details if it has any, and
// answers it; gives up after a few seconds.
void CALLBACK ReadAndAnswerBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = FindOtherTopWindow(nullptr);
  if (box == nullptr) {
    if (++g_boxTicks > 100) KillTimer(nullptr, timer);
    return;
  }
  KillTimer(nullptr, timer);
  g_box.shown = true;
  g_box.caption = WideText(box);
  if (HWND toggle = GetDlgItem(box, kIdcDetailsToggle)) SendMessageW(toggle, BM_CLICK, 0, 0);
  g_box.texts = ChildTexts(box);
  if (HWND details = GetDlgItem(box, kIdcDetailsText)) g_box.details = WideText(details);
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(g_boxAnswer, BN_CLICKED), 0);
}

SeenBox ShowAndRead(const ui::MessageBoxCall& call, int answer) {
  g_box = SeenBox();
  g_boxTicks = 0;
  g_boxAnswer = answer;
  SetTimer(nullptr, 0, 50, ReadAndAnswerBox);
  EXPECT_EQ(RunWin32MessageBox(call, nullptr), answer);
  return g_box;
}

TEST(Win32UnicodeBoxes, PlainBoxAndDetailsBoxShowTheirTextsAsTheyAre) {
  SKIP_WITHOUT_WINDOWS();
  ui::MessageBoxCall call;
  call.caption = u8"AmiBroker Module Preparation \u2013 \u65E5\u672C";
  call.text = u8"Replace Module:\r\nC:/F/caf\u00E9/omega\u03A9.afl\r\n";
  call.flags = ui::kMbOk | ui::kMbIconWarning;
  SeenBox seen = ShowAndRead(call, IDOK);
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.caption, Wide(call.caption));
  EXPECT_TRUE(Has(seen.texts, Wide(call.text))) << "the box's text";

  call.flags = ui::kMbYesNoCancel | ui::kMbIconQuestion;
  call.details = u8"-// omegaO\n+// omega\u03A9 \u65E5\u672C\n";
  seen = ShowAndRead(call, IDNO);
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.caption, Wide(call.caption));
  EXPECT_TRUE(Has(seen.texts, Wide(call.text))) << "the box's text";
  EXPECT_EQ(seen.details, L"-// omegaO\r\n+// omega\u03A9 \u65E5\u672C\r\n");
  EXPECT_TRUE(Has(seen.texts, L"Hide &Details"));
}

}  // namespace
}  // namespace quillet::app
