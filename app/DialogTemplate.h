// Dialog templates: the size, caption, font and controls of a dialog in
// dialog units, and their conversion to pixels with the window font's base
// units. A toolkit view builds its widgets from a template, so every window
// has the places and the tab order (the order of the controls) its template
// gives, whatever font the system uses.
//
// A horizontal dialog unit is a quarter of the font's average character
// width, a vertical one an eighth of its character height:
//   x pixels = units * average width / 4,  y pixels = units * height / 8.
// The average width is that of the 52 letters A-Z and a-z. It is kept exact
// (the letters' width / 52), not rounded to a whole pixel, so that texts in
// a scalable font fit where the template meant them to.
#ifndef QUILLET_APP_DIALOGTEMPLATE_H
#define QUILLET_APP_DIALOGTEMPLATE_H

#include <cstddef>

#include "controls/Rect.h"

namespace quillet::app {

/// The letters whose width, divided by their number, is the average width.
inline constexpr char kBaseUnitLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kBaseUnitLetterCount = 52;
/// Dialog units per average character width and per character height.
constexpr int kDialogUnitsPerCharX = 4;
constexpr int kDialogUnitsPerCharY = 8;

/// The control ID of controls the dialog never addresses (IDC_STATIC).
constexpr int kIdcStatic = -1;

/// A rectangle in dialog units: left, top, width, height.
struct DluRect {
  int x;
  int y;
  int cx;
  int cy;
};

/// The window font's measures that dialog units are made of.
struct DialogBaseUnits {
  int lettersWidth;  ///< width of kBaseUnitLetters in pixels
  int charHeight;    ///< character height in pixels (ascent + descent)
};

/// Horizontal dialog units in pixels: units * lettersWidth / (4 * 52),
/// rounded to the nearest pixel (halves away from zero).
int DialogUnitsToPixelsX(int units, const DialogBaseUnits& base);
/// Vertical dialog units in pixels: units * charHeight / 8, rounded so.
int DialogUnitsToPixelsY(int units, const DialogBaseUnits& base);
/// A rectangle in dialog units in pixels; its right and bottom edges are
/// converted as edges, so neighbouring controls stay neighbours.
Rect MapDialogRect(const DluRect& units, const DialogBaseUnits& base);

/// Kinds of controls a template holds.
enum class ControlKind {
  kStatic,    ///< a text (or, with kStyleIcon, the application icon)
  kComboBox,  ///< a drop-down list with an edit field
  kPushButton,
  kDefPushButton,  ///< the default button (Enter presses it)
  kCheckBox,       ///< ticks itself when clicked
  kListView,       ///< a report-style list
};

/// Style bits of a template control.
enum ControlStyle : unsigned {
  kStyleNone = 0,
  kStyleAlignRight = 0x1,  ///< text right-aligned (otherwise left-aligned)
  kStyleTabStop = 0x2,     ///< reached with the Tab key
  kStyleMultiLine = 0x4,   ///< a check box whose text may wrap
  kStyleSorted = 0x8,      ///< a combo box that sorts its items
  kStyleNoPrefix = 0x10,   ///< a text shown as it is ('&' marks no mnemonic)
  kStyleIcon = 0x20,       ///< a static showing the application icon
  kStyleBorder = 0x40,     ///< a framed control
};

/// One control of a template, in tab order.
struct DialogItem {
  int id;  ///< control ID; kIdcStatic for none
  ControlKind kind;
  const char* text;  ///< caption; '&' marks the mnemonic unless kStyleNoPrefix
  DluRect rect;      ///< place and size (a combo box: the height with its list open)
  unsigned style;    ///< ControlStyle bits
};

/// A dialog: caption, client size in dialog units, font, controls.
struct DialogTemplate {
  int id;
  const char* caption;
  int cx;  ///< client width in dialog units
  int cy;  ///< client height in dialog units
  const char* fontName;
  int fontPoints;
  const DialogItem* items;
  std::size_t itemCount;
};

/// True when the two texts are equal, byte for byte; usable in constant
/// expressions, so a template's texts can be checked against named ones.
constexpr bool SameText(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) ++a, ++b;
  return *a == *b;
}

/// The item with control ID id; null when the template has none.
const DialogItem* FindDialogItem(const DialogTemplate& dialog, int id);

}  // namespace quillet::app

#endif
