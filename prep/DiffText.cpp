/*
 * Finds a text's lines on demand with memchr and rfind instead of splitting the text, so callers
 * work with byte offsets. LineCursor walks forward by line number through After, so each line is
 * scanned once as the cursor advances.
 */
#include "prep/DiffText.h"

#include <cstring>

namespace quillet::prep {

DiffLine DiffText::LineAt(std::size_t at, std::size_t& next) const {
  const char* start = text_.data() + at;
  const std::size_t left = text_.size() - at;
  const void* lf = std::memchr(start, '\n', left);
  DiffLine line;
  if (lf == nullptr) {
    line.chars = std::string_view(start, left);
    next = text_.size();
    return line;
  }
  std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
  next = at + length + 1;
  line.hasLf = true;
  // Only the single CR right before the LF is dropped, and only under kCrLfAsLf. A CR elsewhere
  // stays one of the line's characters.
  if (ends_ == LineEnds::kCrLfAsLf && length > 0 && start[length - 1] == '\r') --length;
  line.chars = std::string_view(start, length);
  return line;
}

std::size_t DiffText::After(std::size_t at, std::size_t end) const {
  if (at >= end) return end;
  const void* lf = std::memchr(text_.data() + at, '\n', end - at);
  // When no LF comes before end, the result is end, so a last line without an LF ends at end.
  return lf == nullptr ? end
                       : static_cast<std::size_t>(static_cast<const char*>(lf) - text_.data()) + 1;
}

std::size_t DiffText::StartOfLineBefore(std::size_t end) const {
  if (end < 2) return 0;
  // The LF that ends the line itself (at end - 1) does not count.
  const std::size_t lf = text_.rfind('\n', end - 2);
  // For "ab\ncd\n" and end 6, the search starts at 4 and finds the LF at 2, so the line begins at
  // 3.
  return lf == std::string_view::npos ? 0 : lf + 1;
}

int DiffText::CountLines(std::size_t from, std::size_t to) const {
  int lines = 0;
  // Since After stops at to, a last line running past to still counts once.
  for (std::size_t at = from; at < to; at = After(at, to)) ++lines;
  return lines;
}

void LineCursor::MoveTo(int index) {
  // A target below the current line leaves the cursor where it is. Moving past the last line stops
  // at Size().
  for (; index_ < index; ++index_) at_ = text_.After(at_, text_.Size());
}

}  // namespace quillet::prep
