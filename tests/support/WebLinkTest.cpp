// The system's web-link command: on Windows the registry's, elsewhere the
// desktop entry's, found in XDG data folders that the test lays out.
#include "platform/WebLink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/common/TestDir.h"

namespace {

namespace fs = std::filesystem;
using quillet::test::SetEnv;

#ifdef _WIN32
// Checks only that the registry gives some non-empty command shorter than kMaxWebLinkCommand,
// since its content depends on the machine.
TEST(WebLinkTest, RegistryNamesTheWebLinkCommand) {
  // Wine registers its own winebrowser for web links, as Windows does its
  // browser.
  std::string command;
  EXPECT_TRUE(quillet::plat::SystemWebLinkCommand(command));
  EXPECT_FALSE(command.empty());
  EXPECT_LT(command.size(), static_cast<std::size_t>(quillet::plat::kMaxWebLinkCommand));
}
#else
// Each test gets XDG_DATA_HOME pointing at home and XDG_DATA_DIRS listing first, a relative entry
// and second, with an applications folder in each. TearDown puts the old values back.
class WebLinkTest : public quillet::test::TempDirTest {
 protected:
  void SetUp() override {
    Save("XDG_DATA_HOME", dataHome_);
    Save("XDG_DATA_DIRS", dataDirs_);
    SetEnv("XDG_DATA_HOME", dir.File("home").c_str());
    SetEnv("XDG_DATA_DIRS", (dir.File("first") + ":relative:" + dir.File("second")).c_str());
    for (const char* folder : {"home", "first", "second"})
      fs::create_directories(dir.File(std::string(folder) + "/applications"));
  }
  void TearDown() override {
    Restore("XDG_DATA_HOME", dataHome_);
    Restore("XDG_DATA_DIRS", dataDirs_);
  }
  void Entry(const char* folder, const char* id, const std::string& text) {
    dir.Write(std::string(folder) + "/applications/" + id, text);
  }

 private:
  // had keeps an unset variable apart from an empty one, so Restore can unset it again.
  struct Saved {
    bool had = false;
    std::string value;
  };
  static void Save(const char* name, Saved& saved) {
    const char* value = std::getenv(name);
    saved.had = value != nullptr;
    saved.value = value ? value : "";
  }
  static void Restore(const char* name, const Saved& saved) {
    SetEnv(name, saved.had ? saved.value.c_str() : nullptr);
  }
  Saved dataHome_, dataDirs_;
};

TEST_F(WebLinkTest, DesktopEntryGivesItsExecLine) {
  Entry("second", "web.desktop", "[Desktop Entry]\nType=Application\nExec=/usr/bin/web %u\n");
  Entry("first", "both.desktop", "[Desktop Entry]\nExec=first-one %u\n");
  Entry("home", "both.desktop", "[Desktop Entry]\nExec=home-one %u\n");
  Entry("first", "actions.desktop",
        "[Desktop Action new]\nExec=wrong --new\n[Desktop Entry]\nName=A\nExec=right "
        "%U\nExec=second\n");
  Entry("first", "escaped.desktop", "[Desktop Entry]\r\nExec = /opt/My\\sWeb/web\\\\x --a %u\r\n");
  Entry("first", "quoted.desktop", "[Desktop Entry]\nExec=\"/opt/My Web/web\" %u\n");
  Entry("first", "noexec.desktop", "[Desktop Entry]\nName=No\n");
  Entry("second", "noexec.desktop", "[Desktop Entry]\nExec=hidden %u\n");
  Entry("first", "other.desktop", "[Other]\nExec=x\n");

  const struct {
    const char* id;
    const char* command;  // null: none
  } cases[] = {
      {"web.desktop", "/usr/bin/web %u"},
      {"both.desktop", "home-one %u"},
      {"actions.desktop", "right %U"},
      {"escaped.desktop", "/opt/My Web/web\\x --a %u"},
      {"quoted.desktop", "\"/opt/My Web/web\" %u"},
      // The first folder holding the entry decides.
      {"noexec.desktop", nullptr},
      {"other.desktop", nullptr},
      {"missing.desktop", nullptr},
      {"", nullptr},
      {"../first/applications/web.desktop", nullptr},
      {"applications/web.desktop", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Starting from "before" shows that a failed lookup leaves the command empty.
    std::string command = "before";
    EXPECT_EQ(quillet::plat::DesktopEntryCommand(c.id, command), c.command != nullptr);
    EXPECT_EQ(command, c.command ? c.command : "");
    // When an entry gives no command, the fallback is xdg-open.
    EXPECT_EQ(quillet::plat::WebLinkCommandOfEntry(c.id), c.command ? c.command : "xdg-open");
  }
}

// With XDG_DATA_HOME unset, entries come from $HOME/.local/share. HOME is restored by hand at the
// end, and because only EXPECT checks come before it, that line is always reached.
TEST_F(WebLinkTest, DataFoldersHaveTheirDefaults) {
  // An unset XDG_DATA_HOME means ~/.local/share.
  const char* home = std::getenv("HOME");
  std::string savedHome = home ? home : "";
  SetEnv("HOME", dir.File("user").c_str());
  SetEnv("XDG_DATA_HOME", nullptr);
  fs::create_directories(dir.File("user/.local/share/applications"));
  Entry("user/.local/share", "web.desktop", "[Desktop Entry]\nExec=user-web %u\n");
  std::string command;
  EXPECT_TRUE(quillet::plat::DesktopEntryCommand("web.desktop", command));
  EXPECT_EQ(command, "user-web %u");
  SetEnv("HOME", home ? savedHome.c_str() : nullptr);
}
#endif

}  // namespace
