// Rect (controls/Rect.h) to and from Qt's QRect.
#ifndef QUILLET_CONTROLS_QT_QTRECT_H
#define QUILLET_CONTROLS_QT_QTRECT_H

#include <QRect>

#include "controls/Rect.h"

inline QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

inline Rect ToRect(const QRect& r) {
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

#endif
