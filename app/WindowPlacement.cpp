/*
 * Parses and formats the stored window position, checks it against bounds, and moves windows and
 * boxes so they lie on a screen. Rectangles are half-open: right and bottom are exclusive.
 * Overlaps and gaps are computed in long long, so an area or a squared distance cannot overflow
 * int. PlaceBoxOnOwner centres a box, then hands it to MoveOntoNearestScreen, which picks a screen
 * and clamps the rectangle into it with ClampStart.
 */
#include "app/WindowPlacement.h"

#include <algorithm>
#include <limits>

#include "app/WindowSettings.h"
#include "support/Settings.h"
#include "txt/CTxt.h"
#include "txt/TextHelpers.h"

namespace quillet::app {

namespace {

bool InBounds(int value) { return value >= kWindowPosMin && value <= kWindowPosMax; }

// Length of the overlap of [a0, a1) and [b0, b1); 0 when they do not meet.
long long Overlap(int a0, int a1, int b0, int b1) {
  // Overlap(0, 100, 50, 200) is 100 - 50 = 50; Overlap(0, 10, 20, 30) is 10 - 20 = -10, which
  // becomes 0.
  return std::max(0LL, static_cast<long long>(std::min(a1, b1)) - std::max(a0, b0));
}

// Gap between [a0, a1) and [b0, b1); 0 when they meet.
long long Gap(int a0, int a1, int b0, int b1) {
  // Touching intervals such as [0, 10) and [10, 20) give 10 - 10 = 0.
  if (a1 <= b0) return static_cast<long long>(b0) - a1;
  if (b1 <= a0) return static_cast<long long>(a0) - b1;
  return 0;
}

// Squared distance between two rectangles; 0 when they overlap.
long long DistanceSquared(const Rect& a, const Rect& b) {
  const long long dx = Gap(a.left, a.right, b.left, b.right);
  const long long dy = Gap(a.top, a.bottom, b.top, b.bottom);
  return dx * dx + dy * dy;
}

// start moved as little as possible so that [start, start + size) lies in
// [low, high); low when it does not fit.
int ClampStart(int start, int size, int low, int high) {
  // For example, size 300 with [0, 200) gives 0; start 1500, size 800 with [0, 1920) clamps to
  // 1920 - 800 = 1120.
  if (size >= high - low) return low;
  return std::clamp(start, low, high - size);
}

}  // namespace

bool ParseWindowPos(const char* text, StoredPosition& position) {
  if (text == nullptr || *text == '\0') return false;
  // The fields are read in the stored order left, width, top, height; any non-empty text counts as
  // parsed, even when every field reads 0.
  position.left = GetFieldInt(text, ',', 1);
  position.width = GetFieldInt(text, ',', 2);
  position.top = GetFieldInt(text, ',', 3);
  position.height = GetFieldInt(text, ',', 4);
  return true;
}

bool IsWindowPosInBounds(const StoredPosition& position) {
  return InBounds(position.left) && InBounds(position.width) && InBounds(position.height);
}

void FormatWindowPos(const Rect& rect, CTxt& text) {
  // The order matches ParseWindowPos, so a formatted rectangle reads back field for field.
  text.Format(kMainWindowPosFormat, rect.left, rect.Width(), rect.top, rect.Height());
}

bool IsWhollyOnAScreen(const Rect& window, const std::vector<Rect>& screens) {
  for (const Rect& screen : screens) {
    // A window whose right equals the screen's right still lies inside, as both edges are
    // exclusive.
    if (window.left >= screen.left && window.right <= screen.right && window.top >= screen.top &&
        window.bottom <= screen.bottom)
      return true;
  }
  return false;
}

Rect MoveOntoNearestScreen(const Rect& window, const std::vector<Rect>& screens) {
  const Rect* target = nullptr;
  long long largest = 0;
  long long nearest = std::numeric_limits<long long>::max();
  for (const Rect& screen : screens) {
    const long long area = Overlap(window.left, window.right, screen.left, screen.right) *
                           Overlap(window.top, window.bottom, screen.top, screen.bottom);
    const long long distance = DistanceSquared(window, screen);
    // Only a strictly larger area replaces the target, so the first of equal screens wins.
    // Distance decides only while no screen has overlapped: with no overlap, screens 100 and 50
    // away give the second.
    if (area > largest || (largest == 0 && area == 0 && distance < nearest)) {
      largest = area;
      nearest = distance;
      target = &screen;
    }
  }
  // Reached only with no screens.
  if (target == nullptr) return window;
  Rect moved = window;
  moved.left = ClampStart(window.left, window.Width(), target->left, target->right);
  moved.top = ClampStart(window.top, window.Height(), target->top, target->bottom);
  // right and bottom are recomputed from the kept size, so only the position changes.
  moved.right = moved.left + window.Width();
  moved.bottom = moved.top + window.Height();
  return moved;
}

Rect PlaceBoxOnOwner(const Rect& box, const Rect& owner, const std::vector<Rect>& screens) {
  Rect centre = owner;
  // An owner with zero or negative size falls back to the first screen; with no screens either,
  // the owner is still used.
  if ((centre.Width() <= 0 || centre.Height() <= 0) && !screens.empty()) centre = screens.front();
  Rect placed;
  // Integer halving: owner 0..800 and box width 300 give left 250.
  placed.left = centre.left + (centre.Width() - box.Width()) / 2;
  placed.top = centre.top + (centre.Height() - box.Height()) / 2;
  placed.right = placed.left + box.Width();
  placed.bottom = placed.top + box.Height();
  return MoveOntoNearestScreen(placed, screens);
}

}  // namespace quillet::app
