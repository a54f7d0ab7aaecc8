/*
 * Chooses between off-screen and direct drawing when it is built, and copies the bitmap to the
 * target when it is destroyed.
 */
#include "controls/win32/MemoryDC.h"

MemoryDC::MemoryDC(HDC target) : target_(target), dc_(target) {
  const bool printing = GetDeviceCaps(target, TECHNOLOGY) == DT_RASPRINTER;
  // Printers, empty clip boxes and failed allocations leave dc_ as the target.
  if (printing || GetClipBox(target, &rect_) == NULLREGION || rect_.right <= rect_.left ||
      rect_.bottom <= rect_.top) {
    return;
  }
  HDC memory = CreateCompatibleDC(target);
  if (memory == nullptr) return;
  bitmap_ = CreateCompatibleBitmap(target, rect_.right - rect_.left, rect_.bottom - rect_.top);
  if (bitmap_ == nullptr) {
    DeleteDC(memory);
    return;
  }
  oldBitmap_ = static_cast<HBITMAP>(SelectObject(memory, bitmap_));
  // Moving the origin lets the caller draw in the target's coordinates.
  SetWindowOrgEx(memory, rect_.left, rect_.top, nullptr);
  dc_ = memory;
  memoryMode_ = true;
}

MemoryDC::~MemoryDC() {
  if (!memoryMode_) return;  // the target was drawn on directly; nothing of ours to release
  BitBlt(target_, rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top, dc_,
         rect_.left, rect_.top, SRCCOPY);
  // The old bitmap goes back into the memory context before the bitmap is deleted.
  SelectObject(dc_, oldBitmap_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}
