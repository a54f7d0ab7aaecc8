// A top-level window that owns a Win32GridListCtrl the way a dialog owns its
// list: its WM_NOTIFY goes through the grid's hook first, and it records
// every other notification and command; the grid's message boxes are
// answered through the UI seam from a queue; when asked it opens an editor
// for every begin-edit notification and stores the text of every end
// notification in the cell. Tests drive the list with messages, as Wine's
// own conformance tests drive controls, and read it back. Skipped where
// this process can make no window (Wine without a display).
#ifndef QUILLET_TESTS_CONTROLS_WIN32_WIN32GRIDFIXTURE_H
#define QUILLET_TESTS_CONTROLS_WIN32_WIN32GRIDFIXTURE_H

#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/win32/Win32GridCellEdit.h"
#include "controls/win32/Win32GridListCtrl.h"
#include "support/UiServices.h"

/// A notification as the owner received it.
struct OwnerNotify {
  WPARAM wParam = 0;  ///< the sender's control ID
  HWND from = nullptr;
  UINT_PTR idFrom = 0;
  int code = 0;
  int item = 0;
  int subItem = 0;
  bool hasText = false;
  std::string text;
  int textMax = 0;
};

struct AskedBox {
  std::string text;
  std::string caption;
  unsigned flags = 0;
  void* owner = nullptr;
};

/// Pixels of a picture as COLORREF values, rows from the top.
struct GridPicture {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

class Win32GridTest : public ::testing::Test {
 protected:
  static constexpr int kGridId = 1003;
  static constexpr int kEditorId = 2000;

  void SetUp() override;
  void TearDown() override;

  /// Three columns ("Input Name" 120, "Optimization" 160, "Note" 100) and
  /// `rows` rows with texts "r<row>c<column>".
  void Fill(int rows);
  HWND List() const { return grid->Window(); }
  std::string Cell(int row, int column) const { return grid->GetItemText(row, column); }

  /// The middle of a cell (column 0: of its label part), client coordinates;
  /// dx >= 0 takes the point dx pixels from the cell's left edge.
  POINT CellPoint(int row, int column, int dx = -1) const;
  void ClickAt(POINT point, bool right = false);
  void Click(int row, int column, bool right = false) { ClickAt(CellPoint(row, column), right); }
  /// A key pressed where the keyboard focus is, then the queue handled.
  void Press(int virtualKey);
  /// Characters typed where the keyboard focus is.
  void Type(const char* text);
  /// Handles every queued message.
  static void Pump();

  std::vector<int> Codes() const;
  const OwnerNotify* Last(int code) const;
  /// The client area as drawn by the list (WM_PRINTCLIENT).
  GridPicture Render() const;

  HWND host = nullptr;
  std::unique_ptr<Win32GridListCtrl> grid;
  std::vector<OwnerNotify> notifications;
  std::vector<int> commands;
  std::deque<int> answers;  ///< next message box answers; kIdNo when none
  std::vector<AskedBox> asked;
  bool openEditors = false;
  bool multiLineEditors = false;
  /// Runs in the owner's WM_NOTIFY after a notification is recorded.
  std::function<void(const OwnerNotify&)> onNotify;

 private:
  static LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnNotify(WPARAM wParam, LPARAM lParam);
};

/// Whether this process can make windows here; the fixture skips its
/// tests where it cannot.
bool CanMakeWindows();

#endif
