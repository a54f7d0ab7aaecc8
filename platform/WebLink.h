// The command the system registers for opening web links.
//
// Windows: the default value of the registry key
// HKEY_LOCAL_MACHINE\Software\Classes\http\shell\open\command, such as
// "C:\Program Files\Web\browser.exe" -url "%1".
// Elsewhere: the Exec= line of the desktop entry that
// `xdg-mime query default x-scheme-handler/http` names, looked up in the
// XDG data folders, such as /usr/bin/firefox %u; `xdg-open` when there is
// none.
#ifndef QUILLET_PLATFORM_WEBLINK_H
#define QUILLET_PLATFORM_WEBLINK_H

#include <string>

namespace quillet::plat {

/// Most bytes of the registered command read from the registry (the value
/// with its terminating NUL).
constexpr int kMaxWebLinkCommand = 1001;

/// command becomes the system's command for web links, as the system
/// spells it. false, and command '', when the system names none (Windows:
/// the key or its value is missing or unreadable).
bool SystemWebLinkCommand(std::string& command);

#ifndef _WIN32
/// The command used when no desktop entry for web links is found.
inline constexpr char kFallbackWebLinkCommand[] = "xdg-open";

/// The desktop entry (such as "firefox.desktop") that xdg-mime names as the
/// default handler of http links; '' when xdg-mime is missing or names none.
std::string DefaultWebLinkDesktopEntry();

/// The command of the desktop entry `entryId`: the value of the first Exec
/// key of its [Desktop Entry] group, with the escapes of desktop-entry
/// values (\s \n \t \r \\) resolved. The entry is searched in the
/// applications folder below $XDG_DATA_HOME (default ~/.local/share), then
/// below each folder of $XDG_DATA_DIRS (default /usr/local/share:/usr/share);
/// relative folders in these variables are passed over. false, and command
/// '', for an empty id or one that could leave the folder (with '/' or
/// beginning with '.'), no entry, or an entry without Exec.
bool DesktopEntryCommand(const std::string& entryId, std::string& command);

/// The web-link command of desktop entry entryId (DesktopEntryCommand), or
/// kFallbackWebLinkCommand when that gives none.
std::string WebLinkCommandOfEntry(const std::string& entryId);
#endif

}  // namespace quillet::plat

#endif
