// The one rectangle of the windows and controls: screen, window, client and
// cell rectangles, in pixels. Left and top lie inside it; right and bottom
// just outside it, as in the system's RECT.
#ifndef QUILLET_CONTROLS_RECT_H
#define QUILLET_CONTROLS_RECT_H

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const Rect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const Rect& o) const { return !(*this == o); }
};

#endif
