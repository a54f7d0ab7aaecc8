// A rendered text progress bar as plain pixels, and the questions the
// rendering tests ask of it: which pixels hold text over the filled part and
// over the rest, and where the text sits. The Qt and the Win32 tests fill it
// from their own images.
#ifndef QUILLET_TESTS_CONTROLS_PROGRESSPICTURE_H
#define QUILLET_TESTS_CONTROLS_PROGRESSPICTURE_H

#include <cstdint>
#include <string>
#include <vector>

#include "controls/Rect.h"

struct ProgressPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  ///< 0x00BBGGRR, row by row from the top

  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

/// Whether two colours differ by at most tolerance in every channel.
bool ColorsNear(std::uint32_t a, std::uint32_t b, int tolerance);

/// What a picture of a bar with known colours shows.
struct ProgressInk {
  Rect filled;             ///< the part in the bar colour (outside the text)
  Rect rest;               ///< the part in the background colour
  int textOverFilled = 0;  ///< pixels of the filled part near the background colour
  int textOverRest = 0;    ///< pixels of the rest near the bar colour
  int foreign = 0;         ///< pixels near neither colour nor between them
  Rect inkBounds;          ///< every pixel not in its part's colour; empty when none
};

/// Reads a picture of a bar: a horizontal bar is filled from the left up to
/// filledLength pixels, a vertical one from the bottom.
ProgressInk ReadBar(const ProgressPicture& picture, int filledLength, bool vertical,
                    std::uint32_t bar, std::uint32_t background);

/// "x,y-x,y" of a rectangle, for messages.
std::string Describe(const Rect& rect);

#endif
