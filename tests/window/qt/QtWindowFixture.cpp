/*
 * Implements the QtWindowTest fixture. SetUp installs presenters that fail the test on any box or
 * picker nobody queued an answer for, and TearDown checks that every queued answer was used before
 * it destroys the window. The acting helpers drive widgets through QTest and then Settle, so each
 * returns only after the events it caused have been handled. The reading helpers take their values
 * straight from the window's widgets.
 */
#include "tests/window/qt/QtWindowFixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "controls/qt/QtGridListCtrl.h"

namespace quillet::app {

namespace ui = quillet::ui;

// The base SetUp runs first; the failing presenters are installed afterwards, and a test may
// replace them with the real ones.
void QtWindowTest::SetUp() {
  WindowTest::SetUp();
  // Boxes and pickers nobody answered would wait for a person.
  ui::InstallUiPresenters(ui::UiPresenters(
      [](const ui::MessageBoxCall& box) {
        // The test is marked failed, but the box still returns its flags' default answer so the
        // code under test can go on instead of blocking.
        ADD_FAILURE() << "a message box without a queued answer: " << box.text;
        return ui::DefaultAnswer(box.flags);
      },
      [](const ui::FolderPickerCall& picker) {
        ADD_FAILURE() << "a folder picker without a queued answer: " << picker.title;
        return ui::FolderPickerAnswer();
      }));
}

// Leftover queued answers mean the code showed fewer boxes than the test expected. The window is
// destroyed and settled before the base TearDown so its deferred deletions run first.
void QtWindowTest::TearDown() {
  EXPECT_EQ(ui::PendingAnswerCount(), 0) << "answers queued for boxes that never came";
  EXPECT_EQ(ui::PendingFolderAnswerCount(), 0);
  window.reset();
  Settle();
  WindowTest::TearDown();
}

// The fixture owns the window through the unique_ptr, and TearDown resets it.
void QtWindowTest::OpenWindow() {
  window = std::make_unique<QtMainWindow>();
  window->Open();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Settle();
}

void QtWindowTest::Click(QWidget* widget, QPoint at, Qt::MouseButton button) {
  ASSERT_NE(widget, nullptr);
  // A negative x in at, the default QPoint(-1, -1), means the widget's centre.
  QTest::mouseClick(widget, button, Qt::NoModifier, at.x() < 0 ? widget->rect().center() : at);
  Settle();
}

void QtWindowTest::ClickButton(int id) { Click(window->Control(id)); }

void QtWindowTest::Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClick(focus, key, modifiers);
  Settle();
}

// findText returns the first matching item, so with duplicate names the first one is picked.
void QtWindowTest::PickModule(const std::string& name, bool kept) {
  QComboBox* box = window->ModuleBox();
  // The name is converted with fromLocal8Bit to match how the box's items are compared.
  const int index = box->findText(QString::fromLocal8Bit(name.c_str()));
  ASSERT_GE(index, 0) << name << " is not in the module box";
  // The arrow at the box's right edge opens the list.
  Click(box, QPoint(box->width() - 6, box->height() / 2));
  QAbstractItemView* list = box->view();
  ASSERT_TRUE(list->isVisible()) << "the module list did not open";
  // In the open list: to the first item, down to the module, Enter.
  QTest::keyClick(list, Qt::Key_Home);
  // Home moves to item 0, then one Down per index; e.g. index 3 takes three Down presses.
  for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  Settle();
  ASSERT_FALSE(list->isVisible());
  // With kept false the window is expected to drop the item, leaving no current item (-1).
  ASSERT_EQ(box->currentIndex(), kept ? index : -1);
}

// processEvents does not deliver DeferredDelete events, so they are sent explicitly; the second
// pass handles whatever those deletions posted.
void QtWindowTest::Settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

std::vector<std::string> QtWindowTest::ModuleBoxTexts() const {
  std::vector<std::string> texts;
  const QComboBox* box = window->ModuleBox();
  for (int i = 0; i < box->count(); ++i) texts.push_back(box->itemText(i).toStdString());
  return texts;
}

std::string QtWindowTest::SelectedModule() const {
  const QComboBox* box = window->ModuleBox();
  // currentText is read only when an item is current, so an empty box reports "".
  return box->currentIndex() < 0 ? "" : box->currentText().toStdString();
}

// Reads one column of the input list, from the first top-level row to the last.
std::vector<std::string> QtWindowTest::Column(int column) const {
  std::vector<std::string> cells;
  const QtGridListCtrl* list = window->InputList();
  for (int row = 0; row < list->topLevelItemCount(); ++row)
    cells.push_back(list->GetItemText(row, column));
  return cells;
}

std::string QtWindowTest::Text(int id) const { return window->Label(id)->text().toStdString(); }

// The label may show the path shortened, so the full path is read from its tooltip.
std::string QtWindowTest::ModulePathShown() const {
  return window->Label(kIdcModulePath)->toolTip().toStdString();
}

}  // namespace quillet::app
