// The Win32 text progress bar as a program meets it: a real progress bar
// window, subclassed, driven by its messages; its picture printed with
// WM_PRINTCLIENT and PrintWindow into a DIB and read pixel by pixel, and
// compared with what its own WM_PAINT puts on the screen; its repaints
// counted by a procedure subclassed over it. MemoryDC is checked on a DIB
// with a clip. Skipped where Wine has no window system.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "controls/win32/MemoryDC.h"
#include "controls/win32/Win32TextProgressCtrl.h"
#include "tests/controls/ProgressPicture.h"

namespace {

// The bar and background colours are the ones tests set on the bar; every other pixel must be
// text.
constexpr std::uint32_t kBar = ProgressRGB(0, 0, 160);
constexpr std::uint32_t kBackground = ProgressRGB(255, 255, 200);
// Canvases start filled with this colour, so a pixel still holding it was never drawn.
constexpr std::uint32_t kMarker = ProgressRGB(255, 0, 255);
// The fewest text pixels over a part for that part to count as carrying text.
constexpr int kMinTextPixels = 3;

bool CanCreateWindows() {
  // A 1x1 popup probes whether any window can be made at all, and it is destroyed at once.
  HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  if (probe == nullptr) return false;
  DestroyWindow(probe);
  return true;
}

void Pump() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

/// A top-down 32-bit DIB with a memory context, filled with kMarker.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so bits_[y * width_ + x] is pixel (x, y) with row
    // 0 at the top.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ =
        CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    // The old bitmap is kept so the destructor can select it back before deleting the section,
    // whose bits it owns.
    old_ = SelectObject(dc_, bitmap_);
    // The marker is written in DIB byte order.
    for (int i = 0; i < width * height; ++i) bits_[i] = ToDib(kMarker);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC Dc() const { return dc_; }
  bool Valid() const { return bits_ != nullptr; }
  std::uint32_t At(int x, int y) const {
    // GdiFlush makes pending GDI drawing reach the bits before they are read.
    GdiFlush();
    return FromDib(bits_[y * width_ + x]);
  }
  ProgressPicture Picture() const {
    GdiFlush();
    ProgressPicture picture;
    picture.width = width_;
    picture.height = height_;
    for (int i = 0; i < width_ * height_; ++i) picture.pixels.push_back(FromDib(bits_[i]));
    return picture;
  }

 private:
  // A DIB pixel is 0x00RRGGBB; the control's colours are 0x00BBGGRR.
  static std::uint32_t ToDib(std::uint32_t c) {
    // Swaps the low and high bytes and keeps green: 0x00A0B0C0 becomes 0x00C0B0A0.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
  // The unused top byte is masked off, then the same swap is applied; the swap is its own inverse.
  static std::uint32_t FromDib(std::uint32_t p) { return ToDib(p & 0xFFFFFF); }

  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  std::uint32_t* bits_ = nullptr;
};

/// The one top-level window of the test program, shown, which holds each
/// test's windows. It lives until the program ends: without a window
/// manager, Wine waits two seconds for a top-level window to go.
HWND Host() {
  // Made on the first call only; it is null if creation failed, and SetUp then skips the test.
  static HWND host =
      CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "STATIC", "", WS_POPUP | WS_VISIBLE, 40,
                      40, 400, 300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  return host;
}

/// A window with a font and a text progress bar in it.
class Win32ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CanCreateWindows() || Host() == nullptr) GTEST_SKIP() << "Wine has no window system here";
  }
  void TearDown() override {
    // Destroying the parent destroys the bar with it; the fonts are deleted only after no window
    // uses them.
    if (parent != nullptr) DestroyWindow(parent);
    for (HFONT font : fonts) DeleteObject(font);
  }

  void Make(bool vertical, int width, int height, DWORD style = 0) {
    width_ = width;
    height_ = height;
    // The parent is 40 pixels larger than the bar, which sits at (10, 10), so the bar fits inside
    // it.
    parent = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, width + 40, height + 40,
                             Host(), nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(parent, nullptr);
    // The parent's font is set before the bar is created; the bar draws its text in the parent's
    // font.
    SetParentFont(14);
    ASSERT_TRUE(bar.Create(parent, 7, Rect{10, 10, 10 + width, 10 + height},
                           style | (vertical ? PBS_VERTICAL : 0)));
    RECT client;
    GetClientRect(bar.Window(), &client);
    // The client must match the requested size, so pictures read at width by height cover the
    // whole bar.
    ASSERT_EQ(client.right, width);
    ASSERT_EQ(client.bottom, height);
    UpdateWindow(parent);
    Pump();
  }

  void SetParentFont(int pixels) {
    // A negative height asks for the character height in pixels; without antialiasing, glyph edges
    // have no blended pixels that would count as foreign.
    HFONT font = CreateFontA(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                             DEFAULT_PITCH, "Tahoma");
    fonts.push_back(font);
    // FALSE asks for no redraw when the font is set.
    SendMessageA(parent, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }

  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(bar.Window(), message, wParam, lParam);
  }

  /// The bar's picture through WM_PRINTCLIENT.
  ProgressPicture Printed() {
    Canvas canvas(width_, height_);
    // PRF_CLIENT asks for the client area only, drawn into the canvas's DC.
    Send(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()), PRF_CLIENT);
    return canvas.Picture();
  }

  HWND parent = nullptr;
  std::vector<HFONT> fonts;
  Win32TextProgressCtrl bar;
  int width_ = 0;
  int height_ = 0;
};

// ---- Rendering ----------------------------------------------------------------------------

struct RenderCase {
  const char* name;
  bool vertical;
  // The position is read against the default range, so it is a percentage of the bar's length.
  int position;  // of 0..100
  // Sent as the wParam of kProgressSetShowText; 0 turns the text off.
  int showText;
  const char* text;  // null: the percentage
};

void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }

class Win32ProgressRenderTest : public Win32ProgressTest,
                                public ::testing::WithParamInterface<RenderCase> {};

TEST_P(Win32ProgressRenderTest, TextStaysReadableOverBothParts) {
  const RenderCase& c = GetParam();
  // A vertical bar is tall and narrow, and a horizontal one wide and low.
  const int width = c.vertical ? 24 : 200;
  const int height = c.vertical ? 120 : 24;
  Make(c.vertical, width, height);
  Send(PBM_SETBARCOLOR, 0, kBar);
  Send(CCM_SETBKCOLOR, 0, kBackground);
  Send(kProgressSetShowText, static_cast<WPARAM>(c.showText));
  if (c.text != nullptr) SetWindowTextA(bar.Window(), c.text);
  Send(PBM_SETPOS, static_cast<WPARAM>(c.position));

  // Integer length of the filled part, for example 200 * 50 / 100 = 100 pixels, or 120 * 50 / 100
  // = 60 for a vertical bar.
  const int filled = (c.vertical ? height : width) * c.position / 100;
  const ProgressInk ink = ReadBar(Printed(), filled, c.vertical, kBar, kBackground);
  SCOPED_TRACE("ink at " + Describe(ink.inkBounds));
  // No pixel may differ from the bar, the background and the text ink.
  EXPECT_EQ(ink.foreign, 0);
  // A vertical bar, or one with text off, shows only its two plain parts.
  if (c.vertical || c.showText == 0) {
    EXPECT_EQ(ink.inkBounds.Width(), 0);  // two plain parts, no text
    return;
  }
  // At 0 there is no filled part to carry text, and at 100 there is no rest part.
  if (c.position > 0) {
    EXPECT_GE(ink.textOverFilled, kMinTextPixels);
  } else {
    EXPECT_EQ(ink.textOverFilled, 0);
  }
  if (c.position < 100) {
    EXPECT_GE(ink.textOverRest, kMinTextPixels);
  } else {
    EXPECT_EQ(ink.textOverRest, 0);
  }
  const Rect& b = ink.inkBounds;
  // The text's box is centred on the bar within 3 pixels each way.
  EXPECT_NEAR((b.left + b.right) / 2.0, width / 2.0, 3.0);
  EXPECT_NEAR((b.top + b.bottom) / 2.0, height / 2.0, 3.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Win32ProgressRenderTest,
                         ::testing::Values(RenderCase{"horizontal_0", false, 0, 1, nullptr},
                                           RenderCase{"horizontal_50", false, 50, 1, nullptr},
                                           RenderCase{"horizontal_100", false, 100, 1, nullptr},
                                           RenderCase{"callers_text_50", false, 50, 1,
                                                      "Copying files"},
                                           RenderCase{"show_text_off_50", false, 50, 0, nullptr},
                                           RenderCase{"vertical_0", true, 0, 1, nullptr},
                                           RenderCase{"vertical_50", true, 50, 1, "Busy"},
                                           RenderCase{"vertical_100", true, 100, 1, nullptr}));

TEST_F(Win32ProgressTest, ScreenPrintWindowAndPrintClientShowTheSamePicture) {
  Make(false, 200, 24);
  Send(PBM_SETBARCOLOR, 0, kBar);
  Send(CCM_SETBKCOLOR, 0, kBackground);
  Send(PBM_SETPOS, 37);
  UpdateWindow(parent);
  Pump();
  const ProgressPicture printed = Printed();
  // 37 percent of 200 is 74 filled pixels. Text over the rest proves the picture is not blank
  // before the pictures are compared.
  ASSERT_GE(ReadBar(printed, 74, false, kBar, kBackground).textOverRest, kMinTextPixels);

  Canvas viaPrintWindow(200, 24);
  // PW_CLIENTONLY prints the client area only, the same area WM_PRINTCLIENT drew.
  ASSERT_TRUE(PrintWindow(bar.Window(), viaPrintWindow.Dc(), PW_CLIENTONLY));
  EXPECT_TRUE(viaPrintWindow.Picture().pixels == printed.pixels);

  // What WM_PAINT left on the screen, read back from the window's context.
  Canvas screen(200, 24);
  HDC window = GetDC(bar.Window());
  // Copying from the window's DC reads the pixels WM_PAINT left on the screen of the shown host.
  ASSERT_TRUE(BitBlt(screen.Dc(), 0, 0, 200, 24, window, 0, 0, SRCCOPY));
  ReleaseDC(bar.Window(), window);
  EXPECT_TRUE(screen.Picture().pixels == printed.pixels);
}

TEST_F(Win32ProgressTest, TextIsDrawnInTheParentsFont) {
  Make(false, 200, 40);
  Send(PBM_SETBARCOLOR, 0, kBar);
  Send(CCM_SETBKCOLOR, 0, kBackground);
  // At position 0 the whole bar is background, and the height of the ink box is the text's height.
  const int small = ReadBar(Printed(), 0, false, kBar, kBackground).inkBounds.Height();
  SetParentFont(30);
  const int large = ReadBar(Printed(), 0, false, kBar, kBackground).inkBounds.Height();
  EXPECT_GT(small, 0);
  // A 30-pixel font must draw text more than 1.5 times as tall as the 14-pixel one.
  EXPECT_GT(large, small * 3 / 2);
}

TEST_F(Win32ProgressTest, AnEmptyRangePaintsNothing) {
  Make(false, 100, 20);
  // A range whose low and high ends are both 5 is empty, so the bar draws nothing, not even its
  // background.
  Send(PBM_SETRANGE32, 5, 5);
  Send(PBM_SETPOS, 5);
  const ProgressPicture picture = Printed();
  for (std::uint32_t pixel : picture.pixels) ASSERT_EQ(pixel, kMarker);
  Canvas canvas(100, 20);
  // WM_ERASEBKGND answers 1, claiming the erase is done, yet leaves the canvas untouched.
  EXPECT_EQ(Send(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.Dc())), 1);
  EXPECT_EQ(canvas.At(50, 10), kMarker);  // nothing erased either
}

// ---- Messages -------------------------------------------------------------------------------

TEST_F(Win32ProgressTest, MessagesAnswerAsTheControlStatesThem) {
  Make(false, 100, 20);
  struct Step {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
  };
  // Colour setters answer the previous colour, and the first previous colour is the default.
  const LRESULT def = static_cast<LRESULT>(CLR_DEFAULT);
  // Each expected result is the control's answer at that point, so the steps must run in this
  // order. Position 20, a delta of -30 answering 20, and a step of -5 answering -10 leave the
  // position at -15.
  const Step steps[] = {
      {"range in halves", PBM_SETRANGE, 0, MAKELPARAM(10, 65535), 65535},
      {"lower", PBM_GETRANGE, 1, 0, 10},
      {"upper", PBM_GETRANGE, 0, 0, 65535},
      {"range 32", PBM_SETRANGE32, static_cast<WPARAM>(-50), 50, 50},
      {"position", PBM_SETPOS, 20, 0, 0},
      {"delta", PBM_DELTAPOS, static_cast<WPARAM>(-30), 0, 20},
      {"negative step", PBM_SETSTEP, static_cast<WPARAM>(-5), 0, 0},
      {"step", PBM_STEPIT, 0, 0, -10},
      {"read position", PBM_GETPOS, 0, 0, -15},
      {"bar colour", PBM_SETBARCOLOR, 0, RGB(1, 2, 3), def},
      {"bar colour back", PBM_SETBARCOLOR, 0, static_cast<LPARAM>(CLR_DEFAULT), RGB(1, 2, 3)},
      {"background", CCM_SETBKCOLOR, 0, RGB(4, 5, 6), def},
      {"text colour", kProgressSetTextColor, 0, RGB(7, 8, 9), def},
      {"text colour back", kProgressSetTextColor, 0, 0, RGB(7, 8, 9)},
      {"show text off", kProgressSetShowText, 0, 0, 1},
      {"show text on", kProgressSetShowText, 1, 0, 0},
      {"past the end", PBM_SETPOS, 400, 0, -15},
      {"step from past the end", PBM_STEPIT, 0, 0, 400},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(Send(s.message, s.wParam, s.lParam), s.result) << s.name;
  }
  PBRANGE range = {0, 0};
  // With a PBRANGE pointer, PBM_GETRANGE fills both ends and answers the low end, since wParam is
  // 1.
  EXPECT_EQ(Send(PBM_GETRANGE, 1, reinterpret_cast<LPARAM>(&range)), -50);
  EXPECT_EQ(range.iLow, -50);
  EXPECT_EQ(range.iHigh, 50);
  // The position 400 is kept past the range's end, and the last step of -5 leaves 395.
  EXPECT_EQ(bar.Control().GetPos(), 395);
  EXPECT_EQ(bar.Control().BkColor(), static_cast<std::uint32_t>(RGB(4, 5, 6)));
}

TEST_F(Win32ProgressTest, WindowTextIsTheBarsText) {
  Make(false, 100, 20);
  EXPECT_TRUE(SetWindowTextA(bar.Window(), "Copying"));
  EXPECT_EQ(bar.Control().Text(), "Copying");
  char text[16] = "";
  // A 5-character buffer holds 4 characters and the terminator.
  EXPECT_EQ(GetWindowTextA(bar.Window(), text, 5), 4);
  EXPECT_STREQ(text, "Copy");
  EXPECT_EQ(Send(WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)), 7);
  EXPECT_STREQ(text, "Copying");
  // A zero-size buffer copies nothing and answers 0.
  EXPECT_EQ(Send(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(text)), 0);
  // A wide caller's text arrives converted.
  EXPECT_TRUE(SetWindowTextW(bar.Window(), L"Wide"));
  EXPECT_EQ(bar.Control().Text(), "Wide");
  // A null text clears the bar's text.
  EXPECT_TRUE(SetWindowTextA(bar.Window(), nullptr));
  EXPECT_EQ(bar.Control().Text(), "");
}

// The bar's text in any script: kept in UTF-8, given back to wide callers
// as it came, and the text of an ANSI caller taken in the system's code
// page; drawn in the bar as well.
TEST_F(Win32ProgressTest, TextInAnyScriptIsKeptAndGivenBackAsItCame) {
  Make(false, 240, 24);
  const std::wstring wide = L"Copying caf\u00E9 \u65E5\u672C \u03A9";
  EXPECT_TRUE(SetWindowTextW(bar.Window(), wide.c_str()));
  EXPECT_EQ(bar.Control().Text(), u8"Copying caf\u00E9 \u65E5\u672C \u03A9");
  wchar_t text[64] = L"";
  EXPECT_EQ(GetWindowTextW(bar.Window(), text, 64), static_cast<int>(wide.size()));
  EXPECT_EQ(std::wstring(text), wide);
  // A buffer of 5 wide characters takes 4 of them and the terminator.
  EXPECT_EQ(SendMessageW(bar.Window(), WM_GETTEXT, 5, reinterpret_cast<LPARAM>(text)), 4);
  EXPECT_EQ(std::wstring(text), L"Copy");
  EXPECT_EQ(GetWindowTextLengthW(bar.Window()), static_cast<int>(wide.size()));
  // Only in code page 1252 does this byte stand for the character expected back, so the check runs
  // only there.
  if (GetACP() == 1252) {
    EXPECT_TRUE(SetWindowTextA(bar.Window(), "Jos\xE9"));
    EXPECT_EQ(bar.Control().Text(), u8"Jos\u00E9");
  }
}

// ---- Repaints -------------------------------------------------------------------------------

WNDPROC g_inner = nullptr;
// The number of WM_PAINT messages seen since the last reset.
int g_paints = 0;

LRESULT CALLBACK CountPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Counts each paint and passes every message on to the procedure it replaced.
  if (message == WM_PAINT) ++g_paints;
  return CallWindowProcA(g_inner, window, message, wParam, lParam);
}

TEST_F(Win32ProgressTest, PositionChangesRepaintAtOnceOnlyWhenTheEdgeMoves) {
  Make(false, 100, 20);
  g_inner = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(bar.Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountPaints)));
  // In a range of 1000 on a 100-pixel bar, every 10 units move the edge by one pixel: 10 and 19
  // both end at pixel 1, and 29 at pixel 2.
  Send(PBM_SETRANGE32, 0, 1000);
  Pump();
  g_paints = 0;

  // This paint happens inside the message, so no pump is needed before counting.
  Send(PBM_SETPOS, 10);  // pixel 1, painted before the message returns
  EXPECT_EQ(g_paints, 1);
  Send(PBM_SETPOS, 19);  // still pixel 1
  Pump();
  EXPECT_EQ(g_paints, 1);
  Send(PBM_SETSTEP, 10);
  Send(PBM_STEPIT);  // 29: pixel 2
  EXPECT_EQ(g_paints, 2);
  Send(PBM_SETRANGE32, 0, 100);  // no repaint
  Pump();
  EXPECT_EQ(g_paints, 2);

  // A resize forgets the length: the same position repaints.
  SetWindowPos(bar.Window(), nullptr, 0, 0, 200, 20, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  const int afterResize = g_paints;
  Send(PBM_SETPOS, 29);
  EXPECT_EQ(g_paints, afterResize + 1);

  // Colours, text and show-text invalidate; the paint follows from the queue.
  struct Change {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool repaints;
  };
  const Change changes[] = {
      {"bar colour", PBM_SETBARCOLOR, 0, kBar, true},
      {"background", CCM_SETBKCOLOR, 0, kBackground, true},
      {"text colour", kProgressSetTextColor, 0, 0, true},
      {"text", WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Busy"), true},
      {"same text", WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Busy"), false},
      {"show text off", kProgressSetShowText, 0, 0, true},
      {"show text off again", kProgressSetShowText, 0, 0, false},
  };
  // UpdateWindow paints at once only if something was invalidated. The same text again, or
  // show-text off again, invalidates nothing.
  for (const Change& change : changes) {
    const int before = g_paints;
    Send(change.message, change.wParam, change.lParam);
    UpdateWindow(bar.Window());
    EXPECT_EQ(g_paints > before, change.repaints) << change.name;
  }
}

// ---- Windows of the control ---------------------------------------------------------------

TEST_F(Win32ProgressTest, SubclassesAnExistingBarAndGivesItsProcedureBack) {
  Make(false, 100, 20);
  // A plain progress bar of the system class, made outside the control.
  HWND other = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 16, parent,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  const LONG_PTR own = GetWindowLongPtrA(other, GWLP_WNDPROC);
  {
    Win32TextProgressCtrl face;
    // Subclassing fails for a null window, for a second window on the same control, and for a
    // window already held by another control.
    EXPECT_FALSE(face.SubclassWindow(nullptr));
    ASSERT_TRUE(face.SubclassWindow(other));
    EXPECT_FALSE(face.SubclassWindow(other));  // one window per control
    EXPECT_FALSE(bar.SubclassWindow(other));
    EXPECT_EQ(SendMessageA(other, PBM_SETRANGE32, 0, 40), 40);
    EXPECT_EQ(SendMessageA(other, PBM_SETPOS, 10, 0), 0);
    // The control's position follows messages sent to the window it subclassed.
    EXPECT_EQ(face.GetPos(), 10);
  }
  EXPECT_TRUE(IsWindow(other));  // not ours to destroy
  // When the control goes, the window stays and gets its own procedure back.
  EXPECT_EQ(GetWindowLongPtrA(other, GWLP_WNDPROC), own);
  DestroyWindow(other);
}

// With no window, the position setters answer -1 and the position reads 0. The bar colour is still
// stored, and the setter answers the default as the previous colour.
TEST(Win32ProgressNoWindowTest, WithoutAWindowSetPosAnswersMinusOneAndColoursAreKept) {
  Win32TextProgressCtrl face;
  EXPECT_EQ(face.Window(), nullptr);
  EXPECT_EQ(face.SetPos(30), -1);
  EXPECT_EQ(face.StepIt(), -1);
  EXPECT_EQ(face.GetPos(), 0);
  EXPECT_EQ(face.SetBarColor(kBar), kProgressClrDefault);
  EXPECT_EQ(face.Control().BarColor(), kBar);
}

TEST_F(Win32ProgressTest, DestroyingTheParentLeavesTheControlWithoutAWindow) {
  Make(false, 100, 20);
  // Destroying the parent destroys the bar with it; the control notices and drops its window.
  DestroyWindow(parent);
  parent = nullptr;
  EXPECT_EQ(bar.Window(), nullptr);
  EXPECT_EQ(bar.SetPos(10), -1);
}

// ---- MemoryDC -----------------------------------------------------------------------------

TEST(MemoryDCTest, DrawsInTheTargetsCoordinatesAndCopiesOnlyTheClipBox) {
  Canvas target(100, 50);
  ASSERT_TRUE(target.Valid());
  // The clip box is 20..60 by 10..40, and MemoryDC is expected to draw off-screen over just that
  // box.
  IntersectClipRect(target.Dc(), 20, 10, 60, 40);
  {
    // Drawing goes through target coordinates, but the target is written only when memory goes out
    // of scope.
    MemoryDC memory(target.Dc());
    EXPECT_TRUE(memory.IsMemoryMode());
    EXPECT_NE(memory.GetSafeHdc(), target.Dc());
    EXPECT_EQ(memory.Rect().left, 20);
    EXPECT_EQ(memory.Rect().bottom, 40);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    const RECT all = {0, 0, 100, 50};
    const RECT dot = {30, 20, 32, 22};
    FillRect(memory, &all, red);
    FillRect(memory, &dot, blue);
    DeleteObject(red);
    DeleteObject(blue);
    EXPECT_EQ(target.At(30, 20), kMarker);  // nothing reaches the target before the end
  }
  struct Probe {
    int x;
    int y;
    std::uint32_t color;
  };
  // Right and bottom edges are exclusive: the dot covers (30, 20) to (31, 21), so (32, 22) is red.
  // Points just outside the clip box keep the marker.
  const Probe probes[] = {{20, 10, ProgressRGB(255, 0, 0)},
                          {59, 39, ProgressRGB(255, 0, 0)},
                          {30, 20, ProgressRGB(0, 0, 255)},
                          {31, 21, ProgressRGB(0, 0, 255)},
                          {32, 22, ProgressRGB(255, 0, 0)},
                          {19, 10, kMarker},
                          {60, 39, kMarker},
                          {20, 40, kMarker},
                          {0, 0, kMarker}};
  for (const Probe& p : probes) {
    EXPECT_EQ(target.At(p.x, p.y), p.color) << p.x << "," << p.y;
  }
}

TEST(MemoryDCTest, AnEmptyClipDrawsOnTheTargetDirectly) {
  Canvas target(10, 10);
  // An empty region leaves nothing to draw into, so MemoryDC draws on the target directly.
  HRGN none = CreateRectRgn(0, 0, 0, 0);
  SelectClipRgn(target.Dc(), none);
  DeleteObject(none);
  MemoryDC memory(target.Dc());
  EXPECT_FALSE(memory.IsMemoryMode());
  EXPECT_EQ(memory.GetSafeHdc(), target.Dc());
}

}  // namespace
