// System paths and the folder picker: the results and messages of
// GetSystemPath (from a replaced folder source and from the system), and
// PickFolder driven through the UI-services seam.
#include "support/SystemPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/UiServices.h"
#include "tests/support/FreshState.h"
#include "txt/CTxt.h"

namespace {

namespace fs = std::filesystem;
namespace ui = quillet::ui;
using quillet::test::SetEnv;

// Environment variables set for one test and put back afterwards.
class ScopedEnvs {
 public:
  // Restores in the reverse order of Set, so when a test sets one variable twice, the value saved
  // by the first Set (the one from before the test) is written last.
  ~ScopedEnvs() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      SetEnv(it->name.c_str(), it->had ? it->value.c_str() : nullptr);
  }
  // A null value is passed straight on to SetEnv; the cases below use it to leave a variable unset
  // for one test.
  void Set(const char* name, const char* value) {
    // The text is copied into saved_ before SetEnv runs, because the pointer getenv returns may no
    // longer be valid once the environment changes.
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? old : "", old != nullptr});
    SetEnv(name, value);
  }

 private:
  // had keeps an absent variable apart from one set to the empty string, so the destructor can put
  // it back as absent.
  struct Saved {
    std::string name, value;
    bool had;
  };
  std::vector<Saved> saved_;
};

class SystemPathsTest : public quillet::test::FreshStateTest {
 protected:
  void TearDown() override {
    // Drops any folder source a test installed, before the base class tears down, so a replaced
    // source never reaches a later test.
    SetKnownFolderSource(nullptr);
    FreshStateTest::TearDown();
  }
};

// ---- GetSystemPath ---------------------------------------------------------------

TEST_F(SystemPathsTest, ResultsAndMessagesOfTheFolderService) {
  // For each case, the replaced source answers serviceResult and servicePath, and GetSystemPath
  // must return result and leave text in the CTxt.
  const struct {
    const char* name;
    int kind;
    int serviceResult;
    const char* servicePath;
    int result;
    const char* text;
  } cases[] = {
      {"found", kCsidlProgramFiles, 0, R"(C:\Program Files)", 16, R"(C:\Program Files)"},
      {"service missing", kCsidlProgramFiles, -1, "", -1,
       "GetSystemPath: Could not find Interface (SHFolder.dll missing)"},
      {"unknown kind", 0x7F, -3, "", -3, "GetSystemPath: Could not find path type 0000007F"},
      {"program files not there", kCsidlProgramFiles, -3, "", -3,
       "GetSystemPath: Could not find path type 00000026"},
      {"negative kind", -1, -3, "", -3, "GetSystemPath: Could not find path type FFFFFFFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int askedKind = 0;
    SetKnownFolderSource([&](int kind, std::string& path) {
      askedKind = kind;
      path = c.servicePath;
      return c.serviceResult;
    });
    // Starting from a non-empty text shows that the result replaces the old contents rather than
    // adding to them.
    CTxt text("previous text");
    // On success the result is the path's length: 16 for C:\Program Files. On failure the source's
    // negative code comes back unchanged, and the text names the kind as eight upper-case hex
    // digits, so -1 reads FFFFFFFF.
    EXPECT_EQ(GetSystemPath(c.kind, text), c.result);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(askedKind, c.kind);
  }
}

#ifdef _WIN32
TEST_F(SystemPathsTest, WindowsNamesItsProgramFilesFolder) {
  CTxt text;
  int result = GetSystemPath(kCsidlProgramFiles, text);
  // The text is streamed on failure because it then holds GetSystemPath's message.
  ASSERT_GT(result, 0) << text;
  EXPECT_EQ(result, text.GetLength());
  std::string path(text);
  // As the system spells it: a drive, backslashes, no trailing separator.
  EXPECT_EQ(path.substr(1, 2), ":\\");
  EXPECT_EQ(path.find('/'), std::string::npos);
  EXPECT_NE(path.back(), '\\');
  // Beyond its spelling, the returned folder must really exist on this machine.
  EXPECT_TRUE(fs::is_directory(path));

  // An unknown kind also fails against the real system, with the same message format as a replaced
  // source.
  EXPECT_EQ(GetSystemPath(0x7F, text), kSystemPathNotFound);
  EXPECT_STREQ(text, "GetSystemPath: Could not find path type 0000007F");
}
#else
// Off Windows, the Program Files kinds come from a Wine prefix's drive_c, and the user folders
// come from the XDG variables and user-dirs.dirs. Each case sets HOME, WINEPREFIX, XDG_CONFIG_HOME
// and XDG_DATA_HOME itself.
TEST_F(SystemPathsTest, FoldersFollowWineAndXdg) {
  const std::string home = dir.File("home");
  const std::string prefix = dir.File("prefix");
  // This prefix under HOME is the one expected when WINEPREFIX is unset or empty.
  fs::create_directories(home + "/.wine/drive_c/Program Files");
  fs::create_directories(prefix + "/drive_c/Program Files (x86)");
  fs::create_directories(prefix + "/drive_c/Program Files");
  // A prefix whose drive_c has no Program Files, for the case that must fail.
  fs::create_directories(dir.File("bare/drive_c"));
  fs::create_directories(dir.File("config"));
  // The comment line must be skipped. $HOME in a value expands to the HOME the case sets, which
  // gives {}/home/Papers.
  dir.Write("config/user-dirs.dirs",
            "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
            "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  fs::create_directories(dir.File("config2"));
  // An absolute value with a trailing slash; the expected {}/elsewhere shows that the slash is
  // dropped.
  dir.Write("config2/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + dir.File("elsewhere") + "/\"\n");

  // Folders that appear only in expected paths, such as home/.config or home/Papers, are never
  // created, so those kinds come back whether or not the folder exists. For the Program Files
  // kinds, a missing prefix or folder fails. A relative WINEPREFIX fails outright, while a
  // relative XDG_CONFIG_HOME falls back to ~/.config.
  const struct {
    const char* name;
    int kind;
    const char* winePrefix;  // null: unset; {} stands for the test's folder
    const char* configHome;
    const char* dataHome;
    const char* path;  // '' : not found
  } cases[] = {
      {"prefix of WINEPREFIX", kCsidlProgramFiles, "{}/prefix", nullptr, nullptr,
       "{}/prefix/drive_c/Program Files"},
      {"trailing slashes", kCsidlProgramFiles, "{}/prefix//", nullptr, nullptr,
       "{}/prefix/drive_c/Program Files"},
      {"x86 folder", kCsidlProgramFilesX86, "{}/prefix", nullptr, nullptr,
       "{}/prefix/drive_c/Program Files (x86)"},
      {"default prefix", kCsidlProgramFiles, nullptr, nullptr, nullptr,
       "{}/home/.wine/drive_c/Program Files"},
      {"empty WINEPREFIX", kCsidlProgramFiles, "", nullptr, nullptr,
       "{}/home/.wine/drive_c/Program Files"},
      {"prefix without program files", kCsidlProgramFiles, "{}/bare", nullptr, nullptr, ""},
      {"no prefix there", kCsidlProgramFiles, "{}/nowhere", nullptr, nullptr, ""},
      {"relative prefix", kCsidlProgramFiles, "prefix", nullptr, nullptr, ""},
      {"documents of user-dirs", kCsidlPersonal, nullptr, "{}/config", nullptr, "{}/home/Papers"},
      {"documents, absolute", kCsidlPersonal, nullptr, "{}/config2", nullptr, "{}/elsewhere"},
      {"documents not configured", kCsidlPersonal, nullptr, "{}/noconfig", nullptr, "{}/home"},
      {"app data", kCsidlAppData, nullptr, "{}/config", nullptr, "{}/config"},
      {"app data default", kCsidlAppData, nullptr, nullptr, nullptr, "{}/home/.config"},
      {"app data, relative variable", kCsidlAppData, nullptr, "config", nullptr, "{}/home/.config"},
      {"local app data", kCsidlLocalAppData, nullptr, nullptr, "{}/data", "{}/data"},
      {"local app data default", kCsidlLocalAppData, nullptr, nullptr, nullptr,
       "{}/home/.local/share"},
      {"unknown kind", 0x7F, "{}/prefix", nullptr, nullptr, ""},
  };
  // Replaces only the first "{}" with the test folder's path. Null becomes the empty string, which
  // the loop reads as "not found".
  auto inFolder = [this](const char* text) -> std::string {
    if (text == nullptr) return std::string();
    std::string s = text;
    std::size_t at = s.find("{}");
    return at == std::string::npos ? s : s.replace(at, 2, dir.Path());
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh ScopedEnvs per case restores all four variables at the end of each iteration, and
    // every case sets all four, so nothing carries over from one case to the next.
    ScopedEnvs env;
    env.Set("HOME", home.c_str());
    env.Set("WINEPREFIX", c.winePrefix ? inFolder(c.winePrefix).c_str() : nullptr);
    env.Set("XDG_CONFIG_HOME", c.configHome ? inFolder(c.configHome).c_str() : nullptr);
    env.Set("XDG_DATA_HOME", c.dataHome ? inFolder(c.dataHome).c_str() : nullptr);
    CTxt text;
    int result = GetSystemPath(c.kind, text);
    std::string expected = inFolder(c.path);
    if (expected.empty()) {
      EXPECT_EQ(result, kSystemPathNotFound);
      char message[100];
      // Builds the expected message the way GetSystemPath formats it: the kind as unsigned, in
      // eight upper-case hex digits, so 0x7F gives 0000007F.
      std::snprintf(message, sizeof message, "GetSystemPath: Could not find path type %08X",
                    static_cast<unsigned>(c.kind));
      EXPECT_STREQ(text, message);
    } else {
      // On success the result is the path's length in bytes.
      EXPECT_EQ(result, static_cast<int>(expected.size()));
      EXPECT_STREQ(text, expected.c_str());
    }
  }
}
#endif

// ---- PickFolder -------------------------------------------------------------------

TEST_F(SystemPathsTest, PickFolderResultsAndTexts) {
  using Outcome = ui::FolderPickerOutcome;
  // Maps each picker outcome to PickFolder's result and text. A chosen path gives its length (11
  // for C:\AB\Other) and the path itself. A cancel gives 0 and User aborted, an item without a
  // file-system path gives -3, a chosen but empty path gives -2, and no memory gives -1.
  const struct {
    const char* name;
    Outcome outcome;
    const char* path;
    int result;
    const char* text;
  } cases[] = {
      {"chosen", Outcome::kChosen, R"(C:\AB\Other)", 11, R"(C:\AB\Other)"},
      {"cancelled", Outcome::kCancelled, "", 0, "User aborted"},
      {"virtual item", Outcome::kNoFileSystemPath, "", -3, "Cannot get Directory (2)"},
      {"empty path", Outcome::kChosen, "", -2, "Cannot get Directory(1)"},
      {"no memory", Outcome::kNoMemory, "", -1, "Out of Memory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Queues exactly one answer, so the picker answers from the queue rather than from a
    // presenter.
    ui::SetNextFolderAnswer(ui::FolderPickerAnswer{c.outcome, c.path});
    // The old folder text is overwritten on every outcome, failures included.
    CTxt text(R"(C:\AB\Formulas)");
    EXPECT_EQ(PickFolder(text, "Select the Amibroker Base Folder for all Formulas:", nullptr,
                         kBifReturnOnlyFsDirs),
              c.result);
    EXPECT_STREQ(text, c.text);
  }
  // No queued answer is left over, so each PickFolder call showed the picker exactly once, even
  // when it failed.
  EXPECT_EQ(ui::PendingFolderAnswerCount(), 0);
}

// ShownFolderPickers keeps each call's title, start folder, owner and flags as the caller passed
// them.
TEST_F(SystemPathsTest, PickerIsAskedWithTheCallersValues) {
  int owner = 0;
  ui::SetNextFolder("/home/u/AmiBroker/Formulas");
  CTxt text("/home/u/AmiBroker");
  // 26 is the length of the chosen path /home/u/AmiBroker/Formulas.
  EXPECT_EQ(PickFolder(text, "Select:", &owner, kBifReturnOnlyFsDirs | kBifStatusText), 26);
  EXPECT_STREQ(text, "/home/u/AmiBroker/Formulas");

  // An empty start text selects nothing: the dialog opens at its default.
  ui::SetNextFolder("/x");
  CTxt empty;
  EXPECT_EQ(PickFolder(empty, nullptr, nullptr, 0), 2);

  std::vector<ui::FolderPickerCall> shown = ui::ShownFolderPickers();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].title, "Select:");
  EXPECT_EQ(shown[0].startFolder, "/home/u/AmiBroker");
  EXPECT_EQ(shown[0].owner, &owner);
  EXPECT_EQ(shown[0].flags, kBifReturnOnlyFsDirs | kBifStatusText);
  EXPECT_EQ(shown[1].title, "");
  EXPECT_EQ(shown[1].startFolder, "");
  EXPECT_EQ(shown[1].owner, nullptr);
}

// PickFolderStartFolder holds the caller's start text only while the dialog is open; it is empty
// before and after the call.
TEST_F(SystemPathsTest, StartFolderIsKeptWhileTheDialogIsOpen) {
  std::vector<std::string> seen;
  // Passing nullptr for the message-box presenter installs only a folder-picker presenter.
  ui::InstallUiPresenters(ui::UiPresenters(nullptr, [&](const ui::FolderPickerCall& picker) {
    seen.push_back(PickFolderStartFolder());
    seen.push_back(picker.startFolder);
    return ui::FolderPickerAnswer{ui::FolderPickerOutcome::kChosen, R"(D:\Chosen)"};
  }));
  EXPECT_STREQ(PickFolderStartFolder(), "");
  CTxt text(R"(C:\Start Here)");
  // 9 is the length of D:\Chosen.
  EXPECT_EQ(PickFolder(text, "t", nullptr, kBifReturnOnlyFsDirs), 9);
  EXPECT_STREQ(text, R"(D:\Chosen)");
  EXPECT_EQ(seen, (std::vector<std::string>{R"(C:\Start Here)", R"(C:\Start Here)"}));
  EXPECT_STREQ(PickFolderStartFolder(), "");
}

// With no queued answer and no presenter, the picker reports a cancel, yet the call is still
// recorded.
TEST_F(SystemPathsTest, WithoutDialogThePickerIsCancelled) {
  CTxt text(R"(C:\AB\Formulas)");
  EXPECT_EQ(PickFolder(text, "t", nullptr, kBifReturnOnlyFsDirs), kPickFolderCancelled);
  EXPECT_STREQ(text, "User aborted");
  EXPECT_EQ(ui::ShownFolderPickers().size(), 1u);
}

}  // namespace
