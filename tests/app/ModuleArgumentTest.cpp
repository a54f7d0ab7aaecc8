// A module named on the command line becomes an absolute path with forward
// slashes, the form the module catalogue gives.
#include <gtest/gtest.h>

#include "app/cli/ModuleArgument.h"

namespace {

using namespace quillet::cli;

struct Case {
  const char* argument;
  const char* currentFolder;
  bool windowsPaths;
  const char* path;
};

TEST(ModuleArgumentTest, MakesAbsoluteForwardSlashPaths) {
  const Case cases[] = {
      {"m.afl", "/home/u/f", false, "/home/u/f/m.afl"},
      {"./Custom/../m.afl", "/home/u/f", false, "/home/u/f/m.afl"},
      {"../../m.afl", "/home", false, "/m.afl"},
      {"/opt/f//x/./m.afl", "/home", false, "/opt/f/x/m.afl"},
      {"a\\b.afl", "/home", false, "/home/a\\b.afl"},  // a name character on POSIX
      {"m.afl", "/", false, "/m.afl"},
      {"m.afl", "C:\\AB\\Formulas", true, "C:/AB/Formulas/m.afl"},
      {"Custom\\RSICross.afl", "C:\\AB\\Formulas", true, "C:/AB/Formulas/Custom/RSICross.afl"},
      {"D:\\F\\m.afl", "C:\\AB", true, "D:/F/m.afl"},
      {"d:/F/../G/m.afl", "C:\\AB", true, "d:/G/m.afl"},
      {"\\F\\m.afl", "C:\\AB", true, "C:/F/m.afl"},
      {"C:m.afl", "C:\\AB", true, "C:/AB/m.afl"},
      {"\\\\server\\share\\m.afl", "C:\\AB", true, "//server/share/m.afl"},
      {"..\\..\\..\\m.afl", "C:\\AB", true, "C:/m.afl"},
      {"Z:/work/examples/m.afl", "C:\\users", true, "Z:/work/examples/m.afl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(AbsoluteModulePath(c.argument, c.currentFolder, c.windowsPaths), c.path);
  }
}

}  // namespace
