// The Qt main window opened as the program opens it, for tests that act on
// it as a person does: clicks, keys and typing, then the widgets and the
// files read back. Message boxes and the folder dialog are answered through
// the UI-services seam (queued answers); one that finds no queued answer
// fails the test instead of waiting for a person.
#ifndef QUILLET_TESTS_WINDOW_QT_QTWINDOWFIXTURE_H
#define QUILLET_TESTS_WINDOW_QT_QTWINDOWFIXTURE_H

#include <QApplication>
#include <QPoint>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "app/qt/QtMainWindow.h"
#include "support/UiServices.h"
#include "tests/window/WindowTestSupport.h"

namespace quillet::app {

class QtWindowTest : public quillet::test::WindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Opens the window (MainDialog's opening, then shown) and waits until
  /// it is on the screen and active.
  void OpenWindow();

  // ---- Acting -------------------------------------------------------------------

  /// A left click in the middle of a widget (or at a point of it).
  void Click(QWidget* widget, QPoint at = QPoint(-1, -1), Qt::MouseButton button = Qt::LeftButton);
  void ClickButton(int id);
  /// A key typed to the widget that has the focus.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  /// Opens the module box's list with the mouse and clicks the item that
  /// shows name (the first one).
  /// kept false: the window takes the item off the list (a module gone).
  void PickModule(const std::string& name, bool kept = true);
  /// Handles what the events just sent left to do (no waiting).
  void Settle();

  // ---- Reading back --------------------------------------------------------------

  std::vector<std::string> ModuleBoxTexts() const;
  std::string SelectedModule() const;  ///< '' when none
  std::vector<std::string> Column(int column) const;
  std::string Text(int id) const;  ///< a label's text
  /// The module path the window shows (the whole path: its tooltip).
  std::string ModulePathShown() const;
  std::vector<quillet::ui::MessageBoxCall> Boxes() const {
    return quillet::ui::ShownMessageBoxes();
  }
  /// A visible top-level widget of that class, or null.
  template <typename T>
  T* TopLevel() const;

  std::unique_ptr<QtMainWindow> window;
};

template <typename T>
T* QtWindowTest::TopLevel() const {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* found = qobject_cast<T*>(top); found != nullptr && found->isVisible()) return found;
  return nullptr;
}

}  // namespace quillet::app

#endif
