// The window a TextProgressCtrl drives: the toolkit's progress bar (whether
// it exists, its client area, its orientation, its repaints and the system
// colours), and the drawing surface of one paint. A toolkit widget
// implements both and forwards its paint, size and text events to the
// TextProgressCtrl; tests implement them without a screen.
//
// Coordinates are the bar's client coordinates; colours are 0x00BBGGRR.
#ifndef QUILLET_CONTROLS_TEXTPROGRESSVIEW_H
#define QUILLET_CONTROLS_TEXTPROGRESSVIEW_H

#include <cstdint>

#include "controls/Rect.h"

/// Drawing during one paint of the bar.
class TextProgressPainter {
 public:
  virtual ~TextProgressPainter() = default;
  /// Fills rect with one colour.
  virtual void FillSolidRect(const Rect& rect, std::uint32_t color) = 0;
  /// Limits the following text draws to rect (in place of any earlier limit).
  virtual void ClipTo(const Rect& rect) = 0;
  /// Draws text with a transparent background in the colour given, laid out
  /// in rect by kProgressDt* formats, inside the current clip.
  virtual void DrawBarText(const char* text, const Rect& rect, int format, std::uint32_t color) = 0;
};

class TextProgressView {
 public:
  virtual ~TextProgressView() = default;

  /// Whether the bar's window exists (a face may exist before its window).
  virtual bool HasWindow() const = 0;
  virtual Rect GetClientRect() const = 0;
  /// A vertical bar fills from the bottom up and shows no text.
  virtual bool IsVertical() const = 0;
  /// Marks the whole bar for repainting, background included.
  virtual void InvalidateAll() = 0;
  /// Marks the whole bar for repainting and repaints it before returning.
  virtual void RedrawNow() = 0;
  /// A system colour (kProgressColor*).
  virtual std::uint32_t GetSysColor(int index) const = 0;
};

#endif
