// Breaking a message box's text into lines that fit a width. A box of the
// system widens itself to its longest line, and a line without blanks (a
// long path) is never broken by it: such a box can grow wider than the
// screen and cut the path. Broken beforehand, every line fits the width the
// box is given, and each path breaks after one of its separators.
#ifndef QUILLET_APP_BOXTEXTLINES_H
#define QUILLET_APP_BOXTEXTLINES_H

#include <functional>
#include <string>

namespace quillet::app {

/// The width of a piece of text (UTF-8) in the box's font, in pixels.
using TextWidthFn = std::function<int(const std::string& text)>;

/// text (UTF-8, lines ended by CR LF or LF) with every line wider than
/// maxWidth broken into lines of at most maxWidth: after the last blank,
/// '/' or '\' that keeps the line within the width, else before the
/// character that would pass it (every line keeps at least one character;
/// a UTF-8 sequence is never split). A break becomes CR LF; the blanks at a
/// break are dropped. Lines that fit, and the line ends, stay as they are.
/// A maxWidth below 1 leaves the text unchanged.
std::string BreakLongLines(const std::string& text, int maxWidth, const TextWidthFn& widthOf);

}  // namespace quillet::app

#endif
