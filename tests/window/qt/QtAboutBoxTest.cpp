// The about box, opened from the window's context menu (mouse or Menu key)
// and from the version text; and pictures of both windows for people to
// look at without a display.
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <string>

#include "app/AboutDialog.h"
#include "app/qt/QtAboutBox.h"
#include "app/qt/QtText.h"
#include "tests/window/qt/QtWindowFixture.h"

using namespace quillet::app;

namespace {

using quillet::test::ModuleText;

class QtAboutBoxTest : public QtWindowTest {
 protected:
  /// Chooses "&About Quillet..." in the open context menu.
  void ChooseAbout() {
    QMenu* menu = window->WindowMenu();
    ASSERT_TRUE(menu->isVisible()) << "the context menu did not open";
    ASSERT_EQ(menu->actions().size(), 1);
    QAction* about = menu->actions()[0];
    EXPECT_EQ(about->text().toStdString(), "&About Quillet...");
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(about).center());
    Settle();
  }

  /// The open about box's text; closes it with OK.
  std::string ReadAndClose() {
    QtAboutBox* box = TopLevel<QtAboutBox>();
    if (box == nullptr) {
      ADD_FAILURE() << "no about box";
      return "";
    }
    EXPECT_TRUE(box->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), box);
    EXPECT_EQ(box->windowTitle().toStdString(), "About Quillet");
    const std::string text = box->TextField()->text().toStdString();
    Click(box->OkButton());
    EXPECT_EQ(TopLevel<QtAboutBox>(), nullptr);
    return text;
  }
};

TEST_F(QtAboutBoxTest, OpensFromTheContextMenuAndTheVersionTextWithTheSameText) {
  // A module, so that Prepare works and can have the focus.
  UseBase(Tree({{"RSICross.afl", ModuleText(1)}}));
  OpenWindow();
  const std::string expected = QtText(AboutText()).toStdString();
  ASSERT_NE(expected.find("AmiBroker Module Preparation\nVersion 1.2g ("), std::string::npos);

  // A right click on the window.
  QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier, QPoint(4, 4));
  Settle();
  ChooseAbout();
  EXPECT_EQ(ReadAndClose(), expected);

  // The Menu key, with a button focused: the window system makes it a
  // keyboard context-menu request to the focused control.
  QPushButton* prepare = window->Button(kIdcPrepare);
  prepare->setFocus();
  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, prepare->rect().center(),
                            prepare->mapToGlobal(prepare->rect().center()));
  QApplication::sendEvent(prepare, &menuKey);
  Settle();
  ChooseAbout();
  EXPECT_EQ(ReadAndClose(), expected);

  // A click on the version text, twice.
  for (int time = 0; time < 2; ++time) {
    Click(window->Label(kIdcVersion));
    EXPECT_EQ(ReadAndClose(), expected);
  }
  EXPECT_TRUE(window->isVisible());
}

TEST_F(QtAboutBoxTest, PicturesOfTheWindowAndTheAboutBox) {
  const std::string base = Tree({{"Custom/RSICross.afl", ModuleText(3)},
                                 {"Custom/ProfitPerBar.afl", ModuleText(2)},
                                 {"Systems/MovingAverageCross.afl", ModuleText(4)}});
  UseBase(base, (base + "/Custom/RSICross.afl").c_str());
  OpenWindow();
  const QImage picture = window->grab().toImage();
  EXPECT_EQ(picture.size(), window->size() * window->devicePixelRatio());
  EXPECT_TRUE(picture.save(QStringLiteral(QUILLET_WINDOW_PICTURES "/MainWindow.png")));
  // A long path keeps the module's name in sight.
  EXPECT_TRUE(window->Label(kIdcModulePath)->text().endsWith(QStringLiteral("/RSICross.afl")));

  Click(window->Label(kIdcVersion));
  QtAboutBox* box = TopLevel<QtAboutBox>();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
  EXPECT_TRUE(box->grab().toImage().save(QStringLiteral(QUILLET_WINDOW_PICTURES "/AboutBox.png")));
  // Its text fits the text field.
  const QLabel* text = box->TextField();
  EXPECT_LE(text->sizeHint().width(), text->width());
  EXPECT_LE(text->sizeHint().height(), text->height());
  Click(box->OkButton());
}

}  // namespace
