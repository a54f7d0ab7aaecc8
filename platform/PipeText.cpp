#include "platform/PipeText.h"

#include "platform/CodePage.h"

namespace quillet::plat {

namespace {

// One line or NUL-ended piece (its end included): converted, or as it is.
void AppendPiece(std::string_view piece, int consoleCodePage, std::string& bytes) {
  const int codePage = PipeCodePageFor(piece, consoleCodePage);
  std::string converted;
  if (codePage != kUtf8CodePage && Utf8ToCodePage(piece, codePage, converted))
    bytes += converted;
  else
    bytes.append(piece.data(), piece.size());
}

}  // namespace

int PipeCodePageFor(std::string_view text, int consoleCodePage) {
  if (consoleCodePage <= 0 || consoleCodePage == kUtf8CodePage) return kUtf8CodePage;
  std::string converted;
  return Utf8ToCodePage(text, consoleCodePage, converted) ? consoleCodePage : kUtf8CodePage;
}

std::string PipeTextBytes(std::string_view text, int consoleCodePage) {
  std::string bytes;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of(std::string_view("\n\0", 2), start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    // The separator travels as it is: LF and NUL are the same in every code page.
    const std::size_t body = end == std::string_view::npos ? next : end;
    AppendPiece(text.substr(start, body - start), consoleCodePage, bytes);
    bytes.append(text.substr(body, next - body));
    start = next;
  }
  return bytes;
}

}  // namespace quillet::plat
