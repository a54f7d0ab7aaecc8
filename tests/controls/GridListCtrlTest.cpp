// GridListCtrl's rules, driven through a list view without a screen.
#include "controls/GridListCtrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "tests/controls/FakeGridViews.h"

namespace {

// Fixture for most tests: a three-row, three-column fake list with a grid control built over it,
// so each test starts from the grid's freshly constructed state.
class GridTest : public ::testing::Test {
 protected:
  // Cell texts follow the pattern "r<row>c<column>", as the expectations below show with values
  // such as "r2c0" and "r1c2".
  GridTest() { view.Fill(3, 3); }

  /// Presses the left button in the middle of a cell's label.
  void Click(int row, int column) {
    // Adds 50 to the column's left edge, which is mid-cell for the 100-pixel columns the other
    // expected rectangles imply. Adds 5 to the row's top, so row 1 gives y = 25.
    grid.OnLButtonDown(view.ColumnLeft(column) + 50, row * FakeListView::kRowHeight + 5);
  }

  // Declared before grid, so the view is built before grid is constructed from it and is destroyed
  // after it.
  FakeListView view;
  GridListCtrl grid{view};
};

// ---- Rows ------------------------------------------------------------------------

struct EmptyRowCase {
  const char* name;
  // Replaces the fake's rows wholesale, so each case sets its own row count and texts.
  std::vector<std::vector<std::string>> rows;
  int emptyRow;   // FindEmptyRow before
  int rowsAfter;  // count after EnsureEmptyRow
};

// Lets failure messages show the case name rather than the struct's raw bytes; the other PrintTo
// overloads below do the same for their structs.
void PrintTo(const EmptyRowCase& c, std::ostream* os) { *os << c.name; }

class EmptyRowTest : public ::testing::TestWithParam<EmptyRowCase> {};

TEST_P(EmptyRowTest, EnsureEmptyRowAddsOnlyWhenNoRowHasEmptyFirstColumns) {
  const EmptyRowCase& c = GetParam();
  FakeListView view;
  // Zero rows and three columns set the column count; the case's rows then replace the empty row
  // list.
  view.Fill(0, 3);
  view.rows = c.rows;
  GridListCtrl grid(view);
  // Only the first two columns decide emptiness. In "ThirdColumnDoesNotCount" row 1 holds "x" in
  // column 2 and is still found. In "EachRowHasOneText" every row has text in column 0 or 1,
  // giving -1.
  EXPECT_EQ(grid.FindEmptyRow(), c.emptyRow);
  // EnsureEmptyRow reports 0 whether it appended a row or found one already there.
  EXPECT_EQ(grid.EnsureEmptyRow(), 0);
  EXPECT_EQ(view.GetItemCount(), c.rowsAfter);
  // Whatever the starting rows, an empty row exists afterwards.
  EXPECT_GE(grid.FindEmptyRow(), 0);
}

// Worked example: with no rows FindEmptyRow gives -1 and EnsureEmptyRow appends one, leaving 1
// row. With row 1 already empty the count stays at 2.
INSTANTIATE_TEST_SUITE_P(
    Rows, EmptyRowTest,
    ::testing::Values(EmptyRowCase{"NoRows", {}, -1, 1},
                      EmptyRowCase{"SecondRowEmpty", {{"a", "b", "c"}, {"", "", ""}}, 1, 2},
                      EmptyRowCase{
                          "ThirdColumnDoesNotCount", {{"a", "b", ""}, {"", "", "x"}}, 1, 2},
                      EmptyRowCase{"EachRowHasOneText", {{"a", "", ""}, {"", "b", ""}}, -1, 3}));

// AddRow returns the new count, 3 + 1 = 4. The new last row is blank and the rows before it keep
// their text.
TEST_F(GridTest, AddRowAppendsAnEmptyRowAndGivesTheCount) {
  EXPECT_EQ(grid.AddRow(), 4);
  EXPECT_EQ(view.GetItemText(3, 0), "");
  EXPECT_EQ(view.GetItemText(2, 0), "r2c0");
}

struct DeleteCase {
  const char* name;
  int rows;
  // Set directly into currentRow before the deletion.
  int current;
  int deleted;  // -1: DeleteAllRows
  int currentAfter;
  int rowsAfter;
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class DeleteRowTest : public ::testing::TestWithParam<DeleteCase> {};

// Current row moves down by one whenever one of the last two rows is deleted, whatever row it was
// on.
TEST_P(DeleteRowTest, CurrentRowDropsWhenOneOfTheLastTwoRowsGoes) {
  const DeleteCase& c = GetParam();
  FakeListView view;
  view.Fill(c.rows, 2);
  GridListCtrl grid(view);
  // currentRow is a public field, so the test can place the cursor without clicks or keys.
  grid.currentRow = c.current;
  // A negative deleted index selects DeleteAllRows. DeleteRow itself reports 0.
  if (c.deleted >= 0)
    EXPECT_EQ(grid.DeleteRow(c.deleted), 0);
  else
    grid.DeleteAllRows();
  EXPECT_EQ(grid.currentRow, c.currentAfter);
  EXPECT_EQ(view.GetItemCount(), c.rowsAfter);
}

// Traces: with 3 rows, deleting row 2 or row 1 takes current 2 to 1, while deleting row 0 leaves
// it at 2. Current 0 with row 2 deleted drops to -1. DeleteAllRows lowers current by the row
// count: 0 - 3 = -3 and 1 - 5 = -4. On an empty list current stays 1.
INSTANTIATE_TEST_SUITE_P(Rows, DeleteRowTest,
                         ::testing::Values(DeleteCase{"LastRow", 3, 2, 2, 1, 2},
                                           DeleteCase{"NextToLastRow", 3, 2, 1, 1, 2},
                                           DeleteCase{"FirstOfThreeKeepsCurrent", 3, 2, 0, 2, 2},
                                           DeleteCase{"CurrentRowElsewhereStillDrops", 3, 0, 2, -1,
                                                      2},
                                           DeleteCase{"AllOfThreeFromRowZero", 3, 0, -1, -3, 0},
                                           DeleteCase{"AllOfFiveFromRowOne", 5, 1, -1, -4, 0},
                                           DeleteCase{"AllOfNone", 0, 1, -1, 1, 0}));

// ---- Colours -----------------------------------------------------------------------

TEST_F(GridTest, ConstructionStartsWithoutCursorAndWithDefaultColours) {
  // Cursor fields start at -1, which the grid uses for no column or row.
  EXPECT_EQ(grid.currentColumn, -1);
  EXPECT_EQ(grid.currentRow, -1);
  EXPECT_EQ(grid.previousRow, -1);
  EXPECT_EQ(grid.options, 0);
  // Default back colour is white and default text colour is 0.
  EXPECT_EQ(grid.defaultBackColor, GridRGB(255, 255, 255));
  EXPECT_EQ(grid.defaultTextColor, 0);
  // -1 in the row colour tables means no colour set, as the RowWithoutColour case below returns
  // it. kGridColorRows is the tables' length, so these are their first and last entries.
  EXPECT_EQ(grid.rowTextColors[0], -1);
  EXPECT_EQ(grid.rowBackColors[kGridColorRows - 1], -1);
  // SetupGrid returns 1 and puts the fake view into report style.
  EXPECT_EQ(grid.SetupGrid(), 1);
  EXPECT_TRUE(view.reportStyle);
}

struct ColorCase {
  const char* name;
  int row;
  int column;
  int textColor;
  int backColor;
};

void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.name; }

class CellColorTest : public GridTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(CellColorTest, CellEntryBeforeRowColourWithinTheRowLimit) {
  // Colours rows 0, 2 and the last colour row, with text 100 + row and back 200 + row, so each
  // expected value names its row.
  for (int row : {0, 2, kGridColorRows - 1}) {
    grid.rowTextColors[static_cast<size_t>(row)] = 100 + row;
    grid.rowBackColors[static_cast<size_t>(row)] = 200 + row;
  }
  // Cell entries count only while cellColorsOn is set, as the next test shows.
  grid.cellColorsOn = 1;
  // The entry string "2+1|255" gives cell row 2, column 1 the text colour 255.
  grid.cellColors.Add("2+1|255");
  // A cell colour of 0 still overrides row 0's text colour of 100, so zero is not treated as
  // unset.
  grid.cellColors.Add("0+0|0");
  const ColorCase& c = GetParam();
  EXPECT_EQ(grid.GetCellTextColor(c.row, c.column), c.textColor);
  // Back colour comes only from the row table: cell (2,1) has a text entry yet its row back colour
  // is still 202.
  EXPECT_EQ(grid.GetRowBackColor(c.row), c.backColor);
}

// Rows at or beyond kGridColorRows, and negative rows, give -1 for both colours even though the
// tables hold values elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Colors, CellColorTest,
    ::testing::Values(ColorCase{"CellEntry", 2, 1, 255, 202},
                      ColorCase{"SameRowOtherColumnUsesRowColour", 2, 0, 102, 202},
                      ColorCase{"CellEntryBlack", 0, 0, 0, 200},
                      ColorCase{"RowWithoutColour", 1, 1, -1, -1},
                      ColorCase{"LastColourRow", kGridColorRows - 1, 0, 100 + kGridColorRows - 1,
                                200 + kGridColorRows - 1},
                      ColorCase{"BeyondTheRowLimit", kGridColorRows, 0, -1, -1},
                      ColorCase{"NegativeRow", -1, 0, -1, -1}));

// With cellColorsOn clear, the entry is ignored and row 2's text colour 7 is returned.
TEST_F(GridTest, CellEntriesAreIgnoredWhileOffAndDroppedByResetColors) {
  grid.rowTextColors[2] = 7;
  grid.cellColors.Add("2+1|255");
  EXPECT_EQ(grid.GetCellTextColor(2, 1), 7);
  grid.cellColorsOn = 1;
  EXPECT_EQ(grid.GetCellTextColor(2, 1), 255);
  // ResetColors clears the switch and the entry list. It also unsets the row text colours, since
  // row 2's 7 becomes -1 afterwards.
  grid.ResetColors();
  EXPECT_EQ(grid.cellColorsOn, 0);
  EXPECT_EQ(grid.cellColors.GetSize(), 0);
  EXPECT_EQ(grid.GetCellTextColor(2, 1), -1);
}

// ---- Custom drawing ------------------------------------------------------------------

TEST_F(GridTest, PrepaintGivesCellColoursOverTheDefaults) {
  grid.defaultTextColor = GridRGB(1, 2, 3);
  grid.defaultBackColor = GridRGB(4, 5, 6);
  grid.rowBackColors[1] = GridRGB(0, 255, 0);
  grid.cellColorsOn = 1;
  grid.cellColors.Add("1+2|255");
  struct {
    int row, column, text, back;
  } cases[] = {{0, 0, GridRGB(1, 2, 3), GridRGB(4, 5, 6)},
               {1, 0, GridRGB(1, 2, 3), GridRGB(0, 255, 0)},
               {1, 2, 255, GridRGB(0, 255, 0)}};
  for (const auto& c : cases) {
    GridCustomDraw draw;
    draw.stage = kGridCddsSubItemPrepaint;
    draw.item = c.row;
    draw.subItem = c.column;
    // Prepaint returns 0x30 for every cell here and needs no painter, so nullptr is passed.
    EXPECT_EQ(grid.OnCustomDraw(draw, nullptr), 0x30);
    EXPECT_EQ(draw.clrText, c.text) << c.row << "," << c.column;
    EXPECT_EQ(draw.clrTextBk, c.back) << c.row << "," << c.column;
  }
  // The overall prepaint, item prepaint and postpaint stages all answer kGridCdrfNotifyItemDraw.
  for (int stage : {kGridCddsPrepaint, kGridCddsItemPrepaint, kGridCddsPostpaint}) {
    GridCustomDraw draw;
    draw.stage = stage;
    EXPECT_EQ(grid.OnCustomDraw(draw, nullptr), kGridCdrfNotifyItemDraw) << stage;
  }
}

TEST_F(GridTest, PostpaintDrawsTheCursorOnlyInTheFocusedRowsCurrentColumn) {
  // order lists column indices by display position, and currentColumn holds a display position.
  view.order = {2, 0, 1};  // column index 2 shown first
  grid.currentColumn = 1;  // position 1 shows column index 0
  struct {
    int state, column, result, fills;
  } cases[] = {{kGridCdisFocus, 0, kGridCdrfSkipDefault, 9},
               {kGridCdisFocus, 1, kGridCdrfDoDefault, 0},
               {0, 0, kGridCdrfDoDefault, 0}};
  for (const auto& c : cases) {
    RecordingPainter painter;
    GridCustomDraw draw;
    draw.stage = kGridCddsSubItemPostpaint;
    draw.item = 1;
    draw.subItem = c.column;
    draw.itemState = c.state;
    EXPECT_EQ(grid.OnCustomDraw(draw, &painter), c.result);
    EXPECT_EQ(static_cast<int>(painter.fills.size()), c.fills);
  }
  // With no current column even the focused row draws by default, and no painter is touched.
  grid.currentColumn = -1;
  GridCustomDraw draw;
  draw.stage = kGridCddsSubItemPostpaint;
  draw.item = 1;
  draw.subItem = 0;
  draw.itemState = kGridCdisFocus;
  EXPECT_EQ(grid.OnCustomDraw(draw, nullptr), kGridCdrfDoDefault);
}

TEST_F(GridTest, CellCursorIsASunkenCellWithItsTextInsideTheFrame) {
  // Content starts 30 pixels left of the client, so every drawn x is 30 less than its unscrolled
  // value.
  view.contentLeft = -30;  // scrolled right
  view.iconWidth = 16;
  // This row colour is expected as the cursor text colour below.
  grid.rowTextColors[1] = GridRGB(200, 0, 0);
  grid.currentColumn = 1;
  struct {
    int column;
    Rect cell;  // as drawn
  } cases[] = {
      // Other columns: the unscrolled cell shifted by the row's left edge.
      {1, {100 - 30, 20, 200 - 30, 40}},
      // Column 0: the label's left and right.
      {0, {-30 + 16, 20, 100 - 30, 40}},
  };
  for (const auto& c : cases) {
    // The cursor is placed by display position, so the column index is converted first.
    grid.currentColumn = grid.ColumnPosition(c.column);
    GridCustomDraw draw;
    draw.stage = kGridCddsSubItemPrepaint;
    draw.item = 1;
    draw.subItem = c.column;
    // Prepaint runs before postpaint, in the order the list sends the stages.
    grid.OnCustomDraw(draw, nullptr);
    draw.stage = kGridCddsSubItemPostpaint;
    draw.itemState = kGridCdisFocus;
    // rc spans only y = 22..38, yet the expected cell is 20..40. The cursor's top and bottom
    // therefore come from the row, not from rc.
    draw.rc = {100 * c.column, 22, 100 * c.column + 100, 38};
    RecordingPainter painter;
    ASSERT_EQ(grid.OnCustomDraw(draw, &painter), kGridCdrfSkipDefault);
    const Rect& r = c.cell;
    // Nine fills: the background, then four outer frame lines, then four inner ones.
    ASSERT_EQ(painter.fills.size(), 9u);
    EXPECT_EQ(painter.fills[0].rect, r);
    EXPECT_EQ(painter.fills[0].color, view.GetSysColor(kGridColorBtnFace));
    ASSERT_EQ(painter.texts.size(), 1u);
    EXPECT_EQ(painter.texts[0].first, "r1c" + std::to_string(c.column));
    // The text keeps clear of the two frame lines drawn over the cell's
    // edges, so that no letter loses what reaches below the line: a row of
    // RowHeightFor(h) pixels leaves h pixels for it.
    const int margin = 2 * painter.TextWidth(" ");
    // The text rectangle is the cell inset by the margin horizontally and 2 pixels vertically. For
    // a 20-pixel cell this leaves 16 pixels of height.
    EXPECT_EQ(painter.texts[0].second,
              (Rect{r.left + margin, r.top + 2, r.right - margin, r.bottom - 2}));
    // Worked: the text height is 20 - 4 = 16, and RowHeightFor(16) must give the drawn cell height
    // 20.
    EXPECT_EQ(GridListCtrl::RowHeightFor(painter.texts[0].second.Height()), r.Height());
    EXPECT_EQ(painter.textFormat, 0x8824);
    EXPECT_EQ(painter.textColor, GridRGB(200, 0, 0));
    // Outer frame: shadow top and left, face bottom and right.
    const int shadow = view.GetSysColor(kGridColorBtnShadow);
    const int face = view.GetSysColor(kGridColorBtnFace);
    // The top shadow line stops one pixel short of the right edge, where the face-coloured right
    // line runs the full height.
    EXPECT_EQ(painter.fills[1].rect, (Rect{r.left, r.top, r.right - 1, r.top + 1}));
    EXPECT_EQ(painter.fills[1].color, shadow);
    EXPECT_EQ(painter.fills[2].rect, (Rect{r.left, r.top, r.left + 1, r.bottom - 1}));
    EXPECT_EQ(painter.fills[2].color, shadow);
    EXPECT_EQ(painter.fills[3].rect, (Rect{r.right - 1, r.top, r.right, r.bottom}));
    EXPECT_EQ(painter.fills[3].color, face);
    EXPECT_EQ(painter.fills[4].rect, (Rect{r.left, r.bottom - 1, r.right, r.bottom}));
    EXPECT_EQ(painter.fills[4].color, face);
    // Inner frame, one pixel in: dark shadow top and left, highlight bottom and right.
    EXPECT_EQ(painter.fills[5].rect, (Rect{r.left + 1, r.top + 1, r.right - 2, r.top + 2}));
    EXPECT_EQ(painter.fills[5].color, view.GetSysColor(kGridColor3dDkShadow));
    EXPECT_EQ(painter.fills[8].rect, (Rect{r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1}));
    EXPECT_EQ(painter.fills[8].color, view.GetSysColor(kGridColorBtnHighlight));
  }
}

// ---- Keyboard ------------------------------------------------------------------------

struct KeyCase {
  const char* name;
  int options;
  int column;  // current column before
  int key;
  std::vector<int> answers;
  int columnAfter;
  bool consumed;
  int redraws;
  std::vector<int> codes;  // notifications
  std::vector<int> commands;
  int questions;
  int optionsAfter;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyTest : public GridTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, MovesTheCurrentColumn) {
  const KeyCase& c = GetParam();
  // Each case starts with the cursor and the list focus both on row 1.
  grid.options = c.options;
  grid.currentRow = 1;
  grid.currentColumn = c.column;
  view.focusedItem = 1;
  // Queued replies, handed out in order to each question the grid asks.
  view.answers.assign(c.answers.begin(), c.answers.end());
  // True means the grid consumed the key and the list must not handle it.
  EXPECT_EQ(grid.PreTranslateKeyDown(c.key), c.consumed);
  EXPECT_EQ(grid.currentColumn, c.columnAfter);
  EXPECT_EQ(static_cast<int>(view.invalidated.size()), c.redraws);
  // Every redraw covers all of row 1: x 0..300 across three 100-pixel columns, y 20..40.
  for (const Rect& r : view.invalidated) EXPECT_EQ(r, (Rect{0, 20, 300, 40}));
  EXPECT_EQ(view.Codes(), c.codes);
  EXPECT_EQ(view.commands, c.commands);
  EXPECT_EQ(static_cast<int>(view.asked.size()), c.questions);
  for (const auto& q : view.asked) {
    EXPECT_EQ(q.first, "Add new Record?");
    EXPECT_EQ(q.second, quillet::ui::kMbYesNo);
  }
  EXPECT_EQ(grid.options, c.optionsAfter);
  // None of these keys changes the current row.
  EXPECT_EQ(grid.currentRow, 1);
  // Whether the toolkit lets Tab reach the list at all.
  EXPECT_EQ(grid.KeepsTab(),
            !(c.optionsAfter & kGridOptTabLeaves) || (c.optionsAfter & kGridOptRecordEdit));
}

// Short names that keep the case table below readable.
const int kBegin = kGridBeginLabelEdit;
const int kRec = kGridOptRecordEdit;

// Traces: Right from 2 stays at 2 with no redraw, and a column of 3 is pulled back to 2. Left from
// 0 gives -1. In record edit, Tab is not consumed: the column advances and a begin-edit notice is
// sent. Going past the last column asks a question. Yes sends the end-record command, leaves the
// column at 3 and clears the options. No wraps to column 0 and edits it.
INSTANTIATE_TEST_SUITE_P(
    Keyboard, KeyTest,
    ::testing::Values(
        KeyCase{"RightMovesOn", 0, 0, kGridKeyRight, {}, 1, true, 1, {}, {}, 0, 0},
        KeyCase{"TabMovesOn", 0, -1, kGridKeyTab, {}, 0, true, 1, {}, {}, 0, 0},
        KeyCase{"RightAtLastColumnStays", 0, 2, kGridKeyRight, {}, 2, true, 0, {}, {}, 0, 0},
        KeyCase{"RightPastLastColumnComesBack", 0, 3, kGridKeyRight, {}, 2, true, 0, {}, {}, 0, 0},
        KeyCase{"LeftFromZeroLeavesNoColumn", 0, 0, kGridKeyLeft, {}, -1, true, 1, {}, {}, 0, 0},
        KeyCase{
            "LeftWithoutColumnChangesNothing", 0, -1, kGridKeyLeft, {}, -1, true, 0, {}, {}, 0, 0},
        KeyCase{"LeftInRecordEdit", kRec, 2, kGridKeyLeft, {}, 1, true, 1, {}, {}, 0, kRec},
        KeyCase{"RecordEditTabEditsNextCell",
                kRec,
                0,
                kGridKeyTab,
                {},
                1,
                false,
                0,
                {kBegin},
                {},
                0,
                kRec},
        KeyCase{"RecordEditPastLastYesEndsRecord",
                kRec,
                2,
                kGridKeyRight,
                {quillet::ui::kIdYes},
                3,
                false,
                0,
                {},
                {kGridCmdEndRecordEdit},
                1,
                0},
        KeyCase{"RecordEditPastLastNoEditsFirstCell",
                kRec,
                2,
                kGridKeyRight,
                {quillet::ui::kIdNo},
                0,
                false,
                0,
                {kBegin},
                {},
                1,
                kRec},
        KeyCase{"RecordEditWithoutCellEditing",
                kRec | kGridOptNoClickEdit,
                0,
                kGridKeyTab,
                {},
                1,
                false,
                0,
                {},
                {},
                0,
                kRec | kGridOptNoClickEdit},
        // A list the user only reads leaves Tab to the window, which moves
        // on to the next control; Right still moves the cell cursor.
        KeyCase{"TabLeavesAListToRead",
                kGridOptTabLeaves,
                0,
                kGridKeyTab,
                {},
                0,
                false,
                0,
                {},
                {},
                0,
                kGridOptTabLeaves},
        KeyCase{"RightMovesInAListToRead",
                kGridOptTabLeaves,
                0,
                kGridKeyRight,
                {},
                1,
                true,
                1,
                {},
                {},
                0,
                kGridOptTabLeaves},
        KeyCase{"RecordEditKeepsTabInAListToRead",
                kRec | kGridOptTabLeaves,
                0,
                kGridKeyTab,
                {},
                1,
                false,
                0,
                {kBegin},
                {},
                0,
                kRec | kGridOptTabLeaves},
        KeyCase{"F2EditsTheCurrentCell", 0, 1, kGridKeyF2, {}, 1, false, 0, {kBegin}, {}, 0, 0},
        KeyCase{"F2WithoutColumnDoesNothing", 0, -1, kGridKeyF2, {}, -1, false, 0, {}, {}, 0, 0},
        KeyCase{"OtherKeysPassOn", 0, 1, 'A', {}, 1, false, 0, {}, {}, 0, 0}));

// Position 0 shows column index 2 here, so the edit notice must name sub-item 2 rather than the
// position.
TEST_F(GridTest, BeginEditNamesTheColumnIndexOfThePosition) {
  view.order = {2, 0, 1};
  grid.currentRow = 1;
  grid.currentColumn = 0;
  view.focusedItem = 1;
  grid.PreTranslateKeyDown(kGridKeyF2);
  ASSERT_EQ(view.notifications.size(), 1u);
  const GridNotification& n = view.notifications[0];
  EXPECT_EQ(n.ownerId, 1003);
  EXPECT_EQ(n.idFrom, 1003);
  // The notice names the grid itself as its sender.
  EXPECT_EQ(n.from, &grid);
  EXPECT_EQ(n.mask, kGridMaskText);
  EXPECT_EQ(n.item, 1);
  EXPECT_EQ(n.subItem, 2);
  EXPECT_TRUE(n.hasText);
  EXPECT_EQ(n.text, "r1c2");
  // textMax equals the length of the cell text "r1c2", 4.
  EXPECT_EQ(n.textMax, 4);
}

TEST_F(GridTest, UpAndDownFollowTheListWithinItsRows) {
  struct {
    int current, key, after;
  } cases[] = {{1, kGridKeyUp, 0},   {0, kGridKeyUp, 0},   {-3, kGridKeyUp, -3},
               {1, kGridKeyDown, 2}, {2, kGridKeyDown, 2}, {-3, kGridKeyDown, -2}};
  for (const auto& c : cases) {
    grid.currentRow = c.current;
    EXPECT_FALSE(grid.PreTranslateKeyDown(c.key));
    EXPECT_EQ(grid.currentRow, c.after) << c.current << " key " << c.key;
  }
}

TEST_F(GridTest, PageAndEndKeysLeaveTheCurrentRowOnTheListsFocus) {
  // The list moves its focus for these keys by its own rule; F2 afterwards
  // must edit the row the cursor is drawn on, not the row before the key.
  struct {
    int key, focusAfter, current, after;
  } cases[] = {{kGridKeyHome, 0, 2, 0},     {kGridKeyEnd, 2, 0, 2},       {kGridKeyPageUp, 0, 2, 0},
               {kGridKeyPageDown, 2, 0, 2}, {kGridKeyPageDown, -1, 1, 1}, {kGridKeyLeft, 2, 0, 0}};
  for (const auto& c : cases) {
    grid.currentRow = c.current;
    grid.currentColumn = 1;
    grid.PreTranslateKeyDown(c.key);
    // Stands in for the list moving its focus between the grid's two calls.
    view.focusedItem = c.focusAfter;
    grid.AfterDefaultKeyDown(c.key);
    EXPECT_EQ(grid.currentRow, c.after) << "key " << c.key;
  }
  // Cleared so that only the F2 notice below is counted.
  view.notifications.clear();
  grid.currentRow = 0;
  view.focusedItem = 2;
  grid.AfterDefaultKeyDown(kGridKeyEnd);
  grid.PreTranslateKeyDown(kGridKeyF2);
  ASSERT_EQ(view.notifications.size(), 1u);
  EXPECT_EQ(view.notifications[0].item, 2);
}

TEST_F(GridTest, KeysAreLeftAloneWhileTheListHasNoFocus) {
  // Without focus the keys pass through untouched.
  view.focused = false;
  grid.currentColumn = 0;
  EXPECT_FALSE(grid.PreTranslateKeyDown(kGridKeyRight));
  EXPECT_EQ(grid.currentColumn, 0);
}

// ---- Horizontal scrolling -----------------------------------------------------------

struct VisibleCase {
  const char* name;
  int contentLeft;
  int clientWidth;
  int column;
  std::vector<int> scrolls;
};

void PrintTo(const VisibleCase& c, std::ostream* os) { *os << c.name; }

class VisibleTest : public GridTest, public ::testing::WithParamInterface<VisibleCase> {};

TEST_P(VisibleTest, BringsTheColumnsLeftEdgeToTheClientsLeftEdge) {
  const VisibleCase& c = GetParam();
  // Display order puts column 1 at x 200..300 and column 2 at 100..200 before scrolling.
  view.order = {0, 2, 1};  // column 1 is shown last
  view.contentLeft = c.contentLeft;
  view.clientWidth = c.clientWidth;
  grid.EnsureColumnVisible(c.column);
  EXPECT_EQ(view.scrolls, c.scrolls);
}

// Scroll amount is the column's left edge relative to the client. Column 1 with width 299 ends at
// 300 > 299, so it scrolls by 200. Column 2 at 100 - 150 = -50 scrolls by -50. At contentLeft -100
// column 2 spans 0..100 within 150, so no scroll.
INSTANTIATE_TEST_SUITE_P(Scrolling, VisibleTest,
                         ::testing::Values(VisibleCase{"AlreadyVisible", 0, 300, 2, {}},
                                           VisibleCase{"RightEdgeJustInside", 0, 300, 1, {}},
                                           VisibleCase{"RightEdgeOutside", 0, 299, 1, {200}},
                                           VisibleCase{"LeftOfTheClient", -150, 300, 2, {-50}},
                                           VisibleCase{"LeftEdgeAtZero", -100, 150, 2, {}},
                                           VisibleCase{"NegativeColumn", -150, 300, -1, {}}));

// ---- Mouse ---------------------------------------------------------------------------

TEST_F(GridTest, SecondClickIntoTheCurrentColumnAsksForAnEdit) {
  // The first click places the cursor, passes the button to the list once and sends only a click
  // notice.
  Click(1, 1);
  EXPECT_EQ(grid.currentRow, 1);
  EXPECT_EQ(grid.currentColumn, 1);
  EXPECT_EQ(view.buttonDowns, 1);
  EXPECT_EQ(view.Codes(), (std::vector<int>{kGridNmClick}));
  // A second click into the same current column, even on another row, remembers the old row in
  // previousRow. It then asks to edit the newly clicked row 2.
  Click(2, 1);
  EXPECT_EQ(grid.previousRow, 1);
  EXPECT_EQ(grid.currentRow, 2);
  ASSERT_EQ(view.Codes(), (std::vector<int>{kGridNmClick, kGridNmClick, kGridBeginLabelEdit}));
  EXPECT_EQ(view.notifications[2].item, 2);
  EXPECT_EQ(view.notifications[2].subItem, 1);
  EXPECT_EQ(view.notifications[2].text, "r2c1");
  const GridNotification& click = view.notifications[0];
  EXPECT_EQ(click.ownerId, 1003);
  EXPECT_EQ(click.idFrom, 1003);
  // Click notices carry no mask and no text.
  EXPECT_EQ(click.mask, 0);
  EXPECT_FALSE(click.hasText);
}

TEST_F(GridTest, ClicksThatNeverAskForAnEdit) {
  view.iconWidth = 16;
  struct {
    const char* name;
    int x, y;
    int row;
  } cases[] = {
      {"Column0Icon", 5, 25, 1}, {"BelowTheRows", 150, 200, -1}, {"RightOfTheColumns", 350, 25, 1}};
  for (const auto& c : cases) {
    view.notifications.clear();
    grid.OnLButtonDown(c.x, c.y);
    grid.OnLButtonDown(c.x, c.y);
    EXPECT_EQ(view.Codes(), (std::vector<int>{kGridNmClick, kGridNmClick})) << c.name;
    EXPECT_EQ(grid.currentRow, c.row) << c.name;
  }
}

TEST_F(GridTest, NoClickOptionMovesTheCursorSilently) {
  // With this option clicks move the cursor and reach the list but send no notices at all. Calling
  // BeginCellEdit directly sends nothing either.
  grid.options = kGridOptNoClickEdit;
  Click(1, 2);
  Click(1, 2);
  EXPECT_EQ(grid.currentColumn, 2);
  EXPECT_EQ(view.buttonDowns, 2);
  EXPECT_TRUE(view.notifications.empty());
  grid.BeginCellEdit(1, 2);
  EXPECT_TRUE(view.notifications.empty());
}

TEST_F(GridTest, ClickOnAnotherRowEndsTheRecordEdit) {
  // Starts in record edit on row 1. A click on the same row keeps it, while a click on row 2 sends
  // the end-record command and clears the options.
  grid.options = kGridOptRecordEdit;
  grid.currentRow = 1;
  Click(1, 0);
  EXPECT_TRUE(view.commands.empty());
  Click(2, 0);
  EXPECT_EQ(view.commands, (std::vector<int>{kGridCmdEndRecordEdit}));
  EXPECT_EQ(grid.options, 0);
}

TEST_F(GridTest, ClickScrollsTheClickedColumnIntoView) {
  // Column 2 spans 200..300, past the 250-pixel client, so clicking it scrolls by its left edge,
  // 200.
  view.clientWidth = 250;
  Click(0, 2);
  EXPECT_EQ(view.scrolls, (std::vector<int>{200}));
}

// Counts the calls it receives and remembers which grid made the last one.
class CountingHandler : public GridListCtrl::RightClickHandler {
 public:
  void OnRightClick(GridListCtrl& grid) override {
    ++calls;
    last = &grid;
  }
  int calls = 0;
  GridListCtrl* last = nullptr;
};

TEST_F(GridTest, RightClickWithoutMenuOptionDoesNothing) {
  // Without kGridOptMenu the right button is ignored entirely: the list never sees it and the
  // cursor stays unset.
  grid.OnRButtonDown(150, 25);
  EXPECT_EQ(view.buttonDowns, 0);
  EXPECT_EQ(grid.currentRow, -1);
  EXPECT_TRUE(view.menuOpenedAt.empty());
  EXPECT_TRUE(view.notifications.empty());
}

TEST_F(GridTest, RightClickHandlerReplacesEverything) {
  CountingHandler handler;
  // With a handler set and the menu option on, only the handler runs. The list gets no button and
  // no menu opens.
  grid.rightClickHandler = &handler;
  grid.options = kGridOptMenu;
  grid.OnRButtonDown(150, 25);
  EXPECT_EQ(handler.calls, 1);
  EXPECT_EQ(handler.last, &grid);
  EXPECT_EQ(view.buttonDowns, 0);
  EXPECT_TRUE(view.menuOpenedAt.empty());
}

TEST_F(GridTest, RightClickMenuIsRebuiltEachTime) {
  grid.options = kGridOptMenu;
  // A leftover entry that each rebuild must discard.
  view.menu = {{1, "stale"}};
  for (int i = 0; i < 2; ++i) grid.OnRButtonDown(150, 25);
  const std::vector<std::pair<int, std::string>> expected = {
      {kGridCmdDeleteRecord, "Delete this Record"}, {kGridCmdAddRecord, "Add new Record"}};
  // After two right clicks the menu holds exactly the two record commands, in this order.
  EXPECT_EQ(view.menu, expected);
  EXPECT_EQ(view.menuOpenedAt, (std::vector<std::pair<int, int>>{{150, 25}, {150, 25}}));
  // The right click also moves the cursor: (150, 25) lies in row 1, column 1, and the button is
  // passed to the list each time.
  EXPECT_EQ(grid.currentRow, 1);
  EXPECT_EQ(grid.currentColumn, 1);
  EXPECT_EQ(view.buttonDowns, 2);
  EXPECT_TRUE(view.notifications.empty());
}

struct CommandCase {
  const char* name;
  int command;
  int answer;
  std::vector<int> sent;
  int questions;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class CommandTest : public GridTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTest, OnlyAConfirmedDeleteReachesTheOwner) {
  const CommandCase& c = GetParam();
  // The reply given to the one question a delete asks. The other commands never use it.
  view.answers = {c.answer};
  grid.OnCommand(c.command);
  EXPECT_EQ(view.commands, c.sent);
  ASSERT_EQ(static_cast<int>(view.asked.size()), c.questions);
  if (c.questions) {
    EXPECT_EQ(view.asked[0].first, "Are you sure you want to delete selected Record?");
    EXPECT_EQ(view.asked[0].second, quillet::ui::kMbYesNo);
    // The question is asked on the parent window, not on the list.
    EXPECT_EQ(view.askedOwners[0], &view.parentWindow);  // the question belongs to the window
  }
}

// Only a delete asks first, and only Yes forwards it. Add and end-record are forwarded at once,
// and an id the grid does not handle sends nothing.
INSTANTIATE_TEST_SUITE_P(
    Menu, CommandTest,
    ::testing::Values(
        CommandCase{
            "DeleteYes", kGridCmdDeleteRecord, quillet::ui::kIdYes, {kGridCmdDeleteRecord}, 1},
        CommandCase{"DeleteNo", kGridCmdDeleteRecord, quillet::ui::kIdNo, {}, 1},
        CommandCase{"Add", kGridCmdAddRecord, quillet::ui::kIdNo, {kGridCmdAddRecord}, 0},
        CommandCase{
            "EndRecord", kGridCmdEndRecordEdit, quillet::ui::kIdNo, {kGridCmdEndRecordEdit}, 0},
        CommandCase{"Unknown", 0xF234, quillet::ui::kIdYes, {}, 0}));

TEST_F(GridTest, ScrollingTakesTheFocusOnce) {
  view.focused = false;
  // The first scroll takes focus for the unfocused list; the second takes none, leaving the count
  // at 1.
  grid.OnScroll();
  grid.OnScroll();
  EXPECT_EQ(view.focusTaken, 1);
}

// ---- Tooltips ------------------------------------------------------------------------

struct ToolCase {
  const char* name;
  int toolId;
  int result;
  const char* text;
};

void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

class ToolTipTest : public GridTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(ToolTipTest, ToolIdNamesRowAndColumn) {
  const ToolCase& c = GetParam();
  // Seventy rows reach row 63, the highest row a tool id can name.
  view.Fill(70, 3);
  view.rows[63][2] = "last row of ids";
  char buffer[kGridToolTipBuffer];
  // The marker shows whether a call wrote into the buffer.
  std::strcpy(buffer, "untouched");
  EXPECT_EQ(grid.OnToolTipNeedText(c.toolId, buffer), c.result);
  EXPECT_STREQ(buffer, c.text);
}

// Decoding undoes ToolIdOfCell: 1025 gives row 1, column 0, and ids 0 and 1 both give cell (0,0).
// 1024 names column 1023 of row 0, which the fake lacks, giving empty text but result 0. Negative
// ids and ids above 0xFFFF return -1 and leave the buffer alone.
INSTANTIATE_TEST_SUITE_P(
    ToolTips, ToolTipTest,
    ::testing::Values(ToolCase{"IdZero", 0, 0, "r0c0"}, ToolCase{"IdOne", 1, 0, "r0c0"},
                      ToolCase{"IdTwo", 2, 0, "r0c1"}, ToolCase{"Id1025", 1025, 0, "r1c0"},
                      ToolCase{"Id1024IsColumn1023", 1024, 0, ""},
                      ToolCase{"HighestId", 0xFFFF, 0, ""},
                      ToolCase{"HighestUsefulId", 63 * 1024 + 3, 0, "last row of ids"},
                      ToolCase{"BeyondTheIds", 0x10000, -1, "untouched"},
                      ToolCase{"Negative", -1, -1, "untouched"}));

TEST_F(GridTest, ToolTipTextIsCutTo79Characters) {
  // Texts of 79, 80 and 200 characters all come back 79 long, so longer text is cut and 79 is kept
  // whole.
  for (int length : {79, 80, 200}) {
    view.rows[1][0] = std::string(static_cast<size_t>(length), 'x');
    char buffer[kGridToolTipBuffer];
    ASSERT_EQ(grid.OnToolTipNeedText(GridListCtrl::ToolIdOfCell(1, 0), buffer), 0);
    EXPECT_EQ(std::strlen(buffer), 79u) << length;
  }
}

TEST(GridToolIds, EncodeCellsThatTheIdsReach) {
  // The id is row * 1024 + column + 1. For example (63, 1022) gives 63 * 1024 + 1023 = 0xFFFF, the
  // highest accepted id. (63, 1023), row 64, column 1024 and negative rows give -1.
  EXPECT_EQ(GridListCtrl::ToolIdOfCell(0, 0), 1);
  EXPECT_EQ(GridListCtrl::ToolIdOfCell(1, 0), 1025);
  EXPECT_EQ(GridListCtrl::ToolIdOfCell(63, 1022), 0xFFFF);
  EXPECT_EQ(GridListCtrl::ToolIdOfCell(63, 1023), -1);
  EXPECT_EQ(GridListCtrl::ToolIdOfCell(64, 0), -1);
  EXPECT_EQ(GridListCtrl::ToolIdOfCell(0, 1024), -1);
  EXPECT_EQ(GridListCtrl::ToolIdOfCell(-1, 0), -1);
}

// ---- Lifetime ------------------------------------------------------------------------

class Counted : public CObject {
 public:
  // Holds a reference to the test's counter, so the count survives the object's deletion.
  explicit Counted(int& deletes) : deletes_(deletes) {}
  ~Counted() override { ++deletes_; }

 private:
  int& deletes_;
};

// The grid takes the raw pointers from new and deletes the single owned object plus each listed
// one when it is destroyed. That makes 1 + 2 = 3 deletions once the block ends.
TEST(GridLifetime, DestructionDeletesEveryOwnedObject) {
  int deletes = 0;
  {
    FakeListView view;
    GridListCtrl grid(view);
    grid.ownedObject = new Counted(deletes);
    grid.ownedObjects.Add(new Counted(deletes));
    grid.ownedObjects.Add(new Counted(deletes));
  }
  EXPECT_EQ(deletes, 3);
}

}  // namespace
