// The main window's remembered position (setting QUILLET/MainWindowPos) and
// the check that a window lies where the user can see it whole.
//
// The stored text is "left,width,top,height" in screen pixels. At start the
// window moves to (left, top) when left, width and height each lie within
// kWindowPosMin..kWindowPosMax; the top is not checked there. A window that
// does not then lie wholly on one screen (a monitor since removed, a top of
// 5000, a place near the edge of a larger screen) is moved onto the screen
// that holds most of it, or the nearest one, as far as it takes to lie on
// it whole when it fits there.
#ifndef QUILLET_APP_WINDOWPLACEMENT_H
#define QUILLET_APP_WINDOWPLACEMENT_H

#include <vector>

#include "controls/Rect.h"

class CTxt;

namespace quillet::app {

/// Bounds of the stored left, width and height (inclusive).
constexpr int kWindowPosMin = 0;
constexpr int kWindowPosMax = 4096;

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

/// Whether the usable area of one screen holds the whole window.
bool IsWhollyOnAScreen(const Rect& window, const std::vector<Rect>& screens);

/// The window moved, keeping its size, onto the screen that holds the
/// largest part of it, or, when none holds any, the nearest screen (the
/// first of equal ones): as little as it takes to lie inside that screen;
/// a window wider or higher than the screen gets the screen's left or top
/// edge. The window itself when there is no screen.
Rect MoveOntoNearestScreen(const Rect& window, const std::vector<Rect>& screens);

/// Where a box of box's size opens: centred on its owner's rectangle, then
/// moved wholly onto a screen as MoveOntoNearestScreen moves it. Without
/// an owner (an empty rectangle) centred on the first screen.
Rect PlaceBoxOnOwner(const Rect& box, const Rect& owner, const std::vector<Rect>& screens);

}  // namespace quillet::app

#endif
