// The Qt text progress bar as it shows: rendered with QWidget::grab and
// read pixel by pixel (the text over the filled part in the background
// colour, over the rest in the bar colour, in the middle of the bar), and
// its repaints counted.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "controls/qt/QtTextProgressCtrl.h"
#include "tests/controls/ProgressPicture.h"

namespace {

// Checks the Qt bar by what actually reaches the screen. Make builds a shown window holding one
// bar of a fixed size, and each test sets colours, text and position on that bar. PictureOf then
// turns a grab of the bar into a ProgressPicture, which ReadBar splits into the filled part and
// the rest. The repaint tests count paint events with an event filter instead of reading pixels.
// The last test runs the demo program as a separate process and counts two of its colours in the
// picture it writes.
constexpr std::uint32_t kBar = ProgressRGB(0, 0, 160);
constexpr std::uint32_t kBackground = ProgressRGB(255, 255, 200);
/// A glyph shows at least this many pixels in its full colour.
constexpr int kMinTextPixels = 3;

// Grabs the widget as it would appear on screen and forces 32-bit RGB, so the pixel reads do not
// depend on the grab's format. The colours are stored row by row, left to right, with alpha
// dropped, so pixel (x, y) ends up at index y * width + x.
ProgressPicture PictureOf(QWidget& widget) {
  const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ProgressPicture picture;
  picture.width = image.width();
  picture.height = image.height();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      picture.pixels.push_back(ProgressRGB(qRed(c), qGreen(c), qBlue(c)));
    }
  }
  return picture;
}

/// A parent window with a bar of a fixed size in it, shown.
class QtProgressTest : public ::testing::Test {
 protected:
  // The bar is a child of the window, so resetting window destroys the bar as well. The 14-pixel
  // font is set on the window, not the bar, so the bar gets it only through Qt's font inheritance
  // from its parent. The window is 20 pixels larger in each direction, so the bar sits wholly
  // inside it at the top left.
  void Make(Qt::Orientation orientation, int width, int height) {
    window = std::make_unique<QWidget>();
    QFont font = window->font();
    font.setPixelSize(14);
    window->setFont(font);
    bar = new QtTextProgressCtrl(window.get(), orientation);
    bar->setGeometry(0, 0, width, height);
    window->resize(width + 20, height + 20);
    window->show();
    // Waits until the window is exposed, so grabs and paint counts start from a bar that has been
    // painted.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  std::unique_ptr<QWidget> window;
  // Owned by window; stays null until Make runs.
  QtTextProgressCtrl* bar = nullptr;
};

// ---- Rendering ------------------------------------------------------------------------

struct RenderCase {
  const char* name;
  bool vertical;
  int position;  // of 0..100
  // Passed to SetShowText; 0 turns the text off.
  int showText;
  const char* text;  // null: the percentage
};

// Makes gtest name each instance after its case.
void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }

class QtProgressRenderTest : public QtProgressTest,
                             public ::testing::WithParamInterface<RenderCase> {};

TEST_P(QtProgressRenderTest, TextStaysReadableOverBothParts) {
  const RenderCase& c = GetParam();
  // A vertical bar is tall and narrow and a horizontal one wide and low, both 24 pixels thick.
  const int width = c.vertical ? 24 : 200;
  const int height = c.vertical ? 120 : 24;
  Make(c.vertical ? Qt::Vertical : Qt::Horizontal, width, height);
  bar->SetBarColor(kBar);
  bar->SetBkColor(kBackground);
  bar->SetShowText(c.showText);
  bar->SetWindowText(c.text);
  bar->SetPos(c.position);

  // The filled length in pixels, truncated: 200 wide at 50 gives 100, and 120 high at 50 gives 60.
  const int filled = (c.vertical ? height : width) * c.position / 100;
  const ProgressInk ink = ReadBar(PictureOf(*bar), filled, c.vertical, kBar, kBackground);
  SCOPED_TRACE("ink at " + Describe(ink.inkBounds));
  EXPECT_EQ(ink.foreign, 0);
  // A vertical bar draws no text even when a text is set, as in vertical_50 with "Busy".
  if (c.vertical || c.showText == 0) {
    EXPECT_EQ(ink.inkBounds.Width(), 0);  // two plain parts, no text
    return;
  }
  // Where the text crosses a part it is drawn in the other part's colour.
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
  // In the middle of the whole bar, wherever the filled part ends.
  const Rect& b = ink.inkBounds;
  // The ink's midpoint must lie within 3 pixels of the bar's centre, which is 100, 12 for the 200
  // by 24 bar, whatever the position.
  EXPECT_NEAR((b.left + b.right) / 2.0, width / 2.0, 3.0);
  EXPECT_NEAR((b.top + b.bottom) / 2.0, height / 2.0, 3.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, QtProgressRenderTest,
                         ::testing::Values(RenderCase{"horizontal_0", false, 0, 1, nullptr},
                                           RenderCase{"horizontal_50", false, 50, 1, nullptr},
                                           RenderCase{"horizontal_100", false, 100, 1, nullptr},
                                           RenderCase{"callers_text_50", false, 50, 1,
                                                      "Copying files"},
                                           RenderCase{"show_text_off_50", false, 50, 0, nullptr},
                                           RenderCase{"vertical_0", true, 0, 1, nullptr},
                                           RenderCase{"vertical_50", true, 50, 1, "Busy"},
                                           RenderCase{"vertical_100", true, 100, 1, nullptr}));

TEST_F(QtProgressTest, DefaultColoursAreThePalettesHighlightAndBase) {
  Make(Qt::Horizontal, 200, 24);
  bar->SetPos(50);
  const QPalette& palette = bar->palette();
  const QColor highlight = palette.color(QPalette::Highlight);
  const QColor base = palette.color(QPalette::Base);
  // No colours are set, so the expected ones come from the bar's palette; at 50 the 200-pixel bar
  // is filled for 100 pixels.
  const ProgressInk ink = ReadBar(PictureOf(*bar), 100, false,
                                  ProgressRGB(highlight.red(), highlight.green(), highlight.blue()),
                                  ProgressRGB(base.red(), base.green(), base.blue()));
  EXPECT_EQ(ink.foreign, 0);
  EXPECT_GE(ink.textOverFilled, kMinTextPixels);
  EXPECT_GE(ink.textOverRest, kMinTextPixels);
}

TEST_F(QtProgressTest, TextIsDrawnInTheParentsFont) {
  Make(Qt::Horizontal, 200, 40);
  bar->SetBarColor(kBar);
  bar->SetBkColor(kBackground);
  bar->SetPos(0);
  // At position 0 the whole 40-pixel-high bar is the rest, so all the ink is in one colour and its
  // height measures the glyphs.
  const int small = ReadBar(PictureOf(*bar), 0, false, kBar, kBackground).inkBounds.Height();
  QFont font = window->font();
  font.setPixelSize(28);
  window->setFont(font);
  bar->update();
  const int large = ReadBar(PictureOf(*bar), 0, false, kBar, kBackground).inkBounds.Height();
  EXPECT_GT(small, 0);
  // Doubling from 14 to 28 pixels must make the ink more than half as tall again: a small height
  // of 10 needs a large one above 15.
  EXPECT_GT(large, small * 3 / 2);
}

// ---- Repaints ------------------------------------------------------------------------------

class PaintCounter : public QObject {
 public:
  int paints = 0;
  // Returns false, so each counted paint event still reaches the bar and is drawn.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST_F(QtProgressTest, PositionChangesRepaintAtOnceOnlyWhenTheEdgeMoves) {
  Make(Qt::Horizontal, 100, 24);
  // A 100-pixel bar over 0..1000 moves its edge one pixel every 10 units, so positions 10 to 19
  // share pixel 1.
  bar->SetRange32(0, 1000);
  // Delivers the paints from showing the bar before counting starts.
  QApplication::processEvents();
  PaintCounter counter;
  bar->installEventFilter(&counter);

  EXPECT_EQ(bar->SetPos(10), 0);  // pixel 1: painted before SetPos returns
  EXPECT_EQ(counter.paints, 1);
  EXPECT_EQ(bar->SetPos(19), 10);  // still pixel 1
  EXPECT_EQ(bar->StepIt(), 19);    // step 0
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, 1);
  bar->SetStep(10);
  EXPECT_EQ(bar->StepIt(), 19);  // 29: pixel 2
  // Checked without processEvents, so this paint must also happen inside StepIt.
  EXPECT_EQ(counter.paints, 2);
  // Returns the new upper; the edge would now sit at 29 pixels, yet nothing paints.
  EXPECT_EQ(bar->SetRange(0, 100), 100);  // range changes do not repaint
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, 2);

  bar->resize(200, 24);  // a resize forgets the length: the same position paints again
  QApplication::processEvents();
  // Paints caused by the resize itself become the new baseline.
  const int afterResize = counter.paints;
  bar->SetPos(29);
  // At 200 pixels over 0..100, position 29 gives 58 pixels, painted at once.
  EXPECT_EQ(counter.paints, afterResize + 1);
  bar->removeEventFilter(&counter);
}

TEST_F(QtProgressTest, TextColourAndShowTextChangesRepaint) {
  Make(Qt::Horizontal, 100, 24);
  QApplication::processEvents();
  PaintCounter counter;
  bar->installEventFilter(&counter);
  struct Change {
    const char* name;
    void (*apply)(QtTextProgressCtrl&);
    bool repaints;
  };
  // The changes run in order on one bar, so "same text" and "show text off again" repeat the entry
  // before them and must not paint.
  const Change changes[] = {
      {"bar colour", [](QtTextProgressCtrl& b) { b.SetBarColor(kBar); }, true},
      {"background", [](QtTextProgressCtrl& b) { b.SetBkColor(kBackground); }, true},
      {"text colour", [](QtTextProgressCtrl& b) { b.SetTextColor(0); }, true},
      {"text", [](QtTextProgressCtrl& b) { b.SetWindowText("Copying"); }, true},
      {"same text", [](QtTextProgressCtrl& b) { b.SetWindowText("Copying"); }, false},
      {"show text off", [](QtTextProgressCtrl& b) { b.SetShowText(0); }, true},
      {"show text off again", [](QtTextProgressCtrl& b) { b.SetShowText(0); }, false},
      {"precision", [](QtTextProgressCtrl& b) { b.SetPrecision(2); }, true},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    const int before = counter.paints;
    change.apply(*bar);
    // These changes may only schedule a paint, so events are processed before counting.
    QApplication::processEvents();
    EXPECT_EQ(counter.paints > before, change.repaints);
  }
  char text[16];
  // 7 is the length of "Copying" without its terminating zero; the same text is also expected as
  // the widget's window title.
  EXPECT_EQ(bar->GetWindowText(sizeof text, text), 7u);
  EXPECT_STREQ(text, "Copying");
  EXPECT_EQ(bar->windowTitle().toStdString(), "Copying");
  bar->removeEventFilter(&counter);
}

// ---- The example program ------------------------------------------------------------------

TEST(ProgressDemoTest, RendersItsWindowOnceAndExits) {
  const QString picture = QUILLET_PROGRESS_DEMO_PICTURE;
  // The program and picture paths come from these macros. The old picture is removed first, so a
  // file left by an earlier run cannot pass the test.
  QFile::remove(picture);
  QProcess demo;
  // Only the error channel is forwarded to this process's stderr.
  demo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // The offscreen platform lets the demo run without a display.
  demo.start(QUILLET_PROGRESS_DEMO, {"-platform", "offscreen", "--render-once", picture});
  ASSERT_TRUE(demo.waitForFinished(60000));
  EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(demo.exitCode(), 0);
  const QImage image(picture);
  ASSERT_FALSE(image.isNull());
  EXPECT_GE(image.width(), 300);
  // The bar of its own colours is half filled: both of its colours show.
  int green = 0;
  int pale = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      // qRgb yields an opaque colour, so the pixel's alpha is forced to 255 before the comparison.
      if (qRgb(46, 139, 87) == (c | 0xFF000000u)) ++green;
      if (qRgb(240, 240, 230) == (c | 0xFF000000u)) ++pale;
    }
  }
  // More than 200 pixels of each colour means both parts of the half-filled bar are visible.
  EXPECT_GT(green, 200);
  EXPECT_GT(pale, 200);

  QProcess wrong;
  // An unknown option must make the demo exit with code 2.
  wrong.start(QUILLET_PROGRESS_DEMO, {"-platform", "offscreen", "--no-such-option"});
  ASSERT_TRUE(wrong.waitForFinished(60000));
  EXPECT_EQ(wrong.exitCode(), 2);
}

}  // namespace
