// Breaking a box's long lines: paths after a separator, sentences after a
// blank, a piece without either where it passes the width; UTF-8 whole.
// Widths here are one pixel per byte, so a case reads as characters.
#include <gtest/gtest.h>

#include <string>

#include "app/BoxTextLines.h"

namespace quillet::app {
namespace {

int BytesWide(const std::string& text) { return static_cast<int>(text.size()); }

struct BreakCase {
  const char* name;
  std::string text;
  int width;
  std::string broken;
};

TEST(BoxTextLines, LongLinesBreakAfterSeparatorsOrBlanksAndKeepTheRest) {
  const BreakCase cases[] = {
      {"fits", "Replaced Module:\r\nC:/AB/x.afl\r\n", 16, "Replaced Module:\r\nC:/AB/x.afl\r\n"},
      {"path after separators", "Created new Module:\r\nC:/AB/Formulas/Custom/RSICross-BT.afl\r\n",
       19, "Created new Module:\r\nC:/AB/Formulas/\r\nCustom/\r\nRSICross-BT.afl\r\n"},
      {"backslash path", "C:\\AB\\Formulas\\Custom\\x.afl", 12,
       "C:\\AB\\\r\nFormulas\\\r\nCustom\\x.afl"},
      {"sentence after blanks, blanks dropped", "went on without  it", 8,
       "went on\r\nwithout\r\nit"},
      {"no break character", "abcdefghij", 4, "abcd\r\nefgh\r\nij"},
      {"LF line ends stay LF", "a/bc/de\nfg", 5, "a/bc/\r\nde\nfg"},
      {"trailing blanks at the end", "ab cd   ", 3, "ab\r\ncd"},
      {"UTF-8 never split", "\xCE\xA9\xCE\xA9\xCE\xA9", 3, "\xCE\xA9\r\n\xCE\xA9\r\n\xCE\xA9"},
      {"narrower than one character", "\xE6\x97\xA5\xE6\x9C\xAC", 1,
       "\xE6\x97\xA5\r\n\xE6\x9C\xAC"},
      {"no width: unchanged", "abc/def", 0, "abc/def"},
      {"empty", "", 5, ""},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BreakLongLines(c.text, c.width, BytesWide), c.broken);
  }
}

// A scratch-copy notice after a long path: every line fits, and nothing of
// the text is lost (the breaks aside).
TEST(BoxTextLines, EveryLineFitsAndNoCharacterIsLost) {
  const std::string text =
      "Replaced Module:\r\nC:/AmiBroker/Formulas/Custom/Walk-Forward Research "
      "2026/Momentum/Very-Long-Folder-Name-Without-Any-Blank/RSICross.afl\r\nThe scratch copy "
      "C:\\Program Files\\Quillet\\bin\\DEVadu.txt could not be written (Access denied.); the "
      "preparation went on without it\r\n";
  for (int width : {10, 25, 40, 60}) {
    SCOPED_TRACE(width);
    const std::string broken = BreakLongLines(text, width, BytesWide);
    std::string kept;
    std::size_t start = 0;
    for (std::size_t end; (end = broken.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
      EXPECT_LE(static_cast<int>(end - start), width) << broken.substr(start, end - start);
      kept += broken.substr(start, end - start);
    }
    std::string plain;
    for (char c : text)
      if (c != '\r' && c != '\n' && c != ' ') plain += c;
    std::string keptPlain;
    for (char c : kept)
      if (c != ' ') keptPlain += c;
    EXPECT_EQ(keptPlain, plain);
    EXPECT_EQ(broken.substr(broken.size() - 2), "\r\n");
  }
}

}  // namespace
}  // namespace quillet::app
