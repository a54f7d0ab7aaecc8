// Text in a Windows code page, from UTF-8: exact or refused, never a
// best-fit or default character in place of one the code page lacks.
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using quillet::plat::IsKnownCodePage;
using quillet::plat::SystemAnsiCodePage;
using quillet::plat::Utf8ToCodePage;

// Each case gives UTF-8 input and a code page; a character the page lacks must make the conversion
// report false rather than be replaced by a similar one, and 65001 passes UTF-8 through unchanged.
// Input that is not valid UTF-8, an unknown page and page 0 are refused too.
TEST(CodePageTest, ConvertsExactlyOrRefuses) {
  const struct {
    const char* what;
    int codePage;
    std::string utf8;
    bool converted;
    std::string bytes;
  } cases[] = {
      {"ASCII", 1252, "RSICross.afl", true, "RSICross.afl"},
      {"nothing", 1252, "", true, ""},
      {"e acute", 1252, "caf\xC3\xA9", true, "caf\xE9"},
      {"the euro sign, at 0x80", 1252, "\xE2\x82\xAC", true, "\x80"},
      {"omega is not Western European", 1252, "omega\xCE\xA9", false, ""},
      {"A macron would be A by best fit", 1252, "\xC4\x80", false, ""},
      {"infinity would be 8 by best fit", 1252, "\xE2\x88\x9E", false, ""},
      {"a character beyond the BMP", 1252, "\xF0\x9F\x93\x88", false, ""},
      {"c caron in Central European", 1250,
       "\xC4\x8D"
       "aj",
       true,
       "\xE8"
       "aj"},
      {"c caron is not Western European", 1252,
       "\xC4\x8D"
       "aj",
       false, ""},
      {"omega in Greek", 1253, "\xCE\xA9", true, "\xD9"},
      {"UTF-8 is itself", 65001, "omega\xCE\xA9", true, "omega\xCE\xA9"},
      {"no UTF-8", 1252, "caf\xE9", false, ""},
      {"no such code page", 99999, "a", false, ""},
      {"code page 0", 0, "a", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The output starts non-empty, so the check shows it is overwritten in every case: with the
    // converted bytes, or with an empty string on refusal.
    std::string out = "untouched";
    EXPECT_EQ(Utf8ToCodePage(c.utf8, c.codePage, out), c.converted);
    EXPECT_EQ(out, c.bytes);
  }
}

// The listed Windows pages, 65001 for UTF-8 included, must be known; on Windows the system's ANSI
// page must be known too.
TEST(CodePageTest, KnowsTheCodePagesOfWindows) {
  for (const int codePage : {1250, 1251, 1252, 1253, 1254, 1257, 65001}) {
    SCOPED_TRACE(codePage);
    EXPECT_TRUE(IsKnownCodePage(codePage));
  }
  for (const int codePage : {-1, 0, 99999}) EXPECT_FALSE(IsKnownCodePage(codePage));
#ifdef _WIN32
  EXPECT_TRUE(IsKnownCodePage(SystemAnsiCodePage()));
#else
  EXPECT_EQ(SystemAnsiCodePage(), 0);  // the program's setting names it
#endif
}

}  // namespace
