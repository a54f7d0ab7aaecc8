// The Win32 cell editor driven with messages: opened by two clicks, typed
// into with WM_CHAR, ended by a key, a click elsewhere or a scroll, and the
// grid and its owner read back.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "tests/controls/win32/Win32GridFixture.h"

namespace ui = quillet::ui;

namespace {

// State shared with Validate through the grid's callback value: how many times it ran, the verdict
// it returns and the last text it was given.
struct Validation {
  int calls = 0;
  int verdict = 0;
  std::string text;
};

// Gets its Validation back from the integer that UseValidation stored and records the call and the
// text. It always sets the error to "Enter a number" and returns the preset verdict, which the
// rejection test sets to -1.
int Validate(std::intptr_t value, GridListCtrl* /*grid*/, int /*row*/, int /*column*/,
             const char* text, CTxt& error) {
  auto* v = reinterpret_cast<Validation*>(value);
  ++v->calls;
  v->text = text;
  error = "Enter a number";
  return v->verdict;
}

class Win32CellEditTest : public Win32GridTest {
 protected:
  /// Opens an editor on row 1, column 0 ("Alpha") with two clicks.
  void OpenAlpha() {
    // Fill(3) gives rows 0 to 2; row 1, column 0 is then overwritten with "Alpha", whose five
    // characters the selection check expects.
    Fill(3);
    grid->SetItemText(1, 0, "Alpha");
    // With openEditors set, the fixture's OnNotify opens an editor on each begin-edit notification
    // and stores the text of each end in the cell.
    openEditors = true;
    Click(1, 0);
    Click(1, 0);
    // The editor is expected only after the second click on the same cell; this is a fatal
    // assertion inside the helper.
    ASSERT_NE(grid->CellEdit(), nullptr);
  }

  // Null once the owner has closed the editor, so tests can read it after an end without a
  // dangling window handle.
  HWND Editor() const { return grid->CellEdit() ? grid->CellEdit()->Window() : nullptr; }

  static std::string TextOf(HWND window) {
    // Text longer than 255 characters comes back cut; the 100 characters of the grow test fit.
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
  }

  void UseValidation(Validation& validation) {
    // The Validation passed in must outlive the edit, because only its address is stored as the
    // callback value.
    grid->Grid().validateCallback = Validate;
    grid->Grid().callbackValue = reinterpret_cast<std::intptr_t>(&validation);
  }
};

TEST_F(Win32CellEditTest, EditorOpensOverTheCellWithItsTextSelected) {
  OpenAlpha();
  HWND edit = Editor();
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(GetParent(edit), List());
  EXPECT_EQ(GetDlgCtrlID(edit), kEditorId);
  EXPECT_EQ(TextOf(edit), "Alpha");
  DWORD start = 0;
  DWORD end = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 5u);
  EXPECT_EQ(SendMessageA(edit, WM_GETFONT, 0, 0), SendMessageA(List(), WM_GETFONT, 0, 0));
  RECT cell = {};
  ASSERT_TRUE(grid->GetCellRect(1, 0, cell));
  RECT placed = {};
  GetWindowRect(edit, &placed);
  // GetWindowRect gives screen coordinates, so both corners are mapped into the list's client area
  // to compare with GetCellRect.
  MapWindowPoints(nullptr, List(), reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_EQ(placed.left, cell.left);
  EXPECT_EQ(placed.top, cell.top);
  // The dialog's keys stay with the editor.
  EXPECT_NE(SendMessageA(edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0);
}

// One way to end an edit: the text typed, the ending character, whether the end should carry text,
// the cell's text afterwards and the grid's current column afterwards.
struct EndCase {
  const char* name;
  const char* typed;
  int endChar;  ///< 0: the edit ends with a click on another row
  bool hasText;
  const char* cell;
  int cursorColumn;
};

// Lets gtest print the case by its name rather than as raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EndTest : public Win32CellEditTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndTest, TheEndReachesTheOwnerAndTheCell) {
  const EndCase& c = GetParam();
  OpenAlpha();
  Type(c.typed);
  if (c.endChar != 0) {
    // The ending character goes straight to the editor as WM_CHAR, and Pump then runs anything it
    // posted; endChar 0 ends the edit with a click on row 2, column 1 instead.
    SendMessageA(Editor(), WM_CHAR, static_cast<WPARAM>(c.endChar), 1);
    Pump();
  } else {
    Click(2, 1);
  }
  const OwnerNotify* end = Last(kGridEndLabelEdit);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->wParam, static_cast<WPARAM>(kGridId));
  EXPECT_EQ(end->from, List());
  EXPECT_EQ(end->idFrom, static_cast<UINT_PTR>(kEditorId));
  EXPECT_EQ(end->item, 1);
  EXPECT_EQ(end->subItem, 0);
  EXPECT_EQ(end->hasText, c.hasText);
  if (c.hasText) {
    EXPECT_EQ(end->text, c.cell);
    EXPECT_EQ(end->textMax, static_cast<int>(std::string(c.cell).size()));
  } else {
    EXPECT_EQ(end->textMax, 0);
  }
  EXPECT_EQ(Cell(1, 0), c.cell);
  EXPECT_EQ(grid->CellEdit(), nullptr) << "the owner closed it";
  EXPECT_EQ(grid->Grid().currentColumn, c.cursorColumn);
  // Every end notification is counted, so a second end raised while the editor closes would fail
  // the test.
  int ends = 0;
  for (const auto& n : notifications) ends += n.code == kGridEndLabelEdit;
  EXPECT_EQ(ends, 1);
}

// Enter and Tab keep the text and move the current column to 1. Escape (27) sends an end without
// text, so the cell stays "Alpha" and the column stays 0. A click on another row keeps the text.
INSTANTIATE_TEST_SUITE_P(
    Keys, EndTest,
    ::testing::Values(EndCase{"EnterKeepsAndMovesOn", "Beta", '\r', true, "Beta", 1},
                      EndCase{"TabKeepsAndMovesOn", "Gamma", '\t', true, "Gamma", 1},
                      EndCase{"EscapeDropsTheText", "Delta", 27, false, "Alpha", 0},
                      EndCase{"ClickElsewhereKeeps", "Eps", 0, true, "Eps", 1}));

TEST_F(Win32CellEditTest, ValidationRejectsWithAMessageAndACancelledEnd) {
  Validation validation;
  validation.verdict = -1;
  // "x9" reaches the callback once, is rejected by verdict -1 with one error box, and ends without
  // text. "ALPHA" differs only in case and "Alpha" is unchanged, so neither calls the callback or
  // shows a box, and both end with text.
  struct {
    const char* name;
    const char* typed;
    int calls;
    bool hasText;
    size_t boxes;
  } cases[] = {{"Rejected", "x9", 1, false, 1},
               {"CaseOnlyIsNoChange", "ALPHA", 0, true, 0},
               {"Unchanged", "Alpha", 0, true, 0}};
  for (const auto& c : cases) {
    // Each round starts from empty records and a zeroed call count, so the counts compare against
    // that round alone.
    notifications.clear();
    asked.clear();
    validation.calls = 0;
    OpenAlpha();
    UseValidation(validation);
    Type(c.typed);
    // Enter is typed as a character into the focused editor, which ends the edit and runs the
    // validation.
    Type("\r");
    EXPECT_EQ(validation.calls, c.calls) << c.name;
    const OwnerNotify* end = Last(kGridEndLabelEdit);
    ASSERT_NE(end, nullptr) << c.name;
    EXPECT_EQ(end->hasText, c.hasText) << c.name;
    ASSERT_EQ(asked.size(), c.boxes) << c.name;
    if (c.boxes > 0) {
      EXPECT_EQ(asked[0].text, "Enter a number");
      EXPECT_EQ(asked[0].flags, ui::kMbOk | ui::kMbIconError);
      EXPECT_EQ(asked[0].owner, static_cast<void*>(List())) << "owned by the grid";
      EXPECT_EQ(asked[0].caption, grid->ApplicationName());
      EXPECT_EQ(validation.text, "x9");
    }
    // Puts "Alpha" back, because the "ALPHA" round ends with text and the owner stores it in the
    // cell.
    grid->SetItemText(1, 0, "Alpha");
  }
}

// Twenty W's widen the editor. Eighty more (100 in all) stop its right edge at the list's client
// width less kAutoSizeEdge, and the text is still all kept.
TEST_F(Win32CellEditTest, EditorGrowsWithItsTextUpToTheGridsEdge) {
  OpenAlpha();
  RECT before = {};
  GetWindowRect(Editor(), &before);
  Type(std::string(20, 'W').c_str());
  RECT grown = {};
  GetWindowRect(Editor(), &grown);
  EXPECT_GT(grown.right - grown.left, before.right - before.left);
  Type(std::string(80, 'W').c_str());
  RECT edge = {};
  GetWindowRect(Editor(), &edge);
  MapWindowPoints(nullptr, List(), reinterpret_cast<POINT*>(&edge), 2);
  RECT client = {};
  GetClientRect(List(), &client);
  EXPECT_EQ(edge.right, client.right - GridCellEdit::kAutoSizeEdge);
  EXPECT_EQ(TextOf(Editor()).size(), 100u);
}

// In a multi-line editor the twenty words wrap, so the editor grows taller than the cell. Enter
// still ends the edit, and the end's text is exactly the typed words with no line break added.
TEST_F(Win32CellEditTest, MultiLineEditorWrapsAndEndsOnEnter) {
  multiLineEditors = true;
  OpenAlpha();
  EXPECT_NE(GetWindowLongPtrA(Editor(), GWL_STYLE) & ES_MULTILINE, 0);
  const std::string words =
      "one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
      "fifteen sixteen seventeen eighteen nineteen twenty";
  Type(words.c_str());
  RECT grown = {};
  GetWindowRect(Editor(), &grown);
  RECT cell = {};
  ASSERT_TRUE(grid->GetCellRect(1, 0, cell));
  EXPECT_GT(grown.bottom - grown.top, cell.bottom - cell.top) << "wrapped onto more lines";
  Type("\r");
  const OwnerNotify* end = Last(kGridEndLabelEdit);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->text, words);
}

// A line scroll of the list ends the open edit with its text kept, and the keyboard focus goes
// back to the list.
TEST_F(Win32CellEditTest, ScrollingTheGridEndsTheEdit) {
  OpenAlpha();
  Type("Zeta");
  SendMessageA(List(), WM_VSCROLL, SB_LINEDOWN, 0);
  Pump();
  const OwnerNotify* end = Last(kGridEndLabelEdit);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->text, "Zeta");
  EXPECT_EQ(GetFocus(), List());
}

// Destroying the grid while its editor is open also destroys the editor window, and the owner gets
// no end notification.
TEST_F(Win32CellEditTest, GridGoingFirstTakesItsEditorWithoutAnEnd) {
  OpenAlpha();
  HWND edit = Editor();
  grid.reset();
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(Last(kGridEndLabelEdit), nullptr);
}

}  // namespace
