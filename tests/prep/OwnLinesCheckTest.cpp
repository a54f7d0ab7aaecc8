// ModulePreparer::VerifyOwnLines: a module whose own code the line reader
// cannot give back byte for byte is refused, naming the line and the reason.
#include <gtest/gtest.h>

#include <string>

#include "prep/ModulePreparer.h"
#include "prep/ModuleSyntax.h"
#include "tests/prep/PrepTestSupport.h"
#include "tests/support/FreshState.h"

using namespace quillet::prep;

namespace {

const std::string kInput = "x = Optimize(\"x\",1,1,2,1);";

// One module to check: what it tests, the bytes after the input line, and the refusal text
// expected after the common message prefix.
struct Case {
  const char* what;
  std::string module;   // the bytes after the input line and its CR LF
  std::string refusal;  // "": kept
};

// The fixture supplies the dir each case writes its module into.
class OwnLinesCheckTest : public quillet::test::FreshStateTest {};

TEST_F(OwnLinesCheckTest, RefusesWhatTheReaderWouldChange) {
  const std::string marker = kSectionMarker;
  // This is built by count, because a "\0" literal read as a const char* would give an empty
  // string.
  const std::string nul(1, '\0');
  const std::string ctrlZ(1, '\x1a');
  // The reason text shared by every refusal for a CR that does not end its line.
  const char* const loneCr = "holds a carriage return that does not end the line";
  // Lines of 100 bytes that carry the check past the first block it reads;
  // after the input line's 28 bytes, 2,621 of them and 15 characters put a
  // CR at the block's last byte and its LF after the block.
  const auto filler = [](int lines) {
    // Each filler line is 98 'y' bytes plus CR LF, 100 bytes in all.
    std::string bytes;
    for (int i = 0; i < lines; ++i) bytes += std::string(98, 'y') + "\r\n";
    return bytes;
  };
  const Case cases[] = {
      {"CR LF lines", "a\r\nb\r\n", ""},
      {"LF lines", "a\nb\n", ""},
      {"mixed line ends", "a\nb\r\nc\n", ""},
      {"no line end after the last line", "a\nb", ""},
      {"empty lines", "\r\n\n\r\nb\r\n\r\n", ""},
      {"the longest line kept", std::string(99999, 'y') + "\r\nb\r\n", ""},
      {"old section and lines after it", "a\r\n" + marker + "\r\nold\r\n\r" + nul + "\r\n", ""},
      {"lines kept after a closed section", "a\r\n" + marker + "\r\nold\r\n" + marker + "\r\nb\nc",
       ""},
      {"odd bytes inside a closed section go with it",
       "a\r\n" + marker + "\r\nold\r" + nul + "x\r\nz" + ctrlZ + "y\r\n" + marker + "\r\nb\r\n", ""},
      {"Ctrl-Z after a closed section that ends the module",
       "a\r\n" + marker + "\r\n" + marker + "\r\n" + ctrlZ, ""},
      {"NUL in a line after a section", "a\r\n" + marker + "\r\n" + marker + "\r\nb" + nul + "c\r\n",
       "line 5 holds a NUL byte"},
      {"CR inside a line after a section", "a\r\n" + marker + "\r\n" + marker + "\r\nb\rc\r\n",
       "line 5 " + std::string(loneCr)},
      {"Ctrl-Z after the lines after a section",
       "a\r\n" + marker + "\r\n" + marker + "\r\nb\r\n" + ctrlZ, "line 6 holds a Ctrl-Z byte"},
      {"a line one longer than kept", "a\r\n" + std::string(100000, 'y') + "\r\nb\r\n",
       "line 3 is longer than 99999 characters"},
      {"a line of 150,000 characters", std::string(150000, 'y') + "\nb\n",
       "line 2 is longer than 99999 characters"},
      {"NUL in a line", "a\r\nb" + nul + "c\r\n", "line 3 holds a NUL byte"},
      {"NUL alone on the last line", "a\r\n" + nul, "line 3 holds a NUL byte"},
      {"Ctrl-Z in a line", "ab" + ctrlZ + "c\r\nd\r\n", "line 2 holds a Ctrl-Z byte"},
      {"Ctrl-Z alone on a line ends the reading", "a\r\n" + ctrlZ + "\r\nb\r\n",
       "line 3 holds a Ctrl-Z byte"},
      {"Ctrl-Z after the last line", "a\r\n" + ctrlZ, "line 3 holds a Ctrl-Z byte"},
      {"CR inside a line", "a\rb\r\n", "line 2 " + std::string(loneCr)},
      {"CR before CR LF", "a\r\r\nb\r\n", "line 2 " + std::string(loneCr)},
      {"CR at the very end", "a\r\nb\r", "line 3 " + std::string(loneCr)},
      {"old Mac line ends", "a\rb\rc\r", "line 2 " + std::string(loneCr)},
      {"lines past the first block read", filler(3000) + "end\r\n", ""},
      {"a CR LF across the end of a block", filler(2621) + std::string(15, 'z') + "\r\nb\r\n", ""},
      {"a CR inside a line past the first block", filler(3000) + "a\rb\r\n",
       "line 3002 " + std::string(loneCr)},
      {"CR in the section marker line", "a\r\n//====\r== DRAVMGR\r\n",
       "line 3 " + std::string(loneCr)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModulePreparer preparer;
    // The input line always comes first, so every module holds at least one input.
    const std::string path = dir.Write("m.afl", kInput + "\r\n" + c.module);
    // Every case must scan. A refusal may only come from the build or from the check.
    ASSERT_EQ(preparer.ScanModule(path.c_str(), ScanLog::kWrite), 1);
    CTxt message("untouched");
    // nullptr builds from the path the scan used.
    const int built = preparer.BuildPreparedText(message, nullptr);
    if (built == kBuildModuleEmpty) {
      // The reader stopped before a second line: refused before the check.
      ASSERT_NE(c.refusal, "");
      continue;
    }
    if (built == kOwnLinesAltered) {
      // The reading stopped at a NUL: the build refuses it with the check's message.
      EXPECT_EQ(std::string(message), "Cannot keep the module's own code unchanged: " + c.refusal);
      continue;
    }
    // Every other result fails the case, so VerifyOwnLines runs only after a complete build.
    ASSERT_EQ(built, 1);
    // A kept module must return 0 and leave the message as it was.
    const int verified = preparer.VerifyOwnLines(message);
    if (c.refusal.empty()) {
      EXPECT_EQ(verified, 0);
      EXPECT_STREQ(message, "untouched");
    } else {
      EXPECT_EQ(verified, kOwnLinesAltered);
      EXPECT_EQ(std::string(message), "Cannot keep the module's own code unchanged: " + c.refusal);
    }
  }
}

// The build reads two own lines. The file then gains a third line, and VerifyOwnLines, reading the
// module again, reports that line as changed.
TEST_F(OwnLinesCheckTest, ModuleChangedSinceItWasReadIsRefused) {
  ModulePreparer preparer;
  const std::string path = dir.Write("m.afl", kInput + "\r\nb\r\n");
  ASSERT_EQ(preparer.ScanModule(path.c_str(), ScanLog::kWrite), 1);
  CTxt message;
  ASSERT_EQ(preparer.BuildPreparedText(message, nullptr), 1);
  // The rewrite comes after the build and before the check.
  dir.Write("m.afl", kInput + "\r\nb\r\nc\r\n");
  EXPECT_EQ(preparer.VerifyOwnLines(message), kOwnLinesAltered);
  EXPECT_STREQ(message,
               "Cannot keep the module's own code unchanged: line 3 changed while the module "
               "was read");
}

}  // namespace
