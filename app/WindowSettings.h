// The main window's own settings, in the program's section of the settings
// file (prep/ModuleSettings.h): its place on the screen and its two options.
#ifndef QUILLET_APP_WINDOWSETTINGS_H
#define QUILLET_APP_WINDOWSETTINGS_H

#include "prep/ModuleSettings.h"

namespace quillet::app {

using prep::kSectionQuillet;

/// QUILLET: window position "left,width,top,height" (kMainWindowPosFormat); default ''.
inline constexpr char kKeyMainWindowPos[] = "MainWindowPos";
inline constexpr char kMainWindowPosFormat[] = "%d,%d,%d,%d";
/// QUILLET: flag "show the module after preparation"; default YES.
inline constexpr char kKeyShowFile[] = "ShowFile";
inline constexpr int kDefaultShowFile = 1;
/// QUILLET: flag "window stays on top"; default YES. Read under kKeyStayOnTop,
/// written under kKeyStayOnTopWritten (the same key: names ignore case).
inline constexpr char kKeyStayOnTop[] = "StayOnTop";
inline constexpr char kKeyStayOnTopWritten[] = "StayOntop";
inline constexpr int kDefaultStayOnTop = 1;

}  // namespace quillet::app

#endif
