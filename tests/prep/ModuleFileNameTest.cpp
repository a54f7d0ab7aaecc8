// The module's name and the new module's path, as each system separates
// folders: '/' alone on POSIX, '/' and '\' (and a drive) on Windows.
#include "prep/ModuleFileName.h"

#include <gtest/gtest.h>

#include <string>

#include "txt/CTxt.h"

namespace {

using quillet::prep::ModuleName;
using quillet::prep::ModulePathWithSuffix;

struct Case {
  const char* path;
  const char* posixName;
  const char* posixNew;  // with "BT"
  const char* windowsName;
  const char* windowsNew;
};

const Case kCases[] = {
    {"/F/RSICross.afl", "RSICross", "/F/RSICross-BT.afl", "RSICross", "/F/RSICross-BT.afl"},
    {"/F/back\\slash.afl", "back\\slash", "/F/back\\slash-BT.afl", "slash", "/F/back\\slash-BT.afl"},
    {"/F/end\\.afl", "end\\", "/F/end\\-BT.afl", "", "/F/end\\-BT.afl"},
    {"/F/a.b\\c", "a", "/F/a-BT.b\\c", "c", "/F/a.b\\c-BT"},
    {"/F.d/x", "x", "/F.d/x-BT", "x", "/F.d/x-BT"},
    {"/F/x.y.afl", "x.y", "/F/x.y-BT.afl", "x.y", "/F/x.y-BT.afl"},
    {"/F/.afl", "", "/F/-BT.afl", "", "/F/-BT.afl"},
    {"C:x.afl", "C:x", "C:x-BT.afl", "x", "C:x-BT.afl"},
    {"C:\\F\\m.afl", "C:\\F\\m", "C:\\F\\m-BT.afl", "m", "C:\\F\\m-BT.afl"},
    {"m", "m", "m-BT", "m", "m-BT"},
    {"", "", "-BT", "", "-BT"},
};

TEST(ModuleFileNameTest, OnlyTheSystemsSeparatorsEndAFolder) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ModuleName(c.path, false), c.posixName);
    EXPECT_EQ(ModulePathWithSuffix(c.path, "BT", false), c.posixNew);
    EXPECT_EQ(ModuleName(c.path, true), c.windowsName);
    EXPECT_EQ(ModulePathWithSuffix(c.path, "BT", true), c.windowsNew);
  }
  EXPECT_EQ(ModuleName(nullptr), "");
}

// On Windows the program reads a path as the library's file-name operations
// do; this system's own rule is the default.
TEST(ModuleFileNameTest, WindowsReadsPathsAsTheLibraryDoes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    CTxt name, withSuffix(c.path);
    CTxt(c.path).GetFileTxt(2, name);
    withSuffix.AddToFn("BT", 1);
    EXPECT_EQ(ModuleName(c.path, true), static_cast<const char*>(name));
    EXPECT_EQ(ModulePathWithSuffix(c.path, "BT", true), static_cast<const char*>(withSuffix));
  }
  EXPECT_EQ(ModuleName("/F/a\\b.afl"), quillet::prep::kBackslashSeparates ? "b" : "a\\b");
}

// A name longer than a file name can be (a recorded --assume-filename) is
// cut where the library cuts it.
TEST(ModuleFileNameTest, LongNamesAreCutAtTheLongestPart) {
  const std::string name(CTxt::kMaxPathPart + 10, 'n');
  for (bool backslash : {false, true})
    EXPECT_EQ(ModuleName(("/F/" + name + ".afl").c_str(), backslash),
              name.substr(0, CTxt::kMaxPathPart));
}

}  // namespace
