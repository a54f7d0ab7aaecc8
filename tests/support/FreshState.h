// A fixture for the support services: its own temporary folder (QUILLET_HOME
// points there) and the process-wide state of settings paths, log writer and
// UI seam as in a fresh process, before and after each test.
#ifndef QUILLET_TESTS_SUPPORT_FRESHSTATE_H
#define QUILLET_TESTS_SUPPORT_FRESHSTATE_H

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/FileReplace.h"
#include "support/Log.h"
#include "support/Settings.h"
#include "support/UiServices.h"
#include "tests/common/TestDir.h"

namespace quillet::test {

inline void ResetSupportState() {
  ResetLogState();
  ResetSettingsPaths();
  TakeSettingsWriteFailure();  // a failure an earlier test left unreported
  ui::ResetUiServices();
}

class FreshStateTest : public TempDirTest {
 protected:
  void SetUp() override { ResetSupportState(); }
  // The log is closed before the folder goes.
  void TearDown() override { ResetSupportState(); }

  std::string IniPath() const {
    char path[kSettingsPathBuffer];
    GetIniPath(path);
    return path;
  }
};

/// Modules live in f/, the program runs in w/ (where the scratch copy
/// lands); the settings and the log stay in the test folder itself. An
/// injected failure of file replacement ends with the test.
class ModuleFoldersTest : public FreshStateTest {
 protected:
  void SetUp() override {
    FreshStateTest::SetUp();
    std::filesystem::create_directory(dir.File("f"));
    std::filesystem::create_directory(dir.File("w"));
    inW_.emplace(dir.File("w"));
  }
  void TearDown() override {
    plat::InjectFileReplaceFailure(plat::FileReplaceStep::kNone, 0);
    inW_.reset();
    FreshStateTest::TearDown();
  }

 private:
  std::optional<CurrentFolder> inW_;
};

/// Makes the file read-only. false when this process may write it anyway
/// (running with rights that pass over read-only files), and a test of a
/// refused write means nothing.
inline bool MakeReadOnly(const std::string& path) {
  namespace fs = std::filesystem;
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  if (f == nullptr) return true;
  std::fclose(f);
  return false;
}

}  // namespace quillet::test

#endif
