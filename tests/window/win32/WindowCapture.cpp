/*
 * Captures a window's client area as 32-bit pixels for the picture tests. CaptureWindow redraws
 * the window and first tries PrintWindow. When that picture is empty or has fewer than 8 colours,
 * it copies the pixels from the window's device context instead. CaptureWith creates and frees the
 * DIB section and memory DC for both ways, and copies the pixels out only when the drawing call
 * reports success. DistinctColours compares colours without the top byte, and PicturePath puts the
 * build's picture folder, if one is defined, in front of a name.
 */
#include "tests/window/win32/WindowCapture.h"

#include <cstring>
#include <set>

namespace quillet::test {

namespace {

// Captures into a fresh 32-bit DIB section of the client area's size; draw
// does the drawing into the memory DC.
template <typename Draw>
Picture CaptureWith(HWND window, Draw draw) {
  RECT rect;
  // A failed GetClientRect or a zero-size client area gives the empty picture.
  if (!GetClientRect(window, &rect)) return {};
  Picture picture;
  picture.width = rect.right - rect.left;
  picture.height = rect.bottom - rect.top;
  if (picture.width <= 0 || picture.height <= 0) return {};
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  // A negative height makes row 0 the top row, so pixel y * width + x is counted from the top
  // left.
  info.bmiHeader.biHeight = -picture.height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // The screen DC is needed only to create the section and the memory DC, so it is released
  // straight away.
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  // If only one of the two was created, it is freed before returning empty.
  if (bitmap == nullptr || memory == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (memory != nullptr) DeleteDC(memory);
    return {};
  }
  // Drawing into memory lands in bits. The old object is selected back before the bitmap is
  // deleted.
  HGDIOBJ old = SelectObject(memory, bitmap);
  const bool drawn = draw(memory, picture.width, picture.height);
  // Flushes pending GDI drawing so the section's bits are complete before they are copied.
  GdiFlush();
  if (drawn) {
    picture.pixels.resize(static_cast<std::size_t>(picture.width) *
                          static_cast<std::size_t>(picture.height));
    // 32-bit DIB rows carry no padding, so width × height pixels form one contiguous block.
    std::memcpy(picture.pixels.data(), bits, picture.pixels.size() * sizeof(std::uint32_t));
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
  if (!drawn) return {};
  return picture;
}

}  // namespace

Picture CaptureWindow(HWND window) {
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Picture printed = CaptureWith(
      window, [window](HDC memory, int, int) { return PrintWindow(window, memory, 0) != FALSE; });
  // A picture with fewer than 8 colours is treated as blank, and the window's DC is copied with
  // BitBlt instead.
  if (!printed.pixels.empty() && DistinctColours(printed, 8) >= 8) return printed;
  return CaptureWith(window, [window](HDC memory, int width, int height) {
    HDC source = GetDC(window);
    const BOOL copied = BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    ReleaseDC(window, source);
    return copied != FALSE;
  });
}

int DistinctColours(const Picture& picture, int limit) {
  std::set<std::uint32_t> colours;
  for (std::uint32_t pixel : picture.pixels) {
    // The mask drops the top byte, so pixels differing only there count as one colour.
    colours.insert(pixel & 0xFFFFFFu);
    // Counting stops at limit, so the result never exceeds it. An empty picture gives 0.
    if (static_cast<int>(colours.size()) >= limit) break;
  }
  return static_cast<int>(colours.size());
}

std::string PicturePath(const std::string& name) {
#ifdef QUILLET_WINDOW_PICTURES
  // QUILLET_WINDOW_PICTURES is the folder given to the build. Without it the bare name is
  // returned.
  return std::string(QUILLET_WINDOW_PICTURES) + "/" + name;
#else
  return name;
#endif
}

}  // namespace quillet::test
