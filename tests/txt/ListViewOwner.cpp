// ListViewOwner: the program whose list views the list-view reader's tests
// read. It shows a main window holding a report-style list view with the
// rows of ListViewOwnerRows.h and an empty one, writes the three window
// handles in hexadecimal on one line of standard output ("main filled
// empty"), and runs until its main window is closed. On kOwnerResetStates
// the rows get their start states again. Exit code 1 when the windows
// cannot be made (no window system).
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/txt/ListViewOwnerRows.h"

namespace {

using quillet::test::OwnerRows;
using quillet::test::OwnerStartStates;

HWND filled = nullptr;

void ResetStates() {
  const std::vector<unsigned> states = OwnerStartStates();
  for (std::size_t row = 0; row < states.size(); ++row) {
    LVITEMA item = {};
    item.stateMask = 0xF;
    item.state = states[row];
    SendMessageA(filled, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
  }
}

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case quillet::test::kOwnerResetStates:
      ResetStates();
      return 1;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

HWND MakeListView(HWND parent, int top, int columns) {
  HWND list =
      CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS,
                      0, top, 600, 150, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
  for (int c = 0; list != nullptr && c < columns; ++c) {
    std::string title = "Column " + std::to_string(c + 1);
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 150;
    column.pszText = &title[0];
    SendMessageA(list, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
  }
  return list;
}

void FillRows(HWND list) {
  const auto rows = OwnerRows();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      std::string text = rows[r][c];
      LVITEMA item = {};
      item.mask = LVIF_TEXT;
      item.iItem = static_cast<int>(r);
      item.iSubItem = static_cast<int>(c);
      item.pszText = &text[0];
      SendMessageA(list, c == 0 ? LVM_INSERTITEMA : LVM_SETITEMTEXTA, r,
                   reinterpret_cast<LPARAM>(&item));
    }
  }
}

unsigned long long Hex(HWND window) {
  return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window));
}

}  // namespace

int main() {
  INITCOMMONCONTROLSEX controls = {};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_LISTVIEW_CLASSES;
  InitCommonControlsEx(&controls);
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = MainProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "QuilletListViewOwner";
  RegisterClassA(&windowClass);
  HWND main =
      CreateWindowExA(0, windowClass.lpszClassName, "Quillet list view owner", WS_OVERLAPPEDWINDOW,
                      0, 0, 640, 360, nullptr, nullptr, windowClass.hInstance, nullptr);
  filled = main ? MakeListView(main, 0, quillet::test::kOwnerColumns) : nullptr;
  HWND empty = main ? MakeListView(main, 160, 1) : nullptr;
  if (filled == nullptr || empty == nullptr) {
    std::fprintf(stderr, "ListViewOwner: cannot make its windows (error %lu)\n", GetLastError());
    return 1;
  }
  FillRows(filled);
  ResetStates();
  std::printf("%llx %llx %llx\n", Hex(main), Hex(filled), Hex(empty));
  std::fflush(stdout);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
