// GridCellEdit's rules: how it ends, validates, reports and grows.
#include "controls/GridCellEdit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "controls/GridListCtrl.h"
#include "tests/controls/FakeGridViews.h"

namespace {

// One callback's record: value points back to this struct, and result and message are what the
// callback hands back.
struct Validation {
  int calls = 0;
  int result = 0;
  const char* message = "";
  std::intptr_t value = 0;
  GridListCtrl* grid = nullptr;
  int row = -1;
  int column = -1;
  std::string text;
};

// Recovers its Validation from value, checks that the error arrives empty, and returns the set
// verdict with its message.
int Validate(std::intptr_t value, GridListCtrl* grid, int row, int column, const char* text,
             CTxt& error) {
  auto* v = reinterpret_cast<Validation*>(value);
  ++v->calls;
  v->value = value;
  v->grid = grid;
  v->row = row;
  v->column = column;
  v->text = text;
  EXPECT_EQ(error.GetLength(), 0);
  error = v->message;
  return v->result;
}

// The members are built in declaration order, so list exists before the grid that wraps it and
// both exist before the editor. The editor edits row 1, column 1 of a 3-by-2 list, showing "Shown"
// with the stored text "Old".
class CellEditTest : public ::testing::Test {
 protected:
  CellEditTest() {
    list.Fill(3, 2);
    list.controlId = 1003;
    list.focused = false;
  }

  FakeListView list;
  GridListCtrl grid{list};
  FakeEditView edit;
  GridCellEdit editor{grid, edit, 1, 1, "Shown", "Old"};
};

TEST_F(CellEditTest, CreationShowsTheTextSelectedWithFocus) {
  EXPECT_EQ(editor.OnCreate(), 0);
  EXPECT_TRUE(edit.gridFont);
  EXPECT_EQ(edit.text, "Shown");
  EXPECT_TRUE(edit.focusTaken);
  EXPECT_TRUE(edit.allSelected);
  EXPECT_EQ(editor.cancelled, 0);
  EXPECT_STREQ(editor.initialText, "Shown");
  EXPECT_STREQ(editor.oldText, "Old");
}

// gridFocus is the expected number of SetFocus calls on the list; posted holds the keys sent back
// to it.
struct CharCase {
  const char* name;
  int ch;
  int cancelled;
  std::vector<int> posted;
  int gridFocus;
  int defaultChars;
};

// Names each case in gtest's output instead of printing its bytes.
void PrintTo(const CharCase& c, std::ostream* os) { *os << c.name; }

class CharTest : public CellEditTest, public ::testing::WithParamInterface<CharCase> {};

TEST_P(CharTest, EnterTabAndEscapeEndTheEditAtTheGrid) {
  const CharCase& c = GetParam();
  edit.text = "abc";
  edit.typedNext = "d";
  editor.OnChar(c.ch);
  EXPECT_EQ(editor.cancelled, c.cancelled);
  EXPECT_EQ(list.postedKeys, c.posted);
  EXPECT_EQ(list.focusTaken, c.gridFocus);
  EXPECT_EQ(edit.defaultChars, c.defaultChars);
  // The typed "d" is appended only when the character reaches default handling.
  EXPECT_EQ(edit.text, c.defaultChars ? "abcd" : "abc");
  EXPECT_TRUE(list.notifications.empty());  // the end comes with the focus loss
}

// Only the letter is left to default handling. Escape (27) cancels without posting; Enter (13) and
// Tab (9) post kGridKeyRight to move on; all three hand focus back to the grid.
INSTANTIATE_TEST_SUITE_P(Characters, CharTest,
                         ::testing::Values(CharCase{"Escape", 27, 1, {}, 1, 0},
                                           CharCase{"Enter", 13, 0, {kGridKeyRight}, 1, 0},
                                           CharCase{"Tab", 9, 0, {kGridKeyRight}, 1, 0},
                                           CharCase{"Letter", 'd', 0, {}, 0, 1}));

TEST_F(CellEditTest, TypingGrowsTheEditor) {
  // Fifteen characters are 105 pixels, plus 5 gives 110, so the right edge moves from 110 to 120.
  edit.text = std::string(14, 'x');  // 98 pixels: fits the 100 of the editor
  edit.typedNext = "x";
  editor.OnChar('x');
  EXPECT_EQ(edit.moves, (std::vector<Rect>{{10, 20, 10 + 15 * 7 + 5, 40}}));
}

// verdict is the callback's result, calls and questions the expected callbacks and error boxes,
// and hasText whether the end notification carries text.
struct EndCase {
  const char* name;
  const char* text;
  bool escaped;
  bool withCallback;
  int verdict;
  int calls;
  bool hasText;
  int questions;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EndTest : public CellEditTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndTest, FocusLossValidatesChangedTextsAndReports) {
  const EndCase& c = GetParam();
  Validation validation;
  validation.result = c.verdict;
  validation.message = "Not a number";
  if (c.withCallback) {
    grid.validateCallback = Validate;
    grid.callbackValue = reinterpret_cast<std::intptr_t>(&validation);
  }
  edit.text = c.text;
  if (c.escaped) editor.OnChar(kGridCharEscape);
  editor.OnKillFocus();

  EXPECT_EQ(edit.defaultKillFocus, 1);
  EXPECT_EQ(validation.calls, c.calls);
  if (validation.calls) {
    EXPECT_EQ(validation.grid, &grid);
    EXPECT_EQ(validation.row, 1);
    EXPECT_EQ(validation.column, 1);
    EXPECT_EQ(validation.text, c.text);
  }
  // Asserted, so the checks below never index an empty record.
  ASSERT_EQ(static_cast<int>(list.asked.size()), c.questions);
  if (c.questions) {
    EXPECT_EQ(list.asked[0].first, "Not a number");
    EXPECT_EQ(list.asked[0].second, quillet::ui::kMbOk | quillet::ui::kMbIconError);
    EXPECT_EQ(list.askedOwners[0], &list);  // the error belongs to the grid
  }
  ASSERT_EQ(list.notifications.size(), 1u);
  const GridNotification& n = list.notifications[0];
  EXPECT_EQ(n.code, kGridEndLabelEdit);
  EXPECT_EQ(n.ownerId, 1003);
  EXPECT_EQ(n.idFrom, 2000);
  EXPECT_EQ(n.from, &grid);
  EXPECT_EQ(n.mask, kGridMaskText);
  EXPECT_EQ(n.item, 1);
  EXPECT_EQ(n.subItem, 1);
  EXPECT_EQ(n.hasText, c.hasText);
  EXPECT_EQ(n.text, c.hasText ? c.text : "");
  EXPECT_EQ(n.textMax, c.hasText ? static_cast<int>(std::string(c.text).size()) : 0);
  EXPECT_EQ(editor.cancelled, c.hasText ? 0 : 1);
}

// Validation runs only for text that differs from "Old" ignoring letter case, and not after
// Escape; emptying counts as a change. A nonzero verdict shows one error box and ends as a cancel
// without text. Without a callback, changed text is reported as it is.
INSTANTIATE_TEST_SUITE_P(
    Ending, EndTest,
    ::testing::Values(EndCase{"Accepted", "New", false, true, 0, 1, true, 0},
                      EndCase{"Rejected", "New", false, true, -1, 1, false, 1},
                      EndCase{"OnlyLetterCaseChanged", "OLD", false, true, -1, 0, true, 0},
                      EndCase{"Unchanged", "Old", false, true, -1, 0, true, 0},
                      EndCase{"Emptied", "", false, true, 0, 1, true, 0},
                      EndCase{"Escaped", "abandoned", true, true, -1, 0, false, 0},
                      EndCase{"EscapedWithoutCallback", "abandoned", true, false, 0, 0, false, 0},
                      EndCase{"ChangedWithoutCallback", "New", false, false, 0, 0, true, 0}));

// ---- AutoSize --------------------------------------------------------------------------

struct SizeCase {
  const char* name;
  bool multiLine;
  const char* text;
  // The editor's rect before AutoSize.
  Rect start;
  // Every move expected; empty means the editor stays as it is.
  std::vector<Rect> moves;
  bool scrollBar;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class AutoSizeTest : public CellEditTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(AutoSizeTest, GrowsToTheTextWithinTheGrid) {
  const SizeCase& c = GetParam();
  // The grid's right edge 300 caps widths at 298 and its bottom 200 caps heights at 198.
  list.clientWidth = 300;
  list.clientHeight = 200;
  edit.multiLine = c.multiLine;
  edit.text = c.text;
  edit.rect = c.start;
  editor.AutoSize();
  EXPECT_EQ(edit.moves, c.moves);
  EXPECT_EQ(edit.scrollBarShown, c.scrollBar);
}

// 294 + 5 = 299 pixels, which from left 10 would pass 298, so the cases expect a cap.
const std::string k42 = std::string(42, 'w');  // 294 pixels on one line
// The fake editor's default rect: 100 wide, 20 high.
const Rect kCell{10, 20, 110, 40};

// Widths never shrink: "abc" needs 26, so the cell stays. Empty text is measured as one character:
// 7 + 5 = 12, giving right 22. Fourteen characters need 98 + 5 = 103, so a 103-wide start stays
// and 102 grows to 113. A cell 10 high grows to the 13-pixel line. Wide wrapping puts 29
// characters on one line: 203 + 5. In the tall case, 38-character words set the width, and the
// height stops at 198 and shows a scroll bar.
INSTANTIATE_TEST_SUITE_P(
    Sizing, AutoSizeTest,
    ::testing::Values(
        // One line: text width + 5, capped at the grid's right edge - 2.
        SizeCase{"ShortTextKeepsTheCell", false, "abc", kCell, {}, false},
        SizeCase{"EmptyMeasuresAnX", false, "", {10, 20, 14, 40}, {{10, 20, 22, 40}}, false},
        SizeCase{"WidthExactlyFits", false, "0123456789abcd", {10, 20, 113, 40}, {}, false},
        SizeCase{
            "OnePixelMore", false, "0123456789abcd", {10, 20, 112, 40}, {{10, 20, 113, 40}}, false},
        SizeCase{"CappedAtTheRight", false, k42.c_str(), kCell, {{10, 20, 298, 40}}, false},
        SizeCase{"LowCellGrowsToTheTextHeight",
                 false,
                 "ab",
                 {10, 20, 110, 30},
                 {{10, 20, 110, 33}},
                 false},
        // Several lines: the lower of the narrow and the wide wrapping, + 5 both ways.
        SizeCase{"WideWrappingIsLower",
                 true,
                 "aaaa bbbb cccc dddd eeee ffff",
                 kCell,
                 {{10, 20, 10 + 29 * 7 + 5, 40}},
                 false},
        // Two lines either way: 25 characters wide in 20, 37 in 41.
        SizeCase{"TieTakesTheWide",
                 true,
                 "aaaaaaaaaaaaaaaaaaaaaaaaa bbbbb ccccc ddddd",
                 {10, 20, 150, 60},
                 {{10, 20, 10 + 37 * 7 + 5, 60}},
                 false},
        SizeCase{"TallTextStopsAtTheBottom",
                 true,
                 "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb "
                 "cccccccccccccccccccccccccccccccccccccc dddddddddddddddddddddddddddddddddddddd "
                 "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee ffffffffffffffffffffffffffffffffffffff "
                 "gggggggggggggggggggggggggggggggggggggg hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh "
                 "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj "
                 "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk llllllllllllllllllllllllllllllllllllll "
                 "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn",
                 kCell,
                 {{10, 20, 10 + 38 * 7 + 5, 198}},
                 true}));

}  // namespace
