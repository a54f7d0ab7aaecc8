// The launcher: the prefixes of RunProgram, the editor and browser commands,
// the settings they read and write, the reports, the OS version code, and
// real starts of the ArgEcho helper (built beside this test program), which
// writes the arguments it received and exits with a given code. No test
// starts an editor or browser of the machine: the starter is replaced by a
// recording one unless a test starts ArgEcho.
#include "support/Launcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>

#include <cerrno>
#endif

#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/ProcessStart.h"
#include "platform/SysError.h"
#include "platform/WebLink.h"
#include "support/CommandLine.h"
#include "support/Log.h"
#include "support/Settings.h"
#include "support/UiServices.h"
#include "tests/support/FreshState.h"
#include "txt/CTxt.h"

namespace {

namespace fs = std::filesystem;
namespace ui = quillet::ui;
using quillet::test::ReadBytes;
using quillet::test::SetEnv;
using Args = std::vector<std::string>;

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

const char kProgramName[] = "AmiBroker Module Preparation";
const char kHelpAddress[] = "http://help.example/bt/Quillet.pdfv";

// ---- Helpers ---------------------------------------------------------------

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t pos = 0, end;
  while ((end = bytes.find('\n', pos)) != std::string::npos) {
    lines.push_back(bytes.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

// A system text ended by CR LF, as it is when a line follows it.
std::string WithLineEnd(std::string text) {
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) text += "\r\n";
  return text;
}

std::string Reason(int code) { return quillet::plat::SystemErrorReason(code); }

// The reason inside a sentence: without the period Windows' texts end with.
std::string SentenceReason(int code) {
  std::string reason = Reason(code);
  while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
  return reason;
}

// How often part occurs in text.
int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// A path in the form the system hands to another program.
std::string SystemForm(std::string path) {
  if (kWindows)
    for (char& c : path)
      if (c == '/') c = '\\';
  return path;
}

// The ArgEcho helper, in the folder of this test program.
std::string HelperPath() {
  std::string self = quillet::plat::ExecutablePath();
  std::size_t slash = self.find_last_of("/\\");
  return self.substr(0, slash + 1) + (kWindows ? "ArgEcho.exe" : "ArgEcho");
}

// An environment variable set for one test and put back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    hadValue_ = old != nullptr;
    if (hadValue_) old_ = old;
    SetEnv(name, value);
  }
  ~ScopedEnv() { SetEnv(name_.c_str(), hadValue_ ? old_.c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::string old_;
  bool hadValue_ = false;
};

// ---- Fixture ------------------------------------------------------------------

// Every start is recorded and answered with `answer` (waits get exit code
// 7 unless a test says otherwise); the system has no web-link command; the
// version is the system's own unless a test sets one; message boxes are
// answered OK.
class LauncherTest : public quillet::test::FreshStateTest {
 protected:
  void SetUp() override {
    FreshStateTest::SetUp();
    ResetLauncherServices();
    SetProgramStarter([this](const ProgramStart& start) {
      starts.push_back(start);
      ProgramStartResult result = answer;
      if (start.wait && result.error == 0 && !answerSet) {
        result.exitCodeKnown = true;
        result.exitCode = 7;
      }
      return result;
    });
    SetWebLinkCommandSource([](std::string&) { return false; });
    // Boxes are recorded by the seam; this one only keeps them off the
    // test's output.
    ui::InstallUiPresenters(ui::UiPresenters([](const ui::MessageBoxCall&) { return ui::kIdOk; }));
  }
  void TearDown() override {
    ResetLauncherServices();
    FreshStateTest::TearDown();
  }

  void Answer(int error, bool exitCodeKnown, int exitCode) {
    answer = ProgramStartResult{error, exitCodeKnown, exitCode};
    answerSet = true;
  }
  void RegisterWebLink(const std::string& command) {
    SetWebLinkCommandSource([command](std::string& out) {
      out = command;
      return true;
    });
  }
  // The line of key in the settings file, as it stands there.
  std::string IniLine(const std::string& key) const {
    for (const std::string& line : Lines(ReadBytes(IniPath()))) {
      if (line.compare(0, key.size() + 1, key + "=") == 0) {
        std::string text = line;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        return text;
      }
    }
    return "(missing)";
  }

  std::vector<ProgramStart> starts;
  ProgramStartResult answer;
  bool answerSet = false;
};

// ---- RunProgram: prefixes ------------------------------------------------------

TEST_F(LauncherTest, PrefixesChooseCommandLineWaitAndFlags) {
  const unsigned kDefaultCreation = kCreateNormalPriority | kCreateDetachedProcess;
  const struct {
    const char* text;
    const char* commandLine;
    Args arguments;
    bool wait;
    unsigned startupFlags;
    int showState;
    unsigned creationFlags;
    int result;
  } cases[] = {
      {"!notepad x.txt",
       "notepad x.txt",
       {"notepad", "x.txt"},
       false,
       kStartUseShowWindow,
       kShowShow,
       kDefaultCreation,
       kRunStarted},
      {"<!prog", "prog", {"prog"}, true, kStartUseShowWindow, kShowShow, kDefaultCreation, 7},
      // Everything after '!' belongs to the command.
      {"!<prog",
       "<prog",
       {"<prog"},
       false,
       kStartUseShowWindow,
       kShowShow,
       kDefaultCreation,
       kRunStarted},
      {"!!prog",
       "!prog",
       {"!prog"},
       false,
       kStartUseShowWindow,
       kShowShow,
       kDefaultCreation,
       kRunStarted},
      {"!#prog",
       "#prog",
       {"#prog"},
       false,
       kStartUseShowWindow,
       kShowShow,
       kDefaultCreation,
       kRunStarted},
      {"#!prog",
       "prog",
       {"prog"},
       false,
       kStartUseShowWindow | kStartRunFullScreen,
       kShowShow,
       kCreateNormalPriority,
       kRunStarted},
      {"~!prog",
       "prog",
       {"prog"},
       false,
       kStartUseShowWindow,
       kShowHide,
       kDefaultCreation,
       kRunStarted},
      {"@!prog",
       "prog",
       {"prog"},
       false,
       kStartUseShowWindow,
       kShowShow,
       kCreateNormalPriority,
       kRunStarted},
      // All of them, in their order; '@' comes after '#' and sets its flags.
      {"<#~@!prog a",
       "prog a",
       {"prog", "a"},
       true,
       kStartUseShowWindow,
       kShowHide,
       kCreateNormalPriority,
       7},
      {R"(!"C:\Program Files\Ed\ed.exe" -n "a b.afl")",
       R"("C:\Program Files\Ed\ed.exe" -n "a b.afl")",
       {R"(C:\Program Files\Ed\ed.exe)", "-n", "a b.afl"},
       false,
       kStartUseShowWindow,
       kShowShow,
       kDefaultCreation,
       kRunStarted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    starts.clear();
    EXPECT_EQ(RunProgram(c.text, 1), c.result);
    ASSERT_EQ(starts.size(), 1u);
    const ProgramStart& s = starts[0];
    EXPECT_EQ(s.commandLine, c.commandLine);
    EXPECT_EQ(s.arguments, c.arguments);
    EXPECT_EQ(s.wait, c.wait);
    EXPECT_EQ(s.startupFlags, c.startupFlags);
    EXPECT_EQ(s.showState, c.showState);
    EXPECT_EQ(s.creationFlags, c.creationFlags);
  }
  EXPECT_TRUE(ui::ShownMessageBoxes().empty());
}

TEST_F(LauncherTest, ResultIsExitCodeOrStartedOrMinusTheError) {
  const std::string systemText = quillet::plat::SystemErrorText(2);
  const struct {
    const char* name;
    const char* text;
    int showErrors;
    ProgramStartResult answer;
    int result;
    bool boxShown;
  } cases[] = {
      {"waited, exit code 3", "<!prog x", 1, {0, true, 3}, 3, false},
      {"waited, exit code 0", "<!prog x", 1, {0, true, 0}, 0, false},
      {"waited, exit code unreadable", "<!prog x", 1, {0, false, 0}, kRunStarted, false},
      {"not waited", "!prog x", 1, {0, false, 0}, kRunStarted, false},
      {"not started, reported", "!prog x", 1, {2, false, 0}, -2, true},
      {"not started, silent", "<!prog x", 0, {2, false, 0}, -2, false},
      {"not started, only 1 reports", "!prog x", 2, {2, false, 0}, -2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ClearShownMessageBoxes();
    Answer(c.answer.error, c.answer.exitCodeKnown, c.answer.exitCode);
    EXPECT_EQ(RunProgram(c.text, c.showErrors), c.result);
    std::vector<ui::MessageBoxCall> boxes = ui::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), c.boxShown ? 1u : 0u);
    if (c.boxShown) {
      EXPECT_EQ(boxes[0].text, "File Launch Error (2) in:\r\nprog x\r\n" + WithLineEnd(systemText) +
                                   "The program 'prog' could not be started.\r\n");
      EXPECT_EQ(boxes[0].caption, kProgramName);
      EXPECT_EQ(boxes[0].flags, ui::kMbOk | ui::kMbIconWarning);
    }
  }
}

// ---- RunProgram: a file to open with its registered program ----------------

TEST_F(LauncherTest, FileOpensWithItsRegisteredProgram) {
  const struct {
    const char* name;  // of the file in the test's folder
    const char* prefixes;
    const char* windowsLine;  // after "cmd /C " (the folder in front)
    bool wait;
  } cases[] = {
      {"module.afl", "", R"(^"{}module.afl^")", false},
      {"a & b (1).txt", "<", R"(^"{}a ^& b ^(1^).txt^")", true},
      {"100%.txt", "~", R"(^"{}100^%.txt^")", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    starts.clear();
    std::string file = dir.Write(c.name, "x");
    int expected = c.wait ? 7 : kRunStarted;
    EXPECT_EQ(RunProgram((c.prefixes + file).c_str(), 0), expected);
    ASSERT_EQ(starts.size(), 1u);
    if (kWindows) {
      std::string line = c.windowsLine;
      line.replace(line.find("{}"), 2, dir.Path() + "/");
      EXPECT_EQ(starts[0].commandLine, "cmd /C " + line);
    } else {
      EXPECT_EQ(starts[0].commandLine, "xdg-open \"" + file + "\"");
      EXPECT_EQ(starts[0].arguments, (Args{"xdg-open", file}));
    }
    EXPECT_EQ(starts[0].wait, c.wait);
  }
  EXPECT_TRUE(ui::ShownMessageBoxes().empty());
}

TEST_F(LauncherTest, MissingFileIsReportedWhateverShowErrorsSays) {
  const struct {
    const char* text;  // {} stands for the test's folder
    const char* file;  // as reported
    int code;          // the system's error code for it
    int windowsCode;
  } cases[] = {
      {"{}/missing.afl", "{}/missing.afl", 2, 2},
      {"<{}/missing.afl", "{}/missing.afl", 2, 2},
      // '@' comes after '<': "<!prog" is then a file name, not a command.
      // Windows takes no '<' in a file name.
      {"@<!prog", "<!prog", 2, 123},
  };
  auto inFolder = [this](std::string text) {
    std::size_t at = text.find("{}");
    return at == std::string::npos ? text : text.replace(at, 2, dir.Path());
  };
  for (int showErrors : {0, 1}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.text) + " showErrors " + std::to_string(showErrors));
      ui::ClearShownMessageBoxes();
      EXPECT_EQ(RunProgram(inFolder(c.text).c_str(), showErrors), kRunFileMissing);
      int code = kWindows ? c.windowsCode : c.code;
      std::vector<ui::MessageBoxCall> boxes = ui::ShownMessageBoxes();
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, "File Launch Error (" + std::to_string(code) + ") in:\r\n" +
                                   inFolder(c.file) + "\r\n" +
                                   quillet::plat::SystemErrorText(code));
      EXPECT_EQ(boxes[0].caption, kProgramName);
      EXPECT_EQ(boxes[0].flags, ui::kMbOk | ui::kMbIconWarning);
    }
  }
  EXPECT_TRUE(starts.empty());
}

// ---- The editor -------------------------------------------------------------------

TEST_F(LauncherTest, EditorCommandAndItsSetting) {
  const struct {
    const char* name;
    const char* editor;  // stored before; null: the key is missing
    const char* text;
    const char* windowsLine;
    const char* otherLine;
    Args otherArguments;
  } cases[] = {
      {"default editor",
       nullptr,
       "^C:/a/b.afl",
       R"(NOTEPAD "C:\a\b.afl")",
       R"(xdg-open "C:/a/b.afl")",
       {"xdg-open", "C:/a/b.afl"}},
      {"NOTEPAD in any case",
       "notepad",
       "^C:/AB/Formulas/RSICross.afl",
       R"(notepad "C:\AB\Formulas\RSICross.afl")",
       R"(xdg-open "C:/AB/Formulas/RSICross.afl")",
       {"xdg-open", "C:/AB/Formulas/RSICross.afl"}},
      {"editor with arguments",
       R"("C:\Program Files\Ed\ed.exe" -n)",
       "^C:/My Docs/x.afl",
       R"("C:\Program Files\Ed\ed.exe" -n "C:\My Docs\x.afl")",
       R"("C:\Program Files\Ed\ed.exe" -n "C:/My Docs/x.afl")",
       {R"(C:\Program Files\Ed\ed.exe)", "-n", "C:/My Docs/x.afl"}},
      {"prefixes after '^' are part of the file",
       "ed",
       "^<x.afl",
       R"(ed "<x.afl")",
       R"(ed "<x.afl")",
       {"ed", "<x.afl"}},
      {"a name no shell reads",
       "ed",
       "^/m/a \"b\" $x;`id`\\.afl",
       R"(ed "\m\a \"b\" $x;`id`\.afl")",
       R"(ed "/m/a \"b\" $x;`id`\.afl")",
       {"ed", "/m/a \"b\" $x;`id`\\.afl"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    starts.clear();
    std::remove(IniPath().c_str());
    if (c.editor != nullptr) WriteSetting(kSectionSys, kKeyEditor, c.editor);
    EXPECT_EQ(RunProgram(c.text, 1), kRunStarted);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].commandLine, kWindows ? c.windowsLine : c.otherLine);
    if (!kWindows) {
      EXPECT_EQ(starts[0].arguments, c.otherArguments);
    }
    EXPECT_FALSE(starts[0].wait);
    // The editor is written back as it was read, "NOTEPAD" when missing.
    EXPECT_EQ(IniLine("EDITOR"), std::string("EDITOR=") + (c.editor ? c.editor : "NOTEPAD"));
  }
}

TEST_F(LauncherTest, OpenInEditorShowsOnlyExistingFiles) {
  WriteSetting(kSectionSys, kKeyEditor, "ed");
  EXPECT_EQ(OpenInEditor(dir.File("missing.afl").c_str()), kEditorFileMissing);
  EXPECT_EQ(OpenInEditor(nullptr), kEditorFileMissing);
  EXPECT_TRUE(starts.empty());
  EXPECT_TRUE(ui::ShownMessageBoxes().empty());

  std::string module = dir.Write("RSICross.afl", "x");
  EXPECT_EQ(OpenInEditor(module.c_str()), kRunStarted);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].commandLine, "ed \"" + SystemForm(module) + "\"");

  // A failed start of the editor is reported, naming the program.
  Answer(2, false, 0);
  EXPECT_EQ(OpenInEditor(module.c_str()), -2);
  ASSERT_EQ(ui::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ui::ShownMessageBoxes()[0].text, "File Launch Error (2) in:\r\ned \"" +
                                                 SystemForm(module) + "\"\r\n" +
                                                 WithLineEnd(quillet::plat::SystemErrorText(2)) +
                                                 "The program 'ed' could not be started.\r\n");
}

// ---- The browser ---------------------------------------------------------------------

TEST_F(LauncherTest, BrowserCommandKeepsAllButPlaceholdersAndAddresses) {
  const struct {
    const char* registered;
    const char* browser;
  } cases[] = {
      {R"("C:\Program Files\Web\browser.exe" -url "%1")",
       R"("C:/Program Files/Web/browser.exe" -url )"},
      // Without placeholders the command is taken whole.
      {R"(C:\Web\browser.exe -new)", "C:/Web/browser.exe -new "},
      {R"("C:\windows\system32\winebrowser.exe" "%1")",
       R"("C:/windows/system32/winebrowser.exe" )"},
      {"/usr/bin/firefox %u", "/usr/bin/firefox "},
      {"firefox --new-window %U %F", "firefox --new-window "},
      {"   b.exe    -a   ", "b.exe -a "},
      {"b.exe http://x.example HTTP: ht h", "b.exe "},
      // Neither a beginning of "http:" nor beginning with it.
      {"b.exe https://x.example --url=%u x%1", "b.exe https://x.example --url=%u x%1 "},
      {R"("%1")", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.registered);
    EXPECT_EQ(BrowserCommandOf(c.registered), c.browser);
  }
  EXPECT_EQ(BrowserCommandOf(nullptr), "");
}

TEST_F(LauncherTest, BrowserStartsWithTheRegisteredCommand) {
  RegisterWebLink(R"("C:\Program Files\Web\browser.exe" -url "%1")");
  EXPECT_EQ(OpenInBrowser(kHelpAddress, 0), kBrowserStarted);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].commandLine,
            std::string(R"("C:/Program Files/Web/browser.exe" -url ")") + kHelpAddress + "\"");
  EXPECT_EQ(starts[0].arguments, (Args{"C:/Program Files/Web/browser.exe", "-url", kHelpAddress}));
  EXPECT_EQ(starts[0].startupFlags, kStartUseShowWindow);
  EXPECT_EQ(starts[0].showState, kShowShow);
  EXPECT_EQ(starts[0].creationFlags, 0u);
  EXPECT_FALSE(starts[0].wait);
  // Stored as made, with its trailing blank.
  EXPECT_EQ(IniLine("Browser"), R"(Browser="C:/Program Files/Web/browser.exe" -url )");

  // Waiting is passed on; the result stays 0 whatever the exit code.
  starts.clear();
  Answer(0, true, 3);
  EXPECT_EQ(OpenInBrowser(R"(C:\Docs\Guide "1".pdf)", 1), kBrowserStarted);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_TRUE(starts[0].wait);
  EXPECT_EQ(starts[0].commandLine,
            R"("C:/Program Files/Web/browser.exe" -url "C:/Docs/Guide \"1\".pdf")");
  EXPECT_EQ(starts[0].arguments.back(), R"(C:/Docs/Guide "1".pdf)");
}

TEST_F(LauncherTest, RegisteredCommandReplacesTheStoredOne) {
  // A command whose quotes enclose the whole of it keeps them: the store's
  // rule that drops such a pair does not apply to the command in use.
  WriteSetting(kSectionInternet, kKeyBrowser, "old-browser");
  RegisterWebLink(R"("/opt/My Browser/browser" "%1")");
  EXPECT_EQ(OpenInBrowser("http://h.example/x", 0), kBrowserStarted);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].arguments, (Args{"/opt/My Browser/browser", "http://h.example/x"}));
  EXPECT_EQ(IniLine("Browser"), R"(Browser="/opt/My Browser/browser" )");
}

TEST_F(LauncherTest, WithoutRegisteredCommandTheStoredOneIsUsed) {
  WriteSetting(kSectionInternet, kKeyBrowser, R"(C:\Web\b.exe -x)");
  EXPECT_EQ(OpenInBrowser(kHelpAddress, 0), kBrowserStarted);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].commandLine, std::string("C:/Web/b.exe -x \"") + kHelpAddress + "\"");
  EXPECT_EQ(IniLine("Browser"), R"(Browser=C:\Web\b.exe -x)");
}

TEST_F(LauncherTest, FailedBrowserStartIsReportedInViewErrorBox) {
  const struct {
    const char* name;
    const char* stored;
    const char* commandLine;
    const char* box;
  } cases[] = {
      {"no browser at all", nullptr, R"( "http://h.example/x")",
       "Cannot start '' (2)\r\nThe program '' could not be started: {}.\r\n"},
      {"a browser that does not start", "nobrowser -a", R"(nobrowser -a "http://h.example/x")",
       "Cannot start 'nobrowser -a' (2)\r\nThe program 'nobrowser' could not be started: {}.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    starts.clear();
    ui::ClearShownMessageBoxes();
    std::remove(IniPath().c_str());
    if (c.stored) WriteSetting(kSectionInternet, kKeyBrowser, c.stored);
    Answer(2, false, 0);
    EXPECT_EQ(OpenInBrowser("http://h.example/x", 0), kBrowserFailed);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].commandLine, c.commandLine);
    std::vector<ui::MessageBoxCall> boxes = ui::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    std::string box = c.box;
    box.replace(box.find("{}"), 2, SentenceReason(2));
    EXPECT_EQ(boxes[0].text, box);
    EXPECT_EQ(boxes[0].caption, "View Error");
    EXPECT_EQ(boxes[0].flags, ui::kMbOk);
  }
}

// The editor that cannot be started, and the browser: each box gives the
// system's reason once, and every sentence ends with one period, also where
// the system's own text ends with one (Windows: "File not found.").
TEST_F(LauncherTest, AFailedStartGivesTheReasonOnceWithOnePeriod) {
  WriteSetting(kSectionSys, kKeyEditor, "ed");
  const std::string module = dir.Write("RSICross.afl", "x");
  Answer(2, false, 0);
  EXPECT_EQ(OpenInEditor(module.c_str()), -2);
  EXPECT_EQ(OpenInBrowser("http://h.example/x", 0), kBrowserFailed);
  const std::vector<ui::MessageBoxCall> boxes = ui::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  const std::string reason = SentenceReason(2);
  ASSERT_FALSE(reason.empty());
  for (const ui::MessageBoxCall& box : boxes) {
    SCOPED_TRACE(box.text);
    EXPECT_EQ(Occurrences(box.text, reason), 1);
    EXPECT_EQ(box.text.find(".."), std::string::npos);
  }
}

// Windows' command interpreter comes with the system; elsewhere xdg-open
// comes with a package.
#ifndef _WIN32
TEST_F(LauncherTest, AMissingFileOpenerNamesItsPackage) {
  // Neither the editor (xdg-open in place of Notepad) nor the browser (no
  // desktop entry for web links: xdg-open) can start without xdg-utils.
  SetWebLinkCommandSource([](std::string& command) {
    command = quillet::plat::kFallbackWebLinkCommand;
    return true;
  });
  Answer(2, false, 0);
  const std::string module = dir.Write("RSICross.afl", "x");
  EXPECT_EQ(OpenInEditor(module.c_str()), -2);
  EXPECT_EQ(OpenInBrowser("http://h.example/x", 0), kBrowserFailed);
  const std::vector<ui::MessageBoxCall> boxes = ui::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  const std::string install = "Install the package xdg-utils, which provides xdg-open.\r\n";
  EXPECT_EQ(boxes[0].text, "File Launch Error (2) in:\r\nxdg-open \"" + module + "\"\r\n" +
                               WithLineEnd(quillet::plat::SystemErrorText(2)) +
                               "The program 'xdg-open' could not be started.\r\n" + install);
  EXPECT_EQ(boxes[1].text,
            "Cannot start 'xdg-open' (2)\r\nThe program 'xdg-open' could not be "
            "started: " +
                SentenceReason(2) + ".\r\n" + install);
  // Another reason, or another program, names no package.
  ui::ClearShownMessageBoxes();
  Answer(13, false, 0);
  EXPECT_EQ(OpenInEditor(module.c_str()), -13);
  ASSERT_EQ(ui::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ui::ShownMessageBoxes()[0].text.find("xdg-utils"), std::string::npos);
}
#endif

// The system's file opener ends at once, also when nothing can show the
// file: watched for a moment, its failure is told, with the file to open
// by hand; any other program, or an opener that ends well or runs on,
// counts as started.
TEST_F(LauncherTest, AFileOpenerThatFailsAtOnceIsTold) {
  const std::string opener = kWindows ? "cmd" : "xdg-open";
  RegisterWebLink(std::string(quillet::plat::kRegisteredOpenProgram) + " %1");
  const std::string module = dir.Write("RSICross.afl", "x");
  const std::string guide = dir.Write("quillet-guide.html", "x");
  const struct {
    const char* what;
    ProgramStartResult answer;
    int runResult;
    int browserResult;
  } cases[] = {
      {"ends with an error", {0, true, 4}, kRunOpenerFailed, kBrowserFailed},
      {"ends well", {0, true, 0}, kRunStarted, kBrowserStarted},
      {"runs on", {0, false, 0}, kRunStarted, kBrowserStarted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    starts.clear();
    ui::ClearShownMessageBoxes();
    Answer(c.answer.error, c.answer.exitCodeKnown, c.answer.exitCode);
    EXPECT_EQ(RunProgram(module.c_str(), 1), c.runResult);
    EXPECT_EQ(RunProgram(module.c_str(), 0), c.runResult);
    EXPECT_EQ(OpenInBrowser(guide.c_str(), 0), c.browserResult);
    ASSERT_EQ(starts.size(), 3u);
    for (const ProgramStart& start : starts) {
      EXPECT_EQ(start.arguments[0], opener);
      EXPECT_EQ(start.watchMilliseconds, kOpenerWatchMilliseconds);
    }
    const std::vector<ui::MessageBoxCall> boxes = ui::ShownMessageBoxes();
    if (c.runResult != kRunOpenerFailed) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 2u);  // none for showErrors 0
    EXPECT_EQ(boxes[0].text, "'" + opener + "' could not open " + SystemForm(module) +
                                 ": it ended with exit code 4.\r\nOpen it by hand.");
    EXPECT_EQ(boxes[0].flags, ui::kMbOk | ui::kMbIconWarning);
    EXPECT_EQ(boxes[1].text, "'" + opener + "' could not open " + guide +
                                 ": it ended with exit code 4.\r\nOpen it by hand.");
    EXPECT_EQ(boxes[1].caption, "View Error");
  }

  // Another program, or a start waited for, is not watched.
  starts.clear();
  Answer(0, true, 4);
  EXPECT_EQ(RunProgram("!someeditor file.afl", 1), kRunStarted);
  EXPECT_EQ(RunProgram(("<" + module).c_str(), 1), 4);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].watchMilliseconds, 0);
  EXPECT_EQ(starts[1].watchMilliseconds, 0);
}

TEST_F(LauncherTest, BrowserStartIsLoggedOnlyInAnOpenLog) {
  RegisterWebLink("b.exe %1");
  // Before anything opened the log, the line is dropped and opens nothing.
  EXPECT_EQ(OpenInBrowser("http://h.example/a", 0), kBrowserStarted);
  EXPECT_FALSE(GetLogStatus().decided);
  EXPECT_FALSE(fs::exists(dir.File("logs")));

  LogTrace("Launch", 0, "%s", "first entry");
  ASSERT_TRUE(GetLogStatus().open);
  EXPECT_EQ(OpenInBrowser(R"(C:\Help\x.pdf)", 0), kBrowserStarted);
  std::vector<std::string> lines = Lines(ReadBytes(GetLogStatus().path));
  ASSERT_FALSE(lines.empty());
  const std::string& last = lines.back();
  EXPECT_EQ(last.substr(0, 17), "Test            |");
  // The time field ends with the level character: a blank for level 0.
  EXPECT_NE(last.find(" |HELP: Cmd=b.exe \"C:/Help/x.pdf\"<\r"), std::string::npos) << last;
}

// The system's desktop entry, found by the platform's lookup, makes the
// browser command by the same rules.
#ifndef _WIN32
TEST_F(LauncherTest, DesktopEntryGivesTheBrowserCommand) {
  fs::create_directories(dir.File("data/applications"));
  dir.Write("data/applications/web.desktop",
            "[Desktop Entry]\nName=Web\nExec=/opt/web/browser --new-window %u\n");
  ScopedEnv dataHome("XDG_DATA_HOME", dir.File("data").c_str());
  ScopedEnv dataDirs("XDG_DATA_DIRS", dir.File("none").c_str());
  SetWebLinkCommandSource([](std::string& command) {
    command = quillet::plat::WebLinkCommandOfEntry("web.desktop");
    return true;
  });
  EXPECT_EQ(OpenInBrowser(kHelpAddress, 0), kBrowserStarted);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].arguments, (Args{"/opt/web/browser", "--new-window", kHelpAddress}));
  EXPECT_EQ(IniLine("Browser"), "Browser=/opt/web/browser --new-window ");
}
#endif

// ---- The OS version code -----------------------------------------------------------

TEST_F(LauncherTest, OsVersionCodeTellsTheFamilies) {
  const struct {
    const char* os;
    OsVersionInfo version;
    int code;
  } cases[] = {
      {"Windows_NT", {5, 1, true}, 501},
      {"WINDOWS_NT", {6, 1, true}, 601},
      {"windows_nt_server", {10, 0, true}, 1000},
      {nullptr, {4, 10, true}, 9800},
      {nullptr, {4, 0, true}, 9500},
      {nullptr, {4, 90, true}, 9590},
      {"Windows", {5, 1, true}, 9501},
      {"", {6, 1, true}, 9501},
      // Elsewhere the kernel's numbers, whatever OS says.
      {nullptr, {6, 1, false}, 601},
      {"Windows_NT", {6, 18, false}, 618},
      {nullptr, {95, 3, false}, kOlderWindowsFamily - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.os ? c.os : "(unset)") + " " + std::to_string(c.version.major) +
                 "." + std::to_string(c.version.minor));
    EXPECT_EQ(OsVersionCodeOf(c.os, c.version), c.code);
  }
}

TEST_F(LauncherTest, RunningSystemIsOfTheNewFamily) {
  int code = GetOsVersionCode();
  EXPECT_LT(code, kOlderWindowsFamily);
#ifdef _WIN32
  // Wine, as Windows, names its family in the variable OS.
  ASSERT_NE(std::getenv("OS"), nullptr);
  EXPECT_GE(code, 500);
#else
  // The kernel's release, read here from the kernel's own file.
  std::ifstream release("/proc/sys/kernel/osrelease");
  int major = 0, minor = 0;
  char dot = 0;
  ASSERT_TRUE(release >> major >> dot >> minor);
  EXPECT_EQ(code, major * 100 + minor);
#endif
}

TEST_F(LauncherTest, OlderFamilyOpensFilesInTheBrowser) {
  ScopedEnv os("OS", nullptr);
  SetOsVersionSource([] { return OsVersionInfo{4, 10, true}; });
  EXPECT_EQ(GetOsVersionCode(), 9800);
  RegisterWebLink("b.exe %1");
  // No file needs to exist: the browser is asked to open the text.
  EXPECT_EQ(RunProgram("<C:/missing/x.txt", 1), kBrowserStarted);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].commandLine, R"(b.exe "C:/missing/x.txt")");
  EXPECT_TRUE(starts[0].wait);
  // A command line still runs itself.
  EXPECT_EQ(RunProgram("!prog", 1), kRunStarted);
  EXPECT_EQ(starts.back().commandLine, "prog");
  EXPECT_TRUE(ui::ShownMessageBoxes().empty());
}

// ---- Real starts of the helper -----------------------------------------------------

// The helper started for real: its output file and exit code are set
// through the environment, which started programs inherit.
class LauncherRunTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    SetProgramStarter(nullptr);
    helper = HelperPath();
    ASSERT_TRUE(fs::exists(helper))
        << "the helper ArgEcho is not built beside the test program: " << helper;
    ASSERT_EQ(helper.find(' '), std::string::npos) << "the tests need a helper path without blanks";
    output = dir.File("echo.txt");
    SetEnv("QUILLET_ARGECHO_OUT", output.c_str());
    SetEnv("QUILLET_ARGECHO_EXIT", nullptr);
    SetEnv("QUILLET_ARGECHO_HOLD", nullptr);
  }
  void TearDown() override {
    SetEnv("QUILLET_ARGECHO_OUT", nullptr);
    SetEnv("QUILLET_ARGECHO_EXIT", nullptr);
    SetEnv("QUILLET_ARGECHO_HOLD", nullptr);
    LauncherTest::TearDown();
  }

  // The helper's arguments, once its file is there; a helper started
  // without waiting gets a minute to write it.
  Args Echoed(bool waitForFile = false) const {
    for (int i = 0; waitForFile && !fs::exists(output) && i < 1200; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(fs::exists(output)) << "the helper wrote nothing";
    return Lines(ReadBytes(output));
  }

  std::string helper;
  std::string output;
};

TEST_F(LauncherRunTest, ArgumentsArriveWholeAndNothingRunsThem) {
  const char* arguments[] = {
      "plain",     "with blanks", R"(quo"te)",  "$HOME",
      "a;b",       "`touch x`",   "$(touch x)", R"(back\slash)",
      R"(trail\)", R"(trail\\)",  R"(\"\)",     "",
      "%PATH%",    "&|<>^()",     "'single'",   R"(C:\Program Files\x\)",
  };
  std::string command = "<!" + helper;
  for (const char* argument : arguments) command += " " + QuoteArgument(argument);
  EXPECT_EQ(RunProgram(command.c_str(), 1), 0);
  EXPECT_EQ(Echoed(), Args(std::begin(arguments), std::end(arguments)));
  EXPECT_FALSE(fs::exists(dir.File("x")));
  EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
}

TEST_F(LauncherRunTest, WaitingGivesTheExitCode) {
  std::vector<int> codes = {0, 1, 42, 255};
  // A program may end with the code that reads as "still running".
  if (kWindows) codes.push_back(259);
  for (int code : codes) {
    SCOPED_TRACE(code);
    SetEnv("QUILLET_ARGECHO_EXIT", std::to_string(code).c_str());
    EXPECT_EQ(RunProgram(("<!" + helper + " x").c_str(), 1), code);
    EXPECT_EQ(Echoed(), Args{"x"});
  }
}

TEST_F(LauncherRunTest, WithoutWaitingTheStartReturnsAtOnce) {
  // The helper writes only after the test, back from RunProgram, lets it.
  std::string release = dir.File("release");
  SetEnv("QUILLET_ARGECHO_HOLD", release.c_str());
  SetEnv("QUILLET_ARGECHO_EXIT", "9");
  EXPECT_EQ(RunProgram(("!" + helper + " held").c_str(), 1), kRunStarted);
  EXPECT_FALSE(fs::exists(output));
  dir.Write("release", "");
  EXPECT_EQ(Echoed(true), Args{"held"});
}

TEST_F(LauncherRunTest, EditorGetsTheFileAsOneArgument) {
  WriteSetting(kSectionSys, kKeyEditor, helper.c_str());
  std::vector<std::string> names = {"RSICross.afl", "my module $x;`id` & 'q' (1).afl"};
  if (!kWindows) names.push_back(R"(quote"d \back.afl)");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::remove(output.c_str());
    std::string module = dir.Write(name, "x");
    EXPECT_EQ(OpenInEditor(module.c_str()), kRunStarted);
    EXPECT_EQ(Echoed(true), Args{SystemForm(module)});
  }
  EXPECT_FALSE(fs::exists(dir.File("x")));
}

TEST_F(LauncherRunTest, FailedStartGivesMinusTheSystemError) {
  std::string missing = dir.File("no-such-program");
  EXPECT_EQ(RunProgram(("!" + missing + " a").c_str(), 1), -2);
  ASSERT_EQ(ui::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ui::ShownMessageBoxes()[0].text, "File Launch Error (2) in:\r\n" + missing + " a\r\n" +
                                                 WithLineEnd(quillet::plat::SystemErrorText(2)) +
                                                 "The program '" + missing +
                                                 "' could not be started.\r\n");

  // The browser: with none stored or registered the line has no program.
  ui::ClearShownMessageBoxes();
  EXPECT_EQ(OpenInBrowser("http://h.example/x", 0), kBrowserFailed);
  ASSERT_EQ(ui::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(
      ui::ShownMessageBoxes()[0].text,
      "Cannot start '' (2)\r\nThe program '' could not be started: " + SentenceReason(2) + ".\r\n");
}

// A watched start gives the exit code of a program that ends within the
// time, and leaves one that runs on running.
TEST_F(LauncherRunTest, AWatchedStartSeesAnEarlyEnd) {
  ProgramStart start;
  start.arguments = {helper, "watched"};
  start.commandLine = helper + " watched";
  start.watchMilliseconds = 60000;  // ends long before
  SetEnv("QUILLET_ARGECHO_EXIT", "4");
  ProgramStartResult result = quillet::plat::StartProcess(start);
  EXPECT_EQ(result.error, 0);
  EXPECT_TRUE(result.exitCodeKnown);
  EXPECT_EQ(result.exitCode, 4);
  EXPECT_EQ(Echoed(), Args{"watched"});

  std::remove(output.c_str());
  const std::string release = dir.File("release");
  SetEnv("QUILLET_ARGECHO_HOLD", release.c_str());
  start.watchMilliseconds = 50;
  result = quillet::plat::StartProcess(start);
  EXPECT_EQ(result.error, 0);
  EXPECT_FALSE(result.exitCodeKnown);
  dir.Write("release", "");
  EXPECT_EQ(Echoed(true), Args{"watched"});
}

#ifndef _WIN32
TEST_F(LauncherRunTest, AProgramStartedWithoutWaitingLeavesNothingBehindWhenItEnds) {
  EXPECT_EQ(RunProgram(("!" + helper + " done").c_str(), 1), kRunStarted);
  EXPECT_EQ(Echoed(true), Args{"done"});
  // Once it has ended, no child of this process is left to wait for: none
  // stays a zombie (<defunct>) until the next start. The wait looks
  // without reaping anything itself.
  siginfo_t info{};
  int found = 0;
  for (int i = 0; i < 1200; ++i) {
    info = siginfo_t{};
    found = waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT);
    if (found < 0 && errno == ECHILD) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(found < 0 && errno == ECHILD) << "a child that ended is still there: " << info.si_pid;
}
#endif

// Opening a file with its registered program goes through the command
// interpreter on Windows; elsewhere it would start xdg-open, a program of
// the machine.
TEST_F(LauncherRunTest, CommandInterpreterRunsTheFileItIsGiven) {
  if (!kWindows)
    GTEST_SKIP() << "xdg-open is a program of the machine; its command line is tested above";
  std::string copy = dir.File("Arg Echo & (1) 100%.exe");
  fs::copy_file(helper, copy);
  SetEnv("QUILLET_ARGECHO_EXIT", "5");
  EXPECT_EQ(RunProgram(("<" + copy).c_str(), 1), 5);
  EXPECT_EQ(Echoed(), Args{});
  EXPECT_TRUE(ui::ShownMessageBoxes().empty());
}

}  // namespace
