// The main window's remembered position (setting QUILLET/MainWindowPos) and
// the check that a window lies where the user can see it.
//
// The stored text is "left,width,top,height" in screen pixels. At start the
// window moves to (left, top) when left, width and height each lie within
// kWindowPosMin..kWindowPosMax; the top is not checked there. A position
// that would leave the window out of sight (a monitor since removed, a top
// of 5000) is then corrected: the window moves onto the nearest screen.
#ifndef QUILLET_APP_WINDOWPLACEMENT_H
#define QUILLET_APP_WINDOWPLACEMENT_H

#include <vector>

#include "controls/Rect.h"

class CTxt;

namespace quillet::app {

/// Bounds of the stored left, width and height (inclusive).
constexpr int kWindowPosMin = 0;
constexpr int kWindowPosMax = 4096;
/// A window counts as visible when one screen shows at least this many
/// pixels of it in each direction (or all of it, when it is smaller).
constexpr int kMinVisiblePixels = 48;

/// A stored position: the four fields of MainWindowPos.
struct StoredPosition {
  int left = 0;
  int width = 0;
  int top = 0;
  int height = 0;
};

/// Reads "left,width,top,height" (fields 1 to 4 separated by commas; a
/// missing or non-numeric field counts as 0). false for null or ''.
bool ParseWindowPos(const char* text, StoredPosition& position);

/// Whether the window may move there: left, width and height each within
/// kWindowPosMin..kWindowPosMax.
bool IsWindowPosInBounds(const StoredPosition& position);

/// text becomes "left,width,top,height" of the rectangle.
void FormatWindowPos(const Rect& rect, CTxt& text);

/// Whether some screen (their usable areas) shows at least
/// kMinVisiblePixels of the window in each direction.
bool IsVisibleOnScreens(const Rect& window, const std::vector<Rect>& screens);

/// The window moved, keeping its size, into the screen nearest to it (the
/// first of equally near ones): as little as it takes to lie inside that
/// screen; a window larger than the screen gets the screen's left or top
/// edge. The window itself when there is no screen.
Rect MoveOntoNearestScreen(const Rect& window, const std::vector<Rect>& screens);

}  // namespace quillet::app

#endif
