/*
 * Checks a rendered progress bar against the two colours it should show. ReadBar splits the
 * picture into the filled part and the rest, and skips each pixel that is exactly its own part's
 * colour. It counts the other pixels as text over the filled part, text over the rest, or foreign,
 * and grows inkBounds around all of them. Between lets anti-aliased edge pixels count as none of
 * these. Describe formats a rectangle for failure messages.
 */
#include "tests/controls/ProgressPicture.h"

#include <algorithm>
#include <cstdlib>

namespace {

int Channel(std::uint32_t color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

/// Whether c lies (within a few units) between a and b in every channel, as
/// the smoothed edge of a glyph drawn in one colour over the other does.
bool Between(std::uint32_t c, std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    // The 8-unit margin lets rounding in the blend still pass. For example, channels 16 and 240
    // accept anything from 8 to 248.
    const int low = std::min(Channel(a, shift), Channel(b, shift)) - 8;
    const int high = std::max(Channel(a, shift), Channel(b, shift)) + 8;
    if (Channel(c, shift) < low || Channel(c, shift) > high) return false;
  }
  return true;
}

void Include(Rect& bounds, int x, int y) {
  // A bounds with no width counts as empty, so the first pixel becomes a 1×1 rectangle. Later
  // pixels stretch it, with right and bottom kept one past the last pixel.
  if (bounds.Width() <= 0) {
    bounds = {x, y, x + 1, y + 1};
    return;
  }
  bounds.left = std::min(bounds.left, x);
  bounds.top = std::min(bounds.top, y);
  bounds.right = std::max(bounds.right, x + 1);
  bounds.bottom = std::max(bounds.bottom, y + 1);
}

}  // namespace

bool ColorsNear(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
  }
  return true;
}

ProgressInk ReadBar(const ProgressPicture& picture, int filledLength, bool vertical,
                    std::uint32_t bar, std::uint32_t background) {
  constexpr int kNear = 64;
  ProgressInk ink;
  const int w = picture.width;
  const int h = picture.height;
  if (vertical) {
    ink.filled = {0, h - filledLength, w, h};
    ink.rest = {0, 0, w, h - filledLength};
  } else {
    ink.filled = {0, 0, filledLength, h};
    ink.rest = {filledLength, 0, w, h};
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // This matches ink.filled. For a vertical bar of height 100 with filledLength 30, rows 70 to
      // 99 are filled.
      const bool inFilled = vertical ? y >= h - filledLength : x < filledLength;
      const std::uint32_t own = inFilled ? bar : background;
      const std::uint32_t other = inFilled ? background : bar;
      // The top byte is masked off so that alpha cannot spoil the exact comparison with the part's
      // colour.
      const std::uint32_t c = picture.At(x, y) & 0xFFFFFF;
      if (c == own) continue;
      Include(ink.inkBounds, x, y);
      // A pixel close to the other part's colour is text drawn in the contrasting colour. A pixel
      // between the two colours is an edge and is counted nowhere, but it still widens inkBounds.
      if (ColorsNear(c, other, kNear)) {
        ++(inFilled ? ink.textOverFilled : ink.textOverRest);
      } else if (!Between(c, own, other)) {
        ++ink.foreign;
      }
    }
  }
  return ink;
}

std::string Describe(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}
