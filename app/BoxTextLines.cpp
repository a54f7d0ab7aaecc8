#include "app/BoxTextLines.h"

#include <cstddef>

namespace quillet::app {

namespace {

// The length of the UTF-8 sequence that begins at text[at]; 1 for a byte
// that begins none, so that every byte is passed over once.
std::size_t SequenceLength(const std::string& text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 1;
  if (lead >= 0xF0 && lead < 0xF8)
    length = 4;
  else if (lead >= 0xE0)
    length = lead < 0xF0 ? 3 : 1;
  else if (lead >= 0xC0)
    length = 2;
  if (at + length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  return length;
}

bool IsBreakAfter(char c) { return c == ' ' || c == '/' || c == '\\'; }

std::string WithoutTrailingBlanks(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// One line (no line end) broken into pieces of at most maxWidth, joined by
// CR LF.
std::string BreakLine(const std::string& line, int maxWidth, const TextWidthFn& widthOf) {
  if (line.empty() || widthOf(line) <= maxWidth) return line;
  std::string broken;
  std::size_t start = 0;
  while (start < line.size()) {
    // Blanks that a break left at the start of a line are dropped.
    while (start < line.size() && line[start] == ' ') ++start;
    if (start >= line.size()) break;
    if (widthOf(line.substr(start)) <= maxWidth) {
      broken += line.substr(start);
      break;
    }
    std::size_t end = start;      // the end of the longest piece that fits
    std::size_t breakAt = start;  // the end of the longest piece that ends after a break character
    for (std::size_t at = start; at < line.size();) {
      const std::size_t next = at + SequenceLength(line, at);
      if (end > start && widthOf(line.substr(start, next - start)) > maxWidth) break;
      end = next;
      if (IsBreakAfter(line[at])) breakAt = next;
      at = next;
    }
    const std::size_t cut = breakAt > start ? breakAt : end;
    broken += WithoutTrailingBlanks(line.substr(start, cut - start));
    broken += "\r\n";
    start = cut;
  }
  // A line that ended in blanks after its last break ends with the break.
  if (broken.size() >= 2 && broken.compare(broken.size() - 2, 2, "\r\n") == 0)
    broken.erase(broken.size() - 2);
  return broken;
}

}  // namespace

std::string BreakLongLines(const std::string& text, int maxWidth, const TextWidthFn& widthOf) {
  if (maxWidth < 1) return text;
  std::string result;
  result.reserve(text.size() + text.size() / 32);
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t lf = text.find('\n', start);
    std::size_t end = lf == std::string::npos ? text.size() : lf;
    const std::size_t contentEnd = end > start && text[end - 1] == '\r' ? end - 1 : end;
    result += BreakLine(text.substr(start, contentEnd - start), maxWidth, widthOf);
    if (lf == std::string::npos) break;
    result.append(text, contentEnd, lf + 1 - contentEnd);  // the line's own end
    start = lf + 1;
  }
  return result;
}

}  // namespace quillet::app
