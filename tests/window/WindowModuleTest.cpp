// The window library: what the program says when the library cannot be
// used, and that the built program's library is where the program looks
// and holds the window's entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/WindowModule.h"
#include "platform/LoadableModule.h"
#include "tests/app/ProgramRun.h"
#include "tests/common/TestDir.h"
#include "tests/window/WindowTestSupport.h"

using namespace quillet::prep;
using namespace quillet::app;

namespace {

using quillet::test::ReadBack;

// Each test gets its own scratch folder through dir, and the library paths below are built inside
// it.
class WindowModuleRunTest : public quillet::test::TempDirTest {};

// Covers two unusable libraries: a path with no file, and a file holding plain text. Both must end
// with kExitWindowModuleMissing and a single line on the error stream.
TEST_F(WindowModuleRunTest, ALibraryThatCannotBeUsedIsReportedInOneLine) {
  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"missing", dir.File("quillet-window.so")},
      {"not a library", dir.Write("broken.so", "text")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    int argc = 1;
    char name[] = "quillet";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(RunWindowModule(c.path, argc, argv, err), kExitWindowModuleMissing);
    const std::string said = ReadBack(err);
    std::fclose(err);
    // Checking rfind at position 0 only tests a prefix, so any system reason may follow the
    // opening parenthesis.
    EXPECT_EQ(said.rfind("quillet: cannot open the window: " + c.path + " (", 0), 0u) << said;
    // The first newline is also the last character, so the message is exactly one line.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  }
}

#ifdef QUILLET_HAS_WINDOW
// Loads the library found for the built program and looks up the window entry by name; the
// loader's error text is printed when that fails.
TEST(WindowModule, TheBuiltProgramsLibraryHoldsTheWindowsEntry) {
  const std::string path = WindowModulePath(quillet::test::QuilletProgram());
  std::string error;
  EXPECT_NE(quillet::plat::LoadModuleFunction(path, kWindowEntryName, error), nullptr)
      << path << ": " << error;
}
#endif

}  // namespace
