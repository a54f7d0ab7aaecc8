// The box with details: which buttons a box shows, what Escape answers and
// the details' line breaks (without a screen); then the real box and
// MessageBoxA driven by messages, where the window system can show them.
#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/win32/Win32DetailsBox.h"
#include "app/win32/Win32UiPresenters.h"

namespace quillet::app {
namespace {

namespace ui = quillet::ui;

struct ButtonsCase {
  unsigned flags;
  std::vector<int> buttons;
  int escape;
};

TEST(DetailsBoxButtons, FollowTheBoxTypeAndEscapeAnswersCancelOrTheOnlyButton) {
  const ButtonsCase cases[] = {
      {ui::kMbOk, {ui::kIdOk}, ui::kIdOk},
      {ui::kMbOkCancel | ui::kMbIconQuestion, {ui::kIdOk, ui::kIdCancel}, ui::kIdCancel},
      {ui::kMbAbortRetryIgnore, {ui::kIdAbort, ui::kIdRetry, ui::kIdIgnore}, 0},
      {ui::kMbYesNoCancel | ui::kMbTopMost, {ui::kIdYes, ui::kIdNo, ui::kIdCancel}, ui::kIdCancel},
      {ui::kMbYesNo | ui::kMbDefButton2, {ui::kIdYes, ui::kIdNo}, 0},
      {ui::kMbRetryCancel, {ui::kIdRetry, ui::kIdCancel}, ui::kIdCancel},
  };
  for (const ButtonsCase& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(DetailsBoxButtons(c.flags), c.buttons);
    EXPECT_EQ(DetailsBoxEscapeAnswer(c.flags), c.escape);
  }
  EXPECT_STREQ(DetailsBoxButtonText(ui::kIdYes), "&Yes");
  EXPECT_STREQ(DetailsBoxButtonText(ui::kIdCancel), "Cancel");
}

TEST(DetailsBoxText, EveryLineBreakBecomesCrLfOnce) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"a\nb\n", "a\r\nb\r\n"},
      {"\n", "\r\n"},
      {"a\r\nb", "a\r\nb"},
      {"-old\n+new\r\n", "-old\r\n+new\r\n"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(WithCrLf(text), want) << text;
}

// ---- The real boxes, driven by messages from a timer of the box's thread ----

// The top-level window of this thread that is shown and enabled: the box.
HWND FindBox() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM out) -> BOOL {
        if (IsWindowVisible(window) && IsWindowEnabled(window)) {
          *reinterpret_cast<HWND*>(out) = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// What the driver saw in the box before answering it.
struct Seen {
  bool box = false;
  std::string caption;
  std::string toggleBefore;
  std::string toggleAfter;
  std::string details;
  bool detailsVisibleBefore = true;
  bool detailsVisibleAfter = false;
  bool topMost = false;
  int ticks = 0;
};
Seen g_seen;
int g_press = 0;  // the button the driver presses

std::string TextOf(HWND window) {
  char text[4096] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// Reads the box, unfolds its details, then presses g_press. Gives up (and
// closes what it finds) after a few seconds, so a test fails instead of
// hanging.
void CALLBACK DriveDetailsBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = FindBox();
  if (box == nullptr) {
    if (++g_seen.ticks > 100) KillTimer(nullptr, timer);
    return;
  }
  KillTimer(nullptr, timer);
  g_seen.box = true;
  g_seen.caption = TextOf(box);
  g_seen.topMost = (GetWindowLongPtrA(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  HWND toggle = GetDlgItem(box, kIdcDetailsToggle);
  HWND details = GetDlgItem(box, kIdcDetailsText);
  g_seen.toggleBefore = TextOf(toggle);
  g_seen.detailsVisibleBefore = IsWindowVisible(details) != FALSE;
  SendMessageA(toggle, BM_CLICK, 0, 0);
  g_seen.toggleAfter = TextOf(toggle);
  g_seen.detailsVisibleAfter = IsWindowVisible(details) != FALSE;
  g_seen.details = TextOf(details);
  HWND button = GetDlgItem(box, g_press);
  if (button != nullptr)
    SendMessageA(button, BM_CLICK, 0, 0);
  else
    PostMessageA(box, WM_CLOSE, 0, 0);
}

bool CanShowWindows() {
  HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  if (probe == nullptr) return false;
  DestroyWindow(probe);
  return true;
}

TEST(DetailsBoxShown, UnfoldsItsDetailsAndAnswersTheButtonPressed) {
  if (!CanShowWindows()) GTEST_SKIP() << "no window system here";
  ui::MessageBoxCall call;
  call.caption = "AmiBroker Module Preparation";
  call.text = "Replace Module:\r\nC:/f/RSICross.afl\r\n";
  call.flags = ui::kMbYesNoCancel | ui::kMbIconQuestion | ui::kMbTopMost;
  call.details = "-old line\n+new line\n";
  for (int press : {ui::kIdYes, ui::kIdNo, ui::kIdCancel}) {
    SCOPED_TRACE(press);
    g_seen = Seen();
    g_press = press;
    SetTimer(nullptr, 0, 50, DriveDetailsBox);
    EXPECT_EQ(RunWin32MessageBox(call, nullptr), press);
    ASSERT_TRUE(g_seen.box);
    EXPECT_EQ(g_seen.caption, call.caption);
    EXPECT_TRUE(g_seen.topMost);
    EXPECT_EQ(g_seen.toggleBefore, kShowDetailsText);
    EXPECT_FALSE(g_seen.detailsVisibleBefore);
    EXPECT_EQ(g_seen.toggleAfter, kHideDetailsText);
    EXPECT_TRUE(g_seen.detailsVisibleAfter);
    EXPECT_EQ(g_seen.details, "-old line\r\n+new line\r\n");
  }
}

TEST(DetailsBoxShown, ClosingABoxWithCancelAnswersCancel) {
  if (!CanShowWindows()) GTEST_SKIP() << "no window system here";
  ui::MessageBoxCall call;
  call.caption = "Closing";
  call.text = "Closed from its frame";
  call.flags = ui::kMbOkCancel;
  call.details = "details";
  g_seen = Seen();
  g_press = 0;  // no such button: the driver closes the box
  SetTimer(nullptr, 0, 50, DriveDetailsBox);
  EXPECT_EQ(RunWin32MessageBox(call, nullptr), ui::kIdCancel);
  EXPECT_TRUE(g_seen.box);
  EXPECT_FALSE(g_seen.topMost);
}

// A plain box is the system's: its caption and the answer of its button.
// (Its flags are handed on unchanged; Wine's box does not show MB_TOPMOST
// in its window styles, so that is not read back here.)
void CALLBACK PressNo(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = FindBox();
  if (box == nullptr) {
    if (++g_seen.ticks > 100) KillTimer(nullptr, timer);
    return;
  }
  KillTimer(nullptr, timer);
  g_seen.box = true;
  g_seen.caption = TextOf(box);
  g_seen.topMost = (GetWindowLongPtrA(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
}

TEST(MessageBoxShown, ABoxWithoutDetailsIsTheSystemsBoxWithItsFlags) {
  if (!CanShowWindows()) GTEST_SKIP() << "no window system here";
  ui::MessageBoxCall call;
  call.caption = "Plain";
  call.text = "A question";
  call.flags = ui::kMbYesNo | ui::kMbIconQuestion | ui::kMbTopMost;
  g_seen = Seen();
  SetTimer(nullptr, 0, 50, PressNo);
  EXPECT_EQ(RunWin32MessageBox(call, nullptr), ui::kIdNo);
  EXPECT_TRUE(g_seen.box);
  EXPECT_EQ(g_seen.caption, "Plain");
}

// The folder picker's callback, sent to a window that records what the
// browse dialog would receive: the wide messages, with paths of any name.
std::vector<std::pair<UINT, std::wstring>> g_received;

LRESULT CALLBACK RecordBrowseMessages(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == BFFM_SETSELECTIONA || message == BFFM_SETSTATUSTEXTA) {
    const char* text = reinterpret_cast<const char*>(lParam);
    g_received.emplace_back(message, std::wstring(text, text + std::strlen(text)));
    return 0;
  }
  if (message == BFFM_SETSELECTIONW || message == BFFM_SETSTATUSTEXTW) {
    g_received.emplace_back(message, reinterpret_cast<const wchar_t*>(lParam));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(FolderPickerCallback, SelectsTheStartFolderAndShowsTheSelectionsPath) {
  if (!CanShowWindows()) GTEST_SKIP() << "no window system here";
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = RecordBrowseMessages;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"QuilletBrowseRecorder";
  RegisterClassW(&windowClass);
  HWND dialog = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                nullptr, windowClass.hInstance, nullptr);
  ASSERT_NE(dialog, nullptr);
  g_received.clear();
  const std::wstring start = L"C:\\Formulas \u65E5\u672C\\omega\u03A9";
  EXPECT_EQ(
      FolderPickerCallback(dialog, BFFM_INITIALIZED, 0, reinterpret_cast<LPARAM>(start.c_str())),
      0);
  // A selection without a file-system path (none at all here) sends no status.
  EXPECT_EQ(FolderPickerCallback(dialog, BFFM_SELCHANGED, 0, 0), 0);
  wchar_t windows[MAX_PATH] = L"";
  GetWindowsDirectoryW(windows, MAX_PATH);
  PIDLIST_ABSOLUTE item = ILCreateFromPathW(windows);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(FolderPickerCallback(dialog, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(item),
                                 reinterpret_cast<LPARAM>(item)),
            0);
  ILFree(item);
  DestroyWindow(dialog);
  ASSERT_EQ(g_received.size(), 2u);
  EXPECT_EQ(g_received[0], std::make_pair(UINT{BFFM_SETSELECTIONW}, start));
  EXPECT_EQ(g_received[1], std::make_pair(UINT{BFFM_SETSTATUSTEXTW}, std::wstring(windows)));
}

}  // namespace
}  // namespace quillet::app
