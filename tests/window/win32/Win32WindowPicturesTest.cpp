// Pictures of the Win32 windows, saved as PNG beside the test output: the
// main window, the about box and the Replace question with its details.
// Each picture is checked where a blank or black capture would show: the
// dialog's face and the input list's background have their system colours,
// and the picture has more than a few colours. The PNG writer is checked
// first, without a screen.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/AboutDialog.h"
#include "app/MainDialog.h"
#include "app/PrepareBoxes.h"
#include "app/win32/Win32DetailsBox.h"
#include "app/win32/Win32MainWindow.h"
#include "app/win32/Win32UiPresenters.h"
#include "prep/ModuleSettings.h"
#include "prep/PrepareCommand.h"
#include "support/Settings.h"
#include "support/UiServices.h"
#include "tests/common/TestDir.h"
#include "tests/window/WindowTestSupport.h"
#include "tests/window/win32/PngWriter.h"
#include "tests/window/win32/Win32WindowDriver.h"
#include "tests/window/win32/WindowCapture.h"

namespace quillet::test {
namespace {

namespace ui = quillet::ui;

std::uint32_t Be32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

TEST(PngWriter, ChecksumsMatchTheirStandardCheckValues) {
  const std::string nine = "123456789";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(nine.data());
  EXPECT_EQ(Crc32(bytes, nine.size()), 0xCBF43926u);
  EXPECT_EQ(Crc32(bytes + 4, 5, Crc32(bytes, 4)), 0xCBF43926u);  // continued
  const std::string wiki = "Wikipedia";
  EXPECT_EQ(Adler32(reinterpret_cast<const std::uint8_t*>(wiki.data()), wiki.size()), 0x11E60398u);
}

TEST(PngWriter, StoredBlocksSplitAtTheirLimit) {
  struct Case {
    std::size_t size;
    std::vector<std::size_t> blocks;
  };
  const Case cases[] = {
      {0, {0}}, {1, {1}}, {65535, {65535}}, {65536, {65535, 1}}, {140000, {65535, 65535, 8930}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::vector<std::uint8_t> data(c.size);
    for (std::size_t i = 0; i < c.size; ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    const std::vector<std::uint8_t> z = ZlibStored(data);
    ASSERT_EQ(z.size(), 2 + 5 * c.blocks.size() + c.size + 4);
    EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0);  // the zlib header's check bits
    std::size_t at = 2;
    std::vector<std::uint8_t> back;
    for (std::size_t b = 0; b < c.blocks.size(); ++b) {
      EXPECT_EQ(z[at], b + 1 == c.blocks.size() ? 1 : 0);
      const std::size_t len = z[at + 1] | (z[at + 2] << 8);
      EXPECT_EQ(len, c.blocks[b]);
      EXPECT_EQ(len ^ 0xFFFFu, static_cast<std::size_t>(z[at + 3] | (z[at + 4] << 8)));
      back.insert(back.end(), z.begin() + static_cast<std::ptrdiff_t>(at + 5),
                  z.begin() + static_cast<std::ptrdiff_t>(at + 5 + len));
      at += 5 + len;
    }
    EXPECT_EQ(back, data);
    EXPECT_EQ(Be32(z, at), Adler32(data.data(), data.size()));
  }
}

TEST(PngWriter, ChunksCarryTheirCrcsAndTheRowsInRgb) {
  Picture picture;
  picture.width = 2;
  picture.height = 2;
  picture.pixels = {0xFF112233u, 0x00445566u, 0x00778899u, 0x00AABBCCu};
  const std::vector<std::uint8_t> png = EncodePng(picture);
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
            (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
  std::vector<std::string> types;
  std::vector<std::uint8_t> idat;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = Be32(png, at);
    ASSERT_LE(at + 12 + length, png.size());
    types.emplace_back(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                       png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    EXPECT_EQ(Be32(png, at + 8 + length), Crc32(png.data() + at + 4, 4 + length)) << types.back();
    if (types.back() == "IDAT")
      idat.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                  png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    if (types.back() == "IHDR") {
      EXPECT_EQ(Be32(png, at + 8), 2u);
      EXPECT_EQ(Be32(png, at + 12), 2u);
      EXPECT_EQ(png[at + 16], 8);  // bits per sample
      EXPECT_EQ(png[at + 17], 2);  // RGB
    }
    at += 12 + length;
  }
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  // One stored block: the rows, each after its filter byte 0.
  const std::vector<std::uint8_t> rows{0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66,
                                       0, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC};
  ASSERT_EQ(idat.size(), 2 + 5 + rows.size() + 4);
  EXPECT_EQ(std::vector<std::uint8_t>(idat.begin() + 7, idat.begin() + 7 + 14), rows);
  EXPECT_FALSE(WritePng(PicturePath("Empty.png"), Picture{}));
}

// ---- The pictures --------------------------------------------------------------------

std::uint32_t SystemColour(int index) {
  const COLORREF c = GetSysColor(index);
  return (std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

// The point (x, y) of the client area of `of`, in the picture of window.
POINT InPicture(HWND window, HWND of, int x, int y) {
  POINT point{x, y};
  MapWindowPoints(of, window, &point, 1);
  return point;
}

// The share of the pixels in the rectangle (picture coordinates) that have
// colour.
double ShareOf(const Picture& picture, std::uint32_t colour, POINT from, POINT to) {
  int hits = 0;
  int all = 0;
  for (int y = from.y; y < to.y; ++y)
    for (int x = from.x; x < to.x; ++x, ++all) hits += picture.At(x, y) == colour ? 1 : 0;
  return all > 0 ? static_cast<double>(hits) / all : 0.0;
}

// Saves the picture and checks that it shows something.
void SavePicture(const Picture& picture, const char* name) {
  ASSERT_GT(picture.width, 0) << name;
  EXPECT_GE(DistinctColours(picture), 8) << name << ": the picture is blank";
  EXPECT_TRUE(WritePng(PicturePath(name), picture)) << PicturePath(name);
}

using Win32WindowPicturesTest = Win32WindowTest;

TEST_F(Win32WindowPicturesTest, MainWindowAboutBoxAndReplaceQuestion) {
  if (!app::CanCreateWin32Window()) GTEST_SKIP() << "no window system here";
  const std::string base =
      Tree({{"Custom/RSICross.afl", ModuleText(3)}, {"Systems/Breakout.afl", ModuleText(2)}});
  UseBase(base, (base + "/Custom/RSICross.afl").c_str());
  WriteSettingFlag(prep::kSectionQuillet, app::kKeyShowFile, 0);
  RunWindow([&](app::Win32MainWindow& view) {
    HWND window = view.Window();
    SetForegroundWindow(window);
    const Picture main = CaptureWindow(window);
    SavePicture(main, "Win32MainWindow.png");
    if (!main.pixels.empty()) {
      // The dialog's face beside the module label, and the list's background
      // below its rows.
      const POINT face = InPicture(window, window, 3, 3);
      EXPECT_EQ(main.At(face.x, face.y), SystemColour(COLOR_BTNFACE));
      HWND list = GetDlgItem(window, app::kIdcInputList);
      RECT inside;
      GetClientRect(list, &inside);
      // The lower quarter of the list, below the rows: its background,
      // crossed by its lines.
      const POINT from = InPicture(window, list, 0, inside.bottom * 3 / 4);
      const POINT to = InPicture(window, list, inside.right, inside.bottom);
      EXPECT_GT(ShareOf(main, SystemColour(COLOR_WINDOW), from, to), 0.8);
    }

    WhenBoxOpens(window, [](HWND about) {
      SavePicture(CaptureWindow(about), "Win32AboutBox.png");
      SendMessageA(GetDlgItem(about, app::kIdcAboutOk), BM_CLICK, 0, 0);
    });
    SendMessageA(window, WM_SYSCOMMAND, app::kAboutCommand, 0);

    // The real question box: no queued answer. Its details are unfolded
    // for the picture, then it is cancelled.
    bool shown = false;
    WhenBoxOpens(window, [&](HWND box) {
      shown = true;
      SendMessageA(GetDlgItem(box, app::kIdcDetailsToggle), BM_CLICK, 0, 0);
      EXPECT_TRUE(IsWindowVisible(GetDlgItem(box, app::kIdcDetailsText)));
      const Picture question = CaptureWindow(box);
      SavePicture(question, "Win32ReplaceQuestion.png");
      SendMessageA(GetDlgItem(box, ui::kIdCancel), BM_CLICK, 0, 0);
    });
    ClickButton(window, app::kIdcPrepare);
    EXPECT_TRUE(shown);
  });
  EXPECT_EQ(ReadBytes(base + "/Custom/RSICross.afl"), ModuleText(3));  // cancelled
}

TEST_F(Win32WindowPicturesTest, AnEmptyBaseFolderAndALongModulePath) {
  if (!app::CanCreateWin32Window()) GTEST_SKIP() << "no window system here";
  const std::string module =
      Tree({{"A rather long folder/R&D strategies/Momentum/RSICross.afl", ModuleText(2)}}, "Kept") +
      "/A rather long folder/R&D strategies/Momentum/RSICross.afl";
  UseBase(Tree({}, "Empty"));
  RunWindow([&](app::Win32MainWindow& view) {
    HWND window = view.Window();
    SetForegroundWindow(window);
    const Picture empty = CaptureWindow(window);
    SavePicture(empty, "Win32EmptyBaseFolder.png");
    if (!empty.pixels.empty()) {
      // The module box's hint is drawn in its empty edit field, which has
      // the focus.
      COMBOBOXINFO info = {};
      info.cbSize = sizeof info;
      ASSERT_TRUE(GetComboBoxInfo(GetDlgItem(window, app::kIdcModuleBox), &info));
      EXPECT_EQ(GetFocus(), info.hwndItem);
      RECT field;
      GetClientRect(info.hwndItem, &field);
      const POINT from = InPicture(window, info.hwndItem, 0, 0);
      const POINT to = InPicture(window, info.hwndItem, field.right, field.bottom);
      EXPECT_LT(ShareOf(empty, SystemColour(COLOR_WINDOW), from, to), 0.98);
    }
    // A path longer than its line keeps the module's name in sight.
    WriteSetting(prep::kSectionQuillet, prep::kKeyLastFile, module.c_str());
    ui::SetNextFolder(module.substr(0, module.find("/A rather")));
    ClickButton(window, app::kIdcBaseFolder);
    PickItem(window, app::kIdcModuleBox, 0);
    HWND label = GetDlgItem(window, app::kIdcModulePath);
    EXPECT_EQ(TextOf(label), quillet::test::Shown(module));
    EXPECT_EQ(GetWindowLongPtrA(label, GWL_STYLE) & (SS_ELLIPSISMASK | SS_NOPREFIX),
              SS_PATHELLIPSIS | SS_NOPREFIX);
    SavePicture(CaptureWindow(window), "Win32LongModulePath.png");
  });
}

// ---- Boxes with a long path ---------------------------------------------------------

// What a box shows of its text: the text field, its text and whether all of
// it fits the field.
struct ShownBox {
  bool shown = false;
  RECT frame = {};
  std::string text;
  int fieldHeight = 0;
  int textHeight = 0;  // what the field's text needs at the field's width
  Picture picture;
};

ShownBox ReadBox(HWND box) {
  ShownBox seen;
  seen.shown = true;
  GetWindowRect(box, &seen.frame);
  HWND field = GetDlgItem(box, app::kIdcDetailsMessage);
  if (field == nullptr) field = GetDlgItem(box, 0xFFFF);  // the system box's text
  if (field == nullptr) return seen;
  seen.text = TextOf(field);
  RECT inside;
  GetClientRect(field, &inside);
  seen.fieldHeight = inside.bottom;
  HDC dc = GetDC(field);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(field, WM_GETFONT, 0, 0)));
  wchar_t wide[4096] = L"";
  const int length = GetWindowTextW(field, wide, 4096);
  RECT need = {0, 0, inside.right, 0};
  DrawTextW(dc, wide, length, &need, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  seen.textHeight = need.bottom;
  SelectObject(dc, old);
  ReleaseDC(field, dc);
  seen.picture = CaptureWindow(box);
  return seen;
}

// The text without its line breaks and blanks: what no break may lose.
std::string Unbroken(const std::string& text) {
  std::string kept;
  for (char c : text)
    if (c != '\r' && c != '\n' && c != ' ') kept += c;
  return kept;
}

// A module path longer than the screen is wide, with folder names that hold
// no blank or hyphen (one of them longer than a line: the system's box
// breaks a path nowhere else on Windows, and at slashes on Wine), and the
// scratch-copy notice: every box that shows them fits the work area, and
// its text field shows the whole text.
TEST(Win32BoxesWithALongPath, FitTheWorkAreaAndShowTheWholeText) {
  if (!app::CanCreateWin32Window()) GTEST_SKIP() << "no window system here";
  std::string path = "C:\\AmiBroker\\Formulas";
  for (const char* folder :
       {"WalkForwardResearchTwentyTwentySix", "MomentumAndMeanReversionSystems"})
    path += std::string("\\") + folder;
  std::string longName;
  while (longName.size() < 160) longName += "VeryLongFolderNameWithoutAnyBlank";
  path += "\\" + longName + "\\RSICross.afl";
  const std::string notice =
      "The scratch copy C:\\Program Files\\Quillet\\bin\\DEVadu.txt could not be written (Access "
      "denied.); the preparation went on without it";
  prep::ReplaceQuestion question;
  question.modulePath = path;
  question.changes = [] { return std::string("+//====== DRAVMGR_SECTION\n"); };
  struct BoxCase {
    const char* name;
    ui::MessageBoxCall call;
  };
  const BoxCase cases[] = {
      {"Win32ReplacedBoxLongPath.png", app::WrittenBox(prep::WrittenKind::kReplaced, path, notice)},
      {"Win32CreatedBoxLongPath.png", app::WrittenBox(prep::WrittenKind::kCreated, path, "")},
      {"Win32CancelledBoxNotice.png", app::CancelledBox(notice)},
      {"Win32QuestionBoxLongPath.png", app::ReplaceQuestionBox(question)},
  };
  RECT work;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShownBox seen;
    WhenBoxOpens(nullptr, [&](HWND box) {
      seen = ReadBox(box);
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    app::RunWin32MessageBox(c.call, nullptr);
    ASSERT_TRUE(seen.shown);
    EXPECT_GE(seen.frame.left, work.left);
    EXPECT_LE(seen.frame.right, work.right) << "wider than the screen's work area";
    EXPECT_LE(seen.frame.right - seen.frame.left, (work.right - work.left) / 2);
    EXPECT_EQ(Unbroken(seen.text), Unbroken(c.call.text)) << seen.text;
    EXPECT_GT(seen.fieldHeight, 0);
    EXPECT_LE(seen.textHeight, seen.fieldHeight) << "the text is cut: " << seen.text;
    SavePicture(seen.picture, c.name);
  }
}

}  // namespace
}  // namespace quillet::test
