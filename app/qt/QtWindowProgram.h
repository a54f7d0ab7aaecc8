
namespace quillet::prep {
class EarlyListing;
}

namespace quillet::app {
// The window program on Qt: the application, the main window run modally,
// and the Qt presenters of the UI-services seam while the window is open.
#ifndef QUILLET_APP_QT_QTWINDOWPROGRAM_H
#define QUILLET_APP_QT_QTWINDOWPROGRAM_H

/// Runs the main window until it closes, with argc and argv for the
/// toolkit; a display must be reachable (DisplayCheck.h). The module box
/// takes its first list from listing when it listed the window's base
/// folder (null: the window lists itself). Result: 0.
int RunWindowProgram(int& argc, char** argv, quillet::prep::EarlyListing* listing = nullptr);

}  // namespace quillet::app

#endif
