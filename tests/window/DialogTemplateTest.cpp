// Dialog units in pixels, and the templates' controls.
#include <gtest/gtest.h>

#include <ostream>

#include "app/AboutDialog.h"
#include "app/DialogTemplate.h"
#include "app/MainDialog.h"

using namespace quillet::prep;
using namespace quillet::app;

namespace {

struct UnitCase {
  int units;
  DialogBaseUnits base;
  int x;  ///< expected horizontal pixels
  int y;  ///< expected vertical pixels
};

std::ostream& operator<<(std::ostream& out, const UnitCase& c) {
  return out << c.units << " units, letters " << c.base.lettersWidth << ", height "
             << c.base.charHeight;
}

class DialogUnitsTest : public ::testing::TestWithParam<UnitCase> {};

TEST_P(DialogUnitsTest, ConvertWithTheAverageWidthAndTheHeight) {
  const UnitCase& c = GetParam();
  EXPECT_EQ(DialogUnitsToPixelsX(c.units, c.base), c.x);
  EXPECT_EQ(DialogUnitsToPixelsY(c.units, c.base), c.y);
}

// MS Sans Serif 8 has the base units 6 x 13 (letters 312 pixels wide);
// a 9-point sans serif 7.40 x 14 (letters 385 pixels wide).
INSTANTIATE_TEST_SUITE_P(Table, DialogUnitsTest,
                         ::testing::Values(UnitCase{0, {312, 13}, 0, 0},        //
                                           UnitCase{4, {312, 13}, 6, 7},        // 6.5 rounds up
                                           UnitCase{8, {312, 13}, 12, 13},      //
                                           UnitCase{343, {312, 13}, 515, 557},  // 514.5, 557.4
                                           UnitCase{343, {385, 14}, 635, 600},  // 634.9, 600.25
                                           UnitCase{104, {385, 14}, 193, 182},  // 192.5
                                           UnitCase{-4, {312, 13}, -6, -7},  // halves away from 0
                                           UnitCase{1, {0, 0}, 0, 0}));

TEST(DialogUnits, NeighboursInUnitsStayNeighboursInPixels) {
  const DialogBaseUnits base{385, 14};
  // The two check boxes of the main window touch at 111 units.
  const Rect showFile = MapDialogRect({7, 183, 104, 8}, base);
  const Rect stayOnTop = MapDialogRect({111, 183, 55, 8}, base);
  EXPECT_EQ(showFile.right, stayOnTop.left);
  EXPECT_EQ(showFile.left, 13);
  EXPECT_EQ(showFile.top, 320);
  EXPECT_EQ(showFile.Height(), 14);
}

TEST(DialogTemplates, MainWindowAndAboutBoxHaveTheirSizesAndControls) {
  EXPECT_EQ(kMainDialogTemplate.cx, 343);
  EXPECT_EQ(kMainDialogTemplate.cy, 199);
  EXPECT_STREQ(kMainDialogTemplate.caption, "AmiBroker DRAVMgr Code Preparation");
  // Every control the window addresses is there once.
  for (int id : {kIdcPrepare, kIdcClose, kIdcView, kIdcModuleBox, kIdcInputList, kIdcShowFile,
                 kIdcVersion, kIdcModulePath, kIdcStayOnTop, kIdcBaseFolder, kIdcHelp})
    EXPECT_NE(FindDialogItem(kMainDialogTemplate, id), nullptr) << id;
  EXPECT_EQ(FindDialogItem(kMainDialogTemplate, 4242), nullptr);
  EXPECT_EQ(FindDialogItem(kMainDialogTemplate, kIdcPrepare)->kind, ControlKind::kDefPushButton);

  EXPECT_EQ(kAboutDialogTemplate.cx, 215);
  EXPECT_EQ(kAboutDialogTemplate.cy, 55);
  EXPECT_STREQ(kAboutDialogTemplate.caption, "About Quillet");
  const DialogItem* text = FindDialogItem(kAboutDialogTemplate, kIdcAboutText);
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->style & kStyleNoPrefix);
}

}  // namespace
