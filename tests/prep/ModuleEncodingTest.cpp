// A module's encoding and the section's texts in it: the module's name and
// path are written as the module's own text is, UTF-8 or the ANSI code
// page, exactly or not at all.
#include "prep/ModuleEncoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "prep/ModulePreparer.h"
#include "prep/ModuleSettings.h"
#include "tests/prep/PrepTestSupport.h"
#include "tests/support/FreshState.h"

using namespace quillet::prep;

namespace {

namespace fs = std::filesystem;
using quillet::test::JoinLines;
using quillet::test::kPosix;

TEST(ModuleEncodingTest, TellsUtf8FromTheAnsiCodePage) {
  const std::string longAscii(40, 'x');
  const struct {
    const char* what;
    std::vector<std::string> lines;
    ModuleEncoding encoding;
  } cases[] = {
      {"plain ASCII", {"x = 1;", "// note"}, ModuleEncoding::kAnsi},
      {"no lines", {}, ModuleEncoding::kAnsi},
      {"UTF-8 beyond ASCII", {"x = 1;", "// Strat\xC3\xA9gie"}, ModuleEncoding::kUtf8},
      {"a character of four bytes", {"// \xF0\x9F\x93\x88"}, ModuleEncoding::kUtf8},
      {"beyond ASCII after a long ASCII run",
       {longAscii + "\xC3\xA9" + longAscii},
       ModuleEncoding::kUtf8},
      {"a byte of the ANSI code page", {"// Strat\xE9gie"}, ModuleEncoding::kAnsi},
      {"UTF-8, then an ANSI byte", {"// \xC3\xA9", longAscii + "\xE9"}, ModuleEncoding::kAnsi},
      {"a sequence cut at the line's end", {"// \xC3", "\xA9"}, ModuleEncoding::kAnsi},
      {"an overlong form", {"// \xC0\xAF"}, ModuleEncoding::kAnsi},
      {"a surrogate", {"// \xED\xA0\x80"}, ModuleEncoding::kAnsi},
      {"beyond U+10FFFF", {"// \xF4\x90\x80\x80"}, ModuleEncoding::kAnsi},
      {"a byte-order mark and ASCII", {"\xEF\xBB\xBFx = 1;"}, ModuleEncoding::kUtf8},
      {"a byte-order mark wins over an ANSI byte",
       {"\xEF\xBB\xBFx = 1;", "// \xE9"},
       ModuleEncoding::kUtf8},
      {"a byte-order mark counts on the first line only",
       {"// \xE9", "\xEF\xBB\xBFx = 1;"},
       ModuleEncoding::kAnsi},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ModuleEncodingProbe probe;
    for (const std::string& line : c.lines) probe.Add(line.data(), line.size());
    EXPECT_EQ(probe.Result(), c.encoding);
  }
}

// UTF-16 is told before the line reader's NUL refusal: by its byte-order
// mark, or by ASCII text with a NUL beside every character; a module that
// merely holds a NUL is no UTF-16.
TEST(ModuleEncodingTest, TellsAFileSavedAsUtf16ByItsStart) {
  using namespace std::string_literals;
  const struct {
    const char* what;
    std::string start;
    bool utf16;
  } cases[] = {
      {"little-endian byte-order mark",
       "\xFF\xFE"
       "x\0"s,
       true},
      {"big-endian byte-order mark",
       "\xFE\xFF"
       "\0x"s,
       true},
      {"a byte-order mark alone", "\xFF\xFE", true},
      {"little-endian ASCII without a mark", "x\0 \0=\0"s, true},
      {"big-endian ASCII without a mark", "\0x\0 \0="s, true},
      {"a cut-off last byte", "x\0=\0y"s, true},
      {"a single character", "x\0"s, false},
      {"ASCII", "x = 1;\r\n", false},
      {"ASCII, then a NUL", "x = 1;\r\n\0\0"s, false},
      {"NULs and text out of step", "x\0\0y"s, false},
      {"only NULs", "\0\0\0\0"s, false},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBFx = 1;", false},
      {"nothing", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SavedAsUtf16(c.start.data(), c.start.size()), c.utf16);
  }
}

TEST(ModuleEncodingTest, EncodesExactlyOrNamesTheCharacter) {
  const std::string refused = "Cannot prepare the module: its path holds ";
  const struct {
    const char* what;
    std::string text;
    ModuleEncoding encoding;
    int codePage;
    std::string out;      // "" with a message
    std::string message;  // "" when encoded
  } cases[] = {
      {"ASCII in any encoding", "C:/AB/RSICross.afl", ModuleEncoding::kAnsi, 99999,
       "C:/AB/RSICross.afl", ""},
      {"e acute in the ANSI code page", "caf\xC3\xA9", ModuleEncoding::kAnsi, 1252, "caf\xE9", ""},
      {"e acute in UTF-8", "caf\xC3\xA9", ModuleEncoding::kUtf8, 1252, "caf\xC3\xA9", ""},
      {"omega in UTF-8", "omega\xCE\xA9", ModuleEncoding::kUtf8, 1252, "omega\xCE\xA9", ""},
      {"omega in the ANSI code page", "/f/caf\xC3\xA9/omega\xCE\xA9", ModuleEncoding::kAnsi, 1252,
       "",
       refused + "the character \xCE\xA9 (U+03A9), which the module's text (ANSI code page 1252) "
                 "cannot hold; save the module as UTF-8 or rename it"},
      {"a character beyond the BMP", "chart\xF0\x9F\x93\x88", ModuleEncoding::kAnsi, 1252, "",
       refused + "the character \xF0\x9F\x93\x88 (U+1F4C8), which the module's text (ANSI code "
                 "page 1252) cannot hold; save the module as UTF-8 or rename it"},
      {"c caron in Central European",
       "\xC4\x8D"
       "aj",
       ModuleEncoding::kAnsi, 1250,
       "\xE8"
       "aj",
       ""},
      {"a byte that is no UTF-8, in either encoding", "caf\xE9", ModuleEncoding::kUtf8, 1252, "",
       refused + "the byte 0xE9, which is not UTF-8 text, so the section cannot record the path "
                 "exactly"},
      {"an unknown code page", "caf\xC3\xA9", ModuleEncoding::kAnsi, 99999, "",
       refused + "characters beyond ASCII, and the ANSI code page 99999 (setting AnsiCodePage of "
                 "section QUILLET) is not one this system knows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out = "untouched";
    CTxt message("untouched");
    const int result = EncodeForModule(c.text, c.encoding, c.codePage, out, message);
    EXPECT_EQ(result, c.message.empty() ? 0 : kBuildNameNotHeld);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(std::string(message), c.message.empty() ? "untouched" : c.message);
  }
}

class ModuleCodePageTest : public quillet::test::FreshStateTest {};

// Windows has a code page of its own; elsewhere a setting names it, which
// is read and never written.
TEST_F(ModuleCodePageTest, TheSystemsOrTheSetting) {
  if (!kPosix) {
    EXPECT_EQ(ModuleAnsiCodePage(), quillet::plat::SystemAnsiCodePage());
    return;
  }
  const struct {
    const char* value;  // nullptr: no setting
    int codePage;
  } cases[] = {{nullptr, 1252}, {"1250", 1250}, {" 1253 ", 1253}, {"latin", 0}, {"-5", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "none");
    fs::remove(IniPath());
    if (c.value != nullptr) WriteSetting(kSectionQuillet, kKeyAnsiCodePage, c.value);
    const bool existed = fs::exists(IniPath());
    EXPECT_EQ(ModuleAnsiCodePage(), c.codePage);
    EXPECT_EQ(fs::exists(IniPath()), existed);
  }
}

class SectionEncodingTest : public quillet::test::FreshStateTest {
 protected:
  // The BT_strModuleName line of the module with these bytes, prepared;
  // "" with message when refused.
  std::string NameLine(const std::string& file, const std::string& bytes) {
    const std::string path = dir.Write(file, bytes);
    ModulePreparer preparer;
    preparer.ScanModule(path.c_str(), ScanLog::kNone);
    if (preparer.BuildPreparedText(message, nullptr) < 0) return "";
    const std::string text(preparer.preparedText.data,
                           static_cast<std::size_t>(preparer.preparedText.length));
    const std::size_t at = text.find("    BT_strModuleName = ");
    return text.substr(at, text.find('\r', at) - at);
  }

  CTxt message;
};

TEST_F(SectionEncodingTest, TheModulesOwnLinesDecideNotTheOldSection) {
  if (kPosix) WriteSetting(kSectionQuillet, kKeyAnsiCodePage, "1252");
  if (quillet::plat::SystemAnsiCodePage() != 0 && quillet::plat::SystemAnsiCodePage() != 1252)
    GTEST_SKIP() << "the system's ANSI code page is not 1252";
  const std::string input = "x = Optimize(\"x\",1,1,2,1);";
  const std::string utf8Section = quillet::test::ExpectedSection({"x"}, "/f/caf\xC3\xA9.afl");
  // An old section in UTF-8 in a module whose own text is ASCII: the ANSI code page.
  EXPECT_EQ(NameLine("caf\xC3\xA9.afl", JoinLines({input, "y"}) + utf8Section),
            "    BT_strModuleName = \"caf\xE9\";");
  // UTF-8 only after the old section: those lines are the module's own.
  EXPECT_EQ(NameLine("caf\xC3\xA9.afl",
                     JoinLines({input, "y"}) + utf8Section + JoinLines({"// \xC3\xA9t\xC3\xA9"})),
            "    BT_strModuleName = \"caf\xC3\xA9\";");
  // A name the module's encoding cannot hold is refused before anything is built.
  EXPECT_EQ(NameLine("omega\xCE\xA9.afl", JoinLines({input, "y"})), "");
  EXPECT_NE(std::string(message).find("(U+03A9)"), std::string::npos) << message;
  // UTF-8's byte-order mark before the first input makes the module UTF-8,
  // and the mark is not taken for part of the input's name.
  EXPECT_EQ(NameLine("caf\xC3\xA9.afl", JoinLines({"\xEF\xBB\xBF" + input, "y"})),
            "    BT_strModuleName = \"caf\xC3\xA9\";")
      << message;
  EXPECT_EQ(NameLine("omega\xCE\xA9.afl", JoinLines({"\xEF\xBB\xBF" + input, "y"})),
            "    BT_strModuleName = \"omega\xCE\xA9\";")
      << message;
}

}  // namespace
