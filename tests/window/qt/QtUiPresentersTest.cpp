// The Qt presenters of the UI seam: the boxes and folder dialog they make,
// and, installed by the window, real boxes and a real folder dialog that a
// person answers (an event filter plays the person: it clicks once the
// dialog is on the screen, inside the dialog's own loop).
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/PrepareBoxes.h"
#include "app/qt/QtUiPresenters.h"
#include "prep/PrepareCommand.h"
#include "support/Settings.h"
#include "tests/window/qt/QtWindowFixture.h"

using namespace quillet::prep;
using namespace quillet::app;

namespace {

namespace fs = std::filesystem;
namespace ui = quillet::ui;
using quillet::prep::kScratchCopyName;
using Button = QMessageBox::StandardButton;
using quillet::test::ModuleText;
using quillet::test::ReadBytes;
using quillet::test::Setting;

// ---- The boxes made for the seam's flags ------------------------------------------------------

struct BoxCase {
  const char* name;
  unsigned flags;
  QMessageBox::StandardButtons buttons;
  QMessageBox::Icon icon;
  Button defaultButton;
  Button escapeButton;  ///< NoButton: none set
};

// gtest prints a parameter with this operator, so a failing row is named in the output.
std::ostream& operator<<(std::ostream& out, const BoxCase& c) { return out << c.name; }

class QtMessageBoxTest : public ::testing::TestWithParam<BoxCase> {};

// The call's text uses CR LF and the box is expected to show LF; an empty details string must
// leave the box without detailed text.
TEST_P(QtMessageBoxTest, ButtonsIconDefaultAndEscapeFollowTheFlags) {
  const BoxCase& c = GetParam();
  // The call's fields, as these checks read them, are caption, text, flags and details; there is
  // no owner.
  const auto box = MakeMessageBox(
      {"AmiBroker Module Preparation", "Line 1\r\nLine 2\r\n", c.flags, ""}, nullptr);
  EXPECT_EQ(box->windowTitle().toStdString(), "AmiBroker Module Preparation");
  EXPECT_EQ(box->text().toStdString(), "Line 1\nLine 2\n");
  EXPECT_EQ(box->standardButtons(), c.buttons);
  EXPECT_EQ(box->icon(), c.icon);
  EXPECT_EQ(box->standardButton(box->defaultButton()), c.defaultButton);
  // Rows whose escape is NoButton, such as YesNoSecondDefault, have no escape button to check.
  if (c.escapeButton != QMessageBox::NoButton) {
    EXPECT_EQ(box->standardButton(box->escapeButton()), c.escapeButton);
  }
  // Only kMbTopMost decides the stays-on-top hint, so rows without it expect no hint.
  EXPECT_EQ(bool(box->windowFlags() & Qt::WindowStaysOnTopHint), bool(c.flags & ui::kMbTopMost));
  EXPECT_TRUE(box->detailedText().isEmpty());
}

// Reading the rows: kMbDefButton2 on Yes/No makes No the default, and kMbDefButton3 on
// Abort/Retry/Ignore makes Ignore the default. Where Cancel is present it is the escape, and an
// Ok-only box escapes with Ok.
INSTANTIATE_TEST_SUITE_P(
    Table, QtMessageBoxTest,
    ::testing::Values(
        BoxCase{"ErrorOk", ui::kMbOk | ui::kMbIconError | ui::kMbTopMost, QMessageBox::Ok,
                QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok},
        BoxCase{"Question", ui::kMbYesNoCancel | ui::kMbIconQuestion | ui::kMbTopMost,
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question,
                QMessageBox::Yes, QMessageBox::Cancel},
        BoxCase{"InformationOk", ui::kMbOk | ui::kMbIconInformation | ui::kMbTopMost,
                QMessageBox::Ok, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok},
        BoxCase{"YesNoSecondDefault", ui::kMbYesNo | ui::kMbDefButton2,
                QMessageBox::Yes | QMessageBox::No, QMessageBox::NoIcon, QMessageBox::No,
                QMessageBox::NoButton},
        BoxCase{"WarningOkCancel", ui::kMbOkCancel | ui::kMbIconWarning,
                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning, QMessageBox::Ok,
                QMessageBox::Cancel},
        BoxCase{"AbortRetryIgnoreThird", ui::kMbAbortRetryIgnore | ui::kMbDefButton3,
                QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::NoIcon,
                QMessageBox::Ignore, QMessageBox::NoButton},
        BoxCase{"RetryCancel", ui::kMbRetryCancel, QMessageBox::Retry | QMessageBox::Cancel,
                QMessageBox::NoIcon, QMessageBox::Retry, QMessageBox::Cancel}));

// A box shown offscreen, its loop left to the test.
void ShowOffscreen(QMessageBox& box) {
  // The box is shown without exec(); waiting for exposure and then processing events settles its
  // layout and size before the test measures or clicks.
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  QCoreApplication::processEvents();
}

// Clicks the box's "Show Details..." button.
void ClickShowDetails(QMessageBox& box) {
  // The details toggle is the box's only ActionRole button; if there were several, the last would
  // be taken.
  QAbstractButton* show = nullptr;
  for (QAbstractButton* button : box.buttons())
    if (box.buttonRole(button) == QMessageBox::ActionRole) show = button;
  // A failed ASSERT here returns only from this helper, which is why callers wrap it in
  // ASSERT_NO_FATAL_FAILURE.
  ASSERT_NE(show, nullptr);
  QTest::mouseClick(show, Qt::LeftButton);
  QCoreApplication::processEvents();
}

// A short text would let the box shrink below its caption; the caption's needed width must still
// bound the box's width.
TEST(QtMessageBoxSize, TheBoxIsWideEnoughForItsCaption) {
  const auto box = MakeMessageBox({"AmiBroker Module Preparation", "User aborted",
                                   ui::kMbOk | ui::kMbIconError | ui::kMbTopMost, ""},
                                  nullptr);
  ShowOffscreen(*box);
  const QString caption = box->windowTitle();
  // Room for the caption in a title font and for the title bar's buttons.
  QFont title = QApplication::font("QMdiSubWindowTitleBar");
  title.setBold(true);
  const int captionText = QFontMetrics(title).horizontalAdvance(caption);
  // Beyond the caption text, four title-font line heights are expected for the title bar's
  // buttons; e.g. a 16-pixel height adds 64 pixels.
  EXPECT_GE(MessageBoxCaptionWidth(caption, *box), captionText + 4 * QFontMetrics(title).height());
  EXPECT_GE(box->width(), MessageBoxCaptionWidth(caption, *box));
  EXPECT_EQ(box->text().toStdString(), "User aborted");
}

TEST(QtMessageBoxSize, DetailsShowInAFixedWidthFontInABoxThatCanBeResized) {
  const std::string details =
      "--- a.afl\r\n+++ a.afl\r\n@@ -1 +1,2 @@\r\n x = 1;\r\n+"
      "SetCustomBacktestProc(\"\");\r\n";
  const auto box =
      MakeMessageBox({"AmiBroker Module Preparation", "Replace Module:\r\na.afl\r\n",
                      ui::kMbYesNoCancel | ui::kMbIconQuestion | ui::kMbTopMost, details},
                     nullptr);
  // The details text edit exists as a child even while the details are folded.
  auto* text = box->findChild<QTextEdit*>();
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(QFontInfo(text->font()).fixedPitch())
      << QFontInfo(text->font()).family().toStdString();
  ShowOffscreen(*box);
  // While folded, a minimum size equal to the maximum size means the box keeps the fixed size it
  // chose for itself.
  EXPECT_EQ(box->minimumSize(), box->maximumSize());  // folded: as the box sizes itself

  ASSERT_NO_FATAL_FAILURE(ClickShowDetails(*box));
  ASSERT_TRUE(text->isVisible());
  // Unfolded: lines of a usual length fit, and the user can make it larger.
  EXPECT_GE(text->viewport()->width(),
            QFontMetrics(text->font()).horizontalAdvance(QString(60, QLatin1Char('x'))));
  EXPECT_GE(text->height(), QFontMetrics(text->font()).lineSpacing() * kDetailsMinimumLines);
  const QSize before = box->size();
  const int textHeight = text->height();
  // A grow of 120 by 160 must be taken exactly, and the details area must get part of the added
  // height.
  box->resize(before + QSize(120, 160));
  QCoreApplication::processEvents();
  EXPECT_EQ(box->size(), before + QSize(120, 160));
  EXPECT_GT(text->height(), textHeight);
  // Hidden so the box does not stay on the screen after the test.
  box->hide();
}

// Unfolded, the details fit the screen's free area whatever their length,
// and a note above the diff wraps while the diff's lines keep their columns.
TEST(QtMessageBoxSize, UnfoldedDetailsFitTheScreenAndTheirNotesWrap) {
  const std::string note =
      "The line endings change too, from LF to CR LF; the changes below leave them out, "
      "and this note is long enough to need more than one line in any box that fits a screen.";
  // A note, the diff header, a 400-digit line and 200 more lines make details too wide and too
  // tall for any screen unless the box bounds itself.
  std::string details = note + "\r\n--- a.afl\r\n+++ a.afl\r\n@@ -1,200 +1,201 @@\r\n";
  const std::string longLine = " x = " + std::string(400, '1') + ";";
  details += longLine + "\r\n";
  for (int i = 0; i < 200; ++i) details += " y" + std::to_string(i) + " = 1;\r\n";
  // An owner at a known geometry lets the test check that the box opens centred on it.
  QWidget owner;
  owner.setGeometry(120, 90, 420, 300);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  const auto box = MakeMessageBox({"AmiBroker Module Preparation", "Replace Module:\r\na.afl\r\n",
                                   ui::kMbYesNoCancel | ui::kMbIconQuestion, details},
                                  &owner);
  ShowOffscreen(*box);
  // Opened on its owner, not at the screen's corner.
  EXPECT_LE(std::abs(box->frameGeometry().center().x() - owner.frameGeometry().center().x()), 1);
  EXPECT_LE(std::abs(box->frameGeometry().center().y() - owner.frameGeometry().center().y()), 1);

  ASSERT_NO_FATAL_FAILURE(ClickShowDetails(*box));
  auto* text = box->findChild<QTextEdit*>();
  ASSERT_NE(text, nullptr);
  ASSERT_TRUE(text->isVisible());
  const QRect area = box->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(box->frameGeometry()))
      << "box " << box->frameGeometry().width() << "x" << box->frameGeometry().height() << " at "
      << box->frameGeometry().x() << "," << box->frameGeometry().y() << " on " << area.width()
      << "x" << area.height();
  QTextDocument* document = text->document();
  // Laying the document out at the viewport's width makes the line counts below match what is
  // shown.
  document->setTextWidth(text->viewport()->width());
  const QTextBlock first = document->begin();
  ASSERT_EQ(first.text().toStdString(), note);
  EXPECT_GT(first.layout()->lineCount(), 1);  // wrapped
  // Block 0 is the note, blocks 1 to 3 are the ---, +++ and @@ lines, and block 4 is the long
  // line.
  const QTextBlock diffLine = document->findBlockByNumber(4);
  ASSERT_EQ(diffLine.text().toStdString(), longLine);
  // A single layout line means the long line is not wrapped; it is read by scrolling sideways.
  EXPECT_EQ(diffLine.layout()->lineCount(), 1);  // scrolls sideways
  box->hide();
}

// NoButton stands for a box closed without a button, which answers as Cancel.
TEST(QtMessageBoxAnswer, EachButtonGivesItsAnswer) {
  EXPECT_EQ(MessageBoxAnswer(QMessageBox::Ok), ui::kIdOk);
  EXPECT_EQ(MessageBoxAnswer(QMessageBox::Cancel), ui::kIdCancel);
  EXPECT_EQ(MessageBoxAnswer(QMessageBox::Abort), ui::kIdAbort);
  EXPECT_EQ(MessageBoxAnswer(QMessageBox::Retry), ui::kIdRetry);
  EXPECT_EQ(MessageBoxAnswer(QMessageBox::Ignore), ui::kIdIgnore);
  EXPECT_EQ(MessageBoxAnswer(QMessageBox::Yes), ui::kIdYes);
  EXPECT_EQ(MessageBoxAnswer(QMessageBox::No), ui::kIdNo);
  EXPECT_EQ(MessageBoxAnswer(QMessageBox::NoButton), ui::kIdCancel);  // closed
}

TEST(QtFolderDialog, OpensAtTheStartFolderAndTellsHowItEnded) {
  quillet::test::TestDir dir;
  const auto dialog =
      MakeFolderDialog({"Select the Amibroker Base Folder for all Formulas:", dir.Path()}, nullptr);
  EXPECT_EQ(dialog->windowTitle().toStdString(),
            "Select the Amibroker Base Folder for all Formulas:");
  EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
  EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
  // Compared as fs::path values rather than as strings.
  EXPECT_EQ(fs::path(dialog->directory().absolutePath().toStdString()), fs::path(dir.Path()));

  // FolderPickerAnswerOf takes the dialog's result and its selected files. Accepted with a path
  // gives kChosen and that path, and Accepted with no selection gives an empty path. Rejected
  // gives kCancelled whatever was selected.
  const ui::FolderPickerAnswer chosen = FolderPickerAnswerOf(QDialog::Accepted, {"/a/Formulas"});
  EXPECT_EQ(chosen.outcome, ui::FolderPickerOutcome::kChosen);
  EXPECT_EQ(chosen.path, "/a/Formulas");
  EXPECT_EQ(FolderPickerAnswerOf(QDialog::Accepted, {}).path, "");
  EXPECT_EQ(FolderPickerAnswerOf(QDialog::Rejected, {"/a"}).outcome,
            ui::FolderPickerOutcome::kCancelled);
}

// ---- Real dialogs, installed by the window ----------------------------------------------------

/// Plays the person in front of the dialogs: when a message box or a
/// folder dialog shows, it notes what it shows and answers it.
class DialogAnswerer : public QObject {
 public:
  // What a shown box displayed, copied at its Show event before it is answered.
  struct SeenBox {
    std::string caption, text, details;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    bool topMost;
  };

  // A filter on the application sees every object's events, so it catches boxes and dialogs
  // created anywhere in the window's code.
  DialogAnswerer() { qApp->installEventFilter(this); }
  ~DialogAnswerer() override { qApp->removeEventFilter(this); }

  std::deque<Button> clicks;                       ///< the buttons to click, in turn
  std::function<void(QFileDialog&)> folderAction;  ///< what to do in the folder dialog
  // One entry per box shown, in the order shown.
  std::vector<SeenBox> boxes;
  std::vector<std::string> folderDialogsAt;  ///< where each folder dialog opened

 protected:
  // Only Show events are acted on, and false is always returned so the dialog still shows
  // normally. The answer is queued rather than given here, so it runs from the dialog's own event
  // loop once that loop is running.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    if (auto* box = qobject_cast<QMessageBox*>(watched)) {
      boxes.push_back({box->windowTitle().toStdString(), box->text().toStdString(),
                       box->detailedText().toStdString(), box->icon(), box->standardButtons(),
                       bool(box->windowFlags() & Qt::WindowStaysOnTopHint)});
      // Each box shown takes the next button from the front of clicks.
      const Button click = clicks.empty() ? QMessageBox::NoButton : clicks.front();
      if (!clicks.empty()) clicks.pop_front();
      QMetaObject::invokeMethod(
          box, [box, click] { QTest::mouseClick(box->button(click), Qt::LeftButton); },
          Qt::QueuedConnection);
    } else if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
      // The start folder is recorded at Show, before folderAction can move the dialog elsewhere.
      folderDialogsAt.push_back(dialog->directory().absolutePath().toStdString());
      // folderAction must already be set when a folder dialog shows; it runs inside that dialog's
      // loop.
      QMetaObject::invokeMethod(
          dialog, [this, dialog] { folderAction(*dialog); }, Qt::QueuedConnection);
    }
    return false;
  }
};

TEST_F(QtWindowTest, TheReplaceQuestionIsARealBoxWithTheChangesUnderShowDetails) {
  const std::string base = Tree({{"RSICross.afl", ModuleText(2)}});
  const std::string module = base + "/RSICross.afl";
  UseBase(base);
  OpenWindow();
  // Replaces the fixture's failing presenters with the real Qt boxes and dialog, which
  // DialogAnswerer then answers.
  ui::InstallUiPresenters(window->Presenters());  // as the program does
  DialogAnswerer person;
  // Yes answers the replace question, and Ok answers the box that reports the replacement.
  person.clicks = {QMessageBox::Yes, QMessageBox::Ok};
  // Both boxes are modal loops inside this click, so it returns only after both have been
  // answered.
  ClickButton(kIdcPrepare);

  ASSERT_EQ(person.boxes.size(), 2u);
  const DialogAnswerer::SeenBox& question = person.boxes[0];
  EXPECT_EQ(question.caption, "AmiBroker Module Preparation");
  EXPECT_EQ(question.text, "Replace Module:\n" + module + "\n");
  EXPECT_EQ(question.icon, QMessageBox::Question);
  EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_TRUE(question.topMost);
  // rfind at position 0 returning 0 means the details begin with the diff header naming the module
  // on both sides.
  EXPECT_EQ(question.details.rfind("--- " + module + "\n+++ " + module + "\n@@ ", 0), 0u)
      << question.details;
  EXPECT_NE(question.details.find("\n+if( Status(\"action\") == actionBacktest)\n"),
            std::string::npos);
  EXPECT_EQ(person.boxes[1].text, "Replaced Module:\n" + module + "\n");
  EXPECT_EQ(person.boxes[1].icon, QMessageBox::Information);
  EXPECT_EQ(person.boxes[1].details, "");
  // After Yes, the module's bytes equal the scratch copy in the test folder.
  EXPECT_EQ(ReadBytes(module), ReadBytes(dir.File(kScratchCopyName)));
}

TEST_F(QtWindowTest, AModuleSavedWithLfShowsThatOnlyItsLineEndingsChange) {
  const std::string base = Tree({{"RSICross.afl", ModuleText(2)}});
  const std::string module = base + "/RSICross.afl";
  UseBase(base);
  OpenWindow();
  // Answers queued through the seam serve this first prepare, before the real presenters are
  // installed.
  ui::SetNextAnswer(ui::kIdYes);
  ui::SetNextAnswer(ui::kIdOk);
  ClickButton(kIdcPrepare);  // prepared once
  ASSERT_EQ(ReadBytes(module), ReadBytes(dir.File(kScratchCopyName)));
  // An editor saves it with LF line ends.
  std::string lf = ReadBytes(module);
  // Erases the CR of each CR LF pair in turn until none is left, so every line ends with LF alone.
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  dir.Write("Formulas/RSICross.afl", lf);
  // Counts LF characters; with every CR removed, that is the number of lines.
  const int lines = static_cast<int>(std::count(lf.begin(), lf.end(), '\n'));

  ui::InstallUiPresenters(window->Presenters());
  // The person unfolds the details, looks, and cancels.
  QImage picture;
  std::string shown;
  bool fixedPitch = false;
  // Runs inside the question box's loop: it unfolds the details, reads their text and font, grabs
  // a picture of the box, then cancels.
  auto look = [&](QMessageBox* box) {
    for (QAbstractButton* button : box->buttons())
      if (box->buttonRole(button) == QMessageBox::ActionRole)
        QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    if (auto* text = box->findChild<QTextEdit*>()) {
      shown = text->toPlainText().toStdString();
      fixedPitch = QFontInfo(text->font()).fixedPitch();
    }
    picture = box->grab().toImage();
    QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
  };
  // Like DialogAnswerer, but it hands each shown box to act; it is installed only around the click
  // below.
  struct Looker : QObject {
    std::function<void(QMessageBox*)> act;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Show)
        if (auto* box = qobject_cast<QMessageBox*>(watched))
          QMetaObject::invokeMethod(
              box, [this, box] { act(box); }, Qt::QueuedConnection);
      return false;
    }
  } looker;
  looker.act = look;
  qApp->installEventFilter(&looker);
  ClickButton(kIdcPrepare);
  qApp->removeEventFilter(&looker);

  // Both counts equal the file's line count: every line differs only in its ending.
  EXPECT_EQ(shown, "Only the line endings change: " + std::to_string(lines) + " of " +
                       std::to_string(lines) + " lines, from LF to CR LF.\n");
  EXPECT_TRUE(fixedPitch);
  ASSERT_FALSE(picture.isNull());
  // QUILLET_WINDOW_PICTURES must name a folder that exists, or the save fails.
  EXPECT_TRUE(picture.save(QStringLiteral(QUILLET_WINDOW_PICTURES "/ShowDetailsLineEndings.png")));
  // Cancelled, so the file keeps the LF endings written above.
  EXPECT_EQ(ReadBytes(module), lf);  // cancelled: as the editor saved it
}

// Lines written after the old section: the question says they are kept, and
// its details show them moving above the new section.
TEST_F(QtWindowTest, TheQuestionTellsTheLinesKeptFromAfterTheOldSection) {
  const std::string base = Tree({{"RSICross.afl", ModuleText(2)}});
  const std::string module = base + "/RSICross.afl";
  UseBase(base);
  OpenWindow();
  ui::SetNextAnswer(ui::kIdYes);
  ui::SetNextAnswer(ui::kIdOk);
  ClickButton(kIdcPrepare);  // prepared once
  // Two lines are appended after the section the first prepare wrote.
  const std::string added = "Plot( C, \"Close\", colorBlack );\r\nSell = 0;\r\n";
  dir.Write("Formulas/RSICross.afl", ReadBytes(module) + added);

  ui::InstallUiPresenters(window->Presenters());
  QImage picture;
  std::string text, shown;
  auto look = [&](QMessageBox* box) {
    text = box->text().toStdString();
    for (QAbstractButton* button : box->buttons())
      if (box->buttonRole(button) == QMessageBox::ActionRole)
        QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    if (auto* details = box->findChild<QTextEdit*>()) shown = details->toPlainText().toStdString();
    picture = box->grab().toImage();
    QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
  };
  struct Looker : QObject {
    std::function<void(QMessageBox*)> act;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Show)
        if (auto* box = qobject_cast<QMessageBox*>(watched))
          QMetaObject::invokeMethod(
              box, [this, box] { act(box); }, Qt::QueuedConnection);
      return false;
    }
  } looker;
  looker.act = look;
  qApp->installEventFilter(&looker);
  ClickButton(kIdcPrepare);
  qApp->removeEventFilter(&looker);

  // The question states how many lines after the old section are kept, here the two appended
  // above.
  EXPECT_EQ(text, "Replace Module:\n" + module +
                      "\nKept 2 lines that followed the old section above the new one\n");
  // Sell = 0 shows both as added and as removed: the diff moves it from below the old section to
  // above the new one.
  EXPECT_NE(shown.find("\n+Sell = 0;\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\n-Sell = 0;\n"), std::string::npos) << shown;
  ASSERT_FALSE(picture.isNull());
  EXPECT_TRUE(picture.save(QStringLiteral(QUILLET_WINDOW_PICTURES "/QuestionKeptLines.png")));
}

TEST_F(QtWindowTest, TheBaseFolderIsChosenInARealFolderDialog) {
  const std::string base = Tree({{"RSICross.afl", ModuleText(2)}});
  const std::string other = Tree({{"Donchian.afl", ModuleText(1)}}, "Other");
  UseBase(base);
  OpenWindow();
  ui::InstallUiPresenters(window->Presenters());
  DialogAnswerer person;

  // Cancelled: "User aborted" in a real error box.
  person.folderAction = [](QFileDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); };
  // The cancel leads to one error box, answered with Ok.
  person.clicks = {QMessageBox::Ok};
  ClickButton(kIdcBaseFolder);
  ASSERT_EQ(person.folderDialogsAt.size(), 1u);
  // The dialog opens at the base folder already saved.
  EXPECT_EQ(fs::path(person.folderDialogsAt[0]), fs::path(base));
  ASSERT_EQ(person.boxes.size(), 1u);
  EXPECT_EQ(person.boxes[0].text, "User aborted");
  EXPECT_EQ(person.boxes[0].icon, QMessageBox::Critical);
  // After a cancel the saved base is unchanged.
  EXPECT_EQ(Setting(kKeyAbFormBase), base);

  // The other folder, pasted into the name field and confirmed with Enter.
  person.folderAction = [other](QFileDialog& dialog) {
    // The dialog's name field is found by its object name; a failed ASSERT inside this lambda
    // returns only from the lambda.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(other));
    QTest::keyClick(name, Qt::Key_Return);
  };
  ClickButton(kIdcBaseFolder);
  ASSERT_EQ(person.folderDialogsAt.size(), 2u);
  EXPECT_EQ(Setting(kKeyAbFormBase), other);
  // The module box is reloaded from the new base and lists only its module.
  EXPECT_EQ(ModuleBoxTexts(), (std::vector<std::string>{"Donchian"}));
  // A chosen folder shows no box, so only the earlier error box has been seen.
  EXPECT_EQ(person.boxes.size(), 1u);
}

}  // namespace
