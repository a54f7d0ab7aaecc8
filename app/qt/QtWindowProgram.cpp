#include "app/qt/QtWindowProgram.h"

#include <QApplication>

#include <clocale>

#include "app/qt/QtDialogBuilder.h"
#include "app/qt/QtMainWindow.h"
#include "support/UiServices.h"

namespace quillet::app {

int RunWindowProgram(int& argc, char** argv, quillet::prep::EarlyListing* listing) {
  QApplication application(argc, argv);
  // The toolkit takes the user's locale; numbers in files and logs keep the
  // C library's own form.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setWindowIcon(AppIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral("quillet"));
  QtMainWindow window;
  window.Dialog().UseEarlyListing(listing);
  quillet::ui::InstallUiPresenters(window.Presenters());
  window.Run();
  quillet::ui::RemoveUiPresenters();
  return 0;
}

}  // namespace quillet::app
