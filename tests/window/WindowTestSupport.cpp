/*
 * Helpers for the window tests: module texts with a chosen number of Optimize inputs, files and
 * settings read back, and a fixture that keeps each test inside its own folder. SetUp makes the
 * test folder the working folder and swaps in program-start, browser-command and known-folder
 * sources that never start anything. Each start's command line is kept in `starts`. TearDown
 * undoes these steps in reverse order, then restores the saved working folder before the base
 * fixture's TearDown.
 */
#include "tests/window/WindowTestSupport.h"

#include "support/Launcher.h"
#include "support/SystemPaths.h"
#include "txt/CTxt.h"

using namespace quillet::prep;
using namespace quillet::app;

namespace fs = std::filesystem;

namespace quillet::test {

// The parameter is a copy, so outside Windows it comes back unchanged; on Windows each '/' becomes
// '\'.
std::string Shown(std::string path) {
#ifdef _WIN32
  for (char& c : path)
    if (c == '/') c = '\\';
#endif
  return path;
}

std::string ReadBack(std::FILE* file) {
  std::string text;
  // Rewinds first, because after writing, the position is at the end and fgetc would return EOF at
  // once.
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

std::vector<std::string> InputNames(int inputs) {
  std::vector<std::string> names;
  // Numbered from 1, so 3 gives In1, In2, In3; zero or a negative count gives an empty list.
  for (int i = 1; i <= inputs; ++i) names.push_back("In" + std::to_string(i));
  return names;
}

std::string ModuleText(int inputs) {
  // Each input line reads like In1 = Optimize("In1", 10, 2, 40, 2); with CR LF ends.
  std::string text = "// A test strategy\r\nSetTradeDelays(1, 1, 1, 1);\r\n";
  for (const std::string& name : InputNames(inputs))
    text += name + " = Optimize(\"" + name + "\", 10, 2, 40, 2);\r\n";
  text += "Buy = Cross(C, MA(C, 20));\r\nSell = Cross(MA(C, 20), C);\r\n";
  return text;
}

std::string Setting(const char* key, const char* section) {
  CTxt value;
  // "<missing>" is the default, so an absent key is told apart from an empty value.
  ReadSetting(section, key, "<missing>", value);
  return static_cast<const char*>(value);
}

void WindowTest::SetUp() {
  FreshStateTest::SetUp();
  // Saved before the change so TearDown can put it back.
  savedWorkingFolder_ = fs::current_path();
  fs::current_path(dir.Path());
  // Records the command line and returns a default result instead of starting a program.
  SetProgramStarter([this](const ProgramStart& start) {
    starts.push_back(start.commandLine);
    return ProgramStartResult{};
  });
  SetWebLinkCommandSource([](std::string& command) {
    command = "browser %u";
    return true;
  });
  // The program-files folder of a first start is the test's own folder.
  SetKnownFolderSource([this](int, std::string& path) {
    path = dir.Path();
    return 0;
  });
}

void WindowTest::TearDown() {
  ResetLauncherServices();
  SetKnownFolderSource(nullptr);
  fs::current_path(savedWorkingFolder_);
  FreshStateTest::TearDown();
}

std::string WindowTest::Tree(const TreeFiles& files, const std::string& folder) {
  const std::string base = dir.File(folder);
  // Made even when files is empty, so Tree({}) still yields an existing, empty folder.
  fs::create_directories(FsPath(base));  // names in UTF-8, as everywhere
  for (const auto& [name, content] : files) {
    // Nested names such as "Custom/RSICross.afl" need their parent folders first.
    fs::create_directories(FsPath(base + "/" + name).parent_path());
    dir.Write(folder + "/" + name, content);
  }
  return base;
}

void WindowTest::UseBase(const std::string& folder, const char* lastFile) {
  // LastFile is written only for a non-null lastFile; otherwise its stored value stays as it was.
  WriteSetting(kSectionQuillet, kKeyAbFormBase, folder.c_str());
  if (lastFile != nullptr) WriteSetting(kSectionQuillet, kKeyLastFile, lastFile);
}

}  // namespace quillet::test
