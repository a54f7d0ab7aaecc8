// The lines of a text as the unified diff compares and shows them, found
// in the text itself as they are needed: no list of lines is made, so the
// diff of a large module takes no memory per line.
#ifndef QUILLET_PREP_DIFFTEXT_H
#define QUILLET_PREP_DIFFTEXT_H

#include <cstddef>
#include <string_view>

namespace quillet::prep {

/// How the diff reads a line's end.
enum class LineEnds {
  kAsTheyAre,  ///< a CR before a line's LF is one of the line's characters
  kCrLfAsLf,   ///< a CR right before a line's LF is not: CR LF reads as LF
};

/// One line: its characters without its LF, and whether an LF ends it (the
/// last line of a text may end without).
struct DiffLine {
  std::string_view chars;
  bool hasLf = false;
  bool operator==(const DiffLine& o) const { return hasLf == o.hasLf && chars == o.chars; }
  bool operator!=(const DiffLine& o) const { return !(*this == o); }
};

/// A text seen as lines. Offsets are byte offsets into the text; a line
/// begins at offset 0 or after an LF, and a text of n bytes ends at n.
class DiffText {
 public:
  DiffText(std::string_view text, LineEnds ends) : text_(text), ends_(ends) {}

  std::size_t Size() const { return text_.size(); }
  /// The line that begins at `at` (below Size()); next becomes the offset
  /// after it.
  DiffLine LineAt(std::size_t at, std::size_t& next) const;
  /// The offset after the line that begins at `at`; `end` when at is not
  /// below end (a range's end, so that no line past it is taken).
  std::size_t After(std::size_t at, std::size_t end) const;
  /// Where the line that ends at `end` (above 0, after an LF or at Size())
  /// begins.
  std::size_t StartOfLineBefore(std::size_t end) const;
  /// The lines that begin in [from, to), a range of whole lines.
  int CountLines(std::size_t from, std::size_t to) const;

 private:
  std::string_view text_;
  LineEnds ends_;
};

/// A reader that goes through a text's lines forward only, by number.
class LineCursor {
 public:
  explicit LineCursor(const DiffText& text) : text_(text) {}
  /// Moves to line `index` (0-based; not below the current one).
  void MoveTo(int index);
  /// The current line, which must exist.
  DiffLine Line() const {
    std::size_t next = 0;
    return text_.LineAt(at_, next);
  }

 private:
  const DiffText& text_;
  int index_ = 0;
  std::size_t at_ = 0;
};

}  // namespace quillet::prep

#endif
