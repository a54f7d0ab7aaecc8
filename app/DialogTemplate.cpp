/*
 * Converts template dialog units to pixels from the window font's base units, and finds a
 * template's control by ID. Both axes share one rounding helper, and MapDialogRect converts a
 * rectangle's far edges rather than its sizes.
 */
#include "app/DialogTemplate.h"

namespace quillet::app {

namespace {

// value * numerator / denominator rounded to the nearest integer, halves
// away from zero, in 64 bits so that no product overflows.
int MulDivRound(int value, long long numerator, long long denominator) {
  // A non-positive denominator gives 0 instead of a division by zero.
  if (denominator <= 0) return 0;
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  const long long result =
      product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
  return static_cast<int>(result);
}

}  // namespace

int DialogUnitsToPixelsX(int units, const DialogBaseUnits& base) {
  return MulDivRound(units, base.lettersWidth,
                     static_cast<long long>(kDialogUnitsPerCharX) * kBaseUnitLetterCount);
}

int DialogUnitsToPixelsY(int units, const DialogBaseUnits& base) {
  return MulDivRound(units, base.charHeight, kDialogUnitsPerCharY);
}

Rect MapDialogRect(const DluRect& units, const DialogBaseUnits& base) {
  Rect pixels;
  pixels.left = DialogUnitsToPixelsX(units.x, base);
  pixels.top = DialogUnitsToPixelsY(units.y, base);
  // With lettersWidth 312 (1.5 px per unit), x 1 and cx 1 give left 2 and right 3, so the width is
  // the difference of the rounded edges.
  pixels.right = DialogUnitsToPixelsX(units.x + units.cx, base);
  pixels.bottom = DialogUnitsToPixelsY(units.y + units.cy, base);
  return pixels;
}

const DialogItem* FindDialogItem(const DialogTemplate& dialog, int id) {
  // A linear scan in tab order, so a duplicated ID yields the first control.
  for (std::size_t i = 0; i < dialog.itemCount; ++i)
    if (dialog.items[i].id == id) return &dialog.items[i];
  return nullptr;
}

}  // namespace quillet::app
