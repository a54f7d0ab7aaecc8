// The Qt grid control driven as a user drives it: clicks, keys, menus,
// tooltips and what it shows.
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/controls/QtGridFixture.h"

namespace {

using CodeList = std::vector<int>;

// ---- What the main window does with its input list ---------------------------------

TEST_F(QtGridTest, OwnerFillsAndRefillsTheList) {
  // Column 0 is as wide as seventeen X's plus 12 pixels.
  const int nameWidth = grid->GetStringWidth("XXXXXXXXXXXXXXXXX") + 12;
  EXPECT_EQ(grid->InsertColumn(0, "Input Name", kGridFormatLeft, nameWidth), 0);
  EXPECT_EQ(grid->InsertColumn(1, "Optimization", kGridFormatLeft, 200), 1);
  EXPECT_EQ(grid->columnCount(), 2);
  EXPECT_EQ(grid->headerItem()->text(0).toStdString(), "Input Name");
  EXPECT_EQ(grid->columnWidth(0), nameWidth);
  // Refilling with 30, 2, 0 and then 1 rows checks that DeleteAllRows empties the list each time
  // and that EnsureEmptyRow gives the row that SetItemText then fills.
  for (int inputs : {30, 2, 0, 1}) {
    grid->DeleteAllRows();
    for (int i = 0; i < inputs; ++i) {
      grid->EnsureEmptyRow();
      EXPECT_TRUE(grid->SetItemText(i, 0, ("Input" + std::to_string(i)).c_str()));
      EXPECT_TRUE(grid->SetItemText(i, 1, "Optimize(\"x\",1,1,10,1)"));
    }
    ASSERT_EQ(grid->topLevelItemCount(), inputs);
    if (inputs > 0) {
      EXPECT_EQ(grid->topLevelItem(inputs - 1)->text(0).toStdString(),
                "Input" + std::to_string(inputs - 1));
    }
  }
  // SetItemText returns false for a row or column that does not exist: here row 5 of one row, and
  // column 2 of two columns.
  EXPECT_FALSE(grid->SetItemText(5, 0, "no such row"));
  EXPECT_FALSE(grid->SetItemText(0, 2, "no such column"));
}

// ---- Mouse ------------------------------------------------------------------------------

TEST_F(QtGridTest, ClicksMoveTheCursorAndASecondClickAsksForAnEdit) {
  Fill(4);
  // A first click only moves the cell cursor and selects the row, reporting a single click.
  Click(1, 1);
  EXPECT_EQ(Codes(), (CodeList{kGridNmClick}));
  EXPECT_EQ(grid->Grid().currentRow, 1);
  EXPECT_EQ(grid->Grid().currentColumn, 1);
  EXPECT_EQ(grid->currentItem(), grid->topLevelItem(1));
  EXPECT_TRUE(grid->topLevelItem(1)->isSelected());

  // Row 2 is new, but column 1 is still current, and that is enough to ask for an edit;
  // previousRow keeps row 1.
  Click(2, 1);
  ASSERT_EQ(Codes(), (CodeList{kGridNmClick, kGridNmClick, kGridBeginLabelEdit}));
  const GridNotification& begin = notifications[2];
  EXPECT_EQ(begin.ownerId, kGridId);
  // The begin notification comes from the grid itself. End notifications come from the editor's
  // id.
  EXPECT_EQ(begin.idFrom, kGridId);
  EXPECT_EQ(begin.item, 2);
  EXPECT_EQ(begin.subItem, 1);
  EXPECT_EQ(begin.text, "r2c1");
  // textMax is 4 here, the length of "r2c1".
  EXPECT_EQ(begin.textMax, 4);
  EXPECT_EQ(grid->Grid().previousRow, 1);

  Click(2, 0);  // another column: the cursor only moves
  EXPECT_EQ(Codes(), (CodeList{kGridNmClick, kGridNmClick, kGridBeginLabelEdit, kGridNmClick}));
  EXPECT_EQ(grid->Grid().currentColumn, 0);
}

TEST_F(QtGridTest, RightClicksDoNothingWithAllOptionsOff) {
  Fill(4);
  Click(0, 1);
  notifications.clear();
  // With options at zero, a right click sends no notification or command, shows no menu and moves
  // neither the row nor the column.
  Click(2, 2, Qt::RightButton);
  EXPECT_TRUE(notifications.empty());
  EXPECT_TRUE(commands.empty());
  EXPECT_FALSE(grid->PopupMenu()->isVisible());
  EXPECT_EQ(grid->currentItem(), grid->topLevelItem(0));
  EXPECT_EQ(grid->Grid().currentRow, 0);
  EXPECT_EQ(grid->Grid().currentColumn, 1);
}

TEST_F(QtGridTest, ColumnZeroOutsideItsLabelNeverAsksForAnEdit) {
  Fill(3);
  QPixmap icon(16, 16);
  icon.fill(Qt::darkGreen);
  grid->topLevelItem(1)->setIcon(0, QIcon(icon));
  const QRect label = grid->CellRect(1, 0);
  const QRect cell = grid->visualRect(grid->model()->index(1, 0));
  // The icon pushes the label to the right, leaving a strip of column 0 outside the label.
  ASSERT_GT(label.left(), cell.left() + 2);
  struct {
    const char* name;
    QPoint point;
    int row;
  } cases[] = {{"OnTheIcon", QPoint(cell.left() + 2, cell.center().y()), 1},
               {"BelowTheRows", QPoint(cell.center().x(), grid->viewport()->height() - 3), -1}};
  for (const auto& c : cases) {
    notifications.clear();
    ClickAt(c.point);
    ClickAt(c.point);
    EXPECT_EQ(Codes(), (CodeList{kGridNmClick, kGridNmClick})) << c.name;
    EXPECT_EQ(grid->Grid().currentRow, c.row) << c.name;
    EXPECT_EQ(grid->Grid().currentColumn, 0) << c.name;
  }
  notifications.clear();
  // One click on the label of the current cell asks for an edit at once.
  ClickAt(QPoint(label.center().x(), label.center().y()));
  EXPECT_EQ(Codes(), (CodeList{kGridNmClick, kGridBeginLabelEdit}));
}

TEST_F(QtGridTest, NoClickOptionSilencesClicksAndEditing) {
  Fill(3);
  // Replaces all options with kGridOptNoClickEdit alone.
  grid->Grid().options = kGridOptNoClickEdit;
  Click(1, 1);
  Click(1, 1);
  // F2 asks for nothing either, yet the clicks still moved the cursor to (1,1).
  Press(Qt::Key_F2);
  EXPECT_TRUE(notifications.empty());
  EXPECT_EQ(grid->Grid().currentColumn, 1);
  EXPECT_EQ(grid->currentItem(), grid->topLevelItem(1));
}

TEST_F(QtGridTest, ClickInAMovedColumnNamesPositionAndIndex) {
  Fill(3);
  // Moves logical section 2 to visual position 0. currentColumn then counts visual positions,
  // while subItem and text name logical column 2.
  grid->header()->moveSection(2, 0);  // "Note" shown first
  Click(1, 2);
  Click(1, 2);
  EXPECT_EQ(grid->Grid().currentColumn, 0);
  const GridNotification* begin = Last(kGridBeginLabelEdit);
  ASSERT_NE(begin, nullptr);
  EXPECT_EQ(begin->subItem, 2);
  EXPECT_EQ(begin->text, "r1c2");
}

// Rows filled, the row clicked, and the current row expected right after DeleteAllRows.
struct DeleteAllCase {
  const char* name;
  int rows;
  int clickedRow;
  int currentAfter;
};

void PrintTo(const DeleteAllCase& c, std::ostream* os) { *os << c.name; }

class DeleteAllTest : public QtGridTest, public ::testing::WithParamInterface<DeleteAllCase> {};

TEST_P(DeleteAllTest, LowersTheCurrentRowByTheRowCountUntilTheNextClick) {
  const DeleteAllCase& c = GetParam();
  Fill(c.rows);
  Click(c.clickedRow, 1);
  // The expected row is the clicked row minus the row count: 2-3=-1, 0-3=-3 and 1-5=-4. A click on
  // the refilled list sets a proper row again.
  grid->DeleteAllRows();
  EXPECT_EQ(grid->topLevelItemCount(), 0);
  EXPECT_EQ(grid->Grid().currentRow, c.currentAfter);
  Fill(3);
  Click(1, 1);
  EXPECT_EQ(grid->Grid().currentRow, 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, DeleteAllTest,
                         ::testing::Values(DeleteAllCase{"LastOfThree", 3, 2, -1},
                                           DeleteAllCase{"FirstOfThree", 3, 0, -3},
                                           DeleteAllCase{"SecondOfFive", 5, 1, -4}));

// ---- Keyboard ---------------------------------------------------------------------------

struct KeyCase {
  const char* name;
  int clickedColumn;
  std::vector<Qt::Key> keys;
  int column;
  int row;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyTest : public QtGridTest, public ::testing::WithParamInterface<KeyCase> {};

// Each case clicks row 1 in clickedColumn and then presses its keys. Moving the cursor sends no
// notification beyond that click, and the focus stays on the grid.
TEST_P(KeyTest, KeysMoveTheCellCursor) {
  const KeyCase& c = GetParam();
  Fill(4);
  Click(1, c.clickedColumn);
  for (Qt::Key key : c.keys) Press(key);
  EXPECT_EQ(grid->Grid().currentColumn, c.column);
  EXPECT_EQ(grid->Grid().currentRow, c.row);
  EXPECT_EQ(grid->currentItem(), grid->topLevelItem(c.row));
  EXPECT_TRUE(grid->hasFocus());
  EXPECT_EQ(Codes(), (CodeList{kGridNmClick}));
}

// Left from column 0 leaves column -1, no cell cursor, and Right brings it back to 0. Right at the
// last column, and Up, Down, Home, End and the page keys at the list's ends, stop there. With four
// rows, one page key reaches either end.
INSTANTIATE_TEST_SUITE_P(
    Keyboard, KeyTest,
    ::testing::Values(
        KeyCase{"RightMovesOn", 0, {Qt::Key_Right}, 1, 1},
        KeyCase{"TabMovesOnAndKeepsTheFocus", 0, {Qt::Key_Tab, Qt::Key_Tab}, 2, 1},
        KeyCase{"RightAtTheLastColumnStays", 2, {Qt::Key_Right, Qt::Key_Right}, 2, 1},
        KeyCase{"LeftFromTheFirstColumnLeavesNone", 0, {Qt::Key_Left}, -1, 1},
        KeyCase{"SecondLeftChangesNothing", 0, {Qt::Key_Left, Qt::Key_Left}, -1, 1},
        KeyCase{"RightComesBackFromNone", 0, {Qt::Key_Left, Qt::Key_Left, Qt::Key_Right}, 0, 1},
        KeyCase{"DownFollowsTheList", 1, {Qt::Key_Down, Qt::Key_Down}, 1, 3},
        KeyCase{"DownStopsAtTheLastRow", 1, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 1, 3},
        KeyCase{"UpFollowsTheList", 1, {Qt::Key_Up}, 1, 0},
        KeyCase{"UpStopsAtTheFirstRow", 1, {Qt::Key_Up, Qt::Key_Up}, 1, 0},
        KeyCase{"EndGoesToTheLastRow", 1, {Qt::Key_End}, 1, 3},
        KeyCase{"HomeGoesToTheFirstRow", 1, {Qt::Key_Down, Qt::Key_Home}, 1, 0},
        KeyCase{"PageDownFollowsTheList", 1, {Qt::Key_PageDown}, 1, 3},
        KeyCase{"PageUpFollowsTheList", 1, {Qt::Key_End, Qt::Key_PageUp}, 1, 0}));

TEST_F(QtGridTest, AListToReadLeavesTabAndShiftTabToTheWindow) {
  // A control before the list and one after it, in that tab order.
  auto* before = new QPushButton("Before", window);
  auto* after = new QPushButton("After", window);
  QWidget::setTabOrder(before, grid);
  QWidget::setTabOrder(grid, after);
  before->show();
  after->show();
  // With kGridOptTabLeaves, Tab and Shift+Tab move the focus between controls instead of moving
  // the cell cursor.
  grid->Grid().options = kGridOptTabLeaves;
  Fill(3);
  Click(1, 0);
  Press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), after);
  EXPECT_EQ(grid->Grid().currentColumn, 0);  // the cell cursor stays
  // Shift+Tab is tried both as Tab with Shift and as Backtab with Shift; each moves the focus back
  // one control.
  Press(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), grid);
  Press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), before);
  EXPECT_EQ(grid->Grid().currentColumn, 0);
  // Right still moves the cell cursor.
  grid->setFocus();
  Press(Qt::Key_Right);
  EXPECT_EQ(grid->Grid().currentColumn, 1);
  EXPECT_EQ(QApplication::focusWidget(), grid);
}

TEST_F(QtGridTest, RightAtTheLastColumnIsSwallowed) {
  Fill(3);
  grid->setColumnWidth(1, 400);  // wider than the list: it scrolls
  Click(1, 0);
  Press(Qt::Key_Right);
  Press(Qt::Key_Right);
  QScrollBar* across = grid->horizontalScrollBar();
  // The two Right presses reached the last column, and the bar is then reset by hand, so a scroll
  // by the third press would show.
  ASSERT_GT(across->maximum(), 0);
  across->setValue(0);
  Press(Qt::Key_Right);
  EXPECT_EQ(across->value(), 0);  // the list's own Right would have scrolled
  EXPECT_EQ(grid->Grid().currentColumn, 2);
}

TEST_F(QtGridTest, MovingTheCursorScrollsItsColumnIntoView) {
  Fill(3);
  grid->setColumnWidth(1, 400);
  Click(1, 0);
  QScrollBar* across = grid->horizontalScrollBar();
  EXPECT_EQ(across->value(), 0);
  Press(Qt::Key_Right);
  // Column 0 is 120 pixels wide from Fill, so column 1 starts at 120. The bar's maximum may be
  // smaller, hence the min.
  EXPECT_EQ(across->value(), std::min(120, across->maximum()));  // column 1's left edge
  Press(Qt::Key_Left);
  EXPECT_EQ(across->value(), 0);
}

TEST_F(QtGridTest, F2AsksToEditTheCurrentCell) {
  Fill(3);
  Click(2, 2);
  // F2 asks to edit whatever cell is current, here (2,2) after a single click.
  Press(Qt::Key_F2);
  const GridNotification* begin = Last(kGridBeginLabelEdit);
  ASSERT_NE(begin, nullptr);
  EXPECT_EQ(begin->item, 2);
  EXPECT_EQ(begin->subItem, 2);
  EXPECT_EQ(begin->text, "r2c2");
}

// ---- Right-click menu -------------------------------------------------------------------

struct MenuCase {
  const char* name;
  int item;  // position in the menu
  int answer;
  std::vector<int> commands;
  int questions;
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class MenuTest : public QtGridTest, public ::testing::WithParamInterface<MenuCase> {};

// With kGridOptMenu, a right click on row 2 makes it current without any notification and shows a
// two-entry menu. Choosing an entry only sends commands, so the list keeps three rows.
TEST_P(MenuTest, MenuCommandsReachTheOwner) {
  const MenuCase& c = GetParam();
  Fill(3);
  grid->Grid().options = kGridOptMenu;
  // One queued answer for the delete question. Add asks nothing, so its answer stays unused.
  answers = {c.answer};
  Click(2, 1, Qt::RightButton);
  QMenu* menu = grid->PopupMenu();
  ASSERT_TRUE(menu->isVisible());
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0]->text().toStdString(), "Delete this Record");
  EXPECT_EQ(menu->actions()[1]->text().toStdString(), "Add new Record");
  EXPECT_EQ(grid->Grid().currentRow, 2);
  EXPECT_EQ(grid->currentItem(), grid->topLevelItem(2));
  EXPECT_TRUE(notifications.empty());

  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                    menu->actionGeometry(menu->actions()[c.item]).center());
  Settle();
  EXPECT_FALSE(menu->isVisible());
  EXPECT_EQ(commands, c.commands);
  ASSERT_EQ(static_cast<int>(asked.size()), c.questions);
  if (c.questions) {
    EXPECT_EQ(asked[0].text, "Are you sure you want to delete selected Record?");
    EXPECT_EQ(asked[0].caption, QtGridBytes(QCoreApplication::applicationName()));
    EXPECT_EQ(asked[0].type, quillet::ui::kMbYesNo);
  }
  EXPECT_EQ(grid->topLevelItemCount(), 3);  // the grid itself adds or deletes nothing
}

// Delete asks a Yes/No question and sends the delete command only on Yes. Add sends its command
// without asking.
INSTANTIATE_TEST_SUITE_P(
    Menu, MenuTest,
    ::testing::Values(MenuCase{"DeleteYes", 0, quillet::ui::kIdYes, {kGridCmdDeleteRecord}, 1},
                      MenuCase{"DeleteNo", 0, quillet::ui::kIdNo, {}, 1},
                      MenuCase{"Add", 1, quillet::ui::kIdNo, {kGridCmdAddRecord}, 0}));

TEST_F(QtGridTest, RightClickHandlerReplacesTheMenu) {
  // A handler set on the grid takes the right click in place of the menu.
  struct Handler : GridListCtrl::RightClickHandler {
    void OnRightClick(GridListCtrl& g) override { clicked = &g; }
    GridListCtrl* clicked = nullptr;
  } handler;
  Fill(3);
  grid->Grid().options = kGridOptMenu;
  grid->Grid().rightClickHandler = &handler;
  Click(1, 1, Qt::RightButton);
  EXPECT_EQ(handler.clicked, &grid->Grid());
  EXPECT_FALSE(grid->PopupMenu()->isVisible());
  // With a handler, the cursor row becomes -1 rather than the clicked row.
  EXPECT_EQ(grid->Grid().currentRow, -1);
  // The handler lives on this function's stack and dies before the fixture deletes the grid, so
  // the pointer is cleared.
  grid->Grid().rightClickHandler = nullptr;
}

// ---- Record editing -----------------------------------------------------------------------

TEST_F(QtGridTest, RecordEditWalksThroughTheCellsAndOffersANewRecord) {
  // Row 0 is edited twice: first with editors opening, then with the owner only listening.
  Fill(2);
  openEditors = true;
  Click(0, 0);
  grid->Grid().options = kGridOptRecordEdit;
  Press(Qt::Key_F2);
  ASSERT_NE(Editor(), nullptr);
  Type("RSI");
  Press(Qt::Key_Return);  // ends this cell and edits the next one
  ASSERT_NE(Editor(), nullptr);
  Type("Opt");
  Press(Qt::Key_Tab);
  ASSERT_NE(Editor(), nullptr);
  // Two answers are queued: No for this pass, and Yes for the next time the cursor leaves the last
  // column.
  answers = {quillet::ui::kIdNo, quillet::ui::kIdYes};
  Press(Qt::Key_Tab);  // past the last column: "Add new Record?" No starts over at column 0
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "Add new Record?");
  EXPECT_EQ(grid->Grid().currentColumn, 0);
  ASSERT_NE(Editor(), nullptr);
  Press(Qt::Key_Escape);
  EXPECT_EQ(Editor(), nullptr);
  openEditors = false;  // the owner now only listens
  Press(Qt::Key_Right);
  Press(Qt::Key_Right);
  Press(Qt::Key_Right);  // past the last column again: Yes ends the record
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(commands, (std::vector<int>{kGridCmdEndRecordEdit}));
  // Ending the record clears every option and leaves the cursor one past the last column.
  EXPECT_EQ(grid->Grid().options, 0);
  EXPECT_EQ(grid->Grid().currentColumn, 3);
  EXPECT_EQ(Editor(), nullptr);

  EXPECT_EQ(Cell(0, 0), "RSI");
  EXPECT_EQ(Cell(0, 1), "Opt");
  EXPECT_EQ(Cell(0, 2), "r0c2");
  std::vector<std::pair<int, int>> begun;
  for (const auto& n : notifications)
    if (n.code == kGridBeginLabelEdit) begun.emplace_back(n.item, n.subItem);
  // In record mode each move of the cursor asks for an edit, even on the second pass when no
  // editor opened. So all three cells appear twice.
  EXPECT_EQ(begun,
            (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {0, 0}, {0, 1}, {0, 2}}));
}

TEST_F(QtGridTest, ClickOnAnotherRowEndsTheRecordEdit) {
  Fill(3);
  Click(0, 1);
  // Record edit plus the menu. A click in the same row keeps the record; a right click on another
  // row ends it, clearing only the record option.
  grid->Grid().options = kGridOptRecordEdit | kGridOptMenu;
  Click(0, 2);
  EXPECT_TRUE(commands.empty());
  Click(2, 2, Qt::RightButton);
  EXPECT_EQ(commands, (std::vector<int>{kGridCmdEndRecordEdit}));
  EXPECT_EQ(grid->Grid().options, kGridOptMenu);
  // The right click also showed the menu, which is closed here so it does not outlive the test.
  grid->PopupMenu()->close();
}

// ---- Tooltips ---------------------------------------------------------------------------

TEST_F(QtGridTest, TooltipsShowTheCellUnderTheMouse) {
  // Only rows 0 to 63 give a tooltip. A 100-letter text shows as its first 79 letters, and an
  // empty cell gives none.
  Fill(70);
  SetRow(1, std::string(100, 'L').c_str(), "r1c1", "");
  struct {
    const char* name;
    int row, column;
    std::string text;
  } cases[] = {
      {"Row0Column0", 0, 0, "r0c0"},          {"Row1Column0CutTo79", 1, 0, std::string(79, 'L')},
      {"Row1Column1", 1, 1, "r1c1"},          {"EmptyCell", 1, 2, ""},
      {"LastRowWithToolIds", 63, 2, "r63c2"}, {"RowBeyondTheToolIds", 64, 0, ""}};
  for (const auto& c : cases) {
    // The row is scrolled into view first so that visualRect gives a point inside the viewport.
    grid->scrollToItem(grid->topLevelItem(c.row));
    EXPECT_EQ(HoverText(CellPoint(c.row, c.column)), c.text) << c.name;
  }
}

// ---- What the grid shows ----------------------------------------------------------------

/// A colour as "#rrggbb".
std::string Hex(const QColor& color) { return color.name().toStdString(); }
// QColor built from a QRgb ignores alpha, so two pixels that differ only in alpha compare equal.
std::string Hex(QRgb rgb) { return Hex(QColor(rgb)); }

/// The colours of a region of the picture, and how often each occurs.
std::map<QRgb, int> ColorsIn(const QImage& image, const QRect& region) {
  std::map<QRgb, int> colors;
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x) ++colors[image.pixel(x, y) & 0xFFFFFF];
  return colors;
}

/// true when some pixel is strong in one channel and weak in the other two.
bool HasStrong(const std::map<QRgb, int>& colors, int (*channel)(QRgb), int (*other1)(QRgb),
               int (*other2)(QRgb)) {
  for (const auto& [rgb, count] : colors)
    if (channel(rgb) > 150 && other1(rgb) < 90 && other2(rgb) < 90) return true;
  return false;
}

TEST_F(QtGridTest, RowAndCellColoursAreDrawn) {
  Fill(4);
  GridListCtrl& g = grid->Grid();
  g.rowBackColors[1] = GridRGB(255, 255, 0);
  g.rowTextColors[2] = GridRGB(0, 0, 255);
  g.cellColorsOn = 1;
  // As the checks below require, this entry makes the text of row 2, column 1 red instead of the
  // row's blue.
  g.cellColors.Add("2+1|255");
  g.defaultBackColor = GridRGB(240, 240, 255);
  // The click moves the cursor to row 0, away from the rows checked; update then asks for a
  // repaint with the new colours.
  Click(0, 0);
  grid->viewport()->update();
  const QImage picture = Picture();

  // Row 1: a yellow background; right of the text, nothing else.
  const QRect row1 = grid->visualRect(grid->model()->index(1, 1));
  // The sample is taken 3 pixels from the cell's right edge, away from the text at its left.
  EXPECT_EQ(Hex(picture.pixel(row1.right() - 3, row1.center().y())), Hex(QColor(255, 255, 0)));
  // Row 3: the default background.
  const QRect row3 = grid->visualRect(grid->model()->index(3, 2));
  EXPECT_EQ(Hex(picture.pixel(row3.right() - 3, row3.center().y())), Hex(QColor(240, 240, 255)));
  // Row 2: red text in column 1 (its cell entry), the row's blue in column 0.
  const auto red = ColorsIn(picture, grid->visualRect(grid->model()->index(2, 1)));
  const auto blue = ColorsIn(picture, grid->visualRect(grid->model()->index(2, 0)));
  EXPECT_TRUE(HasStrong(red, qRed, qGreen, qBlue));
  // The cell's red replaces the row's blue in that cell, so no strong blue may show there.
  EXPECT_FALSE(HasStrong(red, qBlue, qRed, qGreen));
  EXPECT_TRUE(HasStrong(blue, qBlue, qRed, qGreen));
  EXPECT_FALSE(HasStrong(blue, qRed, qGreen, qBlue));
}

TEST_F(QtGridTest, CurrentCellIsDrawnSunkenAndSavedAsPicture) {
  Fill(5);
  SetRow(0, "Length", "Optimize(\"Length\",14,2,50,1)", "RSI period");
  SetRow(1, "Level", "Optimize(\"Level\",30,10,40,5)", "oversold");
  SetRow(2, "Stop", "Optimize(\"Stop\",2.5,1,5,0.5)", "rejected");
  SetRow(3, "Target", "Optimize(\"Target\",3,1,10,1)", "");
  SetRow(4, "Filter", "Optimize(\"Filter\",200,50,400,50)", "");
  GridListCtrl& g = grid->Grid();
  g.rowBackColors[1] = GridRGB(255, 250, 205);
  g.rowBackColors[3] = GridRGB(225, 240, 255);
  g.rowTextColors[4] = GridRGB(0, 110, 0);
  g.cellColorsOn = 1;
  g.cellColors.Add("2+2|255");
  Click(2, 1);
  Press(Qt::Key_Tab);      // the cursor moves to column 2
  grid->clearSelection();  // let the colours show; the focused row stays
  const QImage picture = Picture();
  ASSERT_TRUE(grid->grab().save(QUILLET_GRID_PICTURE));  // with its header, for people to look at

  const QRect cell = grid->visualRect(grid->model()->index(2, 2));
  const QPalette& p = grid->palette();
  // Sunken: the button face inside, dark shadow lines top and left, light bottom-right.
  EXPECT_EQ(Hex(picture.pixel(cell.right() - 4, cell.center().y())),
            Hex(p.color(QPalette::Button)));
  EXPECT_EQ(Hex(picture.pixel(cell.center().x(), cell.top())), Hex(p.color(QPalette::Dark)));
  EXPECT_EQ(Hex(picture.pixel(cell.left() + 1, cell.center().y())), Hex(p.color(QPalette::Shadow)));
  EXPECT_EQ(Hex(picture.pixel(cell.right() - 1, cell.center().y())), Hex(p.color(QPalette::Light)));
  EXPECT_EQ(Hex(picture.pixel(cell.center().x(), cell.bottom())), Hex(p.color(QPalette::Button)));
  // Its text keeps the cell's red.
  EXPECT_TRUE(HasStrong(ColorsIn(picture, cell), qRed, qGreen, qBlue));
  // The cell left of it is not sunken.
  const QRect left = grid->visualRect(grid->model()->index(2, 1));
  // The cell to the left shows its ordinary background, not the button face of the cursor.
  EXPECT_NE(Hex(picture.pixel(left.right() - 4, left.center().y())),
            Hex(p.color(QPalette::Button)));
}

// Rows of pixels in region that hold anything but the background.
int InkRows(const QImage& image, const QRect& region, QRgb background) {
  int rows = 0;
  for (int y = region.top(); y <= region.bottom(); ++y) {
    bool ink = false;
    for (int x = region.left(); x <= region.right() && !ink; ++x) {
      const QRgb pixel = image.pixel(x, y);
      // A pixel counts as ink when its channels differ from the background by more than 48 in all.
      // For example, 20 in each channel sums to 60 and counts.
      ink = std::abs(qRed(pixel) - qRed(background)) +
                std::abs(qGreen(pixel) - qGreen(background)) +
                std::abs(qBlue(pixel) - qBlue(background)) >
            48;
    }
    rows += ink ? 1 : 0;
  }
  return rows;
}

TEST_F(QtGridTest, LettersBelowTheLineStayWholeInTheCellCursor) {
  const char* const kText = "Length gjpqy";
  Fill(3);
  grid->SetItemText(1, 0, kText);
  // Rows are high enough for the text inside the cursor's frame.
  const QFontMetrics metrics(grid->font());
  EXPECT_GE(grid->visualRect(grid->model()->index(1, 0)).height(),
            GridListCtrl::RowHeightFor(metrics.height()));
  Click(1, 0);
  grid->clearSelection();
  const QImage picture = Picture();
  const QRgb face = grid->palette().color(QPalette::Button).rgb();
  // Inside the two frame lines, the letters' whole height shows, as when the
  // text is drawn alone: nothing of the g's tail is painted over.
  const QRect cell = grid->CellRect(1, 0);
  // Shrinks the cell by the frame width on each side, and by 2 more horizontally, leaving only the
  // face inside the frame lines.
  const QRect inside = cell.adjusted(kGridCursorFrame + 2, kGridCursorFrame, -kGridCursorFrame - 2,
                                     -kGridCursorFrame);
  // Three text heights of room let the text drawn alone show every row of its letters; that gives
  // the reference count.
  QImage alone(cell.width(), metrics.height() * 3, QImage::Format_RGB32);
  alone.fill(face);
  {
    QPainter painter(&alone);
    painter.setFont(grid->font());
    painter.setPen(Qt::black);
    painter.drawText(alone.rect(), Qt::AlignCenter | Qt::TextSingleLine,
                     QString::fromLatin1(kText));
  }
  const int whole = InkRows(alone, alone.rect(), face);
  ASSERT_GT(whole, 0);
  // The same number of inked rows means no row of the descenders is hidden under the frame.
  EXPECT_EQ(InkRows(picture, inside, face), whole);
}

TEST_F(QtGridTest, CursorIsDrawnWhereTheColumnIsWhenScrolled) {
  Fill(3);
  grid->setColumnWidth(1, 400);
  Click(1, 0);
  Press(Qt::Key_Right);
  Press(Qt::Key_Right);
  // Two Rights reach column 2 and scroll the list, so the cursor must be drawn at the column's
  // scrolled position.
  ASSERT_GT(grid->horizontalScrollBar()->value(), 0);
  const QImage picture = Picture();
  const QRect cell = grid->visualRect(grid->model()->index(1, 2));
  ASSERT_TRUE(grid->viewport()->rect().contains(cell.center()));
  EXPECT_EQ(Hex(picture.pixel(cell.center().x(), cell.top())),
            Hex(grid->palette().color(QPalette::Dark)));
  EXPECT_EQ(Hex(picture.pixel(cell.right() - 4, cell.center().y())),
            Hex(grid->palette().color(QPalette::Button)));
}

}  // namespace
