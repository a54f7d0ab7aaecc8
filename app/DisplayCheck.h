// Whether the program can open its window: a toolkit that finds no display
// ends the process on the spot, so the program asks first and, without a
// display, says so and points to the command line.
//
// The environment decides, as the toolkit's platform plugins read it:
// QT_QPA_PLATFORM names the platforms to try (separated by ';', each
// possibly followed by ':' and options); without it, X11 and Wayland are
// tried. X11 needs DISPLAY: a local display (":N", "unix:N") its socket
// /tmp/.X11-unix/XN, a display path (beginning with '/') that path; a
// display on another host is taken as reachable. Wayland needs
// WAYLAND_DISPLAY: a path, or a name below XDG_RUNTIME_DIR, that exists.
// The platforms that draw where nobody sees (offscreen, minimal) show no
// window to a person, who could then never close it: they count as no
// display. Every other platform (vnc, linuxfb, eglfs, ...) needs nothing.
#ifndef QUILLET_APP_DISPLAYCHECK_H
#define QUILLET_APP_DISPLAYCHECK_H

#include <functional>
#include <string>

namespace quillet::app {

/// Said on standard error when there is no display (one line).
inline constexpr char kNoDisplayMessage[] =
    "quillet: no display to open the window on (try 'quillet --help' for the command line)\n";

/// Reads an environment variable; null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;
/// Whether something (a file, a socket) exists at path.
using PathExists = std::function<bool(const std::string& path)>;

/// Whether a platform of the environment can open a window.
bool CanOpenWindow(const EnvironmentLookup& environment, const PathExists& exists);

/// The same for this process's environment and the file system.
bool CanOpenWindow();

}  // namespace quillet::app

#endif
