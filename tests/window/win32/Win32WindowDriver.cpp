/*
 * Implements the driver declared in the header. The readers send the ANSI or wide query messages
 * into fixed buffers of 1024 characters, so longer texts come back cut. RunWindow keeps the steps
 * and the window in file-level globals and starts a 50 ms thread timer. RunSteps waits on each
 * tick until the window is visible, runs the steps once inside the window's modal loop, then
 * clicks Close. WhenBoxOpens does the same for a box, with its own globals, polling
 * FindOtherTopWindow. Because the state is global, one window run and one box check can be pending
 * at a time.
 */
#include "tests/window/win32/Win32WindowDriver.h"

#include <commctrl.h>

#include <utility>

#include "support/UiServices.h"

namespace quillet::test {

namespace ui = quillet::ui;

std::string TextOf(HWND window) {
  char text[1024] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

std::string ComboItem(HWND box, int index) {
  char text[1024] = "";
  SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

std::string Cell(HWND list, int row, int column) {
  char text[1024] = "";
  LVITEMA item = {};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

int Rows(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

namespace {

std::string Narrow(const wchar_t* wide) {
  char text[1024] = "";
  // Converts to the system's ANSI code page, and stops at 1024 bytes including the terminator.
  WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
  return text;
}

}  // namespace

std::string CueOf(HWND box) {
  wchar_t cue[512] = L"";
  // Shown in the box's edit field, whether set on the box or on the field.
  COMBOBOXINFO info = {};
  info.cbSize = sizeof info;
  // The edit field's cue is tried first; only when it is empty is the combo box's own cue asked.
  if (GetComboBoxInfo(box, &info) && info.hwndItem != nullptr)
    SendMessageW(info.hwndItem, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cue), 512);
  if (cue[0] == L'\0') SendMessageW(box, CB_GETCUEBANNER, reinterpret_cast<WPARAM>(cue), 512);
  return Narrow(cue);
}

std::string ListNoticeOf(HWND dialog, HWND list) {
  NMLVEMPTYMARKUP markup = {};
  markup.hdr.hwndFrom = list;
  markup.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
  markup.hdr.code = LVN_GETEMPTYMARKUP;
  // Cleared first, so a result still 0 after the send means the dialog's handler did not answer
  // the notification and szMarkup holds nothing from it.
  SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
  SendMessageA(dialog, WM_NOTIFY, markup.hdr.idFrom, reinterpret_cast<LPARAM>(&markup));
  if (GetWindowLongPtrA(dialog, DWLP_MSGRESULT) == 0) return std::string();
  return Narrow(markup.szMarkup);
}

bool IsTopMost(HWND window) {
  return (GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

void ClickButton(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

void PickItem(HWND dialog, int boxId, int index) {
  HWND box = GetDlgItem(dialog, boxId);
  SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // CB_SETCURSEL does not send CBN_SELCHANGE by itself, so the notification a mouse pick would
  // send is sent to the dialog here.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(boxId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
}

void PumpMessages(HWND dialog) {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    // Lets the dialog's keyboard handling take keys such as Tab and Enter before normal dispatch.
    if (IsDialogMessageA(dialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void PressKey(HWND dialog, WORD key) {
  HWND focus = GetFocus();
  if (focus == nullptr) focus = dialog;
  // The lParam gives a repeat count of 1. For the key-up, the top two bits mark the previous state
  // as down and the transition as a release.
  PostMessageA(focus, WM_KEYDOWN, key, 1);
  PostMessageA(focus, WM_KEYUP, key, 0xC0000001);
  PumpMessages(dialog);
}

void TypeKey(HWND dialog, WORD key) {
  INPUT input[2] = {};
  input[0].type = INPUT_KEYBOARD;
  input[0].ki.wVk = key;
  input[1] = input[0];
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, input, sizeof(INPUT));
  // The keys reach the queue through the window system: wait a little for them.
  for (int round = 0; round < 10; ++round) {
    // Ten rounds of 20 ms give the keys about 200 ms to arrive.
    Sleep(20);
    PumpMessages(dialog);
  }
}

namespace {

struct TopSearch {
  HWND except;
  HWND found;
};

BOOL CALLBACK FindShownWindow(HWND window, LPARAM search) {
  auto* s = reinterpret_cast<TopSearch*>(search);
  // Finds the first visible, enabled top-level window of the thread. Returning FALSE stops the
  // enumeration there.
  if (window != s->except && IsWindowVisible(window) && IsWindowEnabled(window)) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

// The check of the box that is expected to open next.
std::function<void(HWND)> g_boxCheck;
HWND g_boxExcept = nullptr;
int g_boxTicks = 0;

void CALLBACK CheckOpenBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = FindOtherTopWindow(g_boxExcept);
  if (box == nullptr) {
    // After 100 ticks of 50 ms (about 5 seconds) the timer stops, and the check never runs.
    if (++g_boxTicks > 100) KillTimer(nullptr, timer);
    return;
  }
  KillTimer(nullptr, timer);
  // The check is moved out and cleared before it runs. A check that calls WhenBoxOpens again then
  // installs a new check that this call does not overwrite.
  auto check = std::move(g_boxCheck);
  g_boxCheck = nullptr;
  check(box);
}

// The steps of the running test, and the window they act on.
std::function<void(app::Win32MainWindow&)> g_steps;
app::Win32MainWindow* g_window = nullptr;
bool g_ran = false;
int g_ticks = 0;

void CALLBACK RunSteps(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND window = g_window->Window();
  if (window == nullptr || !IsWindowVisible(window)) {
    if (++g_ticks > 100) KillTimer(nullptr, timer);
    return;
  }
  KillTimer(nullptr, timer);
  g_ran = true;
  auto steps = std::move(g_steps);
  g_steps = nullptr;
  steps(*g_window);
  // The window is closed only if the steps did not already destroy it.
  if (IsWindow(window)) ClickButton(window, app::kIdcClose);
}

}  // namespace

HWND FindOtherTopWindow(HWND except) {
  TopSearch search{except, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindShownWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void WhenBoxOpens(HWND except, std::function<void(HWND box)> check) {
  g_boxCheck = std::move(check);
  g_boxExcept = except;
  g_boxTicks = 0;
  SetTimer(nullptr, 0, 50, CheckOpenBox);
}

void Win32WindowTest::TearDown() {
  ui::ResetUiServices();
  WindowTest::TearDown();
}

int Win32WindowTest::RunWindow(std::function<void(app::Win32MainWindow&)> steps, bool* ran) {
  app::Win32MainWindow window;
  ui::InstallUiPresenters(window.Presenters());
  g_steps = std::move(steps);
  g_window = &window;
  g_ran = false;
  g_ticks = 0;
  // The timer has no window, so it fires for this thread. It is served by window.Run's message
  // loop, which means the steps run while Run is still running.
  SetTimer(nullptr, 0, 50, RunSteps);
  const int result = window.Run();
  // The globals are cleared after the run, so a later RunWindow or a stray tick does not reach the
  // destroyed window.
  g_window = nullptr;
  g_steps = nullptr;
  ui::RemoveUiPresenters();
  if (ran != nullptr) *ran = g_ran;
  return result;
}

}  // namespace quillet::test
