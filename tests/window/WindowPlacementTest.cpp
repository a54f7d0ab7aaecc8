// The stored window position: reading, bounds, and keeping the window
// wholly on a screen.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/WindowPlacement.h"
#include "txt/CTxt.h"

using namespace quillet::app;

// Printed by the test's messages (found beside the type).
std::ostream& operator<<(std::ostream& out, const Rect& r) {
  // Prints a Rect as (left,top)-(right,bottom), so {100,200,700,600} shows as (100,200)-(700,600)
  // in a failed comparison.
  return out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace {

// Holds the text to parse, whether parsing succeeds, the four fields it should give, and whether
// IsWindowPosInBounds then accepts them.
struct ParseCase {
  const char* text;
  bool parsed;
  StoredPosition expected;
  bool inBounds;
};

std::ostream& operator<<(std::ostream& out, const ParseCase& c) {
  return out << "'" << (c.text ? c.text : "(null)") << "'";
}

class WindowPosParseTest : public ::testing::TestWithParam<ParseCase> {};

// The text's order is left, width, top, height. The fields and the bounds check are compared only
// when parsing succeeded.
TEST_P(WindowPosParseTest, ReadsFourFieldsAndChecksLeftWidthAndHeight) {
  const ParseCase& c = GetParam();
  StoredPosition position;
  ASSERT_EQ(ParseWindowPos(c.text, position), c.parsed);
  if (!c.parsed) return;
  EXPECT_EQ(position.left, c.expected.left);
  EXPECT_EQ(position.width, c.expected.width);
  EXPECT_EQ(position.top, c.expected.top);
  EXPECT_EQ(position.height, c.expected.height);
  EXPECT_EQ(IsWindowPosInBounds(position), c.inBounds);
}

// From these rows, left and width must lie in 0 to 4096, height must not be negative, and top may
// be anything. Missing or non-numeric fields read as 0, spaces around numbers are skipped, and
// empty or null text fails.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowPosParseTest,
    ::testing::Values(ParseCase{"100,400,200,300", true, {100, 400, 200, 300}, true},
                      ParseCase{
                          "100,400,5000,300", true, {100, 400, 5000, 300}, true},  // top unchecked
                      ParseCase{"100,400,-20,300", true, {100, 400, -20, 300}, true},
                      ParseCase{"5000,400,100,300", true, {5000, 400, 100, 300}, false},
                      ParseCase{"0,0,0,0", true, {0, 0, 0, 0}, true},
                      ParseCase{"4096,4096,1,4096", true, {4096, 4096, 1, 4096}, true},
                      ParseCase{"4097,400,1,300", true, {4097, 400, 1, 300}, false},
                      ParseCase{"-1,400,1,300", true, {-1, 400, 1, 300}, false},
                      ParseCase{"10,4097,1,300", true, {10, 4097, 1, 300}, false},
                      ParseCase{"10,400,1,-1", true, {10, 400, 1, -1}, false},
                      ParseCase{"100,400", true, {100, 400, 0, 0}, true},  // missing fields are 0
                      ParseCase{"x,400,y,300", true, {0, 400, 0, 300}, true},
                      ParseCase{" 7, 8 ,9,10", true, {7, 8, 9, 10}, true},
                      ParseCase{"", false, {}, false}, ParseCase{nullptr, false, {}, false}));

// Takes a Rect and writes left, width, top, height. {100,200,700,600} gives width 700−100=600 and
// height 600−200=400. {-8,-30,592,370} keeps the negative origin, and its width is 592−(−8)=600.
TEST(WindowPos, IsWrittenAsLeftWidthTopHeight) {
  CTxt text;
  FormatWindowPos({100, 200, 700, 600}, text);
  EXPECT_STREQ(text, "100,600,200,400");
  FormatWindowPos({-8, -30, 592, 370}, text);
  EXPECT_STREQ(text, "-8,600,-30,400");
}

// Gives one window rectangle, the expected answer of IsWhollyOnAScreen, and the rectangle
// MoveOntoNearestScreen should return.
struct SightCase {
  const char* name;
  Rect window;
  bool whollyOn;  ///< IsWhollyOnAScreen
  Rect moved;     ///< where MoveOntoNearestScreen puts it
};

std::ostream& operator<<(std::ostream& out, const SightCase& c) { return out << c.name; }

// A 1920 x 1040 primary screen and a 1280 x 1024 screen to its right.
const std::vector<Rect> kScreens{{0, 0, 1920, 1040}, {1920, 0, 3200, 1024}};

class WindowSightTest : public ::testing::TestWithParam<SightCase> {};

// Both functions see the same two screens.
TEST_P(WindowSightTest, AWindowNotWhollyOnAScreenMovesOntoTheOneThatHoldsMostOfIt) {
  const SightCase& c = GetParam();
  EXPECT_EQ(IsWhollyOnAScreen(c.window, kScreens), c.whollyOn);
  EXPECT_EQ(MoveOntoNearestScreen(c.window, kScreens), c.moved);
}

// The screen holding the larger part is chosen, and the window slides to fit it while keeping its
// size. {1700..2300} has 220 px on the first screen and 380 on the second, so it moves to left
// 1920. A right edge at 4600 is pulled to 3200, giving left 2600. A bottom at 1100 moves up by 60
// to 640..1040. A 2000 x 1100 window cannot fit, so it only moves to 0,0.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowSightTest,
    ::testing::Values(
        SightCase{"inside", {100, 200, 700, 600}, true, {100, 200, 700, 600}},
        SightCase{"touching every edge", {0, 0, 1920, 1040}, true, {0, 0, 1920, 1040}},
        SightCase{"across both screens, mostly on the second",
                  {1700, 100, 2300, 500},
                  false,
                  {1920, 100, 2520, 500}},
        SightCase{"across both screens, mostly on the first",
                  {1500, 100, 2100, 500},
                  false,
                  {1320, 100, 1920, 500}},
        SightCase{"on the second screen", {2500, 100, 3100, 500}, true, {2500, 100, 3100, 500}},
        SightCase{"the bottom row cut off", {100, 700, 700, 1100}, false, {100, 640, 700, 1040}},
        SightCase{
            "the frame one pixel too low", {100, 641, 700, 1041}, false, {100, 640, 700, 1040}},
        SightCase{"top 5000", {100, 5000, 700, 5400}, false, {100, 640, 700, 1040}},
        SightCase{
            "beyond the second screen", {4000, 300, 4600, 700}, false, {2600, 300, 3200, 700}},
        SightCase{"a removed left monitor", {-1500, 100, -900, 500}, false, {0, 100, 600, 500}},
        SightCase{"a sliver left in sight", {-552, 100, 48, 500}, false, {0, 100, 600, 500}},
        SightCase{"above the screens", {300, -900, 900, -500}, false, {300, 0, 900, 400}},
        SightCase{"larger than the screen", {100, 100, 2100, 1200}, false, {0, 0, 2000, 1100}}));

// With an empty screen list, no window counts as wholly on a screen, and the rectangle comes back
// unchanged.
TEST(WindowSight, WithoutScreensNothingMoves) {
  const Rect window{100, 5000, 700, 5400};
  EXPECT_FALSE(IsWhollyOnAScreen(window, {}));
  EXPECT_EQ(MoveOntoNearestScreen(window, {}), window);
}

// A box opens centred on its owner, wholly on a screen; without an owner
// in the middle of the first screen (never at the screen's corner).
TEST(BoxPlace, CentredOnTheOwnerAndWhollyOnAScreen) {
  // Each placed rectangle is for a 400 x 200 box.
  const struct {
    const char* what;
    Rect owner;
    Rect placed;  // of a 400 x 200 box
  } cases[] = {
      {"owner in the middle", {500, 300, 1100, 700}, {600, 400, 1000, 600}},
      {"owner on the second screen", {2000, 100, 2600, 500}, {2100, 200, 2500, 400}},
      {"owner near the bottom edge", {100, 900, 500, 1040}, {100, 840, 500, 1040}},
      {"owner partly off the left edge", {-300, 100, 100, 500}, {0, 200, 400, 400}},
      {"no owner", {}, {760, 420, 1160, 620}},
  };
  // For the middle owner, the centre is (800,500), so the box is (600,400)-(1000,600). The owner
  // near the bottom puts the box at 870..1070, which is raised to 840..1040. With no owner, the
  // first screen's centre (960,520) gives (760,420)-(1160,620).
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlaceBoxOnOwner({0, 0, 400, 200}, c.owner, kScreens), c.placed);
  }
}

}  // namespace
