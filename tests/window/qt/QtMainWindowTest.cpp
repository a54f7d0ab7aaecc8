// The main window on Qt, used as a person uses it: the mouse and the keys,
// then what the widgets show and what the files hold.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/PrepareBoxes.h"
#include "app/qt/QtDialogBuilder.h"
#include "controls/qt/QtGridListCtrl.h"
#include "controls/qt/QtRect.h"
#include "prep/PrepareCommand.h"
#include "support/Settings.h"
#include "support/UiServices.h"
#include "tests/window/qt/QtWindowFixture.h"

using namespace quillet::prep;
using namespace quillet::app;

namespace {

namespace fs = std::filesystem;
namespace ui = quillet::ui;
using quillet::app::kFailureBoxFlags;
using quillet::app::kQuestionBoxFlags;
using quillet::prep::kScratchCopyName;
using quillet::test::InputNames;
using quillet::test::ModuleText;
using quillet::test::ReadBytes;
using quillet::test::Setting;
using Texts = std::vector<std::string>;

// The primary screen's available geometry leaves out reserved areas such as task bars; centring
// and in-sight checks measure against it.
QRect AvailableArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// ---- Opening ------------------------------------------------------------------------

TEST_F(QtWindowTest, FirstStartWithoutSettingsFile) {
  // No UseBase here, so the settings expect ABFORMBASE to become this tree, found below the folder
  // the fixture's known-folder source returns.
  const std::string base =
      Tree({{"Custom/RSICross.afl", ModuleText(3)}, {"Systems/Alpha.afl", ModuleText(1)}},
           "AmiBroker/Formulas");
  // No settings file may exist yet, or this would not be a first start.
  ASSERT_FALSE(fs::exists(IniPath()));
  OpenWindow();

  // Where the window system places a new window: the middle of the screen.
  const QRect area = AvailableArea();
  const QRect frame = window->frameGeometry();
  // Centred on the window's client size: an area 1920 wide with a window 650 wide gives left =
  // (1920 - 650) / 2 = 635.
  EXPECT_EQ(frame.left(), area.left() + (area.width() - window->width()) / 2);
  EXPECT_EQ(frame.top(), area.top() + (area.height() - window->height()) / 2);
  // The stored position is left, width, top, height, with the width between the two coordinates.
  EXPECT_EQ(Setting(kKeyMainWindowPos),
            std::to_string(frame.left()) + "," + std::to_string(frame.width()) + "," +
                std::to_string(frame.top()) + "," + std::to_string(frame.height()));
  EXPECT_EQ(Setting(kKeyShowFile), "YES");
  EXPECT_EQ(Setting(kKeyStayOnTop), "YES");
  EXPECT_EQ(Setting(kKeyAbFormBase), base);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(window->CheckBox(kIdcShowFile)->isChecked());
  EXPECT_TRUE(window->CheckBox(kIdcStayOnTop)->isChecked());

  // The selection and LastFile name RSICross, not Alpha, which sorts first in the box.
  EXPECT_EQ(SelectedModule(), "RSICross");
  EXPECT_EQ(Setting(kKeyLastFile), base + "/Custom/RSICross.afl");
  // Its path shows from the first start on, not only after a pick.
  EXPECT_EQ(ModulePathShown(), base + "/Custom/RSICross.afl");
  EXPECT_TRUE(window->Label(kIdcModulePath)->text().endsWith(QStringLiteral("/RSICross.afl")))
      << Text(kIdcModulePath);
  EXPECT_EQ(Column(0), InputNames(3));
  // The optimisation column shows the call without the spaces ModuleText writes between its
  // arguments.
  EXPECT_EQ(Column(1)[0], "Optimize(\"In1\",10,2,40,2);");
  EXPECT_EQ(Text(kIdcVersion), "Version 1.2g");
  EXPECT_EQ(window->windowTitle().toStdString(), "AmiBroker DRAVMgr Code Preparation");
  EXPECT_TRUE(window->grab().save(QStringLiteral(QUILLET_WINDOW_PICTURES "/FirstStart.png")));
}

TEST_F(QtWindowTest, IsAFixedSizeDialogLaidOutInDialogUnits) {
  UseBase(Tree({{"RSICross.afl", ModuleText(2)}}));
  OpenWindow();
  const DialogBaseUnits base = BaseUnitsOf(window->font());
  // The template's 343 by 199 dialog units turned into pixels with the base units of the window's
  // own font.
  const QSize size(DialogUnitsToPixelsX(343, base), DialogUnitsToPixelsY(199, base));
  EXPECT_EQ(window->size(), size);
  EXPECT_EQ(window->minimumSize(), size);
  EXPECT_EQ(window->maximumSize(), size);
  // With minimum and maximum equal to the size, the window cannot be resized; only the minimise
  // button is offered.
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);

  // Template rectangles are {x, y, width, height} in dialog units; for Prepare only the left edge
  // and the width are compared.
  const Rect list = MapDialogRect({7, 33, 329, 145}, base);
  EXPECT_EQ(window->InputList()->geometry(), ToQRect(list));
  const Rect prepare = MapDialogRect({238, 7, 60, 14}, base);
  EXPECT_EQ(window->Button(kIdcPrepare)->geometry().left(), prepare.left);
  EXPECT_EQ(window->Button(kIdcPrepare)->geometry().width(), prepare.Width());
  EXPECT_TRUE(window->Button(kIdcPrepare)->isDefault());
  // Texts fit their places.
  for (int id : {kIdcShowFile, kIdcStayOnTop}) {
    QWidget* control = window->Control(id);
    // Each check box must be at least as wide as its size hint, or its text would be cut.
    EXPECT_GE(control->width(), control->sizeHint().width()) << control->objectName().toStdString();
  }
  for (int id : {kIdcPrepare, kIdcView, kIdcBaseFolder, kIdcHelp, kIdcClose}) {
    QPushButton* button = window->Button(id);
    // '&' only marks the mnemonic and is not drawn, so it is removed before measuring; 8 pixels of
    // margin are required.
    const int text = button->fontMetrics().horizontalAdvance(button->text().remove('&'));
    EXPECT_GE(button->width(), text + 8) << button->text().toStdString();
  }
  // The input list's two columns.
  const QtGridListCtrl* inputs = window->InputList();
  ASSERT_EQ(inputs->columnCount(), 2);
  EXPECT_EQ(inputs->headerItem()->text(0).toStdString(), "Input Name");
  EXPECT_EQ(inputs->headerItem()->text(1).toStdString(), "Optimization");
  // Column widths are a string's width plus 12 pixels: the first one is sized by 17 X characters.
  EXPECT_EQ(inputs->columnWidth(0), inputs->GetStringWidth("XXXXXXXXXXXXXXXXX") + 12);
  EXPECT_EQ(inputs->columnWidth(1), inputs->GetStringWidth(kOptimizationWidthText) + 12);
}

// The control that has the keyboard focus (or holds the widget that has it).
int FocusedControl() {
  QWidget* focus = QApplication::focusWidget();
  // Walks up from the focused widget, so focus inside a control's child, such as the combo box's
  // line edit, still counts for that control.
  while (focus != nullptr && !focus->objectName().startsWith("control"))
    focus = focus->parentWidget();
  // Object names are "control" followed by the id, so mid(7) skips those seven letters:
  // "control12" gives 12; no such widget gives 0.
  return focus != nullptr ? focus->objectName().mid(7).toInt() : 0;
}

TEST_F(QtWindowTest, TabGoesThroughTheControlsInTemplateOrder) {
  UseBase(Tree({{"RSICross.afl", ModuleText(2)}}));
  OpenWindow();
  // Nine presses pass all nine controls and come back to the first, so ten entries are expected.
  std::vector<int> order{FocusedControl()};
  for (int step = 0; step < 9; ++step) {
    Press(Qt::Key_Tab);
    order.push_back(FocusedControl());
  }
  // The input list is there to be read: Tab passes through it like any
  // other control instead of walking its columns.
  EXPECT_EQ(order,
            (std::vector<int>{kIdcModuleBox, kIdcPrepare, kIdcView, kIdcInputList, kIdcShowFile,
                              kIdcStayOnTop, kIdcBaseFolder, kIdcHelp, kIdcClose, kIdcModuleBox}));
  // Starts where the forward walk ended, on the module box.
  order = {FocusedControl()};
  for (int step = 0; step < 9; ++step) {
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    order.push_back(FocusedControl());
  }
  EXPECT_EQ(order,
            (std::vector<int>{kIdcModuleBox, kIdcClose, kIdcHelp, kIdcBaseFolder, kIdcStayOnTop,
                              kIdcShowFile, kIdcInputList, kIdcView, kIdcPrepare, kIdcModuleBox}));
  // In the list, the arrow keys still move the cell cursor.
  window->InputList()->setFocus();
  // The click puts the cell cursor on row 0, column 0, so Right has a known column to move from.
  Click(window->InputList()->viewport(), window->InputList()->CellRect(0, 0).center());
  Press(Qt::Key_Right);
  EXPECT_EQ(window->InputList()->Grid().currentColumn, 1);
  EXPECT_EQ(FocusedControl(), kIdcInputList);
}

TEST_F(QtWindowTest, MnemonicsPressTheirControls) {
  const std::string other = Tree({{"B.afl", ModuleText(1)}}, "Other");
  UseBase(Tree({{"A.afl", ModuleText(1)}}));
  OpenWindow();
  // A mnemonic presses its button the way a click does, shown pressed for a
  // moment first.
  Press(Qt::Key_T, Qt::AltModifier);  // "Stay on &Top"
  // Polls, because the mnemonic's click is not handled within the key press.
  QTRY_VERIFY(!window->CheckBox(kIdcStayOnTop)->isChecked());
  EXPECT_EQ(Setting(kKeyStayOnTopWritten), "NO");
  // The folder answer is queued before the key press that opens the picker.
  ui::SetNextFolder(other);
  Press(Qt::Key_B, Qt::AltModifier);  // "&Base Folder"
  // Waits until the picker has used the queued folder, then the box holds only that folder's
  // module.
  QTRY_COMPARE(ui::PendingFolderAnswerCount(), 0);
  EXPECT_EQ(ModuleBoxTexts(), (Texts{"B"}));
}

// stored is the raw MainWindowPos text; where tells which placement the test expects from it.
struct PositionCase {
  const char* stored;
  enum Where { kCentred, kStored, kStoredLeftOnScreenBottom } where;
};

// Used to print the case in failure messages; an empty stored text prints as ''.
std::ostream& operator<<(std::ostream& out, const PositionCase& c) {
  return out << "'" << c.stored << "'";
}

class QtWindowPositionTest : public QtWindowTest,
                             public ::testing::WithParamInterface<PositionCase> {};

TEST_P(QtWindowPositionTest, OpensAtTheStoredPositionWithinItsBoundsAndInSight) {
  const PositionCase& c = GetParam();
  // Written before OpenWindow so the window reads it as it starts.
  WriteSetting(kSectionQuillet, kKeyMainWindowPos, c.stored);
  UseBase(Tree({}));
  OpenWindow();
  const QRect area = AvailableArea();
  QPoint expected(area.left() + (area.width() - window->width()) / 2,
                  area.top() + (area.height() - window->height()) / 2);
  // "100,400,50,300" keeps its left 100 and top 50.
  if (c.where == PositionCase::kStored) expected = QPoint(100, 50);
  // Moved before it shows, when the window system has not yet told the
  // frame's size, and again with its frame: the whole window is in sight.
  if (c.where == PositionCase::kStoredLeftOnScreenBottom)
    expected = QPoint(100, area.top() + area.height() - window->frameGeometry().height());
  // For "100,400,5000,300" the left 100 stays and the top moves up until the frame's bottom meets
  // the area's: an area with top 0 and height 1040 and a frame 369 high give top 671.
  EXPECT_EQ(window->frameGeometry().topLeft(), expected);
  // The width and height parts are kept, since moving the window changes neither.
  const std::string size = "," + std::to_string(window->frameGeometry().width()) + ",";
  const std::string height = "," + std::to_string(window->frameGeometry().height());
  EXPECT_EQ(Setting(kKeyMainWindowPos),
            std::to_string(expected.x()) + size + std::to_string(expected.y()) + height);

  // Settle lets the move reach the window, which then writes the new left and top.
  window->move(120, 70);  // the user moves it
  Settle();
  EXPECT_EQ(Setting(kKeyMainWindowPos), "120" + size + "70" + height);
}

TEST_F(QtWindowTest, AStoredPositionThatCutsTheWindowIsMovedWhollyOntoTheScreen) {
  // Near the bottom right corner: most of the window would show, not its
  // buttons.
  const QRect area = AvailableArea();
  // A stored rectangle 637 by 369 starting 150 pixels from the right and 60 from the bottom of the
  // area.
  const std::string stored =
      std::to_string(area.right() - 150) + ",637," + std::to_string(area.bottom() - 60) + ",369";
  WriteSetting(kSectionQuillet, kKeyMainWindowPos, stored.c_str());
  UseBase(Tree({}));
  OpenWindow();
  const QRect frame = window->frameGeometry();
  EXPECT_TRUE(area.contains(frame))
      << frame.left() << "," << frame.top() << " " << frame.width() << "x" << frame.height();
  // The frame moves left and up only as far as needed: its bottom right corner lands on the
  // area's.
  EXPECT_EQ(frame.bottomRight(), area.bottomRight());
  EXPECT_EQ(Setting(kKeyMainWindowPos),
            std::to_string(frame.left()) + "," + std::to_string(frame.width()) + "," +
                std::to_string(frame.top()) + "," + std::to_string(frame.height()));
}

// Two cases are centred: a left of 5000 lies off every screen, and an empty text holds no
// position.
INSTANTIATE_TEST_SUITE_P(Table, QtWindowPositionTest,
                         ::testing::Values(PositionCase{"100,400,50,300", PositionCase::kStored},
                                           PositionCase{"5000,400,100,300", PositionCase::kCentred},
                                           PositionCase{"100,400,5000,300",
                                                        PositionCase::kStoredLeftOnScreenBottom},
                                           PositionCase{"", PositionCase::kCentred}));

// ---- The module box and the input list --------------------------------------------------

TEST_F(QtWindowTest, ModulesAreSortedWithTheRememberedOneSelected) {
  // NoInputs.afl holds no Optimize call and is expected to stay out of the box.
  const std::string base = Tree({{"Custom/Zeta.afl", ModuleText(2)},
                                 {"Systems/Alpha.afl", ModuleText(1)},
                                 {"Systems/beta.afl", ModuleText(1)},
                                 {"Include/NoInputs.afl", "// no optimisation here\r\n"}});
  UseBase(base, (base + "/Custom/Zeta.afl").c_str());
  OpenWindow();
  // The order is case-insensitive: plain byte order would put Zeta before beta.
  EXPECT_EQ(ModuleBoxTexts(), (Texts{"Alpha", "beta", "Zeta"}));
  EXPECT_EQ(SelectedModule(), "Zeta");
  EXPECT_EQ(ModulePathShown(), base + "/Custom/Zeta.afl");
  // Each entry's data holds its module's full path.
  EXPECT_EQ(window->ModuleBox()->itemData(0).toByteArray().toStdString(),
            base + "/Systems/Alpha.afl");
  EXPECT_EQ(Column(0), InputNames(2));
}

TEST_F(QtWindowTest, ModulesOfOneNameShowEnoughOfTheirFolders) {
  const std::string base = Tree({{"Custom/RSICross.afl", ModuleText(3)},
                                 {"Systems/RSICross.afl", ModuleText(1)},
                                 {"Systems/Alpha.afl", ModuleText(2)}});
  UseBase(base);
  OpenWindow();
  // Equal names get their folder in parentheses; a unique name is shown bare.
  EXPECT_EQ(ModuleBoxTexts(), (Texts{"Alpha", "RSICross (Custom)", "RSICross (Systems)"}));
  EXPECT_EQ(SelectedModule(), "RSICross (Custom)");
  PickModule("RSICross (Systems)");
  EXPECT_EQ(ModulePathShown(), base + "/Systems/RSICross.afl");
  EXPECT_EQ(Column(0), InputNames(1));
}

TEST_F(QtWindowTest, ThirtyInputsThenTwo) {
  const std::string base = Tree({{"Big.afl", ModuleText(30)}, {"Small.afl", ModuleText(2)}});
  UseBase(base, (base + "/Big.afl").c_str());
  OpenWindow();
  EXPECT_EQ(Column(0), InputNames(30));
  PickModule("Small");
  EXPECT_EQ(SelectedModule(), "Small");
  EXPECT_EQ(Column(0), InputNames(2));
  // Counting rows checks that the 28 rows of the larger module do not remain.
  EXPECT_EQ(window->InputList()->topLevelItemCount(), 2);
  EXPECT_EQ(Setting(kKeyLastFile), base + "/Small.afl");
  EXPECT_EQ(ModulePathShown(), base + "/Small.afl");
  PickModule("Big");
  EXPECT_EQ(window->InputList()->topLevelItemCount(), 30);
}

TEST_F(QtWindowTest, AModuleWithoutInputsCannotBePrepared) {
  const std::string base =
      Tree({{"Include/Helpers.afl", "// Optimize nothing: a helper\r\nx = 1;\r\n"}});
  UseBase(base);
  OpenWindow();
  PickModule("Helpers");
  // The word Optimize appears only in a comment, so no inputs are listed.
  EXPECT_TRUE(Column(0).empty());
  // The OK answer is queued before the click that shows the failure box.
  ui::SetNextAnswer(ui::kIdOk);
  ClickButton(kIdcPrepare);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "AmiBroker Module Preparation");
  EXPECT_EQ(boxes[0].flags, kFailureBoxFlags);
  EXPECT_EQ(boxes[0].text,
            std::string(kNoInputsMessage) + "\r\nIn Module:\r\n" + base + "/Include/Helpers.afl");
  // The scratch copy would land in the working folder, which SetUp made the test folder.
  EXPECT_FALSE(fs::exists(dir.File(kScratchCopyName)));
  EXPECT_EQ(ReadBytes(base + "/Include/Helpers.afl"),
            "// Optimize nothing: a helper\r\nx = 1;\r\n");
}

TEST_F(QtWindowTest, AnEmptyBaseFolderIsToldAndPrepareWaitsForAModule) {
  // An existing folder with nothing in it, unlike the missing folder of the next test.
  const std::string base = Tree({}, "Empty");
  const std::string other = Tree({{"RSICross.afl", ModuleText(2)}});
  UseBase(base);
  OpenWindow();
  EXPECT_TRUE(ModuleBoxTexts().empty());
  // View and Prepare both stay disabled while no module is chosen.
  EXPECT_FALSE(window->Button(kIdcPrepare)->isEnabled());
  EXPECT_FALSE(window->Button(kIdcView)->isEnabled());
  EXPECT_EQ(window->InputList()->EmptyText().toStdString(),
            "The base folder " + base +
                " holds no modules (AFL files that use Optimize).\nChoose another folder with "
                "\"Base Folder\".");
  EXPECT_EQ(window->ModuleBox()->lineEdit()->placeholderText().toStdString(),
            "No modules in the base folder");
  EXPECT_TRUE(window->grab().save(QStringLiteral(QUILLET_WINDOW_PICTURES "/EmptyBaseFolder.png")));
  // The notice is drawn where the rows would be (nothing else is there).
  const QImage list = window->InputList()->viewport()->grab().toImage();
  // Counts every pixel of the list's viewport that differs from the Base colour; any count above
  // zero means the notice was drawn.
  const QRgb background = window->InputList()->palette().color(QPalette::Base).rgb();
  int inked = 0;
  for (int y = 0; y < list.height(); ++y)
    for (int x = 0; x < list.width(); ++x)
      if (list.pixel(x, y) != background) ++inked;
  EXPECT_GT(inked, 0);

  // Enter does nothing without a module.
  window->ModuleBox()->setFocus();
  // Enter in the module box must neither show a box nor write the scratch copy.
  Press(Qt::Key_Return);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(fs::exists(dir.File(kScratchCopyName)));

  // Choosing a folder with a module enables both buttons again and clears the notice.
  ui::SetNextFolder(other);
  ClickButton(kIdcBaseFolder);
  EXPECT_EQ(SelectedModule(), "RSICross");
  EXPECT_TRUE(window->Button(kIdcPrepare)->isEnabled());
  EXPECT_TRUE(window->Button(kIdcView)->isEnabled());
  EXPECT_EQ(window->InputList()->EmptyText().toStdString(), "");
  EXPECT_EQ(ModulePathShown(), other + "/RSICross.afl");
}

TEST_F(QtWindowTest, ABaseFolderThatIsGoneIsTold) {
  // "Gone" is never created, so the base folder does not exist.
  UseBase(dir.File("Gone"));
  OpenWindow();
  EXPECT_FALSE(window->Button(kIdcPrepare)->isEnabled());
  EXPECT_EQ(window->InputList()->EmptyText().toStdString(),
            "The base folder " + dir.File("Gone") +
                " does not exist.\nChoose another folder with \"Base Folder\".");
  EXPECT_EQ(window->ModuleBox()->lineEdit()->placeholderText().toStdString(),
            "The base folder does not exist");
}

// ---- Prepare ------------------------------------------------------------------------------

TEST_F(QtWindowTest, PrepareNeverWorksOnAModuleTheBoxDoesNotShow) {
  const std::string base = Tree({{"Big.afl", ModuleText(3)}, {"Small.afl", ModuleText(2)}});
  UseBase(base, (base + "/Big.afl").c_str());
  OpenWindow();
  // The user types a name that no module has over the module's name.
  QLineEdit* edit = window->ModuleBox()->lineEdit();
  edit->setFocus();
  // Selecting all first makes the typed text replace the module's name.
  edit->selectAll();
  QTest::keyClicks(edit, "Nothing");
  Settle();
  // Guards the premise: the box shows a name with no module behind it.
  ASSERT_EQ(window->ModuleBox()->currentText().toStdString(), "Nothing");
  ui::SetNextAnswer(ui::kIdOk);
  ClickButton(kIdcPrepare);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "There is no module named 'Nothing' in the base folder " + base +
                               ".\r\nChoose a module in the list of the Module box.");
  EXPECT_EQ(boxes[0].flags, kErrorBoxFlags);
  EXPECT_FALSE(fs::exists(dir.File(kScratchCopyName)));
  // LastFile still names the module prepared before the typing.
  EXPECT_EQ(Setting(kKeyLastFile), base + "/Big.afl");
}

// name labels the case; answer is given to the Replace question; showFile sets the ShowFile tick;
// byEnterKey prepares with Enter in the module box instead of a click.
struct PrepareCase {
  const char* name;
  int answer;
  bool showFile;
  bool byEnterKey;
};

std::ostream& operator<<(std::ostream& out, const PrepareCase& c) { return out << c.name; }

class QtWindowPrepareTest : public QtWindowTest,
                            public ::testing::WithParamInterface<PrepareCase> {};

TEST_P(QtWindowPrepareTest, PrepareAskedAndAnswered) {
  const PrepareCase& c = GetParam();
  const std::string base = Tree({{"Custom/RSICross.afl", ModuleText(3)}});
  const std::string module = base + "/Custom/RSICross.afl";
  const std::string newModule = base + "/Custom/RSICross-BT.afl";
  UseBase(base);
  OpenWindow();
  // ShowFile starts ticked, so one click unticks it.
  if (!c.showFile) Click(window->CheckBox(kIdcShowFile));
  EXPECT_EQ(Setting(kKeyShowFile), c.showFile ? "YES" : "NO");

  // Two answers are queued: the reply to the question, then OK for the result box that follows Yes
  // or No; Cancel shows no second box.
  ui::SetNextAnswer(c.answer);
  if (c.answer != ui::kIdCancel) ui::SetNextAnswer(ui::kIdOk);
  if (c.byEnterKey) {
    window->ModuleBox()->setFocus();
    Press(Qt::Key_Return);
  } else {
    ClickButton(kIdcPrepare);
  }

  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), c.answer == ui::kIdCancel ? 1u : 2u);
  EXPECT_EQ(boxes[0].text, "Replace Module:\r\n" + module + "\r\n");
  EXPECT_EQ(boxes[0].flags, kQuestionBoxFlags);
  // The scratch copy is written before the question, so it holds the prepared text even when the
  // answer is Cancel.
  const std::string prepared = ReadBytes(dir.File(kScratchCopyName));
  ASSERT_NE(prepared.find("QZV_BTHdr"), std::string::npos);
  const std::string original = ModuleText(3);
  // Yes writes the scratch copy over the module; No writes it beside the module under the -BT name
  // and leaves the module unchanged.
  if (c.answer == ui::kIdYes) {
    EXPECT_EQ(boxes[1].text, "Replaced Module:\r\n" + module + "\r\n");
    EXPECT_EQ(ReadBytes(module), prepared);
    EXPECT_FALSE(fs::exists(newModule));
  } else if (c.answer == ui::kIdNo) {
    EXPECT_EQ(boxes[1].text, "Created new Module:\r\n" + newModule + "\r\n");
    EXPECT_EQ(ReadBytes(module), original);
    EXPECT_EQ(ReadBytes(newModule), prepared);
    // The new module is listed; the prepared one stays current.
    EXPECT_EQ(ModuleBoxTexts(), (Texts{"RSICross", "RSICross-BT"}));
    EXPECT_EQ(SelectedModule(), "RSICross");
    EXPECT_EQ(Setting(kKeyLastFile), module);
  } else {
    EXPECT_EQ(ReadBytes(module), original);
    EXPECT_FALSE(fs::exists(newModule));
  }
  const bool written = c.answer != ui::kIdCancel;
  // The editor is started only when a file was written and ShowFile is ticked; its command line
  // names the written file followed by a closing quote.
  ASSERT_EQ(starts.size(), written && c.showFile ? 1u : 0u);
  if (!starts.empty()) {
    EXPECT_NE(starts[0].find(c.answer == ui::kIdYes ? "RSICross.afl\"" : "RSICross-BT.afl\""),
              std::string::npos)
        << starts[0];
  }
  EXPECT_TRUE(window->isVisible());  // the window stays open
}

// The last case also proves Enter takes the same path as the button.
INSTANTIATE_TEST_SUITE_P(Table, QtWindowPrepareTest,
                         ::testing::Values(PrepareCase{"Yes", ui::kIdYes, true, false},
                                           PrepareCase{"No", ui::kIdNo, true, false},
                                           PrepareCase{"Cancel", ui::kIdCancel, true, false},
                                           PrepareCase{"YesWithoutShowFile", ui::kIdYes, false,
                                                       false},
                                           PrepareCase{"EnterKeyAndNo", ui::kIdNo, false, true}));

// ---- Buttons and options ------------------------------------------------------------------------

TEST_F(QtWindowTest, ChangingTheBaseFolderRefillsTheModuleBoxAtOnce) {
  const std::string base = Tree({{"RSICross.afl", ModuleText(2)}});
  const std::string other =
      Tree({{"Trend/Donchian.afl", ModuleText(1)}, {"Breakout.afl", ModuleText(1)}}, "Other");
  UseBase(base);
  OpenWindow();
  ui::SetNextFolder(other);
  ClickButton(kIdcBaseFolder);
  EXPECT_EQ(ui::ShownFolderPickers().at(0).startFolder, base);
  // The picker starts at the current base folder and is owned by the window.
  EXPECT_EQ(ui::ShownFolderPickers().at(0).owner,
            static_cast<void*>(static_cast<QWidget*>(window.get())));
  EXPECT_EQ(Setting(kKeyAbFormBase), other);
  EXPECT_EQ(ModuleBoxTexts(), (Texts{"Breakout", "Donchian"}));
  EXPECT_EQ(SelectedModule(), "");  // the current module lies below the old folder
  EXPECT_EQ(Setting(kKeyLastFile), base + "/RSICross.afl");
  EXPECT_EQ(Column(0), InputNames(2));  // and is still the one prepared
}

TEST_F(QtWindowTest, CancellingTheBaseFolderChangesNothing) {
  const std::string base = Tree({{"RSICross.afl", ModuleText(2)}});
  UseBase(base);
  OpenWindow();
  // The OK answer is for the error box that follows the cancelled picker.
  ui::SetNextFolderAnswer(ui::FolderPickerAnswer{});  // cancelled
  ui::SetNextAnswer(ui::kIdOk);
  ClickButton(kIdcBaseFolder);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "User aborted");
  EXPECT_EQ(boxes[0].caption, "AmiBroker Module Preparation");
  EXPECT_EQ(boxes[0].flags, ui::kMbOk | ui::kMbIconError | ui::kMbTopMost);
  EXPECT_EQ(Setting(kKeyAbFormBase), base);
  EXPECT_EQ(ModuleBoxTexts(), (Texts{"RSICross"}));
  EXPECT_EQ(SelectedModule(), "RSICross");
}

TEST_F(QtWindowTest, UntickingStayOnTopTakesEffectAtTheNextStart) {
  UseBase(Tree({}));
  OpenWindow();
  Click(window->CheckBox(kIdcStayOnTop));
  EXPECT_FALSE(window->CheckBox(kIdcStayOnTop)->isChecked());
  EXPECT_EQ(Setting(kKeyStayOnTopWritten), "NO");
  EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);  // until the next start

  // Destroying the window and opening a new one reads the setting written by the untick.
  window.reset();
  OpenWindow();
  EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(window->CheckBox(kIdcStayOnTop)->isChecked());
}

TEST_F(QtWindowTest, TheEditorComesUpAboveTheWindowThatStaysOnTop) {
  const std::string base = Tree({{"RSICross.afl", ModuleText(2)}});
  UseBase(base);
  OpenWindow();
  // The first start leaves the tick set, so the window starts in the top-most band.
  ASSERT_TRUE(window->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  ClickButton(kIdcView);
  ASSERT_EQ(starts.size(), 1u);
  // Out of the top-most band, in place: still shown and active.
  EXPECT_FALSE(window->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->isActiveWindow());

  // The editor's window comes up; later the user comes back.
  QWidget editor;
  editor.setWindowTitle("RSICross.afl - Editor");
  editor.show();
  editor.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
  // While the editor is active, the window stays out of the top-most band.
  EXPECT_FALSE(window->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  // Coming back to the window puts it in the band again, as the tick still asks.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  EXPECT_TRUE(window->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(window->CheckBox(kIdcStayOnTop)->isChecked());

  // The browser of Help alike.
  ClickButton(kIdcHelp);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_FALSE(window->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
}

TEST_F(QtWindowTest, ViewAndHelpStartTheEditorAndTheBrowser) {
  const std::string base = Tree({{"RSICross.afl", ModuleText(2)}});
  UseBase(base);
  OpenWindow();
  ClickButton(kIdcView);
  ASSERT_EQ(starts.size(), 1u);
  // The module's path followed by a quote: the editor's command line quotes it.
  EXPECT_NE(starts[0].find(base + "/RSICross.afl\""), std::string::npos) << starts[0];
  ClickButton(kIdcHelp);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_NE(starts[1].find("quillet-guide.html\""), std::string::npos) << starts[1];
}

// ---- Bad input --------------------------------------------------------------------------------

TEST_F(QtWindowTest, AModuleDeletedAfterItWasListed) {
  const std::string base = Tree({{"Gone.afl", ModuleText(4)}, {"RSICross.afl", ModuleText(2)}});
  UseBase(base);
  OpenWindow();
  // Removed after the window listed it, so the box still offers it.
  fs::remove(base + "/Gone.afl");
  ui::SetNextAnswer(ui::kIdOk);
  PickModule("Gone", false);  // said once, and off the list
  ASSERT_EQ(Boxes().size(), 1u);
  // rfind with position 0 tests only whether the text starts with this prefix.
  EXPECT_EQ(Boxes()[0].text.rfind("The module " + base + "/Gone.afl is no longer there", 0), 0u)
      << Boxes()[0].text;
  EXPECT_EQ(ModuleBoxTexts(), (Texts{"RSICross"}));
  EXPECT_TRUE(Column(0).empty());
  EXPECT_EQ(ModulePathShown(), "");
  ClickButton(kIdcPrepare);  // greyed out: nothing happens
  ClickButton(kIdcView);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(starts.empty());
}

TEST_F(QtWindowTest, ABaseFolderThatNoLongerExists) {
  // The remembered module lies outside the base folder, and "Removed" is never created.
  const std::string module =
      Tree({{"Elsewhere/RSICross.afl", ModuleText(2)}}, "Kept") + "/Elsewhere/RSICross.afl";
  UseBase(dir.File("Removed"), module.c_str());
  OpenWindow();
  EXPECT_TRUE(ModuleBoxTexts().empty());
  EXPECT_EQ(SelectedModule(), "");
  EXPECT_EQ(Column(0), InputNames(2));  // the remembered module is still scanned
  EXPECT_EQ(ModulePathShown(), module);
}

TEST_F(QtWindowTest, AnUnreadableModule) {
  const std::string base = Tree({{"Locked.afl", ModuleText(3)}, {"RSICross.afl", ModuleText(1)}});
  UseBase(base, (base + "/RSICross.afl").c_str());
  OpenWindow();
  // With every permission taken away, opening the file should fail.
  fs::permissions(base + "/Locked.afl", fs::perms::none);
  // When the file can still be read, the test cannot make the failure, so it is skipped.
  if (!ReadBytes(base + "/Locked.afl").empty())
    GTEST_SKIP() << "this user reads files without permission";
  PickModule("Locked");
  EXPECT_TRUE(Column(0).empty());
  ui::SetNextAnswer(ui::kIdOk);
  ClickButton(kIdcPrepare);
  ASSERT_EQ(Boxes().size(), 1u);
  // Only the start of the text is checked; the rest depends on the system's error.
  EXPECT_EQ(Boxes()[0].text.rfind("Cannot open " + base + "/Locked.afl", 0), 0u) << Boxes()[0].text;
}

// ---- Closing ------------------------------------------------------------------------------------

TEST_F(QtWindowTest, CloseEndsTheWindowsLoop) {
  UseBase(Tree({}));
  // Made without OpenWindow: Run shows it and runs its own loop.
  window = std::make_unique<QtMainWindow>();
  // The click is handled by the window's own loop, once it runs.
  QMetaObject::invokeMethod(
      window.get(), [this] { QTest::mouseClick(window->Button(kIdcClose), Qt::LeftButton); },
      Qt::QueuedConnection);
  // The queued click runs only once Run's loop is going; Close ends that loop with Rejected.
  EXPECT_EQ(window->Run(), QDialog::Rejected);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(TopLevel<QDialog>(), nullptr);  // no window stays behind
}

}  // namespace
