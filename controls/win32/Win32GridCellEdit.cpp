#include "controls/win32/Win32GridCellEdit.h"

#include <commctrl.h>

#include <cstring>

#include "controls/win32/Win32GridListCtrl.h"
#include "platform/win32/WindowText.h"

using quillet::plat::ShownWide;

namespace {

/// The subclass ID of the editor's window procedure on the edit control.
constexpr UINT_PTR kSubclassId = 0x6345;

/// The grid's font, which the editor shows and measures in.
HFONT GridFont(HWND grid) {
  const auto font = reinterpret_cast<HFONT>(SendMessageW(grid, WM_GETFONT, 0, 0));
  return font != nullptr ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

/// A device context of a window with the grid's font selected, for measuring.
class FontDC {
 public:
  FontDC(HWND window, HFONT font) : window_(window), dc_(GetDC(window)) {
    old_ = SelectObject(dc_, font);
  }
  ~FontDC() {
    SelectObject(dc_, old_);
    ReleaseDC(window_, dc_);
  }
  FontDC(const FontDC&) = delete;
  FontDC& operator=(const FontDC&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace

Win32GridCellEdit* Win32GridCellEdit::Open(Win32GridListCtrl& grid, int row, int column,
                                           const char* text, int editorId, const RECT& rect,
                                           bool multiLine) {
  const DWORD style = WS_CHILD | WS_VISIBLE |
                      (multiLine ? ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN : ES_AUTOHSCROLL);
  HWND list = grid.Window();
  HWND edit = CreateWindowExW(
      0, L"EDIT", L"", style, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
      list, reinterpret_cast<HMENU>(static_cast<INT_PTR>(editorId)),
      reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(list, GWLP_HINSTANCE)), nullptr);
  if (edit == nullptr) return nullptr;
  auto* editor = new Win32GridCellEdit(grid, edit, row, column, text != nullptr ? text : "");
  SetWindowSubclass(edit, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(editor));
  editor->cellEdit_.OnCreate();
  return editor;
}

Win32GridCellEdit::Win32GridCellEdit(Win32GridListCtrl& grid, HWND edit, int row, int column,
                                     const char* text)
    : grid_(grid), edit_(edit), cellEdit_(grid.Grid(), *this, row, column, text, text) {}

Win32GridCellEdit::~Win32GridCellEdit() = default;

// ---- Messages ------------------------------------------------------------------------------

LRESULT CALLBACK Win32GridCellEdit::SubclassProc(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                                 UINT_PTR, DWORD_PTR self) {
  auto* editor = reinterpret_cast<Win32GridCellEdit*>(self);
  ++editor->depth_;
  const LRESULT result = editor->OnMessage(message, wParam, lParam);
  // The object goes with its window, once no message of it is still being handled.
  if (--editor->depth_ == 0 && editor->destroyed_) delete editor;
  return result;
}

LRESULT Win32GridCellEdit::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefSubclassProc(edit_, message, wParam, lParam);
}

LRESULT Win32GridCellEdit::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      // Enter, Tab and Escape end the edit instead of working the dialog.
      return Default(message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      // Their characters end the edit; the edit control's own key handling
      // (a line break, a dialog's default button or close) stays out.
      if (wParam == VK_RETURN || wParam == VK_TAB || wParam == VK_ESCAPE) return 0;
      return Default(message, wParam, lParam);
    case WM_CHAR:
      pending_ = MSG{edit_, message, wParam, lParam, 0, {}};
      // A UTF-16 unit: only Tab, Enter and Escape end the edit, never a
      // character whose low byte is one of theirs (ě, U+011B).
      cellEdit_.OnChar(static_cast<int>(wParam));
      return 0;
    case WM_KILLFOCUS:
      if (ended_) return Default(message, wParam, lParam);
      ended_ = true;
      pending_ = MSG{edit_, message, wParam, lParam, 0, {}};
      cellEdit_.OnKillFocus();
      return 0;
    case WM_NCDESTROY: {
      HWND edit = edit_;
      RemoveWindowSubclass(edit, SubclassProc, kSubclassId);
      destroyed_ = true;
      if (grid_.editor_ == this) grid_.editor_ = nullptr;
      return DefSubclassProc(edit, message, wParam, lParam);
    }
    default:
      return Default(message, wParam, lParam);
  }
}

// ---- GridCellEditView --------------------------------------------------------------------------

int Win32GridCellEdit::GetDlgCtrlID() const { return ::GetDlgCtrlID(edit_); }

bool Win32GridCellEdit::IsMultiLine() const {
  return (GetWindowLongPtrW(edit_, GWL_STYLE) & ES_MULTILINE) != 0;
}

std::string Win32GridCellEdit::GetEditText() const { return quillet::plat::WindowTextOf(edit_); }

void Win32GridCellEdit::SetEditText(const char* text) {
  quillet::plat::SetWindowTextOf(edit_, text);
}

void Win32GridCellEdit::UseGridFont() {
  SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(GridFont(grid_.Window())), TRUE);
}

void Win32GridCellEdit::TakeFocus() { SetFocus(edit_); }

void Win32GridCellEdit::SelectAllText() {
  SendMessageW(edit_, EM_SETSEL, 0, -1);
  SendMessageW(edit_, EM_SCROLLCARET, 0, 0);
}

void Win32GridCellEdit::DefaultChar() {
  Default(pending_.message, pending_.wParam, pending_.lParam);
}

void Win32GridCellEdit::DefaultKillFocus() {
  Default(pending_.message, pending_.wParam, pending_.lParam);
}

void Win32GridCellEdit::GetTextExtent(const char* text, int& width, int& height) const {
  FontDC dc(edit_, GridFont(grid_.Window()));
  SIZE size = {};
  const std::wstring wide = ShownWide(text);
  GetTextExtentPoint32W(dc.Get(), wide.c_str(), static_cast<int>(wide.size()), &size);
  width = size.cx;
  height = size.cy;
}

Rect Win32GridCellEdit::MeasureWrapped(const char* text, const Rect& rect) const {
  FontDC dc(edit_, GridFont(grid_.Window()));
  RECT r = {rect.left, rect.top, rect.right, rect.bottom};
  DrawTextW(dc.Get(), ShownWide(text).c_str(), -1, &r, kGridDtMeasureWrapped);
  return {rect.left, rect.top, r.right, r.bottom};
}

Rect Win32GridCellEdit::GetEditRect() const {
  // The editor has no frame: the area it covers is its text area.
  RECT r = {};
  GetWindowRect(edit_, &r);
  MapWindowPoints(nullptr, grid_.Window(), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right, r.bottom};
}

void Win32GridCellEdit::MoveEditTo(const Rect& rect) {
  MoveWindow(edit_, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
}

void Win32GridCellEdit::ShowVerticalScrollBar() {
  // A one-line edit has no scroll bar.
  if (IsMultiLine()) ShowScrollBar(edit_, SB_VERT, TRUE);
}
