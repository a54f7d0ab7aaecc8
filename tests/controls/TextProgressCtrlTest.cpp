// TextProgressCtrl's rules, driven through a bar without a screen: the
// percentage and the filled part for ranges and positions of every kind, the
// messages' results, when the bar repaints, and what a paint draws.
#include "controls/TextProgressCtrl.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The fake view reports these two colours for the highlight and window indexes. Any other index
// gets 0x123456, which would then show in a recorded paint.
constexpr std::uint32_t kHighlight = ProgressRGB(0, 0, 128);
constexpr std::uint32_t kWindow = ProgressRGB(255, 255, 255);

/// A bar of a given client size that records what the control asks of it.
class FakeProgressView : public TextProgressView {
 public:
  // Set to false to test how the control answers without a window.
  bool hasWindow = true;
  // The client area in pixels: 100 wide and 20 high unless a test sets another.
  Rect client{0, 0, 100, 20};
  bool vertical = false;
  // These count the two kinds of repaint request: InvalidateAll for a later repaint and RedrawNow
  // for one at once.
  int invalidations = 0;
  int redraws = 0;

  bool HasWindow() const override { return hasWindow; }
  Rect GetClientRect() const override { return client; }
  bool IsVertical() const override { return vertical; }
  void InvalidateAll() override { ++invalidations; }
  void RedrawNow() override { ++redraws; }
  std::uint32_t GetSysColor(int index) const override {
    return index == kProgressColorHighlight ? kHighlight
           : index == kProgressColorWindow  ? kWindow
                                            : 0x123456;
  }
};

/// One drawing step, written as a line: "fill L,T,R,B #color",
/// "clip L,T,R,B", "text 'T' L,T,R,B format #color".
class RecordingPainter : public TextProgressPainter {
 public:
  // Holds every call in order, so a test can compare a whole paint with one vector equality.
  std::vector<std::string> steps;

  void FillSolidRect(const Rect& rect, std::uint32_t color) override {
    steps.push_back("fill " + Box(rect) + " " + Color(color));
  }
  void ClipTo(const Rect& rect) override { steps.push_back("clip " + Box(rect)); }
  void DrawBarText(const char* text, const Rect& rect, int format, std::uint32_t color) override {
    steps.push_back("text '" + std::string(text) + "' " + Box(rect) + " " + std::to_string(format) +
                    " " + Color(color));
  }

  static std::string Box(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
  }
  // Prints the stored number as six hex digits. ProgressRGB(0, 0, 128) prints as #800000 and
  // ProgressRGB(255, 0, 0) as #0000FF, so red is the lowest byte.
  static std::string Color(std::uint32_t color) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(color));
    return text;
  }
};

using Steps = std::vector<std::string>;

// ---- The percentage text -----------------------------------------------------------

struct TextCase {
  const char* name;
  int lower;
  int upper;
  int position;
  int precision;
  const char* callerText;  // null: none set
  // The expected result of DisplayText.
  const char* shown;
};

// Makes gtest name each instance after its case.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class DisplayTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(DisplayTextTest, ShowsThePercentageOrTheCallersText) {
  const TextCase& c = GetParam();
  FakeProgressView view;
  TextProgressCtrl bar(view);
  bar.SetRange32(c.lower, c.upper);
  bar.SetPrecision(c.precision);
  // The caller's text is set last, so callers_text shows that text even though its precision is 2.
  bar.SetPos(c.position);
  if (c.callerText != nullptr) bar.OnSetText(c.callerText);
  EXPECT_EQ(bar.DisplayText(), c.shown);
}

// The expected values follow (position - lower) * 100 / (upper - lower), cut toward zero rather
// than rounded. For example, 0..3 at 2 is 66.66 and shows 66%, and -1 is -33.3 and shows -33%. The
// reversed range 100..0 at 25 gives (25 - 100) / (0 - 100) = 75%. A range of zero width shows 0%,
// and 100 * INT_MAX over 0..1 is held at INT_MAX. A negative precision means whole numbers.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayTextTest,
    ::testing::Values(TextCase{"quarter", 0, 200, 50, 0, nullptr, "25%"},
                      TextCase{"quarter_two_decimals", 0, 200, 50, 2, nullptr, "25.00%"},
                      TextCase{"third_whole", 0, 3, 1, 0, nullptr, "33%"},
                      TextCase{"third_one_decimal", 0, 3, 1, 1, nullptr, "33.3%"},
                      TextCase{"two_thirds_truncated_not_rounded", 0, 3, 2, 0, nullptr, "66%"},
                      TextCase{"negative_precision_is_whole", 0, 3, 2, -4, nullptr, "66%"},
                      TextCase{"exact_whole_not_one_less", 0, 100, 29, 0, nullptr, "29%"},
                      TextCase{"exact_whole_at_57", 0, 100, 57, 0, nullptr, "57%"},
                      TextCase{"offset_range", 1000, 1100, 1050, 0, nullptr, "50%"},
                      TextCase{"negative_range", -50, 50, 0, 0, nullptr, "50%"},
                      TextCase{"beyond_upper", 0, 100, 150, 0, nullptr, "150%"},
                      TextCase{"below_lower", 0, 100, -10, 0, nullptr, "-10%"},
                      TextCase{"below_lower_truncates_toward_zero", 0, 3, -1, 0, nullptr, "-33%"},
                      TextCase{"reversed_range", 100, 0, 25, 0, nullptr, "75%"},
                      TextCase{"zero_width_range", 5, 5, 5, 0, nullptr, "0%"},
                      TextCase{"far_beyond_is_held_at_int_max", 0, 1, INT_MAX, 0, nullptr,
                               "2147483647%"},
                      TextCase{"callers_text", 0, 100, 50, 2, "Copying files", "Copying files"},
                      TextCase{"empty_text_brings_percentage_back", 0, 100, 50, 0, "", "50%"}));

TEST(TextProgressCtrlTest, SettingAnEmptyTextBringsThePercentageBack) {
  FakeProgressView view;
  TextProgressCtrl bar(view);
  bar.SetPos(40);
  // Answers true because the stored text changed.
  ASSERT_TRUE(bar.OnSetText("Reading"));
  EXPECT_EQ(bar.DisplayText(), "Reading");
  // Going from "Reading" to "" is also a change, and the percentage shows again.
  EXPECT_TRUE(bar.OnSetText(""));
  EXPECT_EQ(bar.DisplayText(), "40%");
}

// ---- The filled part ------------------------------------------------------------

struct SplitCase {
  const char* name;
  int lower;
  int upper;
  int position;
  Rect client;
  bool vertical;
  Rect filled;
  Rect rest;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, FilledPartRunsFromTheLeftOrTheBottomInsideTheClient) {
  const SplitCase& c = GetParam();
  FakeProgressView view;
  view.client = c.client;
  view.vertical = c.vertical;
  TextProgressCtrl bar(view);
  bar.SetRange32(c.lower, c.upper);
  bar.SetPos(c.position);
  Rect filled;
  Rect rest;
  bar.SplitClient(c.client, c.vertical, filled, rest);
  // Rects are compared in printed form, so a failure shows all four edges.
  EXPECT_EQ(RecordingPainter::Box(filled), RecordingPainter::Box(c.filled));
  EXPECT_EQ(RecordingPainter::Box(rest), RecordingPainter::Box(c.rest));
}

// Lengths are truncated and kept inside the client: 0..3 at 1 on 100 pixels gives 33, 400 fills
// everything and -50 fills nothing. In offset_client, a quarter of the 80-pixel width is 20
// pixels, starting at left 10. Vertical bars fill from the bottom, so a quarter of 100 is 75..100.
// When the bar is full, the rest is an empty rect at the far edge. A zero-width range fills
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTest,
    ::testing::Values(
        SplitCase{"half", 0, 100, 50, {0, 0, 200, 20}, false, {0, 0, 100, 20}, {100, 0, 200, 20}},
        SplitCase{"truncated", 0, 3, 1, {0, 0, 100, 20}, false, {0, 0, 33, 20}, {33, 0, 100, 20}},
        SplitCase{
            "exact_pixel", 0, 100, 29, {0, 0, 100, 20}, false, {0, 0, 29, 20}, {29, 0, 100, 20}},
        SplitCase{"empty", 0, 100, 0, {0, 0, 100, 20}, false, {0, 0, 0, 20}, {0, 0, 100, 20}},
        SplitCase{"full", 0, 100, 100, {0, 0, 100, 20}, false, {0, 0, 100, 20}, {100, 0, 100, 20}},
        SplitCase{"beyond_stays_inside",
                  0,
                  100,
                  400,
                  {0, 0, 100, 20},
                  false,
                  {0, 0, 100, 20},
                  {100, 0, 100, 20}},
        SplitCase{"below_stays_inside",
                  0,
                  100,
                  -50,
                  {0, 0, 100, 20},
                  false,
                  {0, 0, 0, 20},
                  {0, 0, 100, 20}},
        SplitCase{
            "zero_width_range", 7, 7, 9, {0, 0, 100, 20}, false, {0, 0, 0, 20}, {0, 0, 100, 20}},
        SplitCase{
            "offset_client", 0, 4, 1, {10, 5, 90, 25}, false, {10, 5, 30, 25}, {30, 5, 90, 25}},
        SplitCase{"vertical_from_bottom",
                  0,
                  4,
                  1,
                  {0, 0, 20, 100},
                  true,
                  {0, 75, 20, 100},
                  {0, 0, 20, 75}},
        SplitCase{
            "vertical_full_beyond", 0, 4, 9, {0, 0, 20, 100}, true, {0, 0, 20, 100}, {0, 0, 20, 0}},
        SplitCase{"vertical_below",
                  0,
                  4,
                  -2,
                  {0, 0, 20, 100},
                  true,
                  {0, 100, 20, 100},
                  {0, 0, 20, 100}}));

// ---- Position and repainting ------------------------------------------------------

TEST(TextProgressCtrlTest, SetPosRepaintsOnlyWhenTheFilledLengthChanges) {
  FakeProgressView view;  // 100 pixels wide
  TextProgressCtrl bar(view);
  // With 100 pixels over 0..1000 the length is position * 100 / 1000, so 5 and 9 give 0 and 10 to
  // 19 give 1.
  bar.SetRange32(0, 1000);
  struct Step {
    int position;
    int previous;
    int length;
    int redraws;
  };
  // Each call returns the previous position and redraws only when the new length differs from the
  // last painted one. Unlike SplitClient, this length is not held inside the client: -20 gives -2.
  const Step steps[] = {
      {5, 0, 0, 1},    // the first change always paints (-1 before)
      {9, 5, 0, 1},    // same pixel: no repaint
      {10, 9, 1, 2},   // the edge moves one pixel
      {19, 10, 1, 2},  // still pixel 1
      {1000, 19, 100, 3},
      {2000, 1000, 200, 4},  // past the end the length keeps growing (the text changes)
      {-20, 2000, -2, 5},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.position);
    EXPECT_EQ(bar.SetPos(s.position), s.previous);
    EXPECT_EQ(bar.GetPos(), s.position);
    EXPECT_EQ(bar.PaintedLength(), s.length);
    EXPECT_EQ(view.redraws, s.redraws);
  }
  // Position changes redraw at once and never merely invalidate.
  EXPECT_EQ(view.invalidations, 0);
}

TEST(TextProgressCtrlTest, AResizeMakesTheNextPositionChangeRepaint) {
  FakeProgressView view;
  TextProgressCtrl bar(view);
  bar.SetPos(50);
  ASSERT_EQ(view.redraws, 1);
  bar.SetPos(50);
  EXPECT_EQ(view.redraws, 1);
  // OnSize resets the remembered length to -1, so the same position paints again.
  bar.OnSize();
  EXPECT_EQ(bar.PaintedLength(), -1);
  bar.SetPos(50);
  EXPECT_EQ(view.redraws, 2);
  // The new size counts: 50% of 300 pixels.
  view.client = {0, 0, 300, 20};
  bar.OnSize();
  bar.SetPos(50);
  EXPECT_EQ(bar.PaintedLength(), 150);
  // A vertical bar measures its height.
  view.vertical = true;
  // A vertical bar measures the 20-pixel client height, so 50% is 10.
  bar.OnSize();
  bar.SetPos(50);
  EXPECT_EQ(bar.PaintedLength(), 10);
}

TEST(TextProgressCtrlTest, WithoutAWindowSetPosAnswersMinusOneAndChangesNothing) {
  FakeProgressView view;
  view.hasWindow = false;
  TextProgressCtrl bar(view);
  EXPECT_EQ(bar.SetPos(30), -1);
  EXPECT_EQ(bar.DeltaPos(5), -1);
  // Even with a non-zero step, StepIt leaves a bar without a window at 0 and answers -1.
  bar.SetStep(10);
  EXPECT_EQ(bar.StepIt(), -1);
  EXPECT_EQ(bar.GetPos(), 0);
  EXPECT_EQ(bar.PaintedLength(), -1);
  EXPECT_EQ(view.redraws, 0);
}

struct MoveCase {
  const char* name;
  int start;
  int step;     // for StepIt
  int delta;    // for DeltaPos
  int stepped;  // position after StepIt
  int moved;    // position after DeltaPos from start
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveTest, StepItAndDeltaPosMoveFromThePositionWithoutWrapping) {
  const MoveCase& c = GetParam();
  FakeProgressView view;
  TextProgressCtrl bar(view);
  bar.SetPos(c.start);
  // A fresh bar's step is 0, which SetStep returns as the previous step.
  EXPECT_EQ(bar.SetStep(c.step), 0);
  // StepIt and DeltaPos both return the position held before the move.
  EXPECT_EQ(bar.StepIt(), c.start);
  EXPECT_EQ(bar.GetPos(), c.stepped);
  bar.SetPos(c.start);
  EXPECT_EQ(bar.DeltaPos(c.delta), c.start);
  EXPECT_EQ(bar.GetPos(), c.moved);
}

// Moves pass the default upper of 100 without wrapping, so 95 + 10 gives 105. They stop at INT_MAX
// or INT_MIN rather than overflowing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveTest,
    ::testing::Values(MoveCase{"forward", 10, 10, 25, 20, 35},
                      MoveCase{"no_wrap_at_upper", 95, 10, 10, 105, 105},
                      MoveCase{"negative_step", 50, -20, -60, 30, -10},
                      MoveCase{"zero_step", 50, 0, 0, 50, 50},
                      MoveCase{"held_at_int_max", INT_MAX - 1, 10, 5, INT_MAX, INT_MAX},
                      MoveCase{"held_at_int_min", INT_MIN + 1, -10, -5, INT_MIN, INT_MIN}));

// ---- Range, step, colours, show text ------------------------------------------------

TEST(TextProgressCtrlTest, RangeMessagesAnswerTheNewUpperAndDoNotRepaint) {
  FakeProgressView view;
  TextProgressCtrl bar(view);
  ProgressRange range{-1, -1};
  // A first argument of 0 asks for the upper bound and any other value for the lower; the struct
  // is filled when given. The default range is 0..100.
  EXPECT_EQ(bar.GetRange(0, &range), 100);
  EXPECT_EQ(range.iLow, 0);
  EXPECT_EQ(range.iHigh, 100);

  EXPECT_EQ(bar.SetRange(10, 65535), 65535);  // both halves unsigned
  EXPECT_EQ(bar.GetRange(1, nullptr), 10);
  EXPECT_EQ(bar.GetRange(0, nullptr), 65535);

  EXPECT_EQ(bar.SetRange32(-500, -100), -100);
  EXPECT_EQ(bar.GetRange(7, &range), -500);
  EXPECT_EQ(range.iLow, -500);
  EXPECT_EQ(range.iHigh, -100);
  // Neither range call repaints, even though the same position now maps to another length.
  EXPECT_EQ(view.redraws + view.invalidations, 0);
}

TEST(TextProgressCtrlTest, ColourMessagesAnswerThePreviousColourAndInvalidateWithAWindow) {
  using Setter = std::uint32_t (TextProgressCtrl::*)(std::uint32_t);
  using Getter = std::uint32_t (TextProgressCtrl::*)() const;
  struct ColourCase {
    const char* name;
    Setter set;
    Getter get;
  };
  // Each setter is tried on a fresh bar, both with and without a window.
  const ColourCase cases[] = {
      {"bar", &TextProgressCtrl::SetBarColor, &TextProgressCtrl::BarColor},
      {"background", &TextProgressCtrl::SetBkColor, &TextProgressCtrl::BkColor},
      {"text", &TextProgressCtrl::SetTextColor, &TextProgressCtrl::TextColor}};
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool window : {true, false}) {
      FakeProgressView view;
      view.hasWindow = window;
      TextProgressCtrl bar(view);
      // A fresh bar starts at kProgressClrDefault, and each setter returns the colour it replaced.
      EXPECT_EQ((bar.*c.set)(0x00FF00), kProgressClrDefault);
      // Setting the default back is stored as the default itself, not as a resolved system colour.
      EXPECT_EQ((bar.*c.set)(kProgressClrDefault), 0x00FF00u);
      EXPECT_EQ((bar.*c.get)(), kProgressClrDefault);
      // Each set invalidates when there is a window; without one, nothing is invalidated.
      EXPECT_EQ(view.invalidations, window ? 2 : 0);
    }
  }
}

TEST(TextProgressCtrlTest, ShowTextInvalidatesOnlyWhenTheFlagChanges) {
  FakeProgressView view;
  TextProgressCtrl bar(view);
  EXPECT_EQ(bar.SetShowText(1), 1);  // on from the start
  EXPECT_EQ(view.invalidations, 0);
  // Returns the previous flag and invalidates because the flag changed.
  EXPECT_EQ(bar.SetShowText(0), 1);
  EXPECT_EQ(view.invalidations, 1);
  EXPECT_EQ(bar.SetShowText(0), 0);
  EXPECT_EQ(view.invalidations, 1);

  view.hasWindow = false;
  // Without a window the flag still changes, but nothing is invalidated.
  EXPECT_EQ(bar.SetShowText(1), 0);
  EXPECT_EQ(bar.ShowText(), 1);
  EXPECT_EQ(view.invalidations, 1);
}

// ---- Window text ------------------------------------------------------------------------

TEST(TextProgressCtrlTest, SetTextChangesAndInvalidatesOnlyForADifferentText) {
  struct Step {
    const char* text;
    bool changed;
    const char* stored;
  };
  // The steps run in order on one bar. Null is stored as empty, the comparison is case-sensitive,
  // and OnSetText answers true and invalidates only when the stored text changes.
  const Step steps[] = {
      {nullptr, false, ""},  // null differs only from a non-empty text
      {"", false, ""},
      {"Copying", true, "Copying"},
      {"Copying", false, "Copying"},
      {"copying", true, "copying"},
      {nullptr, true, ""},
  };
  FakeProgressView view;
  TextProgressCtrl bar(view);
  int invalidations = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text != nullptr ? s.text : "(null)");
    EXPECT_EQ(bar.OnSetText(s.text), s.changed);
    EXPECT_EQ(bar.Text(), s.stored);
    if (s.changed) ++invalidations;
    EXPECT_EQ(view.invalidations, invalidations);
  }
}

TEST(TextProgressCtrlTest, GetTextCopiesAtMostTheBufferLessOneAndAZero) {
  FakeProgressView view;
  TextProgressCtrl bar(view);
  bar.OnSetText("Progress");
  struct Case {
    std::size_t size;
    std::size_t copied;
    const char* buffer;
  };
  // The size counts the terminating zero, so a size of 8 copies 7 characters. A size of 0 writes
  // nothing at all, not even the zero.
  const Case cases[] = {{100, 8, "Progress"}, {9, 8, "Progress"}, {8, 7, "Progres"},
                        {2, 1, "P"},          {1, 0, ""},         {0, 0, "#########"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    char buffer[100];
    // Filling with '#' and ending at index 9 lets the expected string show exactly which bytes
    // were written.
    std::memset(buffer, '#', sizeof buffer);
    buffer[9] = '\0';
    EXPECT_EQ(bar.OnGetText(c.size, buffer), c.copied);
    EXPECT_STREQ(buffer, c.buffer);
  }
  // A null buffer copies nothing.
  EXPECT_EQ(bar.OnGetText(10, nullptr), 0u);
}

// ---- Painting -----------------------------------------------------------------------------

struct PaintCase {
  const char* name;
  int lower;
  int upper;
  int position;
  bool vertical;
  int showText;
  const char* text;
  std::uint32_t bar;
  std::uint32_t background;
  std::uint32_t textColor;
  Steps steps;
};

void PrintTo(const PaintCase& c, std::ostream* os) { *os << c.name; }

class PaintTest : public ::testing::TestWithParam<PaintCase> {};

TEST_P(PaintTest, DrawsTheTwoPartsAndTheTextInInverseColours) {
  const PaintCase& c = GetParam();
  FakeProgressView view;
  view.vertical = c.vertical;
  view.client = c.vertical ? Rect{0, 0, 20, 100} : Rect{0, 0, 100, 20};
  TextProgressCtrl bar(view);
  bar.SetRange32(c.lower, c.upper);
  bar.SetPos(c.position);
  bar.SetShowText(c.showText);
  // A null text leaves the percentage showing.
  bar.OnSetText(c.text);
  bar.SetBarColor(c.bar);
  bar.SetBkColor(c.background);
  bar.SetTextColor(c.textColor);
  RecordingPainter painter;
  // PaintsNothing must agree with an empty recording.
  bar.Paint(painter);
  EXPECT_EQ(painter.steps, c.steps);
  EXPECT_EQ(bar.PaintsNothing(), c.steps.empty());
}

constexpr std::uint32_t kDef = kProgressClrDefault;
constexpr std::uint32_t kRed = ProgressRGB(255, 0, 0);
constexpr std::uint32_t kGrey = ProgressRGB(200, 200, 200);
constexpr std::uint32_t kGreen = ProgressRGB(0, 255, 0);

// Default colours resolve to the view's highlight for the bar and its window colour for the rest.
// The text is drawn twice over the whole client. It is first clipped to the filled part in the
// rest's colour, then clipped to the rest in the bar's colour. A set text colour is used on both
// parts instead. Vertical bars and show text 0 draw only the two fills, so a vertical bar at 30
// fills 70..100. Zero-width or reversed ranges draw nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaintTest,
    ::testing::Values(PaintCase{"system_colours_inverse_text", 0, 100, 30, false, 1, nullptr, kDef,
                                kDef, kDef,
                                Steps{"fill 0,0,30,20 #800000", "fill 30,0,100,20 #FFFFFF",
                                      "clip 0,0,30,20", "text '30%' 0,0,100,20 37 #FFFFFF",
                                      "clip 30,0,100,20", "text '30%' 0,0,100,20 37 #800000"}},
                      PaintCase{"own_colours_inverse_text", 0, 100, 50, false, 1, "Busy", kRed,
                                kGrey, kDef,
                                Steps{"fill 0,0,50,20 #0000FF", "fill 50,0,100,20 #C8C8C8",
                                      "clip 0,0,50,20", "text 'Busy' 0,0,100,20 37 #C8C8C8",
                                      "clip 50,0,100,20", "text 'Busy' 0,0,100,20 37 #0000FF"}},
                      PaintCase{"own_text_colour_on_both_parts", 0, 100, 100, false, 1, nullptr,
                                kRed, kGrey, kGreen,
                                Steps{"fill 0,0,100,20 #0000FF", "fill 100,0,100,20 #C8C8C8",
                                      "clip 0,0,100,20", "text '100%' 0,0,100,20 37 #00FF00",
                                      "clip 100,0,100,20", "text '100%' 0,0,100,20 37 #00FF00"}},
                      PaintCase{"show_text_off", 0, 100, 30, false, 0, "Busy", kDef, kDef, kDef,
                                Steps{"fill 0,0,30,20 #800000", "fill 30,0,100,20 #FFFFFF"}},
                      PaintCase{"vertical_has_no_text", 0, 100, 30, true, 1, "Busy", kDef, kDef,
                                kDef, Steps{"fill 0,70,20,100 #800000", "fill 0,0,20,70 #FFFFFF"}},
                      PaintCase{"empty_range_paints_nothing", 50, 50, 50, false, 1, nullptr, kDef,
                                kDef, kDef, Steps{}},
                      PaintCase{"reversed_range_paints_nothing", 100, 0, 50, false, 1, nullptr,
                                kDef, kDef, kDef, Steps{}}));

}  // namespace
