// Shared pieces of the window tests: a fixture with its own folder (the
// program home and the working folder, so that the Prepare command's
// scratch copy lands there too), formula trees made from modules with a
// given number of inputs, settings read back, and program starts recorded
// instead of made (no editor or browser ever starts).
#ifndef QUILLET_TESTS_WINDOW_WINDOWTESTSUPPORT_H
#define QUILLET_TESTS_WINDOW_WINDOWTESTSUPPORT_H

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/WindowSettings.h"
#include "support/Settings.h"
#include "tests/support/FreshState.h"

namespace quillet::test {

/// A module whose strategy inputs are named In1..In<inputs>, each on its
/// own line, with a few lines of trading code; CR LF line ends.
std::string ModuleText(int inputs);

/// The input names of ModuleText(inputs).
std::vector<std::string> InputNames(int inputs);

/// Files below a folder: (path relative to it, content).
using TreeFiles = std::vector<std::pair<std::string, std::string>>;

/// Everything written to file so far (rewound first).
std::string ReadBack(std::FILE* file);

/// A path as a Windows user reads it, with '\' (C:\AB\x.afl), in the
/// Windows build; elsewhere path itself. What the window shows of a path.
std::string Shown(std::string path);

/// The value of a setting; "<missing>" when it is not there.
std::string Setting(const char* key, const char* section = prep::kSectionQuillet);

/// The window tests' base: a fresh process state, QUILLET_HOME and the
/// working folder in the test's folder, and program starts recorded in
/// `starts` (the browser command of the system is "browser %u").
class WindowTest : public FreshStateTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Writes files below dir/<folder> and returns that folder's path.
  std::string Tree(const TreeFiles& files, const std::string& folder = "Formulas");
  /// ABFORMBASE = folder (and LastFile = lastFile unless null).
  void UseBase(const std::string& folder, const char* lastFile = nullptr);

  /// The command lines of the programs started so far.
  std::vector<std::string> starts;

 private:
  std::filesystem::path savedWorkingFolder_;
};

}  // namespace quillet::test

#endif
