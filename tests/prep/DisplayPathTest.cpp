// What a person is shown of a path: the system's own spelling, while the
// program (and the section a module records) keeps forward slashes.
#include "prep/DisplayPath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using quillet::prep::DisplayPathFor;
using quillet::prep::WithDisplayPathFor;

TEST(DisplayPathTest, WindowsShowsBackslashesOtherSystemsThePathItself) {
  const struct {
    const char* path;
    char separator;
    const char* shown;
  } cases[] = {
      {"C:/AB/Uni/omega.afl", '\\', "C:\\AB\\Uni\\omega.afl"},
      {"//server/share/Formulas/m.afl", '\\', "\\\\server\\share\\Formulas\\m.afl"},
      {u8"C:/AB/caf\u00e9/\u65e5\u672c.afl", '\\', u8"C:\\AB\\caf\u00e9\\\u65e5\u672c.afl"},
      {"C:\\AB/mixed\\m.afl", '\\', "C:\\AB\\mixed\\m.afl"},
      {"", '\\', ""},
      // On POSIX a backslash belongs to a file's name and stays one.
      {"/home/t/AB/back\\slash.afl", '/', "/home/t/AB/back\\slash.afl"},
      {"/home/t/AB/m.afl", '/', "/home/t/AB/m.afl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(DisplayPathFor(c.path, c.separator), c.shown);
  }
}

TEST(DisplayPathTest, OnlyThePathInAMessageChanges) {
  const std::string path = "C:/AB/x.afl";
  const struct {
    const char* what;
    std::string text;
    std::string path;
    char separator;
    std::string shown;
  } cases[] = {
      {"path and reason", "Cannot open C:/AB/x.afl (read/write denied)", path, '\\',
       "Cannot open C:\\AB\\x.afl (read/write denied)"},
      {"twice", "Cannot write 'C:/AB/x.afl'\r\nIn Module:\r\nC:/AB/x.afl", path, '\\',
       "Cannot write 'C:\\AB\\x.afl'\r\nIn Module:\r\nC:\\AB\\x.afl"},
      {"not named", "Not Strategy Inputs found (a/b)", path, '\\',
       "Not Strategy Inputs found (a/b)"},
      {"no path", "a/b C:/AB/x.afl", "", '\\', "a/b C:/AB/x.afl"},
      {"POSIX", "Cannot open /t/x.afl (a/b)", "/t/x.afl", '/', "Cannot open /t/x.afl (a/b)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WithDisplayPathFor(c.text, c.path, c.separator), c.shown);
  }
}

// A path inside another is never half converted, whichever comes first.
TEST(DisplayPathTest, APathInsideAnotherIsShownWhole) {
  const std::string text = "C:/a/b/c.afl is in C:/a/b";
  const std::string shown =
      quillet::plat::kDirSeparator == '\\' ? "C:\\a\\b\\c.afl is in C:\\a\\b" : text;
  EXPECT_EQ(quillet::prep::WithDisplayPaths(text, {"C:/a/b", "C:/a/b/c.afl"}), shown);
  EXPECT_EQ(quillet::prep::WithDisplayPaths(text, {"C:/a/b/c.afl", "C:/a/b"}), shown);
}

}  // namespace
