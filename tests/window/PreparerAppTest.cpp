// The application object: the command line with arguments, the window
// without, and a clear word instead of a window where no display is.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/DisplayCheck.h"
#include "app/PreparerApp.h"
#include "tests/app/ProgramRun.h"
#include "tests/common/TestDir.h"
#include "tests/window/WindowTestSupport.h"

using namespace quillet::prep;
using namespace quillet::app;

namespace {

using quillet::test::ReadBack;
using quillet::test::TestDir;

struct AppCase {
  const char* name;
  std::vector<std::string> args;
  bool hasWindow;  ///< the build has a window
  bool display;    ///< a display can be reached
  int exitCode;
  bool windowRuns;
  const char* out;  ///< expected standard output ('*': anything)
  const char* err;  ///< expected standard error ('*': anything)
};

std::ostream& operator<<(std::ostream& out, const AppCase& c) { return out << c.name; }

class PreparerAppRunTest : public ::testing::TestWithParam<AppCase> {};

TEST_P(PreparerAppRunTest, ArgumentsRunTheCommandLineAndNoneTheWindow) {
  const AppCase& c = GetParam();
  std::vector<std::string> argvText{"quillet"};
  argvText.insert(argvText.end(), c.args.begin(), c.args.end());
  std::vector<char*> argv;
  for (std::string& arg : argvText) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(argvText.size());

  int windowRuns = 0;
  int* seenArgc = nullptr;
  PreparerApp::WindowRunner runner = [&](int& runnerArgc, char**) {
    ++windowRuns;
    seenArgc = &runnerArgc;
    return 0;
  };
  PreparerApp app(c.hasWindow ? runner : nullptr, [&c] { return c.display; });
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_TRUE(out != nullptr && err != nullptr);
  EXPECT_EQ(app.Run(argc, argv.data(), out, err), c.exitCode);
  EXPECT_EQ(windowRuns, c.windowRuns ? 1 : 0);
  if (c.windowRuns) {
    EXPECT_EQ(seenArgc, &argc);  // the toolkit may take its own arguments
  }
  if (std::string(c.out) != "*") {
    EXPECT_EQ(ReadBack(out), c.out);
  }
  if (std::string(c.err) != "*") {
    EXPECT_EQ(ReadBack(err), c.err);
  }
  std::fclose(out);
  std::fclose(err);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PreparerAppRunTest,
    ::testing::Values(
        AppCase{"version without display", {"--version"}, true, false, 0, false, "1.2g\n", ""},
        AppCase{"command with display", {"scan"}, true, true, 2, false, "", "*"},
        AppCase{"no arguments, a display", {}, true, true, 0, true, "", ""},
        AppCase{"no arguments, no display",
                {},
                true,
                false,
                kExitNoWindow,
                false,
                "",
                kNoDisplayMessage},
        AppCase{"a build without window", {}, false, true, 2, false, "", "*"}));

TEST(PreparerApp, InitInstanceEndsTheProgramWhenTheWindowCloses) {
  int runs = 0;
  PreparerApp app([&runs](int&, char**) { return ++runs, 3; }, [] { return true; });
  char name[] = "quillet";
  char* argv[] = {name, nullptr};
  int argc = 1;
  EXPECT_EQ(app.Run(argc, argv, stdout, stderr), 3);
  EXPECT_FALSE(app.InitInstance());  // no loop of the program's own follows
  EXPECT_EQ(runs, 2);
}

#ifndef _WIN32

// The built program, started without a display, in an environment of its
// own (the variables a toolkit reads are removed for the test).
class ProgramWithoutDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      quillet::test::SetEnv(name, nullptr);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < saved_.size(); ++i)
      quillet::test::SetEnv(kVariables[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }

  quillet::test::ProgramResult Run(const std::vector<std::string>& args,
                                   const char* platform = nullptr) {
    std::vector<std::pair<std::string, std::string>> env;
    if (platform != nullptr) env.emplace_back("QT_QPA_PLATFORM", platform);
    return quillet::test::RunProgram(quillet::test::QuilletProgram(), args, dir.Path(), dir.Path(),
                                     env);
  }

  static constexpr const char* kVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  std::vector<std::optional<std::string>> saved_;
  TestDir dir;
};

TEST_F(ProgramWithoutDisplayTest, NoArgumentsSaysSoInOneLine) {
  // An offscreen window would wait for ever for a person who cannot see it.
  for (const char* platform : {static_cast<const char*>(nullptr), "xcb", "offscreen"}) {
    SCOPED_TRACE(platform != nullptr ? platform : "(none)");
    const auto result = Run({}, platform);
    EXPECT_EQ(result.exitCode, kExitNoWindow);
    EXPECT_EQ(result.err, kNoDisplayMessage);
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(ProgramWithoutDisplayTest, ACommandNeedsNoDisplay) {
  // With the X11 platform named and no display, making the toolkit's
  // application would end the process.
  const std::string module =
      dir.Write("M.afl", "Len = Optimize(\"Len\", 14, 2, 30, 1);\r\nBuy = 1;\r\n");
  const auto result = Run({"scan", module}, "xcb");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "Len\tOptimize(\"Len\",14,2,30,1);\n");
}

#endif

}  // namespace
