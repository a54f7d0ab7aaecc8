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
      // Windows takes a part without the dots and blanks that end it;
      // POSIX names keep them.
      {"m.afl.", "C:\\AB", true, "C:/AB/m.afl"},
      {"m.afl . ", "C:\\AB", true, "C:/AB/m.afl"},
      {"Custom. \\m.afl", "C:\\AB", true, "C:/AB/Custom/m.afl"},
      {"...\\m.afl", "C:\\AB", true, "C:/AB/m.afl"},
      {"..\\x.\\..\\m.afl", "C:\\AB\\F", true, "C:/AB/m.afl"},
      {"m.afl.", "/home", false, "/home/m.afl."},
      {"m.afl ", "/home", false, "/home/m.afl "},
      // The \\?\ and \\.\ forms name the file of the path after them.
      {"\\\\?\\C:\\F\\m.afl", "D:\\", true, "C:/F/m.afl"},
      {"\\\\.\\Z:\\F\\m.afl", "D:\\", true, "Z:/F/m.afl"},
      {"//?/C:/F/m.afl", "D:\\", true, "C:/F/m.afl"},
      {"\\\\?\\UNC\\server\\share\\m.afl", "D:\\", true, "//server/share/m.afl"},
      {"//?/C:/F/m.afl", "/home", false, "/?/C:/F/m.afl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(AbsoluteModulePath(c.argument, c.currentFolder, c.windowsPaths), c.path);
  }
}

}  // namespace
