// Driving the Win32 main window from a test, the way Wine's conformance
// tests drive controls: the window runs modally, and the test's steps run
// from a timer of the same thread once the window shows; they send the
// messages a person's actions send (BM_CLICK, CB_SETCURSEL with
// CBN_SELCHANGE, WM_KEYDOWN, WM_SYSCOMMAND) and read the controls back.
// Boxes are answered through the UI seam's queued answers. The window
// closes after the steps.
#ifndef QUILLET_TESTS_WINDOW_WIN32_WIN32WINDOWDRIVER_H
#define QUILLET_TESTS_WINDOW_WIN32_WIN32WINDOWDRIVER_H

#include <windows.h>

#include <functional>
#include <string>

#include "app/win32/Win32MainWindow.h"
#include "tests/window/WindowTestSupport.h"

namespace quillet::test {

// ---- Reading controls back -----------------------------------------------------

/// A window's text ('' for none).
std::string TextOf(HWND window);
/// The text of a combo box's item.
std::string ComboItem(HWND box, int index);
/// The text of a list view's cell.
std::string Cell(HWND list, int row, int column);
/// A list view's number of rows.
int Rows(HWND list);
/// The grey hint of a combo box's edit field ('' none), in the system's code page.
std::string CueOf(HWND box);
/// The notice the list view shows while it has no rows, as its owner gives
/// it (LVN_GETEMPTYMARKUP); '' when the owner gives none.
std::string ListNoticeOf(HWND dialog, HWND list);
/// Whether the window is in the band of windows kept above the others.
bool IsTopMost(HWND window);

// ---- Acting ---------------------------------------------------------------------

/// Clicks the dialog's button id (BM_CLICK); returns once its handler ran.
void ClickButton(HWND dialog, int id);
/// Selects the combo box's item and tells the dialog, as a pick with the
/// mouse does.
void PickItem(HWND dialog, int boxId, int index);
/// Posts a key press to the control that has the focus and lets the
/// dialog's keyboard handling (IsDialogMessage) see it.
void PressKey(HWND dialog, WORD key);
/// Types a key as the keyboard does (SendInput), to the window that has the
/// keyboard focus, and handles what it causes. The window must be the
/// foreground window.
void TypeKey(HWND dialog, WORD key);
/// Handles the messages waiting for this thread, through the dialog's
/// keyboard handling.
void PumpMessages(HWND dialog);

/// The visible, enabled top-level window of this thread other than except:
/// a box opened above the window. null when there is none.
HWND FindOtherTopWindow(HWND except);

/// Runs `check` from a timer of this thread as soon as a top-level window
/// other than except is shown (a modal box opened by what the caller does
/// next); check gets it and must close it. Gives up after about 5 seconds.
void WhenBoxOpens(HWND except, std::function<void(HWND box)> check);

/// The window tests' base: the Win32 window run with its presenters
/// installed and the steps of a test run inside its modal loop.
class Win32WindowTest : public WindowTest {
 protected:
  void TearDown() override;
  /// Runs the window; steps run once it shows, then it closes (Close).
  /// Result: the window's result; -1 when it could not be made, and false
  /// in ran when the steps never ran.
  int RunWindow(std::function<void(app::Win32MainWindow&)> steps, bool* ran = nullptr);
};

}  // namespace quillet::test

#endif
