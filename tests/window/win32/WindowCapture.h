// Pictures of windows for the Win32 window tests: what a window draws
// itself (its client area, as the Qt tests' pictures are), captured into a
// 32-bit DIB, and saved as PNG beside the test output. The frame is left
// out: the window manager draws it, and an X display without one (Xvfb)
// leaves it black.
#ifndef QUILLET_TESTS_WINDOW_WIN32_WINDOWCAPTURE_H
#define QUILLET_TESTS_WINDOW_WIN32_WINDOWCAPTURE_H

#include <windows.h>

#include <string>

#include "tests/window/win32/PngWriter.h"

namespace quillet::test {

/// The window's client area with its controls: first drawn again, then
/// captured with PrintWindow (PW_CLIENTONLY) into a 32-bit top-down DIB;
/// where that leaves the picture blank (a system that does not print child
/// windows), copied from the window's device context. Pixel (0, 0) is the
/// client area's top left. Empty (0 × 0) when the window has no size or
/// nothing could be captured.
Picture CaptureWindow(HWND window);

/// The number of distinct colours in the picture (at most limit, where it stops
/// counting): 1 for a blank picture.
int DistinctColours(const Picture& picture, int limit = 64);

/// Where the pictures go: the folder given to the build, else the working
/// folder. Result: that folder + "/" + name.
std::string PicturePath(const std::string& name);

}  // namespace quillet::test

#endif
