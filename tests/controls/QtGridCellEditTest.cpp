// The Qt cell editor driven as a user drives it: open a cell, type, end the
// edit with a key, a click or the scroll bar, and read the grid back.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <cstdint>
#include <ostream>
#include <string>

#include "controls/GridCellEdit.h"
#include "tests/controls/QtGridFixture.h"

namespace {

// Shared between a test and Validate through the grid's callbackValue. It counts calls, holds the
// verdict to return and keeps the last text passed in.
struct Validation {
  int calls = 0;
  int verdict = 0;
  std::string text;
};

// The grid's validation callback. Its value is the address of the Validation given to
// UseValidation. It always sets the same error text and returns the stored verdict; the cases use
// 0 to accept the text and -1 to reject it.
int Validate(std::intptr_t value, GridListCtrl* /*grid*/, int /*row*/, int /*column*/,
             const char* text, CTxt& error) {
  auto* v = reinterpret_cast<Validation*>(value);
  ++v->calls;
  v->text = text;
  error = "Enter a number";
  return v->verdict;
}

// Adds to the fixture a cell already being edited and a way to route validation to a Validation
// object.
class CellEditTest : public QtGridTest {
 protected:
  /// Opens an editor on row 1, column 0 ("Alpha") with two clicks.
  void OpenAlpha() {
    Fill(3);
    SetRow(1, "Alpha", "Optimize(\"Alpha\",1,1,9,1)", "");
    openEditors = true;
    // The first click makes (1,0) current. The second click on the same cell asks for an edit,
    // which the fixture answers by opening an editor because openEditors is set.
    Click(1, 0);
    Click(1, 0);
    ASSERT_NE(Editor(), nullptr);
  }

  // The grid keeps only the address, so the Validation must outlive the edit.
  void UseValidation(Validation& validation) {
    grid->Grid().validateCallback = Validate;
    grid->Grid().callbackValue = reinterpret_cast<std::intptr_t>(&validation);
  }
};

TEST_F(CellEditTest, EditorOpensOverTheCellWithItsTextSelected) {
  OpenAlpha();
  auto* line = qobject_cast<QLineEdit*>(Editor());
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->hasFocus());
  EXPECT_EQ(line->text().toStdString(), "Alpha");
  EXPECT_EQ(line->selectedText().toStdString(), "Alpha");
  EXPECT_EQ(line->font(), grid->font());
  EXPECT_EQ(line->parentWidget(), grid->viewport());
  // The editor sits exactly over the cell's label rectangle inside the viewport.
  EXPECT_EQ(line->geometry(), grid->CellRect(1, 0));
}

// One way of ending an edit: the text typed, the ending key and the verdict Validate returns. It
// also holds what must follow: validation calls, whether the end notification carries text, the
// cell's text, the number of error boxes and the current column.
struct EndCase {
  const char* name;
  const char* typed;
  Qt::Key end;
  int verdict;
  int calls;
  bool hasText;
  const char* cell;
  int errors;
  int column;  // current column afterwards
};

// Shows each parameterised case by its name in test output.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EndTest : public CellEditTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndTest, EndingKeysReportTheEditToTheOwner) {
  const EndCase& c = GetParam();
  Validation validation;
  validation.verdict = c.verdict;
  OpenAlpha();
  UseValidation(validation);
  // Drops the notifications from opening the editor, so what follows comes from ending it.
  notifications.clear();
  Type(c.typed);
  Press(c.end);

  // With calls 0, a text that differs from the old one only in letter case never reaches Validate,
  // yet it is still stored.
  EXPECT_EQ(validation.calls, c.calls);
  if (c.calls) {
    EXPECT_EQ(validation.text, c.typed);
  }
  // Only a rejected text brings an error box, which the fixture records and answers.
  ASSERT_EQ(static_cast<int>(asked.size()), c.errors);
  if (c.errors) {
    EXPECT_EQ(asked[0].text, "Enter a number");
    EXPECT_EQ(asked[0].caption, QtGridBytes(QCoreApplication::applicationName()));
    EXPECT_EQ(asked[0].type, quillet::ui::kMbOk | quillet::ui::kMbIconError);
  }
  const GridNotification* end = Last(kGridEndLabelEdit);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->ownerId, kGridId);
  EXPECT_EQ(end->idFrom, kEditorId);
  EXPECT_EQ(end->item, 1);
  EXPECT_EQ(end->subItem, 0);
  EXPECT_EQ(end->hasText, c.hasText);
  EXPECT_EQ(end->text, c.hasText ? c.typed : "");
  EXPECT_EQ(Cell(1, 0), c.cell);
  // Every way of ending, accepted or not, closes the editor and gives the focus back to the grid.
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_TRUE(grid->hasFocus());
  EXPECT_EQ(grid->Grid().currentColumn, c.column);
}

// Escape never validates and keeps column 0. Return, keypad Enter, Tab and Backtab all move to
// column 1, even when the text is rejected, and a rejection keeps "Alpha" in the cell.
INSTANTIATE_TEST_SUITE_P(
    Ending, EndTest,
    ::testing::Values(
        EndCase{"EscapeDropsTheText", "Beta", Qt::Key_Escape, -1, 0, false, "Alpha", 0, 0},
        EndCase{"LetterCaseAloneIsNotValidated", "ALPHA", Qt::Key_Return, -1, 0, true, "ALPHA", 0,
                1},
        EndCase{"EnterKeepsAnAcceptedText", "Beta", Qt::Key_Return, 0, 1, true, "Beta", 0, 1},
        EndCase{"KeypadEnterToo", "Beta", Qt::Key_Enter, 0, 1, true, "Beta", 0, 1},
        EndCase{"TabWithARejectedText", "Beta", Qt::Key_Tab, -1, 1, false, "Alpha", 1, 1},
        EndCase{"BacktabLikeTab", "Beta", Qt::Key_Backtab, 0, 1, true, "Beta", 0, 1}));

TEST_F(CellEditTest, ClickElsewhereEndsTheEdit) {
  OpenAlpha();
  Type("Beta");
  // A click on another cell ends the edit with its text kept, then moves the cursor to the clicked
  // row.
  Click(2, 1);
  const GridNotification* end = Last(kGridEndLabelEdit);
  ASSERT_NE(end, nullptr);
  EXPECT_TRUE(end->hasText);
  EXPECT_EQ(Cell(1, 0), "Beta");
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(grid->Grid().currentRow, 2);
}

TEST_F(CellEditTest, ScrollingEndsTheEdit) {
  OpenAlpha();
  // A 500-pixel column 1 is wider than the list, so the horizontal scroll bar appears.
  grid->setColumnWidth(1, 500);
  Settle();
  Type("Beta");
  QScrollBar* across = grid->horizontalScrollBar();
  ASSERT_TRUE(across->isVisible());
  // A click 30 pixels from the bar's right end scrolls to the right. The edit must end without any
  // key being pressed.
  QTest::mouseClick(across, Qt::LeftButton, Qt::NoModifier,
                    QPoint(across->width() - 30, across->height() / 2));
  Settle();
  EXPECT_GT(across->value(), 0);
  const GridNotification* end = Last(kGridEndLabelEdit);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->text, "Beta");
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_TRUE(grid->hasFocus());
}

TEST_F(CellEditTest, OneLineEditorGrowsToItsTextUpToTheGridsEdge) {
  OpenAlpha();
  QWidget* edit = Editor();
  const QRect start = edit->geometry();
  const QFontMetrics metrics(grid->font());
  Type(" and some more words");
  EXPECT_EQ(qobject_cast<QLineEdit*>(edit)->text().toStdString(), " and some more words");
  // The wanted width is the text's advance plus the editor's margin. When that is less than the
  // cell's width, the width stays as it was.
  const int wanted =
      metrics.horizontalAdvance(" and some more words") + GridCellEdit::kAutoSizeExtra;
  EXPECT_EQ(edit->width(), std::max(start.width(), wanted));
  EXPECT_EQ(edit->geometry().left(), start.left());
  EXPECT_EQ(edit->height(), start.height());
  // This text runs past the viewport. The editor keeps its left edge and stops kAutoSizeEdge
  // pixels short of the viewport's right edge.
  Type(" that run on and on past the right edge of the whole list");
  EXPECT_EQ(edit->geometry().left(), start.left());
  EXPECT_EQ(edit->geometry().right() + 1, grid->viewport()->width() - GridCellEdit::kAutoSizeEdge);
  Press(Qt::Key_Escape);
}

TEST_F(CellEditTest, MultiLineEditorGrowsDownToTheGridsBottom) {
  Fill(3);
  openEditors = true;
  multiLineEditors = true;
  Click(0, 1);
  Click(0, 1);
  auto* edit = qobject_cast<QPlainTextEdit*>(Editor());
  ASSERT_NE(edit, nullptr);
  const QRect start = edit->geometry();
  // The first text fits above the bottom limit, so the editor grows without a scroll bar.
  Type(" alpha beta gamma delta epsilon zeta eta theta iota kappa lambda");
  EXPECT_GT(edit->height(), start.height());
  EXPECT_LT(edit->geometry().bottom() + 1,
            grid->viewport()->height() - GridCellEdit::kAutoSizeEdge);
  EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  // Twelve more lines reach the limit. From there the editor turns its scroll bar on instead of
  // growing further.
  for (int i = 0; i < 12; ++i) Type(" mu nu xi omicron pi rho sigma tau upsilon");
  EXPECT_EQ(edit->geometry().bottom() + 1,
            grid->viewport()->height() - GridCellEdit::kAutoSizeEdge);
  EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(edit->geometry().topLeft(), start.topLeft());
  Press(Qt::Key_Return);
  const GridNotification* end = Last(kGridEndLabelEdit);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->text.substr(0, 11), " alpha beta");  // typing replaced the selected "r0c1"
  // Return in the multi-line editor ends the edit and moves the cursor on from column 1 to column
  // 2.
  EXPECT_EQ(grid->Grid().currentColumn, 2);
}

}  // namespace
