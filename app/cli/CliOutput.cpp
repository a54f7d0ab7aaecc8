/*
 * Turns the command line's text into bytes on a stream: PrintText formats into a buffer of the
 * exact size and passes it to PutText, and PrintErrorLines prefixes each message line before one
 * PutText call.
 */
#include "app/cli/CliOutput.h"

#include <cstdarg>
#include <string>
#include <vector>

#include "platform/StdStreams.h"

namespace quillet::cli {

bool PutText(std::FILE* stream, std::string_view text) {
  return quillet::plat::WriteText(stream, text);
}

bool PrintText(std::FILE* stream, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  // A first pass with a null buffer measures the formatted length; the copy in again is needed
  // because args is used up by this call.
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  bool written = false;
  if (length >= 0) {
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    written = PutText(stream, std::string_view(text.data(), static_cast<std::size_t>(length)));
  }
  va_end(again);
  return written;
}

void PrintErrorLines(std::string_view text, std::FILE* stream) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  if (text.empty()) return;
  std::string lines;
  while (true) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A line that already starts with the prefix keeps it, so "quillet: x\ny" becomes "quillet:
    // x\nquillet: y\n".
    if (line.substr(0, kErrorLineStart.size()) != kErrorLineStart) lines += kErrorLineStart;
    lines.append(line.data(), line.size());
    lines += '\n';
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  PutText(stream, lines);
}

}  // namespace quillet::cli
