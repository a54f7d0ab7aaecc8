// MemoryDC: drawing off-screen for a flicker-free repaint. Constructed on a
// target device context, it hands out a memory context with a bitmap the
// size of the target's clip box, set up so that drawing uses the target's
// own coordinates; its destruction copies the picture to the target in one
// piece. A printer's context is drawn on directly, as it is when the
// off-screen bitmap cannot be made (an empty clip box, no memory): the
// picture then still reaches the target, only not in one piece.
#ifndef QUILLET_CONTROLS_WIN32_MEMORYDC_H
#define QUILLET_CONTROLS_WIN32_MEMORYDC_H

#include <windows.h>

class MemoryDC {
 public:
  /// Prepares drawing for target, which must outlive this object.
  explicit MemoryDC(HDC target);
  /// In memory mode copies the clip box's picture to the target (SRCCOPY)
  /// and releases the bitmap and the memory context; otherwise leaves the
  /// target as drawn.
  ~MemoryDC();
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;

  /// The context to draw on: the memory context, or the target itself.
  HDC GetSafeHdc() const { return dc_; }
  operator HDC() const { return dc_; }
  /// Whether drawing goes to the off-screen bitmap.
  bool IsMemoryMode() const { return memoryMode_; }
  /// The target's clip box, in the target's coordinates.
  const RECT& Rect() const { return rect_; }

 private:
  // Members, in this order.
  HBITMAP bitmap_ = nullptr;     ///< the off-screen bitmap
  HBITMAP oldBitmap_ = nullptr;  ///< the bitmap it replaced in the memory context
  HDC target_;
  RECT rect_ = {0, 0, 0, 0};
  bool memoryMode_ = false;
  HDC dc_ = nullptr;  ///< the memory context, or target_ when not in memory mode
};

#endif
