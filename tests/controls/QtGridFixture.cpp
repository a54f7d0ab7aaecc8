/*
 * Builds a shown window holding the grid for every test. It sends the grid's message boxes to the
 * asked and answers queues and records each command and notification. When openEditors is set it
 * also acts as the owner: it opens an editor on begin-edit and writes the text back on end-edit.
 * The input helpers send real mouse and key events to the viewport or the focused widget, then
 * call Settle. That way each step's posted events and deferred deletions are handled before the
 * test reads any state.
 */
#include "tests/controls/QtGridFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

QtGridTest::QtGridTest() {
  window = new QWidget;
  window->resize(420, 240);
  grid = new QtGridListCtrl(window, kGridId);
  grid->setGeometry(10, 10, 400, 220);
  grid->SetupGrid();
  // The grid's boxes go through the UI-services seam: answered here.
  quillet::ui::InstallUiPresenters(
      quillet::ui::UiPresenters([this](const quillet::ui::MessageBoxCall& box) {
        asked.push_back({box.text, box.caption, box.flags});
        if (answers.empty()) return quillet::ui::kIdNo;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
      }));
  QObject::connect(grid, &QtGridListCtrl::gridCommand, grid,
                   [this](int command) { commands.push_back(command); });
  QObject::connect(grid, &QtGridListCtrl::gridNotify, grid, [this](const GridNotification& n) {
    notifications.push_back(n);
    // Without openEditors the fixture only records, and begin-edit notifications open nothing.
    if (!openEditors) return;
    if (n.code == kGridBeginLabelEdit) {
      // The editor is held in a QPointer, so it reads null once the editor is destroyed.
      editor = grid->OpenCellEdit(n.item, n.subItem, n.text.c_str(), kEditorId, multiLineEditors);
    } else if (n.code == kGridEndLabelEdit) {
      // When hasText is false the cell keeps its old text.
      if (n.hasText) grid->SetItemText(n.item, n.subItem, n.text.c_str());
      // deleteLater rather than delete lets the editor finish the event it is handling. Settle
      // then carries out the deletion.
      if (editor) editor->deleteLater();
    }
  });
  window->show();
  window->activateWindow();
  // Keys go to the focus widget, so the window must be active before any test types.
  EXPECT_TRUE(QTest::qWaitForWindowActive(window));
  grid->setFocus();
}

QtGridTest::~QtGridTest() {
  // The tooltip label is a separate top-level widget, so it is hidden before the window goes.
  QToolTip::hideText();
  delete window;
  // Removes the presenters installed in the constructor, whose lambda captures this fixture.
  quillet::ui::ResetUiServices();
  // Carries out pending deletions before the next test starts.
  Settle();
}

void QtGridTest::Fill(int rows) {
  // Columns are added only once, and later calls replace only the rows.
  if (grid->columnCount() == 0) {
    grid->InsertColumn(0, "Input Name", kGridFormatLeft, 120);
    grid->InsertColumn(1, "Optimization", kGridFormatLeft, 160);
    grid->InsertColumn(2, "Note", kGridFormatLeft, 100);
  }
  grid->DeleteAllRows();
  for (int r = 0; r < rows; ++r) {
    grid->AddRow();
    for (int c = 0; c < 3; ++c)
      grid->SetItemText(r, c, ("r" + std::to_string(r) + "c" + std::to_string(c)).c_str());
  }
}

void QtGridTest::SetRow(int row, const char* c0, const char* c1, const char* c2) {
  grid->SetItemText(row, 0, c0);
  grid->SetItemText(row, 1, c1);
  grid->SetItemText(row, 2, c2);
}

QPoint QtGridTest::CellPoint(int row, int column, int dx) const {
  const QRect cell = grid->visualRect(grid->model()->index(row, column));
  // A negative dx, the default -1, picks the middle; 0 or more counts from the cell's left edge.
  const int x = dx < 0 ? cell.center().x() : cell.left() + dx;
  return QPoint(x, cell.center().y());
}

void QtGridTest::Click(int row, int column, Qt::MouseButton button) {
  ClickAt(CellPoint(row, column), button);
}

void QtGridTest::ClickAt(QPoint point, Qt::MouseButton button) {
  QTest::mouseClick(grid->viewport(), button, Qt::NoModifier, point);
  Settle();
}

void QtGridTest::Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  // While an editor is open it has the focus and receives the key; otherwise the grid does.
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClick(focus, key, modifiers);
  Settle();
}

void QtGridTest::Type(const char* text) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClicks(focus, QString::fromLatin1(text));
  Settle();
}

void QtGridTest::Settle() {
  QCoreApplication::processEvents();
  // processEvents alone does not carry out deferred deletions here, so they are flushed between
  // two passes.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

std::string QtGridTest::HoverText(QPoint point) {
  // A tooltip fades out after a delay; take the shown one away at once.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->inherits("QTipLabel")) top->hide();
  // A ToolTip help event makes the grid pick its tooltip at once, without waiting for hover.
  QHelpEvent help(QEvent::ToolTip, point, grid->viewport()->mapToGlobal(point));
  QCoreApplication::sendEvent(grid->viewport(), &help);
  return QToolTip::isVisible() ? QtGridBytes(QToolTip::text()) : std::string();
}

std::vector<int> QtGridTest::Codes() const {
  std::vector<int> codes;
  for (const auto& n : notifications) codes.push_back(n.code);
  return codes;
}

// Searches from the newest notification, so a code seen several times gives its latest one, and
// nullptr when it was never seen.
const GridNotification* QtGridTest::Last(int code) const {
  for (auto it = notifications.rbegin(); it != notifications.rend(); ++it)
    if (it->code == code) return &*it;
  return nullptr;
}

QImage QtGridTest::Picture() const { return grid->viewport()->grab().toImage(); }
