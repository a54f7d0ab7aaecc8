/*
 * Wraps a report-style list view by subclassing it: its window procedure sends mouse presses,
 * keys, scrolls, menu commands and font changes to the portable grid_ object, and the GridListView
 * methods answer grid_ with list-view messages. The owner passes its WM_NOTIFY on to HandleNotify,
 * which turns the list's custom-draw requests into GridCustomDraw records that grid_ paints
 * through an HdcPainter. A tooltip window follows the mouse and shows the text of a cell that cuts
 * it off. Texts cross into grid_ as UTF-8 and into the list as UTF-16. Detach undoes the subclass,
 * the tooltip and the row-height image list, called from either the destructor or the list's
 * WM_NCDESTROY, whichever comes first.
 */
#include "controls/win32/Win32GridListCtrl.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>

#include "controls/win32/Win32GridCellEdit.h"
#include "platform/win32/WindowText.h"

using quillet::plat::ShownWide;
using quillet::plat::Utf8OfShown;

namespace {

/// The subclass ID of the grid's window procedure on the list.
constexpr UINT_PTR kSubclassId = 0x6C47;
/// Longest cell text read back (the list stores longer ones, but no
/// notification carries more).
constexpr int kMaxCellText = 1 << 20;

// Rect and RECT hold the same four edges in the same order, so each conversion copies them field
// by field.
RECT ToRECT(const Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

Rect ToRect(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

/// Custom drawing on the list's device context, in the font the list has
/// selected into it.
class HdcPainter : public GridPainter {
 public:
  // Borrows the custom-draw device context: nothing is selected into it or released here, so a
  // painter lasts only as long as the notification it serves.
  explicit HdcPainter(HDC dc) : dc_(dc) {}

  int TextWidth(const char* text) const override {
    SIZE size = {};
    const std::wstring wide = ShownWide(text);
    // Measures in whatever font the list has selected into the context, so widths match the drawn
    // text; only the width is reported.
    GetTextExtentPoint32W(dc_, wide.c_str(), static_cast<int>(wide.size()), &size);
    return size.cx;
  }

  void FillSolidRect(const Rect& rect, int color) override {
    const RECT r = ToRECT(rect);
    const COLORREF old = SetBkColor(dc_, static_cast<COLORREF>(color));
    // An opaque ExtTextOutW with no characters fills the rectangle with the background colour,
    // which is then put back so the list's own drawing is unchanged.
    ExtTextOutW(dc_, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    SetBkColor(dc_, old);
  }

  void DrawCellText(const char* text, const Rect& rect, int format, int color) override {
    RECT r = ToRECT(rect);
    const COLORREF oldColor = SetTextColor(dc_, static_cast<COLORREF>(color));
    // Transparent mode keeps the text from painting over a fill already made; format goes to
    // DrawTextW unchanged as its flags, and -1 makes it read up to the terminator.
    const int oldMode = SetBkMode(dc_, TRANSPARENT);
    DrawTextW(dc_, ShownWide(text).c_str(), -1, &r, static_cast<UINT>(format));
    SetBkMode(dc_, oldMode);
    SetTextColor(dc_, oldColor);
  }

 private:
  HDC dc_;
};

/// Sends a message and lets a notification handler tell the grid's own
/// notifications from those of the list it takes over.
class SendingOwn {
 public:
  // Keeps the previous value and puts it back, so nested sends work: outer sets true (old false),
  // inner sets true (old true), inner restores true, outer restores false.
  explicit SendingOwn(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  ~SendingOwn() { flag_ = old_; }
  SendingOwn(const SendingOwn&) = delete;
  SendingOwn& operator=(const SendingOwn&) = delete;

 private:
  bool& flag_;
  bool old_;
};

}  // namespace

// ---- Making and taking over ------------------------------------------------------------

Win32GridListCtrl::Win32GridListCtrl(HWND list) : Win32GridListCtrl(list, false) {}

// The menu is made even without a list; with a null list nothing is subclassed and no tooltip
// exists.
Win32GridListCtrl::Win32GridListCtrl(HWND list, bool owned)
    : grid_(*this), list_(list), owned_(owned), menu_(CreatePopupMenu()) {
  if (list_ == nullptr) return;
  // Passes this as the subclass data, so every message of the list reaches OnMessage through this
  // object until Detach removes it; the object must not move or go first.
  SetWindowSubclass(list_, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  // The tooltip has no owner: under Wine a popup owned by the dialog takes
  // the dialog out of the top-most band when the dialog is put there
  // ("Stay on Top"). Its tools name the list, which is all it needs.
  toolTip_ = CreateWindowExW(
      WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
      reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(list_, GWLP_HINSTANCE)), nullptr);
  // Sizes rows for the font the list has now.
  FitRowHeight();
}

// The list made here is owned: the destructor destroys its window.
std::unique_ptr<Win32GridListCtrl> Win32GridListCtrl::Create(HWND parent, int controlId,
                                                             const RECT& rect, DWORD extraStyle) {
  HWND list = CreateWindowExW(
      0, WC_LISTVIEWW, L"",
      WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | extraStyle,
      rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
      reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
  // No object is made when the list window cannot be created.
  if (list == nullptr) return nullptr;
  // A list made here takes its parent's font, as a dialog's controls do.
  const auto font = reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0));
  // This WM_SETFONT reaches the list before the subclass exists, so the constructor's FitRowHeight
  // call, not the WM_SETFONT case, fits the rows to this font.
  SendMessageW(list, WM_SETFONT,
               reinterpret_cast<WPARAM>(font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT)),
               TRUE);
  return std::unique_ptr<Win32GridListCtrl>(new Win32GridListCtrl(list, true));
}

// The editor is abandoned before its window goes, so destroying it reports no end to the owner.
Win32GridListCtrl::~Win32GridListCtrl() {
  if (editor_ != nullptr) {
    editor_->Abandon();
    DestroyWindow(editor_->Window());
  }
  // Detach sets list_ to null, so the handle is kept for the DestroyWindow below.
  HWND list = list_;
  // Detaching first keeps the list's WM_NCDESTROY from reaching an object in its destructor.
  Detach();
  if (owned_ && list != nullptr) DestroyWindow(list);
  // Null when CreatePopupMenu failed.
  if (menu_ != nullptr) DestroyMenu(menu_);
}

// Runs once in effect: a second call finds the tooltip, list and image list already null.
void Win32GridListCtrl::Detach() {
  if (toolTip_ != nullptr) DestroyWindow(toolTip_);
  toolTip_ = nullptr;
  if (list_ == nullptr) return;
  if (rowHeightImages_ != nullptr) {
    // The list frees the image lists it holds when it goes; this one is
    // taken back first so that it is freed once.
    if (reinterpret_cast<HIMAGELIST>(SendMessageW(list_, LVM_GETIMAGELIST, LVSIL_SMALL, 0)) ==
        rowHeightImages_)
      SendMessageW(list_, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
    // Destroyed here whether or not the list still held it; when it did, it was taken back above.
    ImageList_Destroy(rowHeightImages_);
    rowHeightImages_ = nullptr;
  }
  // After this the list's messages bypass OnMessage; with list_ null, HasFocus reports false.
  RemoveWindowSubclass(list_, SubclassProc, kSubclassId);
  list_ = nullptr;
}

void Win32GridListCtrl::FitRowHeight() {
  if (list_ == nullptr) return;
  const auto current =
      reinterpret_cast<HIMAGELIST>(SendMessageW(list_, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
  if (current != nullptr && current != rowHeightImages_) return;  // the owner's icons decide
  // Reads the height of the list's current font, or of the default GUI font when the list has
  // none.
  HDC dc = GetDC(list_);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(list_, WM_GETFONT, 0, 0));
  HGDIOBJ old = SelectObject(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(list_, dc);
  // The list makes its rows as high as its small images when they are
  // higher than its text: a one-pixel-wide image list sets the height.
  const int height = GridListCtrl::RowHeightFor(metrics.tmHeight);
  // An existing list of the same height is kept, so a WM_SETFONT that leaves the height unchanged
  // makes no new image list.
  int width = 0;
  int oldHeight = 0;
  if (rowHeightImages_ != nullptr) ImageList_GetIconSize(rowHeightImages_, &width, &oldHeight);
  if (rowHeightImages_ != nullptr && oldHeight == height) return;
  // One pixel wide and height tall, room for one image, no growth.
  HIMAGELIST images = ImageList_Create(1, height, ILC_COLOR, 1, 0);
  if (images == nullptr) return;
  // Set before the old list is destroyed, so the list never holds a freed image list.
  SendMessageW(list_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  if (rowHeightImages_ != nullptr) ImageList_Destroy(rowHeightImages_);
  rowHeightImages_ = images;
}

// ---- Messages ------------------------------------------------------------------------------

LRESULT CALLBACK Win32GridListCtrl::SubclassProc(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                                 UINT_PTR, DWORD_PTR self) {
  // The subclass data is the object registered in the constructor.
  return reinterpret_cast<Win32GridListCtrl*>(self)->OnMessage(message, wParam, lParam);
}

LRESULT Win32GridListCtrl::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefSubclassProc(list_, message, wParam, lParam);
}

LRESULT Win32GridListCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Every mouse message is relayed to the tooltip first, even a press or release the switch below
  // keeps from the list.
  if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) TrackToolTip(message, wParam, lParam);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      // The press lives on the stack and pendingMessage_ points to it only while grid_ handles it,
      // so DefaultButtonDown can replay it; the pointer is cleared at 451 before the press goes
      // out of scope.
      const MSG press = {list_, message, wParam, lParam, 0, {}};
      pendingMessage_ = &press;
      // Set before grid_ runs; DefaultButtonDown clears it when the press is handed on, so the
      // list then also gets the matching release.
      swallowRelease_ = true;
      if (message == WM_LBUTTONDOWN)
        grid_.OnLButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      else
        grid_.OnRButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      pendingMessage_ = nullptr;
      // The list does not see the press unless grid_ called DefaultButtonDown.
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // A press the list never saw has no release for it either.
      if (swallowRelease_) {
        swallowRelease_ = false;
        return 0;
      }
      return Default(message, wParam, lParam);
    case WM_KEYDOWN:
      return OnKeyDown(wParam, lParam);
    case WM_GETDLGCODE: {
      LRESULT code = Default(message, wParam, lParam);
      // Tab moves the cell cursor unless the list leaves it to the dialog.
      if (grid_.KeepsTab()) code |= DLGC_WANTTAB;
      return code;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      // grid_ hears of the scroll before the list carries it out.
      grid_.OnScroll();
      return Default(message, wParam, lParam);
    case WM_COMMAND:
      // The right-click menu's commands come to the list (lParam 0: a menu).
      if (lParam == 0 && LOWORD(wParam) >= kGridCmdAddRecord &&
          LOWORD(wParam) <= kGridCmdDeleteRecord) {
        grid_.OnCommand(LOWORD(wParam));
        return 0;
      }
      return Default(message, wParam, lParam);
    case WM_NOTIFY:
      // The tooltip's tools name the list, so its text requests arrive here as WM_NOTIFY.
      if (OnToolTipNotify(lParam)) return 0;
      return Default(message, wParam, lParam);
    case WM_SETFONT: {
      // Default runs first so that FitRowHeight reads the new font back from the list.
      const LRESULT result = Default(message, wParam, lParam);
      FitRowHeight();
      return result;
    }
    case WM_NCDESTROY: {
      HWND list = list_;
      // The list frees its image lists now, unless they are shared.
      if (!(GetWindowLongPtrW(list, GWL_STYLE) & LVS_SHAREIMAGELISTS)) rowHeightImages_ = nullptr;
      // The edit control is a child of the list and goes with it; abandoning it keeps its
      // destruction from reporting an end.
      if (editor_ != nullptr) editor_->Abandon();
      Detach();
      // list_ is null after Detach, so the saved handle passes the message on.
      return DefSubclassProc(list, message, wParam, lParam);
    }
    default:
      return Default(message, wParam, lParam);
  }
}

LRESULT Win32GridListCtrl::OnKeyDown(WPARAM wParam, LPARAM lParam) {
  const int key = static_cast<int>(wParam);
  // grid_ may take the key whole; otherwise the list handles it and grid_ follows up on the list's
  // new state.
  if (grid_.PreTranslateKeyDown(key)) return 0;
  const LRESULT result = Default(WM_KEYDOWN, wParam, lParam);
  grid_.AfterDefaultKeyDown(key);
  return result;
}

// Called by the owner with a WM_NOTIFY lParam; false tells the owner to handle the notification
// itself.
bool Win32GridListCtrl::HandleNotify(LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  // While sendingOwn_ is set, the notification is one SendNotify built for the grid, so it is left
  // to the owner.
  if (header == nullptr || list_ == nullptr || header->hwndFrom != list_ || sendingOwn_)
    return false;
  switch (header->code) {
    case NM_CUSTOMDRAW:
      *result = OnCustomDraw(lParam);
      return true;
    case NM_CLICK:
      // The grid tells its owner of a click itself, after its own handling.
      *result = 0;
      return true;
    default:
      return false;
  }
}

LRESULT Win32GridListCtrl::OnCustomDraw(LPARAM lParam) {
  auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
  GridCustomDraw draw;
  draw.stage = static_cast<int>(cd->nmcd.dwDrawStage);
  draw.item = static_cast<int>(cd->nmcd.dwItemSpec);
  draw.subItem = cd->iSubItem;
  draw.itemState = static_cast<int>(cd->nmcd.uItemState);
  draw.clrText = static_cast<int>(cd->clrText);
  draw.clrTextBk = static_cast<int>(cd->clrTextBk);
  // Only the sub-item post-paint stage gets a cell rectangle; other stages leave draw.rc as
  // GridCustomDraw makes it.
  if (draw.stage == kGridCddsSubItemPostpaint) {
    // The cell in content coordinates: the control adds the row's left
    // edge (negative when scrolled) itself.
    RECT cell = {LVIR_BOUNDS, draw.subItem, 0, 0};
    RECT row = {LVIR_BOUNDS, 0, 0, 0};
    if (SendMessageW(list_, LVM_GETSUBITEMRECT, static_cast<WPARAM>(draw.item),
                     reinterpret_cast<LPARAM>(&cell)) &&
        SendMessageW(list_, LVM_GETITEMRECT, static_cast<WPARAM>(draw.item),
                     reinterpret_cast<LPARAM>(&row))) {
      // Example: scrolled 40 pixels, row.left is -40; a cell at client x 60 becomes content x 100.
      draw.rc = {cell.left - row.left, cell.top, cell.right - row.left, cell.bottom};
    } else {
      // When either rectangle cannot be read, the rectangle from the notification is used as
      // given.
      draw.rc = ToRect(cd->nmcd.rc);
    }
  }
  HdcPainter painter(cd->nmcd.hdc);
  const int result = grid_.OnCustomDraw(draw, &painter);
  // grid_ may change the colours, and the list draws the cell with what is copied back.
  cd->clrText = static_cast<COLORREF>(draw.clrText);
  cd->clrTextBk = static_cast<COLORREF>(draw.clrTextBk);
  return result;
}

// ---- Tooltips --------------------------------------------------------------------------------

void Win32GridListCtrl::TrackToolTip(UINT message, WPARAM wParam, LPARAM lParam) {
  if (toolTip_ == nullptr) return;
  if (message == WM_MOUSEMOVE) {
    const GridHitTest hit = SubItemHitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    RECT cell = {};
    int toolId = -1;
    // Nothing counts as hit when the point is off the rows or the cell rectangle cannot be read.
    if (hit.item >= 0 && GetCellRect(hit.item, hit.subItem, cell)) {
      // Only a text the cell cuts off needs a tooltip.
      const std::string text = GetItemText(hit.item, hit.subItem);
      // The margin is twice a space's width on each side. Example: a space 3 pixels wide gives a
      // margin of 6; a 90-pixel text in a 100-pixel cell needs 90 + 12 = 102, so it gets a
      // tooltip.
      const int margin = 2 * GetStringWidth(" ");
      if (!text.empty() && GetStringWidth(text.c_str()) + 2 * margin > cell.right - cell.left)
        toolId = GridListCtrl::ToolIdOfCell(hit.item, hit.subItem);
    }
    // The tool is replaced only when the pointer moves to another cell or off all of them; -1
    // means no tool.
    if (toolId != toolId_) {
      TTTOOLINFOW tool = {};
      // The V2 size keeps the structure valid for tooltip versions that read fewer fields.
      tool.cbSize = TTTOOLINFOW_V2_SIZE;
      tool.hwnd = list_;
      if (toolId_ >= 0) {
        tool.uId = static_cast<UINT_PTR>(toolId_);
        SendMessageW(toolTip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
      }
      toolId_ = toolId;
      if (toolId_ >= 0) {
        // Transparent: mouse messages over the tip pass through to the list.
        tool.uFlags = TTF_TRANSPARENT;
        tool.uId = static_cast<UINT_PTR>(toolId_);
        // The tool's rectangle is the cell in the list's client coordinates.
        tool.rect = cell;
        // The text is asked for when the tip shows, through a TTN_NEEDTEXT notification.
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
      }
    }
  }
  // Every mouse message is relayed so the tooltip can time showing and hiding.
  MSG relay = {list_, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
  SendMessageW(toolTip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
}

bool Win32GridListCtrl::OnToolTipNotify(LPARAM lParam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header == nullptr || header->hwndFrom != toolTip_ ||
      (header->code != TTN_NEEDTEXTA && header->code != TTN_NEEDTEXTW))
    return false;
  // An ID above kGridMaxToolId is passed to grid_ as -1.
  const int toolId = header->idFrom > static_cast<UINT_PTR>(kGridMaxToolId)
                         ? -1
                         : static_cast<int>(header->idFrom);
  char text[kGridToolTipBuffer];
  // A nonzero answer from grid_ leaves the tooltip's buffer untouched but still marks the request
  // handled.
  if (grid_.OnToolTipNeedText(toolId, text) != 0) return true;
  // The text is UTF-8, cut to the buffer's bytes; a text that fills the
  // buffer may end in a character cut in two, which is left out. A tool of
  // a wide caller gets it in UTF-16, one of an ANSI caller in the system's
  // code page.
  const bool cut = std::strlen(text) == static_cast<std::size_t>(kGridToolTipBuffer - 1);
  const std::wstring wide = cut ? quillet::plat::ShownWideCut(text) : ShownWide(text);
  if (header->code == TTN_NEEDTEXTA) {
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
    // With -1 the terminator is converted too; on failure, including a text that does not fit the
    // buffer, the result is 0 and the tip gets an empty text.
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, info->szText, kGridToolTipBuffer,
                                      nullptr, nullptr);
    if (n == 0) info->szText[0] = '\0';
    info->lpszText = info->szText;
  } else {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    // lstrcpynW copies at most buffer size less one characters and always adds a terminator.
    lstrcpynW(info->szText, wide.c_str(), kGridToolTipBuffer);
    info->lpszText = info->szText;
  }
  return true;
}

// ---- Owner operations -----------------------------------------------------------------------

int Win32GridListCtrl::InsertColumn(int column, const char* heading, int format, int width) {
  // pszText is a non-const pointer, so the text is held in a mutable string that outlives the
  // send.
  std::wstring text = ShownWide(heading);
  LVCOLUMNW info = {};
  info.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
  info.fmt = format;
  info.cx = width;
  info.pszText = &text[0];
  info.iSubItem = column;
  // Returns the new column's index, or -1 when the list refuses it.
  return static_cast<int>(SendMessageW(list_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                                       reinterpret_cast<LPARAM>(&info)));
}

int Win32GridListCtrl::GetStringWidth(const char* text) const {
  const std::wstring wide = ShownWide(text);
  // Measured by the list in its own font.
  return static_cast<int>(
      SendMessageW(list_, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(wide.c_str())));
}

bool Win32GridListCtrl::SetItemText(int row, int column, const char* text) {
  // Out-of-range cells are refused before anything is sent.
  if (row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount()) return false;
  std::wstring wide = ShownWide(text);
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = &wide[0];
  return SendMessageW(list_, LVM_SETITEMTEXTW, static_cast<WPARAM>(row),
                      reinterpret_cast<LPARAM>(&item)) != FALSE;
}

std::string Win32GridListCtrl::GetItemText(int row, int column) const {
  if (row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount()) return {};
  // LVM_GETITEMTEXTW reports the characters copied without the terminator; a result of size less
  // one may mean a cut text, so the buffer doubles and the read repeats. Example: a 300-character
  // text reads 255 into 256, then 300 into 512, which ends the loop.
  std::wstring text(256, L'\0');
  for (;;) {
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = &text[0];
    item.cchTextMax = static_cast<int>(text.size());
    const int length = static_cast<int>(SendMessageW(
        list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
    // Once the buffer reaches kMaxCellText, the text read is returned even if it was cut.
    if (length < static_cast<int>(text.size()) - 1 || static_cast<int>(text.size()) >= kMaxCellText)
      return Utf8OfShown(text.data(), static_cast<size_t>(std::max(length, 0)));
    text.assign(text.size() * 2, L'\0');
  }
}

int Win32GridListCtrl::GetDlgCtrlID() const { return ::GetDlgCtrlID(list_); }

bool Win32GridListCtrl::GetCellRect(int row, int column, RECT& rect) const {
  if (row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount()) return false;
  // A sub-item rectangle for column 0 covers the whole row, so the label rectangle of the item is
  // used instead.
  if (column == 0) {
    rect.left = LVIR_LABEL;
    return SendMessageW(list_, LVM_GETITEMRECT, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(&rect)) != FALSE;
  }
  // LVM_GETSUBITEMRECT takes the rectangle kind in left and the column in top.
  rect.left = LVIR_BOUNDS;
  rect.top = column;
  return SendMessageW(list_, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                      reinterpret_cast<LPARAM>(&rect)) != FALSE;
}

Win32GridCellEdit* Win32GridListCtrl::OpenCellEdit(int row, int column, const char* text,
                                                   int editorId, bool multiLine) {
  // A previous editor's window is destroyed first.
  CloseCellEdit();
  RECT cell = {};
  if (!GetCellRect(row, column, cell)) return nullptr;
  // editor_ is null when the edit control cannot be made; the rectangle is the cell in the list's
  // client coordinates.
  editor_ = Win32GridCellEdit::Open(*this, row, column, text, editorId, cell, multiLine);
  return editor_;
}

void Win32GridListCtrl::CloseCellEdit() {
  Win32GridCellEdit* editor = editor_;
  // closing_ makes a call made while DestroyWindow is still running return at once; editor_ is
  // cleared in the editor's WM_NCDESTROY, not here.
  if (editor == nullptr || editor->closing_) return;
  editor->closing_ = true;
  DestroyWindow(editor->Window());
}

// ---- GridListView: style, rows, columns ------------------------------------------------------

void Win32GridListCtrl::SetReportStyle() {
  const LONG_PTR style = GetWindowLongPtrW(list_, GWL_STYLE);
  // The view-type bits are cleared before LVS_REPORT is set, and LVS_EDITLABELS is cleared along
  // with them.
  SetWindowLongPtrW(list_, GWL_STYLE, (style & ~(LVS_TYPEMASK | LVS_EDITLABELS)) | LVS_REPORT);
  const DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP;
  // Mask and value are the same, so only these two extended bits change.
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
}

int Win32GridListCtrl::GetItemCount() const {
  return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
}

int Win32GridListCtrl::InsertItem(int row) {
  LVITEMW item = {};
  // Example: -5 becomes 0, and 100 with 10 rows becomes 10, appending.
  item.iItem = std::clamp(row, 0, GetItemCount());
  return static_cast<int>(SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

void Win32GridListCtrl::DeleteItem(int row) {
  if (row < 0 || row >= GetItemCount()) return;
  SendMessageW(list_, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
}

int Win32GridListCtrl::GetColumnCount() const {
  HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
  // Columns are counted by the header control; no header means 0.
  return header != nullptr ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

std::vector<int> Win32GridListCtrl::GetColumnOrder() const {
  std::vector<int> order(static_cast<size_t>(GetColumnCount()));
  if (order.empty()) return order;
  // When the order cannot be read, columns are taken in index order.
  if (!SendMessageW(list_, LVM_GETCOLUMNORDERARRAY, order.size(),
                    reinterpret_cast<LPARAM>(order.data())))
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  return order;
}

int Win32GridListCtrl::OrderToIndex(int position) const {
  if (position < 0 || position >= GetColumnCount()) return -1;
  HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
  // Turns a display position in the header into a column index.
  return static_cast<int>(SendMessageW(header, HDM_ORDERTOINDEX, static_cast<WPARAM>(position), 0));
}

int Win32GridListCtrl::GetColumnWidth(int column) const {
  if (column < 0 || column >= GetColumnCount()) return 0;
  return static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

// ---- GridListView: geometry and focus --------------------------------------------------------

GridHitTest Win32GridListCtrl::SubItemHitTest(int x, int y) const {
  LVHITTESTINFO info = {};
  info.pt = POINT{x, y};
  SendMessageW(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info));
  GridHitTest hit;
  hit.item = info.iItem;
  hit.flags = static_cast<int>(info.flags);
  if (hit.item >= 0) {
    hit.subItem = info.iSubItem;
    return hit;
  }
  // Off the rows the column under the point still counts.
  int left = GetContentLeft();
  // Column spans are summed in display order from the content's left edge. Example: left -20 and
  // widths 50 and 80 give [-20, 30) and [30, 110); x 40 hits the second column.
  for (int column : GetColumnOrder()) {
    const int right = left + GetColumnWidth(column);
    if (x >= left && x < right) {
      hit.subItem = column;
      break;
    }
    left = right;
  }
  return hit;
}

int Win32GridListCtrl::GetFocusedItem() const {
  // Searching from -1 covers every row; -1 comes back when no row has the focus.
  return static_cast<int>(
      SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_FOCUSED, 0)));
}

bool Win32GridListCtrl::GetItemRect(int row, int code, Rect& rect) const {
  if (row < 0 || row >= GetItemCount()) return false;
  // code is the LVIR_ rectangle kind, passed to the list in left.
  RECT r = {code, 0, 0, 0};
  if (!SendMessageW(list_, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)))
    return false;
  rect = ToRect(r);
  return true;
}

int Win32GridListCtrl::GetContentLeft() const {
  Rect row0;
  // Row 0's left edge is negative when scrolled; with no rows the horizontal scroll position is
  // negated instead, and 0 is returned when it cannot be read.
  if (GetItemRect(0, kGridRectBounds, row0)) return row0.left;
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS;
  if (!GetScrollInfo(list_, SB_HORZ, &info)) return 0;
  return -info.nPos;
}

Rect Win32GridListCtrl::GetClientRect() const {
  RECT r = {};
  ::GetClientRect(list_, &r);
  return ToRect(r);
}

void Win32GridListCtrl::Scroll(int dx, int dy) { SendMessageW(list_, LVM_SCROLL, dx, dy); }

void Win32GridListCtrl::InvalidateRect(const Rect& rect) {
  const RECT r = ToRECT(rect);
  ::InvalidateRect(list_, &r, TRUE);
}

// False once detached.
bool Win32GridListCtrl::HasFocus() const { return list_ != nullptr && GetFocus() == list_; }

void Win32GridListCtrl::SetFocus() { ::SetFocus(list_); }

void Win32GridListCtrl::DefaultButtonDown() {
  // Works only while OnMessage is handing a press to grid_; at other times nothing is replayed.
  if (pendingMessage_ == nullptr) return;
  // The list gets this press, so it must also get its release.
  swallowRelease_ = false;
  Default(pendingMessage_->message, pendingMessage_->wParam, pendingMessage_->lParam);
}

void Win32GridListCtrl::PostKeyDown(int key) {
  // Posted, so the key is handled after the current message returns; lParam carries no repeat
  // count or scan code.
  PostMessageW(list_, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
}

int Win32GridListCtrl::GetSysColor(int index) const {
  // Keeps the red, green and blue bytes of the COLORREF.
  return static_cast<int>(::GetSysColor(index) & 0xFFFFFF);
}

// ---- GridListView: menu and messages -----------------------------------------------------------

int Win32GridListCtrl::GetMenuItemCount() const { return ::GetMenuItemCount(menu_); }

void Win32GridListCtrl::RemoveMenuItem(int position) {
  RemoveMenu(menu_, static_cast<UINT>(position), MF_BYPOSITION);
}

void Win32GridListCtrl::AddMenuItem(int command, const char* text) {
  AppendMenuW(menu_, MF_STRING, static_cast<UINT_PTR>(command), ShownWide(text).c_str());
}

void Win32GridListCtrl::TrackPopupMenu(int x, int y) {
  POINT at = {x, y};
  // The list owns the menu, so its commands come back to OnMessage as WM_COMMAND with lParam 0.
  ClientToScreen(list_, &at);
  ::TrackPopupMenu(menu_, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, list_, nullptr);
}

std::string Win32GridListCtrl::ApplicationName() const {
  // The program's file name without folder and extension, as the class
  // library names an application that does not name itself.
  wchar_t path[MAX_PATH] = L"";
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // A length of MAX_PATH means a cut path, which gives an empty name.
  std::string name = Utf8OfShown(path, length < MAX_PATH ? length : 0);
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.rfind('.');
  // Example: C:\Tools\app.exe becomes app; a dot at the start is kept, so .app stays whole.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

void* Win32GridListCtrl::MessageBoxOwner(bool parent) {
  HWND owner = parent ? GetParent(list_) : nullptr;
  // The parent when asked for and present, otherwise the list itself.
  return owner != nullptr ? owner : list_;
}

void Win32GridListCtrl::SendNotify(const GridNotification& n) {
  HWND parent = GetParent(list_);
  if (parent == nullptr) return;
  // HandleNotify ignores notifications from the list while the owner handles this one.
  SendingOwn own(sendingOwn_);
  if (n.code != kGridBeginLabelEdit && n.code != kGridEndLabelEdit) {
    // A header and a zeroed rest, as large as the list's own click notification.
    NMITEMACTIVATE block = {};
    block.hdr.hwndFrom = list_;
    block.hdr.idFrom = static_cast<UINT_PTR>(n.idFrom);
    block.hdr.code = static_cast<UINT>(n.code);
    SendMessageW(parent, WM_NOTIFY, static_cast<WPARAM>(n.ownerId),
                 reinterpret_cast<LPARAM>(&block));
    return;
  }
  // A local copy gives pszText a writable buffer that lives until SendMessageW returns.
  std::string text = n.text;
  NMLVDISPINFOA info = {};
  info.hdr.hwndFrom = list_;
  info.hdr.idFrom = static_cast<UINT_PTR>(n.idFrom);
  info.hdr.code = static_cast<UINT>(n.code);
  info.item.mask = static_cast<UINT>(n.mask);
  info.item.iItem = n.item;
  info.item.iSubItem = n.subItem;
  info.item.pszText = n.hasText ? &text[0] : nullptr;
  info.item.cchTextMax = n.textMax;
  // Sent, not posted, so info and text are valid for the whole of the owner's handling.
  SendMessageW(parent, WM_NOTIFY, static_cast<WPARAM>(n.ownerId), reinterpret_cast<LPARAM>(&info));
}

void Win32GridListCtrl::SendCommand(int command) {
  HWND parent = GetParent(list_);
  // Reaches the parent like a menu command: notification code 0 and lParam 0.
  if (parent != nullptr) SendMessageW(parent, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}
