// Loading a library at run time: a function is found where it is, and every
// way of not finding it gives null with the system's reason.
#include <gtest/gtest.h>

#include <string>

#include "platform/LoadableModule.h"
#include "tests/common/TestDir.h"

namespace {

using quillet::plat::LoadModuleFunction;

// A library every system of ours has, and a function it holds.
#ifdef _WIN32
constexpr char kSystemLibrary[] = "kernel32.dll";
constexpr char kSystemFunction[] = "GetTickCount";
#else
constexpr char kSystemLibrary[] = "libc.so.6";
constexpr char kSystemFunction[] = "getpid";
#endif

TEST(LoadableModule, FindsAFunctionOfALibrary) {
  std::string error = "untouched";
  EXPECT_NE(LoadModuleFunction(kSystemLibrary, kSystemFunction, error), nullptr);
  EXPECT_EQ(error, "untouched");
}

class LoadableModuleFailureTest : public quillet::test::TempDirTest {};

TEST_F(LoadableModuleFailureTest, WhatCannotBeFoundGivesNullAndAReason) {
  const struct {
    const char* name;
    std::string path;
    const char* function;
  } cases[] = {
      {"no such function", kSystemLibrary, "QuilletNoSuchFunction"},
      {"no such file", dir.File("missing.so"), kSystemFunction},
      {"a text file", dir.Write("text.so", "not a library\n"), kSystemFunction},
      {"an empty file", dir.Write("empty.so", ""), kSystemFunction},
      {"a folder", dir.Path(), kSystemFunction},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(LoadModuleFunction(c.path, c.function, error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
