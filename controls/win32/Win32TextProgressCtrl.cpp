/*
 * Puts the portable TextProgressCtrl behind a subclassed progress-bar window. SubclassWindow
 * stores this object in a window property and swaps in WindowProc. WindowProc finds the object
 * through that property, routes the progress-bar messages, text, sizing and painting to the
 * portable control, and passes the rest to the saved previous procedure. Painting goes through
 * PaintInto: a MemoryDC over the target with the parent's font selected, and a
 * Win32ProgressPainter through which the portable control fills, clips and draws text. Unsubclass
 * is reached from either the destructor or WM_NCDESTROY; it restores the previous procedure and
 * removes the property, so the object and the window can go in either order.
 */
#include "controls/win32/Win32TextProgressCtrl.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "controls/win32/MemoryDC.h"
#include "platform/win32/WindowText.h"

// The header's own constants must equal the system's, so a caller using either set lands on the
// same case in Handle's switch; any mismatch stops the build.
static_assert(kPbmSetRange == PBM_SETRANGE && kPbmSetPos == PBM_SETPOS &&
                  kPbmDeltaPos == PBM_DELTAPOS && kPbmSetStep == PBM_SETSTEP &&
                  kPbmStepIt == PBM_STEPIT && kPbmSetRange32 == PBM_SETRANGE32 &&
                  kPbmGetRange == PBM_GETRANGE && kPbmGetPos == PBM_GETPOS &&
                  kPbmSetBarColor == PBM_SETBARCOLOR && kCcmSetBkColor == CCM_SETBKCOLOR &&
                  kProgressSetTextColor == WM_USER + 100 && kProgressSetShowText == WM_USER + 101 &&
                  kPbsVertical == PBS_VERTICAL && kProgressClrDefault == CLR_DEFAULT &&
                  kProgressColorWindow == COLOR_WINDOW &&
                  kProgressColorHighlight == COLOR_HIGHLIGHT &&
                  kProgressDtText == (DT_CENTER | DT_VCENTER | DT_SINGLELINE),
              "the control's values are the system's");
// PBM_GETRANGE hands the ProgressRange pointer straight from lParam, so its size and field offsets
// must be PBRANGE's.
static_assert(sizeof(ProgressRange) == sizeof(PBRANGE) &&
                  offsetof(ProgressRange, iLow) == offsetof(PBRANGE, iLow) &&
                  offsetof(ProgressRange, iHigh) == offsetof(PBRANGE, iHigh),
              "kPbmGetRange fills the system's record");

namespace {

/// The window property that leads from a subclassed window to its control.
constexpr const wchar_t* kControlProperty = L"Quillet.TextProgressCtrl";

RECT ToRECT(const Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

/// One paint of the bar on a device context. Each clip starts again from the
/// context's clip as it was given.
class Win32ProgressPainter : public TextProgressPainter {
 public:
  // The context's state is saved at once, so ClipTo and the destructor can return to the clip and
  // settings as they were given.
  explicit Win32ProgressPainter(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
  // Undoes every clip, background colour, mode and text colour the painter set, leaving the
  // context as the caller handed it over.
  ~Win32ProgressPainter() override { RestoreDC(dc_, saved_); }
  Win32ProgressPainter(const Win32ProgressPainter&) = delete;
  Win32ProgressPainter& operator=(const Win32ProgressPainter&) = delete;

  void FillSolidRect(const Rect& rect, std::uint32_t color) override {
    // An empty or inverted rectangle paints nothing; ExtTextOutW with ETO_OPAQUE and no text fills
    // the box with the background colour, with no brush needed.
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    const RECT box = ToRECT(rect);
    SetBkColor(dc_, color);
    ExtTextOutW(dc_, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr);
  }

  void ClipTo(const Rect& rect) override {
    // Restoring before intersecting makes each clip replace the last rather than narrow it:
    // ClipTo(A) then ClipTo(B) clips to B alone. RestoreDC uses up the saved state, so a fresh one
    // is saved each time.
    RestoreDC(dc_, saved_);
    saved_ = SaveDC(dc_);
    IntersectClipRect(dc_, rect.left, rect.top, rect.right, rect.bottom);
  }

  void DrawBarText(const char* text, const Rect& rect, int format, std::uint32_t color) override {
    RECT box = ToRECT(rect);
    // Transparent mode lets the text lie over the bar and background colours already filled
    // beneath it.
    SetBkMode(dc_, TRANSPARENT);
    ::SetTextColor(dc_, color);
    // The UTF-8 text is widened for DrawTextW; format comes from the portable control as DT_*
    // flags.
    DrawTextW(dc_, quillet::plat::ShownWide(text).c_str(), -1, &box, static_cast<UINT>(format));
  }

 private:
  HDC dc_;
  int saved_;
};

}  // namespace

// control_ takes this object as its view; the TextProgressView base is built before the member, so
// the reference is to a constructed base.
Win32TextProgressCtrl::Win32TextProgressCtrl() : control_(*this) {}

Win32TextProgressCtrl::~Win32TextProgressCtrl() {
  // The handle and ownership are read first because Unsubclass clears both; the procedure is given
  // back before DestroyWindow, so no destruction message reaches this object.
  HWND window = window_;
  const bool owned = ownsWindow_;
  Unsubclass();
  if (owned && window != nullptr) DestroyWindow(window);
}

bool Win32TextProgressCtrl::Create(HWND parent, int id, const Rect& rect, DWORD style) {
  if (window_ != nullptr) return false;
  INITCOMMONCONTROLSEX controls = {};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_PROGRESS_CLASS;
  // The class is registered before CreateWindowExW; the result is not checked, and a failure
  // surfaces as a null window.
  InitCommonControlsEx(&controls);
  HWND window = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | style, rect.left,
                                rect.top, rect.Width(), rect.Height(), parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) return false;
  // If subclassing fails, the new window is destroyed, and the error of the failed step is kept
  // for the caller across DestroyWindow.
  if (!SubclassWindow(window)) {
    const DWORD error = GetLastError();
    DestroyWindow(window);
    SetLastError(error);
    return false;
  }
  // Set only after SubclassWindow, which clears it, so only a window made here is destroyed with
  // the object.
  ownsWindow_ = true;
  return true;
}

bool Win32TextProgressCtrl::SubclassWindow(HWND window) {
  if (window_ != nullptr || !IsWindow(window)) return false;
  // The property goes on before the procedure is swapped, so WindowProc finds the object from the
  // first message it gets.
  if (!SetPropW(window, kControlProperty, this)) return false;
  // SetWindowLongPtrW returns 0 both on failure and when the old value was 0; clearing the last
  // error first tells the two apart.
  SetLastError(0);
  // A wide procedure: the window's texts come and go in UTF-16 (an ANSI
  // caller's converted by the system) and are kept in UTF-8.
  const LONG_PTR previous =
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
  if (previous == 0 && GetLastError() != 0) {
    RemovePropW(window, kControlProperty);
    return false;
  }
  previousProc_ = reinterpret_cast<WNDPROC>(previous);
  window_ = window;
  ownsWindow_ = false;
  // The portable control reads the current size at once, since an existing window gets no WM_SIZE
  // for it.
  control_.OnSize();
  return true;
}

void Win32TextProgressCtrl::Unsubclass() {
  if (window_ == nullptr) return;
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
  RemovePropW(window_, kControlProperty);
  // With window_ cleared, a second call does nothing, so the destructor adds nothing after
  // WM_NCDESTROY.
  window_ = nullptr;
  ownsWindow_ = false;
}

// ---- The window procedure -----------------------------------------------------------

LRESULT CALLBACK Win32TextProgressCtrl::WindowProc(HWND window, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
  auto* self = static_cast<Win32TextProgressCtrl*>(GetPropW(window, kControlProperty));
  // A window without the property, not yet or no longer attached, gets default handling.
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The previous procedure is read before Unsubclass clears it, and the window still gets that
    // procedure's own WM_NCDESTROY handling.
    const WNDPROC previous = self->previousProc_;
    self->Unsubclass();
    return CallWindowProcW(previous, window, message, wParam, lParam);
  }
  return self->Handle(message, wParam, lParam);
}

LRESULT Win32TextProgressCtrl::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(previousProc_, window_, message, wParam, lParam);
}

LRESULT Win32TextProgressCtrl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return TextProgressCtrl::OnEraseBkgnd();
    case WM_PAINT:
      OnPaint(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_PRINTCLIENT:
      PaintInto(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_SIZE: {
      // The bar's own procedure sees the new size first; then the portable control reads the
      // client rectangle again.
      const LRESULT result = Default(message, wParam, lParam);
      control_.OnSize();
      return result;
    }
    case WM_SETTEXT: {
      // The previous procedure stores the text as well and its result is returned; the portable
      // control keeps its own UTF-8 copy, with a null text passed on as null.
      const LRESULT result = Default(message, wParam, lParam);
      const auto* text = reinterpret_cast<const wchar_t*>(lParam);
      control_.OnSetText(text != nullptr ? quillet::plat::Utf8OfShown(text).c_str() : nullptr);
      return result;
    }
    case WM_GETTEXT:
      return static_cast<LRESULT>(GetWideText(wParam, reinterpret_cast<wchar_t*>(lParam)));
    case PBM_SETRANGE:
      // The 16-bit bounds are packed in lParam, low bound in the low word: lParam 0x00640000 gives
      // 0 to 100.
      return control_.SetRange(LOWORD(lParam), HIWORD(lParam));
    case PBM_SETRANGE32:
      return control_.SetRange32(static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_SETPOS:
      return control_.SetPos(static_cast<int>(wParam));
    case PBM_DELTAPOS:
      return control_.DeltaPos(static_cast<int>(wParam));
    case PBM_SETSTEP:
      return control_.SetStep(static_cast<int>(wParam));
    case PBM_STEPIT:
      return control_.StepIt();
    case PBM_GETRANGE:
      return control_.GetRange(static_cast<int>(wParam), reinterpret_cast<ProgressRange*>(lParam));
    case PBM_GETPOS:
      return control_.GetPos();
    case PBM_SETBARCOLOR:
      return static_cast<LRESULT>(control_.SetBarColor(static_cast<std::uint32_t>(lParam)));
    case CCM_SETBKCOLOR:
      return static_cast<LRESULT>(control_.SetBkColor(static_cast<std::uint32_t>(lParam)));
    case kProgressSetTextColor:
      return static_cast<LRESULT>(control_.SetTextColor(static_cast<std::uint32_t>(lParam)));
    case kProgressSetShowText:
      return control_.SetShowText(static_cast<int>(wParam));
    default:
      return Default(message, wParam, lParam);
  }
}

std::size_t Win32TextProgressCtrl::GetWideText(std::size_t bufferSize, wchar_t* buffer) const {
  // A null or zero-size buffer gets nothing, not even a NUL.
  if (buffer == nullptr || bufferSize == 0) return 0;
  const std::wstring text = quillet::plat::ShownWide(control_.Text());
  // One unit is kept for the NUL: a 5-unit buffer takes at most 4.
  std::size_t copied = std::min(text.size(), bufferSize - 1);
  // A pair of units stays whole or goes whole.
  if (copied > 0 && copied < text.size() && text[copied - 1] >= 0xD800 && text[copied - 1] < 0xDC00)
    --copied;
  // Suppose the text is "a" and a surrogate pair, with a 3-unit buffer. copied starts at 2, ending
  // on the high half whose low half would be cut off, so it drops to 1.
  text.copy(buffer, copied);
  buffer[copied] = L'\0';
  return copied;
}

// ---- Painting ------------------------------------------------------------------------

void Win32TextProgressCtrl::OnPaint(HDC given) {
  // A context in wParam is painted into directly, with no BeginPaint.
  if (given != nullptr) {
    if (!control_.PaintsNothing()) PaintInto(given);
    return;
  }
  // BeginPaint and EndPaint always run as a pair, so the update region is validated even when
  // nothing is drawn.
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  if (dc != nullptr && !control_.PaintsNothing()) PaintInto(dc);
  EndPaint(window_, &paint);
}

void Win32TextProgressCtrl::PaintInto(HDC target) {
  // The check repeats here because WM_PRINTCLIENT calls PaintInto directly, bypassing OnPaint.
  if (control_.PaintsNothing()) return;
  MemoryDC memory(target);
  // The text takes the parent's font; with none, the context's current font stays.
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(GetParent(window_), WM_GETFONT, 0, 0));
  HGDIOBJ previousFont = font != nullptr ? SelectObject(memory, font) : nullptr;
  {
    // The painter is scoped, so its destructor restores the context before the previous font is
    // put back.
    Win32ProgressPainter painter(memory);
    control_.Paint(painter);
  }
  if (previousFont != nullptr) SelectObject(memory, previousFont);
}

// ---- The view ------------------------------------------------------------------------

Rect Win32TextProgressCtrl::GetClientRect() const {
  RECT client = {0, 0, 0, 0};
  ::GetClientRect(window_, &client);
  return Rect{client.left, client.top, client.right, client.bottom};
}

bool Win32TextProgressCtrl::IsVertical() const {
  // The orientation is read from the style on each call, so a style changed after creation is
  // seen.
  return (GetWindowLongPtrW(window_, GWL_STYLE) & PBS_VERTICAL) != 0;
}

void Win32TextProgressCtrl::InvalidateAll() { InvalidateRect(window_, nullptr, TRUE); }

void Win32TextProgressCtrl::RedrawNow() {
  // RDW_UPDATENOW repaints before returning, whereas InvalidateAll leaves the repaint to a later
  // WM_PAINT.
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

std::uint32_t Win32TextProgressCtrl::GetSysColor(int index) const { return ::GetSysColor(index); }
