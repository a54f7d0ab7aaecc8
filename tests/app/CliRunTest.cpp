// The quillet program run as a user runs it: in a folder of its own, with
// the modules of the example tree copied next to it.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "prep/ModulePreparer.h"
#include "prep/ModuleSyntax.h"
#include "prep/UnifiedDiff.h"
#include "tests/app/ProgramKill.h"
#include "tests/app/ProgramRun.h"
#include "tests/common/TestDir.h"
#include "txt/AsciiCase.h"

#ifdef _WIN32
#include <windows.h>
#endif

using namespace quillet::prep;

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using quillet::test::ReadBytes;

#ifdef _WIN32
constexpr bool kPosix = false;
#else
constexpr bool kPosix = true;
#endif

const char* const kExampleModules[] = {
    "Custom/ProfitPerBar.afl",
    "RSICross.afl",
    "Systems/MovingAverageCross.afl",
    "Systems/Trend/DonchianBreakout.afl",
};

// A path as the command line shows it: with '\\' on Windows, as the
// system's own programs write it (C:\\AB\\x.afl); elsewhere as it is.
std::string Shown(std::string path) {
  if (!kPosix)
    for (char& c : path)
      if (c == '/') c = '\\';
  return path;
}

// A message as the program writes it on standard error: every line begins
// with "quillet: ".
std::string ErrorLines(const std::string& text) {
  std::string lines;
  bool lineStart = true;
  for (const char c : text) {
    if (lineStart) lines += "quillet: ";
    lines += c;
    lineStart = c == '\n';
  }
  return lines;
}

// Whether every line of a standard error text begins with "quillet: ".
bool AllErrorLines(const std::string& err) {
  std::size_t start = 0;
  while (start < err.size()) {
    if (err.compare(start, 9, "quillet: ") != 0) return false;
    const std::size_t end = err.find('\n', start);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

// The text written to a text stream with LF line ends (Windows writes CR LF).
std::string Lines(std::string text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) plain += text[i];
  return plain;
}

bool IsFolder(const fs::path& entry) {
  std::error_code error;
  return fs::is_directory(entry, error);
}

std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const fs::path& entry : quillet::test::EntriesBelow(folder))
    files[fs::relative(entry, quillet::test::FsPath(folder)).generic_u8string()] =
        IsFolder(entry) ? "<dir>" : ReadBytes(entry.u8string());
  return files;
}

// The program runs in w/ with its home in h/; the modules are a copy of the
// example tree in f/; its output is captured in o/.
class CliRunTest : public quillet::test::TempDirTest {
 protected:
  void SetUp() override {
    for (const char* sub : {"w", "h", "o", "f"}) fs::create_directory(dir.File(sub));
    fs::copy(QUILLET_EXAMPLES_DIR, dir.File("f"), fs::copy_options::recursive);
  }

  quillet::test::ProgramResult Run(const std::vector<std::string>& args) {
    // The offscreen platform: a bare `quillet` must never open a real window here.
    return quillet::test::RunProgram(
        quillet::test::QuilletProgram(), args, dir.File("w"), dir.File("o"),
        {{"QUILLET_HOME", dir.File("h")}, {"QT_QPA_PLATFORM", "offscreen"}});
  }

  std::string Module(const std::string& name) const { return dir.File("f/" + name); }

  // What preparing the module at path gives, built here.
  static std::string Prepared(const std::string& path) {
    ModulePreparer preparer;
    preparer.ScanModule(path.c_str(), ScanLog::kNone);
    CTxt message;
    EXPECT_GT(preparer.BuildPreparedText(message, nullptr), 0) << static_cast<const char*>(message);
    return std::string(preparer.preparedText.data,
                       static_cast<std::size_t>(preparer.preparedText.length));
  }

  // Nothing changed in the modules, and nothing was written in the working
  // folder or the program's home.
  void ExpectNothingWritten(const std::map<std::string, std::string>& modulesBefore) {
    EXPECT_EQ(Snapshot(dir.File("f")), modulesBefore);
    EXPECT_TRUE(Snapshot(dir.File("w")).empty());
    EXPECT_TRUE(Snapshot(dir.File("h")).empty());
  }
};

TEST_F(CliRunTest, UsageErrorsAndInformation) {
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string out, errStart;
  } cases[] = {
#ifdef QUILLET_HAS_WINDOW
      // Without arguments the program opens its window; here there is no
      // display a person could see it on.
      {{}, 1, "", "quillet: no display to open the window on"},
#else
      {{}, 2, "", "Usage: quillet COMMAND"},
#endif
      {{"--help"}, 0, "Usage: quillet COMMAND", ""},
      {{"scan", "--help"}, 0, "Usage: quillet scan ", ""},
      {{"list", "--base", "f", "--help"}, 0, "Usage: quillet list ", ""},
      {{"prepare", "--check", "-h"}, 0, "Usage: quillet prepare ", ""},
      {{"/?"}, 0, "Usage: quillet COMMAND", ""},
      {{"list", "/?"}, 0, "Usage: quillet list ", ""},
      {{"time", "/?"}, 0, "Usage: quillet time ", ""},
      {{"--version"}, 0, "1.2g\n", ""},
      {{"lst"}, 2, "", "quillet: unknown command 'lst' (try 'quillet --help')\n"},
      {{"prepare", "m.afl"},
       2,
       "",
       "quillet: prepare needs one of --replace, --new, --dry-run, --diff or --check "
       "(try 'quillet --help')\n"},
      {{"prepare", "--new", "--replace", "m.afl"}, 2, "", "quillet: prepare takes only one of"},
      {{"prepare", "--dry-run", "--force", "m.afl"},
       2,
       "",
       "quillet: prepare: unknown option '--force' (try 'quillet --help')\n"},
      {{"scan"}, 2, "", "quillet: scan takes exactly one MODULE (try 'quillet --help')\n"},
      {{"list", "f"}, 2, "", "quillet: list: unexpected argument 'f' (try 'quillet --help')\n"},
      {{"list", "--base"}, 2, "", "quillet: list: --base needs a folder (try 'quillet --help')\n"},
      {{"list", "--all"}, 2, "", "quillet: list: unknown option '--all' (try 'quillet --help')\n"},
      {{"list", "--base", "f", "--base=g"},
       2,
       "",
       "quillet: list: --base given twice (try 'quillet --help')\n"},
      {{"prepare", "--dry-run", "--assume-filename", "x.afl", "m.afl"},
       2,
       "",
       "quillet: prepare: --assume-filename is used only when the module comes from standard "
       "input (-) (try 'quillet --help')\n"},
  };
  const auto before = Snapshot(dir.File("f"));
  for (const auto& c : cases) {
#ifdef _WIN32
    // Where Wine has a display the window opens: WindowsProgramsTest opens
    // it and closes it.
    if (c.args.empty()) continue;
#endif
    std::string joined;
    for (const std::string& arg : c.args) joined += arg + " ";
    SCOPED_TRACE(joined);
    const auto result = Run(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    if (c.exitCode == 0 && c.out.rfind("Usage: ", 0) == 0) {
      EXPECT_EQ(Lines(result.out).rfind(c.out, 0), 0u) << result.out;
      EXPECT_EQ(result.err, "");
      continue;
    }
    EXPECT_EQ(Lines(result.out), c.out);
    EXPECT_EQ(Lines(result.err).rfind(c.errStart, 0), 0u) << result.err;
    // A usage error is one line with a hint; only a bare `quillet` shows the usage.
    if (c.exitCode == 2 && !c.args.empty()) {
      EXPECT_EQ(Lines(result.err).find('\n') + 1, Lines(result.err).size());
    }
  }
  ExpectNothingWritten(before);
}

TEST_F(CliRunTest, ScanListsTheInputs) {
  const auto before = Snapshot(dir.File("f"));
  auto result = Run({"scan", Module("RSICross.afl")});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Lines(result.out),
            "RSILen\tOptimize(\"RSILength\",14,5,30,1);\n"
            "OverSold\tOptimize(\"Oversold\",30,10,40,5);\n"
            "OverBought\tOptimize(\"Overbought\",70,60,90,5);\n");
  EXPECT_EQ(result.err, "");

  result = Run({"scan", "../f/Systems/MovingAverageCross.afl"});  // relative to w/
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Lines(result.out),
            "FastLen\tOptimize(\"Fast\",10,5,30,1);\n"
            "SlowLen\tOptimize(\"Slow\",50,20,120,5);\n"
            "StopPct\tOptimize(\"StopPercent\",3,1,8,0.5);\n");

  result = Run({"scan", Module("Include/Indicators.afl")});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "");

  for (const std::string& bad : {Module("missing.afl"), Module("Custom")}) {
    SCOPED_TRACE(bad);
    result = Run({"scan", bad});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Lines(result.err).rfind("quillet: Cannot open " + Shown(bad) + " (", 0), 0u)
        << result.err;
  }
  ExpectNothingWritten(before);
}

// ---- list ------------------------------------------------------------------------

// The catalogue's lines: each path followed by a line end.
std::string Listed(const std::vector<std::string>& paths) {
  std::string lines;
  for (const std::string& path : paths) lines += Shown(path) + "\n";
  return lines;
}

TEST_F(CliRunTest, ListShowsTheModulesOfTheExampleTree) {
  std::vector<std::string> modules;
  for (const char* name : kExampleModules) modules.push_back(Module(name));
  const auto before = Snapshot(dir.File("f"));
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> listed;
  } cases[] = {
      {"absolute", {"list", "--base", dir.File("f")}, modules},
      {"relative to the working folder", {"list", "--base", "../f"}, modules},
      {"with a trailing separator and '.'", {"list", "--base=../f/./"}, modules},
      {"a subfolder", {"list", "--base", "../f/Systems"}, {modules[2], modules[3]}},
      {"a folder without modules", {"list", "--base", "../f/Include"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = Run(c.args);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(Lines(result.out), Listed(c.listed));
    EXPECT_EQ(result.err, "");
  }
  ExpectNothingWritten(before);
}

TEST_F(CliRunTest, ListKeepsToTheCatalogueRules) {
  const std::string marker = "x = Optimize(\"x\",1,1,2,1);\r\n";
  const std::vector<std::pair<std::string, std::string>> files = {
      {"b.afl", marker},
      {"A.AFL", "// Optimize the length one day\r\nBuy = 1;\r\n"},
      {"_c.afl", "x = OPTIMIZE(\"x\",1,1,2,1);"},
      {"Sub/d.afl", "x = Opti\rmize(\"x\",1,1,2,1);\r\n"},  // the reader drops a lone CR
      {"sub2/e.Afl", marker},
      {"y.afl/inner.afl", marker},  // a folder named y.afl is searched, not listed
      {"y.afl/inner.txt", marker},
      {"plain.afl", "Buy = Cross(C, MA(C, 20));\r\n"},
      {"empty.afl", ""},
      {"x.afl.bak", marker},
      {"afl", marker},
      {"split.afl", "x = Opti\nmize(\"x\",1,1,2,1);\r\n"},
      {"ended.afl", "Buy = 1;\r\n\x1A\r\n" + marker},  // a Ctrl-Z alone ends the text
      {"long.afl", std::string(99992, ' ') + marker},  // beyond the 99,999 kept characters
  };
  for (const auto& [name, bytes] : files) {
    fs::create_directories(fs::path(dir.File("t/" + name)).parent_path());
    dir.Write("t/" + name, bytes);
  }
  const std::string t = dir.File("t");
  const auto result = Run({"list", "--base", t});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Lines(result.out), Listed({t + "/_c.afl", t + "/A.AFL", t + "/b.afl", t + "/Sub/d.afl",
                                       t + "/sub2/e.Afl", t + "/y.afl/inner.afl"}));
  EXPECT_EQ(result.err, "");
}

TEST_F(CliRunTest, ListOfAMissingBaseFolderFails) {
  dir.Write("f/file.afl", "x = Optimize(\"x\",1,1,2,1);\r\n");
  const struct {
    const char* what;
    std::string base;
    std::string err;
  } cases[] = {
      {"missing", "../f/Nowhere",
       "quillet: the base folder " + Shown(Module("Nowhere")) + " does not exist\n"},
      {"a file", "../f/file.afl",
       "quillet: the base folder " + Shown(Module("file.afl")) + " is not a folder\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = Run({"list", "--base", c.base});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Lines(result.err), c.err);
  }
}

// Without --base: the window's base folder, read as the window reads it,
// and no setting written, neither the folder nor the current module.
TEST_F(CliRunTest, ListWithoutBaseReadsTheWindowsFolderAndWritesNoSetting) {
  const std::string ini = "[QUILLET]\r\nABFORMBASE=" + dir.File("f/Custom") + "/\r\nLastFile=\r\n";
  dir.Write("h/quillet.ini", ini);
  auto result = Run({"list"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Lines(result.out), Listed({Module("Custom/ProfitPerBar.afl")}));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Snapshot(dir.File("h")), (std::map<std::string, std::string>{{"quillet.ini", ini}}));

  // No settings file at all: the default folder, and still nothing written.
  fs::remove(dir.File("h/quillet.ini"));
  std::vector<std::pair<std::string, std::string>> env = {{"QUILLET_HOME", dir.File("h")}};
  if (kPosix) {
    // Without a Wine prefix the default lies below the home folder.
    env.push_back({"HOME", dir.File("home")});
    env.push_back({"WINEPREFIX", dir.File("nowine")});
    fs::create_directories(dir.File("home/AmiBroker/Formulas"));
    dir.Write("home/AmiBroker/Formulas/RSICross.afl", "x = Optimize(\"x\",1,1,2,1);\r\n");
  }
  result = quillet::test::RunProgram(quillet::test::QuilletProgram(), {"list"}, dir.File("w"),
                                     dir.File("o"), env);
  if (kPosix) {
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(Lines(result.out), Listed({dir.File("home/AmiBroker/Formulas/RSICross.afl")}));
    EXPECT_EQ(result.err, "");
  } else if (result.exitCode != 0) {
    // The program-files folder of the test machine holds no AmiBroker.
    EXPECT_EQ(result.exitCode, 1);
    const std::string end =
        Shown("/AmiBroker/Formulas") + " does not exist (name one with --base DIR)\n";
    const std::string err = Lines(result.err);
    ASSERT_GE(err.size(), end.size()) << err;
    EXPECT_EQ(err.substr(err.size() - end.size()), end) << err;
  }
  EXPECT_TRUE(Snapshot(dir.File("h")).empty());
  EXPECT_TRUE(Snapshot(dir.File("w")).empty());
}

// ---- Names and paths as Windows has them ----------------------------------------

std::string Backslashed(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string InCase(std::string text, char (*fold)(char)) {
  for (char& c : text) c = fold(c);
  return text;
}

// A name outside the ANSI code page names its own file, never the file of
// its best fit: omegaΩ.afl is not omegaO.afl, and a fullwidth solidus
// (U+FF0F) is a character of the name, not a folder separator.
TEST_F(CliRunTest, NamesOutsideTheAnsiCodePageNameTheirOwnFiles) {
  // A module in UTF-8, which can record such names in its section.
  const std::string original = u8"// \u03A9\r\n" + ReadBytes(Module("RSICross.afl"));
  const std::string omega = dir.Write(u8"f/omega\u03A9.afl", original);
  const std::string bestFit = dir.Write("f/omegaO.afl", original);
  fs::create_directory(quillet::test::FsPath(Module("x")));
  const std::string inFolder = dir.Write("f/x/m.afl", original);
  const std::string solidus = dir.Write(u8"f/x\uFF0Fm.afl", original);

  auto result = Run({"scan", omega});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Lines(result.out).substr(0, 7), "RSILen\t") << result.out;

  for (const std::string& module : {omega, solidus}) {
    SCOPED_TRACE(module);
    const std::string prepared = Prepared(module);
    result = Run({"prepare", "--replace", module});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Lines(result.out), "Replaced Module:\n" + Shown(module) + "\n");
    EXPECT_EQ(ReadBytes(module), prepared);
  }
  EXPECT_EQ(ReadBytes(bestFit), original);
  EXPECT_EQ(ReadBytes(inFolder), original);

  result = Run({"list", "--base", dir.File("f")});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  for (const std::string& module : {omega, bestFit, solidus, inFolder})
    EXPECT_NE(Lines(result.out).find(Shown(module) + "\n"), std::string::npos) << module;
}

// Paths longer than the system's old limit of 260 characters work in every
// command, writing included, and list finds the modules in such folders.
TEST_F(CliRunTest, ModulesBeyondTheOldPathLimitArePreparedAndListed) {
  std::string folder = "f/long";
  for (char c = 'a'; c < 'f'; ++c) folder += "/" + std::string(60, c);
  fs::create_directories(quillet::test::FsPath(dir.File(folder)));
  const std::string path = dir.Write(folder + "/RSICross.afl", ReadBytes(Module("RSICross.afl")));
  const std::string bt = dir.File(folder + "/RSICross-BT.afl");
  ASSERT_GT(path.size(), 320u);
  const std::string prepared = Prepared(path);

  auto result = Run({"scan", path});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Lines(result.out).substr(0, 7), "RSILen\t") << result.out;
  result = Run({"prepare", "--dry-run", path});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, prepared);
  result = Run({"prepare", "--check", path});
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_EQ(Lines(result.out), Shown(path) + "\n");

  result = Run({"prepare", "--new", path});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Lines(result.out), "Created new Module:\n" + Shown(bt) + "\n");
  EXPECT_EQ(ReadBytes(bt), prepared);
  result = Run({"prepare", "--replace", path});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ReadBytes(path), prepared);

  result = Run({"list", "--base", dir.File("f/long")});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Lines(result.out), Listed({bt, path}));
  EXPECT_EQ(result.err, "");
}

// Windows takes "m.afl." and "m.afl " for m.afl: so does every name the
// preparation derives from them (the new module, the section's path).
TEST_F(CliRunTest, TrailingDotsAndBlanksAreDroppedAsWindowsDoes) {
  if (kPosix) GTEST_SKIP() << "on POSIX a trailing dot or blank belongs to the name";
  const std::string path = Module("RSICross.afl");
  const std::string original = ReadBytes(path);
  const std::string prepared = Prepared(path);
  for (const std::string& spelling :
       {path + ".", path + " ", path + ". .", Module("Custom./../RSICross.afl")}) {
    SCOPED_TRACE("'" + spelling + "'");
    const auto result = Run({"prepare", "--dry-run", spelling});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, prepared);
  }
  auto result = Run({"prepare", "--new", path + "."});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Lines(result.out), "Created new Module:\n" + Shown(Module("RSICross-BT.afl")) + "\n");
  EXPECT_EQ(ReadBytes(Module("RSICross-BT.afl")), prepared);
  EXPECT_FALSE(fs::exists(quillet::test::FsPath(Module("RSICross.afl-BT"))));
  result = Run({"prepare", "--replace", path + " "});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Lines(result.out), "Replaced Module:\n" + Shown(path) + "\n");
  EXPECT_EQ(ReadBytes(path), prepared);
}

// Another case, an 8.3 short name, a \\?\ or \\.\ prefix: each spelling of
// the module gives the section its real name, so --check with that name
// finds it current.
TEST_F(CliRunTest, EverySpellingOfAModuleWritesItsRealName) {
  if (kPosix) GTEST_SKIP() << "a POSIX name has one spelling";
  const std::string path = Module("RSICross.afl");
  const std::string prepared = Prepared(path);
  std::vector<std::string> spellings = {
      InCase(path, quillet::AsciiToUpper), Backslashed(InCase(path, quillet::AsciiToLower)),
      "\\\\?\\" + Backslashed(path), "\\\\.\\" + Backslashed(path), "//?/" + path};
#ifdef _WIN32
  wchar_t shortName[1024];
  const std::wstring wide = quillet::test::FsPath(path).wstring();
  const DWORD n = GetShortPathNameW(wide.c_str(), shortName, 1024);
  if (n > 0 && n < 1024 && std::wstring(shortName, n) != wide)
    spellings.push_back(fs::path(std::wstring(shortName, n)).u8string());
#endif
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    const auto result = Run({"prepare", "--dry-run", spelling});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, prepared);
  }
  auto result = Run({"prepare", "--replace", spellings[0]});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Lines(result.out), "Replaced Module:\n" + Shown(path) + "\n");
  result = Run({"prepare", "--check", path});
  EXPECT_EQ(result.exitCode, 0) << result.out;
}

// A device name is no module: nothing waits for a device to send a line
// (COM1, AUX), and the null device does not pass for an empty module.
TEST_F(CliRunTest, DevicesAreRefusedNotRead) {
  if (kPosix) GTEST_SKIP() << "device names in every folder are a Windows matter";
  const std::vector<std::vector<std::string>> runs = {
      {"scan", "COM1"},
      {"scan", "AUX"},
      {"prepare", "--dry-run", "NUL"},
      {"prepare", "--check", Module("com1.afl")},
      {"prepare", "--replace", "nul.afl"},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(args[1] + " " + args.back());
    const auto result = Run(args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(Lines(result.err).find(" (Not a regular file)\n"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
  EXPECT_TRUE(Snapshot(dir.File("w")).empty());
}

// The exit status reports the job: for --replace and --new the written
// modules (a line naming one that cannot be printed is a warning), for
// --dry-run (as for --diff, scan and list) the output itself.
// Standard output that takes nothing: a full device, a closed descriptor, a
// pipe whose reader is gone.
std::vector<std::string> OutputsThatFail() {
  std::vector<std::string> outputs = {quillet::test::kClosedOutput,
                                      quillet::test::kPipeWithoutReader};
  const std::string full = kPosix ? "/dev/full" : "Z:/dev/full";  // Wine shows the host's
  if (std::FILE* probe = std::fopen(full.c_str(), "wb")) {
    std::fclose(probe);
    outputs.push_back(full);
  }
  return outputs;
}

// Lines of text (LF ends) that begin with prefix.
int LinesBeginningWith(const std::string& text, const std::string& prefix) {
  int n = 0;
  for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
    if (text.compare(at, prefix.size(), prefix) == 0) ++n;
    if (text.find('\n', at) == std::string::npos) break;
  }
  return n;
}

// A command whose job is its output fails, with one message, when that
// output cannot be written; a command that writes modules reports them, and
// a report that cannot be printed is one warning.
TEST_F(CliRunTest, OutputThatCannotBeWrittenFailsOnlyWhereItIsTheJob) {
  for (const std::string& output : OutputsThatFail()) {
    SCOPED_TRACE(output);
    const std::string path = dir.Write("f/m.afl", ReadBytes(Module("RSICross.afl")));
    const std::string prepared = Prepared(path);
    auto run = [&](const std::vector<std::string>& args) {
      return quillet::test::RunProgram(quillet::test::QuilletProgram(), args, dir.File("w"),
                                       dir.File("o"), {{"QUILLET_HOME", dir.File("h")}}, output);
    };
    const std::vector<std::string> outputCommands[] = {
        {"scan", path},
        {"list", "--base", dir.File("f")},
        {"prepare", "--dry-run", path},
        {"prepare", "--diff", path},
        {"prepare", "--check", path},
        {"--help"},
        {"--version"},
    };
    for (const auto& args : outputCommands) {
      SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : ""));
      const auto result = run(args);
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_EQ(LinesBeginningWith(Lines(result.err), "quillet: cannot write the output ("), 1)
          << result.err;
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    for (const char* mode : {"--replace", "--new"}) {
      SCOPED_TRACE(mode);
      const auto result = run({"prepare", mode, path});
      EXPECT_EQ(result.exitCode, 0) << result.err;
      EXPECT_EQ(Lines(result.err).rfind("quillet: warning: cannot write the output (", 0), 0u)
          << result.err;
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    EXPECT_EQ(ReadBytes(path), prepared);
    EXPECT_EQ(ReadBytes(dir.File("f/m-BT.afl")), prepared);
  }
}

// `quillet prepare --replace m*.afl | head -c 100` and `| true`: every module
// is prepared whatever becomes of the report, which is then one warning;
// the exit status follows the modules (one of them is missing here).
TEST_F(CliRunTest, ABatchGoesOnWhenItsReaderGoes) {
  constexpr int kModules = 100;  // a report well beyond a pipe's page and the reader's bytes
  const std::string module = ReadBytes(Module("RSICross.afl"));
  for (const char* output : {quillet::test::kPipeReadOnce, quillet::test::kPipeWithoutReader}) {
    SCOPED_TRACE(output);
    std::vector<std::string> args = {"prepare", "--replace"}, paths, prepared;
    for (int i = 0; i < kModules; ++i) {
      paths.push_back(dir.Write("f/batch" + std::to_string(i) + ".afl", module));
      prepared.push_back(Prepared(paths.back()));
      args.push_back(paths.back());
      if (i == kModules / 2) args.push_back(Module("missing.afl"));
    }
    const auto result =
        quillet::test::RunProgram(quillet::test::QuilletProgram(), args, dir.File("w"),
                                  dir.File("o"), {{"QUILLET_HOME", dir.File("h")}}, output);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    for (int i = 0; i < kModules; ++i)
      EXPECT_TRUE(ReadBytes(paths[i]) == prepared[i]) << "module " << i << " was not prepared";
    const std::string err = Lines(result.err);
    EXPECT_EQ(LinesBeginningWith(err, "quillet: warning: cannot write the output ("), 1) << err;
    EXPECT_NE(err.find("quillet: Cannot open " + Shown(Module("missing.afl")) + " ("),
              std::string::npos)
        << err;
    if (std::string(output) == quillet::test::kPipeReadOnce) {
      // The reader took the report's first bytes (a CR of Windows's CR LF may end them).
      std::string read = Lines(result.out);
      if (!read.empty() && read.back() == '\r') read.pop_back();
      const std::string report = "Replaced Module:\n" + Shown(paths[0]) + "\nReplaced Module:\n" +
                                 Shown(paths[1]) + "\nReplaced Module:\n" + Shown(paths[2]) + "\n";
      EXPECT_FALSE(read.empty());
      EXPECT_EQ(report.compare(0, read.size(), read), 0) << result.out;
    }
  }
}

// ---- prepare ----------------------------------------------------------------------

TEST_F(CliRunTest, DryRunPrintsThePreparedTextAndChangesNothing) {
  const auto before = Snapshot(dir.File("f"));
  for (const char* name : kExampleModules) {
    SCOPED_TRACE(name);
    const auto result = Run({"prepare", "--dry-run", Module(name)});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, Prepared(Module(name)));
  }
  ExpectNothingWritten(before);

  // Several modules: their prepared texts one after the other.
  const auto both =
      Run({"prepare", "--dry-run", Module(kExampleModules[0]), Module(kExampleModules[1])});
  EXPECT_EQ(both.out, Prepared(Module(kExampleModules[0])) + Prepared(Module(kExampleModules[1])));
}

TEST_F(CliRunTest, DryRunOutputPreparedAgainIsTheSame) {
  for (const char* name : kExampleModules) {
    SCOPED_TRACE(name);
    const auto once = Run({"prepare", "--dry-run", Module(name)});
    ASSERT_EQ(once.exitCode, 0);
    std::FILE* file = std::fopen(Module(name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(once.out.data(), 1, once.out.size(), file);
    std::fclose(file);
    const auto twice = Run({"prepare", "--dry-run", Module(name)});
    EXPECT_EQ(twice.exitCode, 0);
    EXPECT_EQ(twice.out, once.out);
    const auto check = Run({"prepare", "--check", Module(name)});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.out, "");
  }
}

TEST_F(CliRunTest, RelativeModuleBecomesAnAbsolutePath) {
  const auto result = Run({"prepare", "--dry-run", "../f/Custom/.././RSICross.afl"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string line = "    BT_strModuleFile = \"" + Module("RSICross.afl") + "\";\r\n";
  EXPECT_NE(result.out.find(line), std::string::npos) << result.out;
}

TEST_F(CliRunTest, ReplaceWritesTheModuleAndTheScratchCopy) {
  const std::string path = Module("RSICross.afl");
  const std::string prepared = Prepared(path);
  const auto result = Run({"prepare", "--replace", path});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Lines(result.out), "Replaced Module:\n" + Shown(path) + "\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadBytes(path), prepared);
  EXPECT_EQ(ReadBytes(dir.File("w/DEVadu.txt")), prepared);
  EXPECT_EQ(Snapshot(dir.File("w")).size(), 1u);
  // The window's settings are not the command line's business.
  for (const auto& [name, bytes] : Snapshot(dir.File("h")))
    EXPECT_EQ(bytes.find("LastFile"), std::string::npos) << name;

  const auto check = Run({"prepare", "--check", path});
  EXPECT_EQ(check.exitCode, 0);
  EXPECT_EQ(check.out, "");
}

// The editor of these tests: the argument-echo helper built beside them,
// which writes the arguments it gets to QUILLET_ARGECHO_OUT.
std::string EchoEditor() {
  std::string program = quillet::test::QuilletProgram();
  std::size_t slash = program.find_last_of("/\\");
  return program.substr(0, slash + 1) + (kPosix ? "ArgEcho" : "ArgEcho.exe");
}

TEST_F(CliRunTest, NewWritesTheModuleBesideItAndShowsIt) {
  const std::string path = Module("RSICross.afl");
  const std::string original = ReadBytes(path);
  const std::string prepared = Prepared(path);
  dir.Write("h/quillet.ini", "[SYS]\r\nEDITOR=" + EchoEditor() + "\r\n");
  const std::string shown = dir.File("o/editor-args.txt");
  auto result = quillet::test::RunProgram(
      quillet::test::QuilletProgram(), {"prepare", "--new", "--show", path}, dir.File("w"),
      dir.File("o"), {{"QUILLET_HOME", dir.File("h")}, {"QUILLET_ARGECHO_OUT", shown}});
  EXPECT_EQ(result.exitCode, 0);
  const std::string bt = Module("RSICross-BT.afl");
  EXPECT_EQ(Lines(result.out), "Created new Module:\n" + Shown(bt) + "\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadBytes(path), original);
  EXPECT_EQ(ReadBytes(bt), prepared);
  // The editor is started without waiting for it: wait for its record.
  for (int i = 0; i < 400 && !fs::exists(shown); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::string expected = bt;
  if (!kPosix)
    for (char& c : expected)
      if (c == '/') c = '\\';
  EXPECT_EQ(ReadBytes(shown), expected + "\n");
}

TEST_F(CliRunTest, CheckListsModulesThatNeedPreparing) {
  std::vector<std::string> args = {"prepare", "--check"};
  std::string listed;
  for (const char* name : kExampleModules) {
    args.push_back(Module(name));
    listed += Shown(Module(name)) + "\n";
  }
  const auto before = Snapshot(dir.File("f"));
  auto result = Run(args);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(Lines(result.out), listed);
  EXPECT_EQ(result.err, "");
  ExpectNothingWritten(before);

  args[1] = "--replace";
  ASSERT_EQ(Run(args).exitCode, 0);
  args[1] = "--check";
  result = Run(args);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "");
}

TEST_F(CliRunTest, DiffShowsWhatPreparingChanges) {
  const std::string path = Module("RSICross.afl");
  const auto before = Snapshot(dir.File("f"));
  const auto result = Run({"prepare", "--diff", path});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out.rfind("--- " + path + "\n+++ " + path + "\n@@ -20,3 +20,", 0), 0u)
      << result.out;
  EXPECT_NE(result.out.find(std::string("\n+") + kSectionMarker + "\r\n"), std::string::npos);
  EXPECT_EQ(result.out.find("\n-"), std::string::npos);  // nothing of the module goes
  ExpectNothingWritten(before);
}

struct BadModule {
  const char* what;
  std::string bytes;    // "<missing>", "<folder>" or the module's bytes
  std::string message;  // the failure box's first part
};

TEST_F(CliRunTest, BadModulesFailWithTheirMessageAndWriteNothing) {
  const std::string input = "x = Optimize(\"x\",1,1,2,1);";
  const std::string noInputs =
      "Not Strategy Inputs found\n(i.e. Variable = Optimize(\"Name\",Default,...)";
  const BadModule cases[] = {
      {"empty module", "", noInputs},
      {"module without inputs", "Buy = C > O;\r\nSell = C < O;\r\n", noInputs},
      {"one-line module", input + "\r\n", "AFL Module empty or missing(1)"},
      {"NUL byte", input + "\r\nBuy = 1;" + std::string(1, '\0') + "\r\n",
       "Cannot keep the module's own code unchanged: line 2 holds a NUL byte"},
      {"lines of 150,000 characters",
       input + "\r\n" + std::string(150000, ' ') + "\r\n//" + std::string(150000, '=') + "\r\n",
       "Cannot keep the module's own code unchanged: line 2 is longer than 99999 characters"},
      // The reader keeps the first 99,999 characters of a line: what it cut
      // is said, not a module without inputs or of one line.
      {"a single line of 2 MB", input + std::string(2000000, ' '),
       "Cannot keep the module's own code unchanged: line 1 is longer than 99999 characters"},
      {"a first line of 2 MB hides the input",
       "//" + std::string(2000000, '-') + input + "\r\nBuy = 1;\r\n",
       "Cannot keep the module's own code unchanged: line 1 is longer than 99999 characters"},
  };
  for (const BadModule& c : cases) {
    for (const char* mode : {"--replace", "--new", "--dry-run", "--diff", "--check"}) {
      SCOPED_TRACE(std::string(c.what) + " " + mode);
      const std::string path = Module("bad.afl");
      fs::remove_all(path);
      if (c.bytes == "<folder>")
        fs::create_directory(path);
      else if (c.bytes != "<missing>")
        dir.Write("f/bad.afl", c.bytes);
      const auto before = Snapshot(dir.File("f"));
      const auto result = Run({"prepare", mode, path});
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_EQ(result.out, "");
      const std::string box = ErrorLines(c.message + "\nIn Module:\n" + Shown(path) + "\n");
      const std::string err = Lines(result.err);
      ASSERT_GE(err.size(), box.size()) << err;
      EXPECT_EQ(err.substr(err.size() - box.size()), box) << err;
      EXPECT_EQ(Snapshot(dir.File("f")), before);
      EXPECT_TRUE(Snapshot(dir.File("w")).empty());
    }
  }
}

TEST_F(CliRunTest, UnreadableModuleFails) {
  const std::string path = Module("RSICross.afl");
  fs::permissions(path, fs::perms::all, fs::perm_options::remove);
  if (std::FILE* probe = std::fopen(path.c_str(), "rb")) {
    std::fclose(probe);
    GTEST_SKIP() << "this process reads files without read permission (it runs as an "
                    "administrator, or the system has no such permission)";
  }
  const auto result = Run({"prepare", "--replace", path});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(Lines(result.err).rfind("quillet: Cannot open " + Shown(path) + " (", 0), 0u)
      << result.err;
  EXPECT_FALSE(fs::exists(dir.File("w/DEVadu.txt")));
}

#ifndef _WIN32
// Modules, settings and logs are regular files: a pipe or a device in their
// place is refused at once, never waited on or read for ever.
TEST_F(CliRunTest, PipesAndDevicesAreRefusedNotWaitedOn) {
  const std::string fifo = dir.File("f/Pipe.afl");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir.File("f/Zero.afl"));
  for (const std::vector<std::string>& args : {std::vector<std::string>{"scan", fifo},
                                               {"prepare", "--check", fifo},
                                               {"prepare", "--dry-run", fifo},
                                               {"prepare", "--replace", dir.File("f/Zero.afl")}}) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    const auto result = Run(args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("(Not a regular file)"), std::string::npos) << result.err;
  }
  // The listing leaves them out and lists the rest.
  const auto listed = Run({"list", "--base", dir.File("f")});
  EXPECT_EQ(listed.exitCode, 0);
  EXPECT_EQ(listed.out.find("Pipe.afl"), std::string::npos);
  EXPECT_EQ(listed.out.find("Zero.afl"), std::string::npos);
  EXPECT_NE(listed.out.find("RSICross.afl"), std::string::npos);

  // A pipe as the settings file and as the day's log: the run does its job.
  fs::remove(dir.File("h/quillet.ini"));
  ASSERT_EQ(mkfifo(dir.File("h/quillet.ini").c_str(), 0600), 0);
  char day[16];
  const std::time_t now = std::time(nullptr);
  std::strftime(day, sizeof day, "%Y%m%d", std::localtime(&now));
  fs::remove_all(dir.File("h/logs"));
  fs::create_directories(dir.File("h/logs/") + day);
  ASSERT_EQ(mkfifo((dir.File("h/logs/") + day + "/quillet.log").c_str(), 0600), 0);
  const auto prepared = Run({"prepare", "--new", Module("RSICross.afl")});
  EXPECT_EQ(prepared.exitCode, 0) << prepared.err;
  EXPECT_TRUE(fs::exists(Module("RSICross-BT.afl")));
}
#endif  // named pipes and /dev/zero are POSIX matters

// What list cannot read is named on standard error; a base folder that
// cannot be read is a failure, not an empty list.
TEST_F(CliRunTest, ListNamesWhatItCannotRead) {
  if (!kPosix) GTEST_SKIP() << "permissions and long paths are tried on POSIX here";
  const std::string base = dir.File("f");
  fs::create_directory(dir.File("f/Locked"));
  dir.Write("f/Locked/Hidden.afl", "x = Optimize(\"x\",1,1,2,1);\r\n");
  const std::string unreadable = dir.Write("f/Unreadable.afl", "y = Optimize(\"y\",1,1,2,1);\r\n");
  fs::permissions(dir.File("f/Locked"), fs::perms::none);
  fs::permissions(unreadable, fs::perms::none);
  const bool locked = std::fopen(unreadable.c_str(), "rb") == nullptr;
  if (locked) {
    const auto result = Run({"list", "--base", base});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find(base + "/RSICross.afl\n"), std::string::npos);
    EXPECT_NE(result.err.find("quillet: cannot read " + dir.File("f/Locked") + " ("),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("quillet: cannot read " + unreadable + " ("), std::string::npos);

    fs::permissions(base, fs::perms::none);
    const auto none = Run({"list", "--base", base});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err.rfind("quillet: cannot read the base folder " + base + " (", 0), 0u)
        << none.err;
    fs::permissions(base, fs::perms::owner_all);
  }
  fs::permissions(dir.File("f/Locked"), fs::perms::owner_all);
  fs::permissions(unreadable, fs::perms::owner_read | fs::perms::owner_write);

  // A folder deeper than the system's longest path: named, not passed over.
  const fs::path before = fs::current_path();
  fs::current_path(base);
  std::string deep = base;
  while (deep.size() < 4200) {
    const std::string part(200, 'd');
    fs::create_directory(part);
    fs::current_path(part);
    deep += "/" + part;
  }
  { std::ofstream("Deep.afl") << "z = Optimize(\"z\",1,1,2,1);\r\n"; }
  fs::current_path(before);
  const auto result = Run({"list", "--base", base});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.err.find("quillet: cannot read "), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("(File name too long)"), std::string::npos) << result.err;
}

// -0 ends each path with NUL, so any name (a line break in it too) comes
// through whole.
TEST_F(CliRunTest, ListWithNullSeparatedPaths) {
  const std::string module = "y = Optimize(\"y\",1,1,2,1);\r\n";
  std::vector<std::string> names = {"Custom/ProfitPerBar.afl", "RSICross.afl",
                                    "Systems/MovingAverageCross.afl",
                                    "Systems/Trend/DonchianBreakout.afl"};
  if (kPosix) {
    dir.Write("f/two\nlines.afl", module);
    names.push_back("two\nlines.afl");
  }
  // names stand in the catalogue's order: full paths compared without regard to case.
  const auto result = Run({"list", "-0", "--base", dir.File("f")});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  std::string expected;
  for (const std::string& name : names) expected += Shown(dir.File("f/" + name)) + '\0';
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(Run({"list", "--null", "--base", dir.File("f")}).out, expected);
}

// A module read from standard input ("-"), with --assume-filename for the
// path its section names, gives what the same module as a file gives.
TEST_F(CliRunTest, ModuleFromStandardInput) {
  const std::string path = Module("RSICross.afl");
  const std::string prepared = Prepared(path);
  auto runWithInput = [&](const std::vector<std::string>& args, const std::string& input) {
    return quillet::test::RunProgram(quillet::test::QuilletProgram(), args, dir.File("w"),
                                     dir.File("o"), {{"QUILLET_HOME", dir.File("h")}}, "", input);
  };
  const auto scanned = runWithInput({"scan", "-"}, path);
  EXPECT_EQ(scanned.exitCode, 0) << scanned.err;
  EXPECT_EQ(scanned.out, Run({"scan", path}).out);

  const auto dry = runWithInput({"prepare", "--dry-run", "--assume-filename", path, "-"}, path);
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_EQ(dry.out, prepared);
  const auto diff = runWithInput({"prepare", "--diff", "--assume-filename=" + path, "-"}, path);
  EXPECT_EQ(diff.out, Run({"prepare", "--diff", path}).out);
  const auto stale = runWithInput({"prepare", "--check", "--assume-filename", path, "-"}, path);
  EXPECT_EQ(stale.exitCode, 1);
  EXPECT_EQ(Lines(stale.out), Shown(path) + "\n");
  const std::string preparedFile = dir.Write("w/prepared.txt", prepared);
  const auto current =
      runWithInput({"prepare", "--check", "--assume-filename", path, "-"}, preparedFile);
  EXPECT_EQ(current.exitCode, 0) << current.out << current.err;
  // Nothing is left behind in the temporary folder's copy: the run's own folder is clean.
  EXPECT_EQ(Snapshot(dir.File("w")).size(), 1u);
}

// A module read from standard input is kept where nothing of it is left
// when the program is ended while it reads, however it is ended: no file
// in the folder for temporary files.
TEST_F(CliRunTest, StandardInputLeavesNothingBehind) {
  const std::string temporary = dir.File("t");
  fs::create_directory(quillet::test::FsPath(temporary));
  // On Windows the variables are set in this process too, for the program
  // it starts: they are given back afterwards.
  std::vector<std::pair<std::string, std::string>> env = {{"QUILLET_HOME", dir.File("h")}};
  std::vector<std::pair<std::string, std::string>> kept;
  for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
    env.emplace_back(name, temporary);
    const char* value = std::getenv(name);
    kept.emplace_back(name, value != nullptr ? value : "");
  }
  const std::string module = ReadBytes(Module("RSICross.afl"));
  const std::vector<std::string> args = {"prepare", "--dry-run", "--assume-filename",
                                         Module("RSICross.afl"), "-"};
  using quillet::test::Ending;
  std::vector<Ending> endings = {Ending::kKill};
  if (kPosix) endings = {Ending::kInterrupt, Ending::kTerminate, Ending::kHangUp, Ending::kKill};
  for (Ending ending : endings) {
    SCOPED_TRACE(static_cast<int>(ending));
    EXPECT_EQ(quillet::test::EndWhileReadingInput(
                  quillet::test::QuilletProgram(), args, dir.File("w"), env,
                  module.substr(0, module.size() / 2), ending, temporary),
              0);
    EXPECT_TRUE(quillet::test::EntriesBelow(temporary).empty());
  }
  const std::string input = dir.Write("o/input.afl", module);
  const auto whole = quillet::test::RunProgram(quillet::test::QuilletProgram(), args, dir.File("w"),
                                               dir.File("o"), env, "", input);
  EXPECT_EQ(whole.exitCode, 0) << whole.err;
  EXPECT_EQ(whole.out, Prepared(Module("RSICross.afl")));
  EXPECT_TRUE(quillet::test::EntriesBelow(temporary).empty());
  for (const auto& [name, value] : kept)
    quillet::test::SetEnv(name.c_str(), value.empty() ? nullptr : value.c_str());
}

TEST_F(CliRunTest, ClearMessagesForEmptyNamesAndOldMacFiles) {
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string err;
  } cases[] = {
      {{"scan", ""}, 2, "quillet: scan: a MODULE name is empty (try 'quillet --help')\n"},
      {{"prepare", "--dry-run", ""},
       2,
       "quillet: prepare: a MODULE name is empty (try 'quillet --help')\n"},
      {{"prepare", "--replace", "--assume-filename", "x.afl", "-"},
       2,
       "quillet: prepare: a module read from standard input (-) cannot be written; use "
       "--dry-run, --diff or --check (try 'quillet --help')\n"},
      {{"prepare", "--dry-run", "-"},
       2,
       "quillet: prepare: a module read from standard input (-) needs --assume-filename PATH, "
       "the path its section names (try 'quillet --help')\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    const auto result = Run(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(Lines(result.err), c.err);
  }
  // A module whose lines end with CR alone is said to be one, not scanned
  // as a single line.
  const std::string mac =
      dir.Write("f/Mac.afl", "// old\rLen = Optimize(\"Len\",1,1,9,1);\rBuy = 1;\r");
  const auto scanned = Run({"scan", mac});
  EXPECT_EQ(scanned.exitCode, 1);
  EXPECT_EQ(scanned.out, "");
  EXPECT_EQ(Lines(scanned.err), "quillet: Cannot read " + Shown(mac) +
                                    ": its lines end with CR alone (an old Mac text file); save "
                                    "it with CR LF or LF line ends\n");
  const auto prepared = Run({"prepare", "--dry-run", mac});
  EXPECT_EQ(prepared.exitCode, 1);
  EXPECT_EQ(Lines(prepared.err)
                .rfind("quillet: Cannot read " + Shown(mac) + ": its lines end with CR alone", 0),
            0u)
      << prepared.err;
  // Read from standard input, it is called so: its copy has no name the
  // user knows.
  auto fromInput = [&](const std::vector<std::string>& args) {
    return quillet::test::RunProgram(quillet::test::QuilletProgram(), args, dir.File("w"),
                                     dir.File("o"), {{"QUILLET_HOME", dir.File("h")}}, "", mac);
  };
  const std::string macInput =
      "quillet: Cannot read standard input: its lines end with CR alone (an old Mac text file); "
      "save it with CR LF or LF line ends\n";
  const auto scannedInput = fromInput({"scan", "-"});
  EXPECT_EQ(scannedInput.exitCode, 1);
  EXPECT_EQ(Lines(scannedInput.err), macInput);
  const auto preparedInput = fromInput({"prepare", "--dry-run", "--assume-filename", mac, "-"});
  EXPECT_EQ(preparedInput.exitCode, 1);
  EXPECT_EQ(Lines(preparedInput.err), macInput);
}

// Memory that runs out is a clear failure, never an abort: the program runs
// here with its address space limited (RLIMIT_AS) on a module of ten
// million empty lines.
TEST_F(CliRunTest, RunningOutOfMemoryIsAFailureNotACrash) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
  if (!kPosix) GTEST_SKIP() << "the address-space limit is a POSIX matter";
  const std::string path =
      dir.Write("f/Empty.afl", "x = Optimize(\"x\",1,1,2,1);\n" + std::string(5000000, '\n'));
#ifndef _WIN32
  const std::string err = dir.File("o/oom.err");
  const pid_t child = fork();
  if (child == 0) {
    const rlimit limit{96u << 20, 96u << 20};
    setrlimit(RLIMIT_AS, &limit);
    const int devnull = open("/dev/null", O_WRONLY);
    const int errFile = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(devnull, 1);
    dup2(errFile, 2);
    setenv("QUILLET_HOME", dir.File("h").c_str(), 1);
    const std::string program = quillet::test::QuilletProgram();
    execl(program.c_str(), program.c_str(), "prepare", "--dry-run", path.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadBytes(err),
            "quillet: out of memory: the module is too large for this machine's memory\n");
#endif
}

#ifndef _WIN32
// A run of the program with its address space limited to limitBytes:
// its exit code, output, error output and peak memory in use.
struct LimitedRun {
  int exitCode = -1;
  std::string out, err;
  long peakKilobytes = 0;
};

LimitedRun RunLimited(const std::vector<std::string>& args, const std::string& home,
                      const std::string& capture, rlim_t limitBytes) {
  LimitedRun run;
  const std::string outPath = capture + "/limited.out", errPath = capture + "/limited.err";
  const std::string program = quillet::test::QuilletProgram();
  std::vector<std::string> argvText = {program};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argvText) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const rlimit limit{limitBytes, limitBytes};
    setrlimit(RLIMIT_AS, &limit);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    setenv("QUILLET_HOME", home.c_str(), 1);
    alarm(quillet::test::kProgramTimeLimit);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child > 0 && wait4(child, &status, 0, &usage) == child) {
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peakKilobytes = usage.ru_maxrss;
  }
  run.out = ReadBytes(outPath);
  run.err = ReadBytes(errPath);
  return run;
}
#endif

// A module of two lines, a NUL byte and then a gigabyte (a sparse file) is
// refused at once for its NUL, the file not read through: every command
// ends in a small part of the memory the file's lines would take, within an
// address space of a quarter of the file's size.
TEST_F(CliRunTest, ANulIsRefusedWithoutReadingTheRest) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
  if (!kPosix) GTEST_SKIP() << "the address-space limit and sparse files are tried on POSIX";
#ifndef _WIN32
  const std::string path =
      dir.Write("f/Sparse.afl", "Len = Optimize(\"Len\", 14, 2, 30, 1);\nBuy = 1;\0\n"s);
  ASSERT_EQ(truncate(path.c_str(), off_t{1} << 30), 0);
  const std::string refused = ErrorLines(
      "Cannot keep the module's own code unchanged: line 2 holds a NUL "
      "byte\nIn Module:\n" +
      path + "\n");
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string out, err;
  } cases[] = {
      {{"prepare", "--dry-run", path}, 1, "", refused},
      {{"prepare", "--diff", path}, 1, "", refused},
      {{"prepare", "--check", path}, 1, "", refused},
      {{"prepare", "--replace", path}, 1, "", refused},
      {{"scan", path},
       0,
       "Len\tOptimize(\"Len\",14,2,30,1);\n",
       "quillet: warning: Cannot read " + path + " past line 2: it holds a NUL byte\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const LimitedRun run = RunLimited(c.args, dir.File("h"), dir.File("o"), rlim_t{256} << 20);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_LT(run.peakKilobytes, 64 * 1024);
  }
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, off_t{1} << 30);  // left as it was
#endif
}

// `prepare --diff` of a module of two million short LF lines, every one of
// which preparing turns CR LF: the diff takes no memory per line, and the
// run fits in an address space where preparing fits (the diff that listed
// every line ran out of memory there).
TEST_F(CliRunTest, DiffOfAModuleWhoseEveryLineChangesTakesNoMemoryPerLine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
  if (!kPosix) GTEST_SKIP() << "the address-space limit is a POSIX matter";
#ifndef _WIN32
  std::string module = "x = Optimize(\"x\",1,1,2,1);\n";
  for (int i = 0; i < 2000000; ++i) module += "x\n";
  const std::string path = dir.Write("f/Lf.afl", module);
  std::string expected;
  quillet::prep::UnifiedDiff(module, Prepared(path), path.c_str(), path.c_str(), expected);
  ASSERT_EQ(expected.rfind("--- " + path + "\n+++ " + path + "\n@@ -1,2000001 +1,2000054 @@\n", 0),
            0u);
  const LimitedRun run =
      RunLimited({"prepare", "--diff", path}, dir.File("h"), dir.File("o"), rlim_t{256} << 20);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.out == expected) << run.out.size() << " bytes, not " << expected.size();
#endif
}

TEST_F(CliRunTest, FailedModuleDoesNotStopTheOthers) {
  const auto result = Run({"prepare", "--new", Module("RSICross.afl"), Module("missing.afl"),
                           Module("Custom/ProfitPerBar.afl")});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(fs::exists(Module("RSICross-BT.afl")));
  EXPECT_TRUE(fs::exists(Module("Custom/ProfitPerBar-BT.afl")));
  EXPECT_FALSE(fs::exists(Module("missing-BT.afl")));
  EXPECT_NE(Lines(result.err).find("quillet: Cannot open " + Shown(Module("missing.afl")) + " ("),
            std::string::npos);
  EXPECT_TRUE(AllErrorLines(Lines(result.err))) << result.err;
  EXPECT_EQ(Lines(result.out), "Created new Module:\n" + Shown(Module("RSICross-BT.afl")) +
                                   "\nCreated new Module:\n" +
                                   Shown(Module("Custom/ProfitPerBar-BT.afl")) + "\n");
}

TEST_F(CliRunTest, ReadOnlyModuleIsRefused) {
  const std::string path = Module("RSICross.afl");
  const std::string original = ReadBytes(path);
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const auto result = Run({"prepare", "--replace", path});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(Lines(result.err).rfind("quillet: Cannot write '" + Shown(path) + "' (", 0), 0u)
      << result.err;
  EXPECT_NE(Lines(result.err).find(")\nquillet: In Module:\nquillet: " + Shown(path) + "\n"),
            std::string::npos);
  EXPECT_EQ(ReadBytes(path), original);
}

// The scratch copy is a by-product: the module is prepared all the same, and
// the failed copy is a warning with its full path and an exit status of its
// own, never a silent success; a module that fails outweighs it.
TEST_F(CliRunTest, ScratchCopyThatCannotBeWrittenIsAWarning) {
  const std::string path = Module("RSICross.afl");
  const std::string prepared = Prepared(path);
  fs::create_directory(dir.File("w/DEVadu.txt"));
  EXPECT_EQ(Run({"prepare", "--replace", path, dir.File("f/Missing.afl")}).exitCode, 1);
  ASSERT_EQ(ReadBytes(path), prepared);
  const auto result = Run({"prepare", "--replace", path});
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(Lines(result.out), "Replaced Module:\n" + Shown(path) + "\n");
  const std::string err = Lines(result.err);
  EXPECT_EQ(err.rfind("quillet: warning: The scratch copy " + Shown(dir.File("w/DEVadu.txt")), 0),
            0u)
      << err;
  EXPECT_NE(err.find("DEVadu.txt could not be written ("), std::string::npos) << err;
  EXPECT_NE(err.find("); the preparation went on without it\n"), std::string::npos) << err;
  EXPECT_EQ(ReadBytes(path), prepared);
}

TEST_F(CliRunTest, ScratchCopyInAReadOnlyFolderIsAWarning) {
  if (!kPosix) GTEST_SKIP() << "a read-only folder is a POSIX matter here";
  const std::string path = Module("RSICross.afl");
  const std::string prepared = Prepared(path);
  fs::permissions(dir.File("w"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  if (std::FILE* probe = std::fopen(dir.File("w/probe").c_str(), "wb")) {
    std::fclose(probe);
    fs::permissions(dir.File("w"), fs::perms::owner_write, fs::perm_options::add);
    GTEST_SKIP() << "this user writes into read-only folders";
  }
  const auto result = Run({"prepare", "--new", path});
  fs::permissions(dir.File("w"), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(ReadBytes(dir.File("f/RSICross-BT.afl")), prepared);
  EXPECT_NE(result.err.find("quillet: warning: The scratch copy " + dir.File("w/DEVadu.txt") +
                            " could not be written ("),
            std::string::npos)
      << result.err;
}

// Started with standard output closed, the program must not take its log
// for standard output: the log keeps its own lines only.
// The settings file cannot be written (a read-only home): the run still
// does its job, and says that its settings were not stored.
TEST_F(CliRunTest, SettingsThatCannotBeWrittenAreAWarning) {
  const std::string path = Module("RSICross.afl");
  fs::permissions(dir.File("h"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  if (std::FILE* probe = std::fopen(dir.File("h/probe").c_str(), "wb")) {
    std::fclose(probe);
    fs::permissions(dir.File("h"), fs::perms::owner_write, fs::perm_options::add);
    GTEST_SKIP() << "this user writes into read-only folders";
  }
  const auto result = Run({"prepare", "--replace", path});
  fs::permissions(dir.File("h"), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Lines(result.out), "Replaced Module:\n" + Shown(path) + "\n");
  EXPECT_NE(Lines(result.err)
                .find("quillet: warning: Cannot write the settings file " + dir.File("h") + "/"),
            std::string::npos)
      << result.err;
}

// A first run in a home folder that does not exist yet: the folder is made,
// quietly, and keeps every default and the log.
class CliFirstRunTest : public CliRunTest {};

TEST_F(CliFirstRunTest, MissingHomeIsMadeWithEveryDefault) {
  const std::string home = dir.File("new/home");
  const std::string path = Module("RSICross.afl");
  const auto result =
      quillet::test::RunProgram(quillet::test::QuilletProgram(), {"prepare", "--replace", path},
                                dir.File("w"), dir.File("o"), {{"QUILLET_HOME", home}});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Lines(result.out), "Replaced Module:\n" + Shown(path) + "\n");
  EXPECT_EQ(result.err, "");
  std::string settings, logs;
  for (const fs::path& entry : quillet::test::EntriesBelow(home)) {
    if (entry.extension() == ".ini") settings += ReadBytes(entry.u8string());
    if (entry.extension() == ".log") logs += ReadBytes(entry.u8string());
  }
  EXPECT_EQ(settings,
            "[RELEASE]\r\nWriteLog=YES\r\n[SYS]\r\nLogFileAppend=YES\r\nLogShowDate=YES\r\n"
            "LogShowTime=YES\r\nLogFileFlushOnEach=NO\r\n");
  EXPECT_NE(logs.find("Scanning AFL"), std::string::npos) << logs;
}

TEST_F(CliRunTest, ClosedStandardOutputNeverBecomesTheLog) {
  if (!kPosix) GTEST_SKIP() << "descriptors are reused this way on POSIX";
  const std::string path = Module("RSICross.afl");
  const auto result = quillet::test::RunProgram(
      quillet::test::QuilletProgram(), {"prepare", "--replace", path}, dir.File("w"), dir.File("o"),
      {{"QUILLET_HOME", dir.File("h")}}, quillet::test::kClosedOutput);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  std::string logs;
  for (const auto& entry : fs::recursive_directory_iterator(dir.File("h")))
    if (entry.is_regular_file() && entry.path().extension() == ".log")
      logs += ReadBytes(entry.path().string());
  EXPECT_NE(logs.find("Scanning AFL"), std::string::npos) << logs;
  EXPECT_EQ(logs.find("Replaced Module"), std::string::npos) << logs;
}

TEST_F(CliRunTest, OutputThatCannotBeWrittenIsAFailure) {
  if (!kPosix || !fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
  const auto result = quillet::test::RunProgram(
      quillet::test::QuilletProgram(), {"prepare", "--dry-run", Module("RSICross.afl")},
      dir.File("w"), dir.File("o"), {{"QUILLET_HOME", dir.File("h")}}, "/dev/full");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "quillet: cannot write the output (No space left on device)\n");
}

TEST_F(CliRunTest, LargeModuleDryRun) {
  std::string module = "Len = Optimize( \"Len\", 14, 2, 30, 1 );\n";
  for (int i = 1; i < 200000; ++i)
    module += "Plot( MA( C, " + std::to_string(i % 300 + 2) + " ), \"MA\", colorBlue );\n";
  const std::string path = dir.Write("f/Big.afl", module);
  const auto result = Run({"prepare", "--dry-run", path});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, Prepared(path));
}

TEST_F(CliRunTest, SymbolicLinkKeepsPointingAtTheReplacedModule) {
  const std::string target = Module("RSICross.afl");
  const std::string link = Module("Linked.afl");
  if (!quillet::test::MakeSymbolicLink("RSICross.afl", link))
    GTEST_SKIP() << "no symbolic link can be made here (Windows without the privilege)";
  const std::string prepared = Prepared(link);
  const auto result = Run({"prepare", "--replace", link});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The target holds the new text, and the link still leads there (under
  // Wine the host's link shows no attribute of its own).
  if (kPosix) {
    EXPECT_TRUE(fs::is_symlink(link));
  }
  EXPECT_EQ(ReadBytes(target), prepared);
  EXPECT_EQ(ReadBytes(link), prepared);
}

// ---- Paths as the system resolves them, each folder read once ----------------------------------

// t/ below the modules: m.afl and real/m.afl with texts of their own, an
// empty real/sub, and lnk -> real/sub.
class CliPathTest : public CliRunTest {
 protected:
  void SetUp() override {
    CliRunTest::SetUp();
    fs::create_directories(quillet::test::FsPath(T("real/sub")));
    links_ = quillet::test::MakeSymbolicLink("real/sub", T("lnk")) &&
             quillet::test::MakeSymbolicLink("loop.afl", Module("loop.afl"));
  }
  std::string T(const std::string& name) const { return Module("t/" + name); }
  // The texts of the two modules, told apart by their first line.
  void WriteModules() {
    const std::string original = ReadBytes(Module("RSICross.afl"));
    dir.Write("f/t/m.afl", "// in t\r\n" + original);
    dir.Write("f/t/real/m.afl", "// in t/real\r\n" + original);
    for (const std::string& bt : {T("m-BT.afl"), T("real/m-BT.afl"), dir.File("w/DEVadu.txt")})
      fs::remove(quillet::test::FsPath(bt));
  }
  bool links_ = false;
};

// Whatever the spelling, the module prepared, recorded, replaced and written
// beside is the file the system opens for it (on POSIX a ".." after a link
// leads to the parent of the link's target; Windows takes ".." back by name
// before it opens anything). A spelling the system refuses (a file's name
// with a separator after it, a link to itself) is refused with its reason,
// and nothing is written.
TEST_F(CliPathTest, EachSpellingPreparesTheFileTheSystemOpens) {
  if (!links_) GTEST_SKIP() << "no symbolic link can be made here";
  const std::string modules[] = {T("m.afl"), T("real/m.afl")};
  const std::string spellings[] = {
      T("lnk/../m.afl"),     T("real/sub/../m.afl"), T("nonexist/../m.afl"),
      T("m.afl/"),           T("m.afl/."),           T("m.afl/../m.afl"),
      "../f/t/lnk/../m.afl",  // relative to the working folder
      Module("loop.afl"),     // beside the folder compared before and after
  };
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    WriteModules();
    const std::string asGiven = spelling[0] == '.' ? dir.File("w/" + spelling) : spelling;
    std::string opened;  // the module the system opens for the spelling; '' none
    for (const std::string& module : modules)
      if (ReadBytes(asGiven) == ReadBytes(module)) opened = module;
    const auto before = Snapshot(T(""));

    auto result = Run({"prepare", "--replace", spelling});
    if (opened.empty()) {
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_EQ(Lines(result.err).rfind("quillet: Cannot open ", 0), 0u) << result.err;
      EXPECT_NE(result.err.find("Cannot open " + Shown(asGiven) + " ("), std::string::npos)
          << result.err;
      EXPECT_EQ(Snapshot(T("")), before);
      EXPECT_FALSE(fs::exists(quillet::test::FsPath(dir.File("w/DEVadu.txt"))));
      continue;
    }
    const std::string other = opened == modules[0] ? modules[1] : modules[0];
    const std::string otherText = ReadBytes(other);
    const std::string prepared = Prepared(opened);  // names opened in its section
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Lines(result.out), "Replaced Module:\n" + Shown(opened) + "\n");
    EXPECT_EQ(ReadBytes(opened), prepared);
    EXPECT_EQ(ReadBytes(other), otherText);

    WriteModules();
    result = Run({"prepare", "--new", spelling});
    const std::string bt = opened.substr(0, opened.size() - 4) + "-BT.afl";
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Lines(result.out), "Created new Module:\n" + Shown(bt) + "\n");
    EXPECT_EQ(ReadBytes(bt), Prepared(opened));
    EXPECT_FALSE(fs::exists(quillet::test::FsPath(other.substr(0, other.size() - 4) + "-BT.afl")));
  }
}

// --base names the folder the system lists for it; one the system cannot
// reach is said with its reason.
TEST_F(CliPathTest, ListBaseIsTheFolderTheSystemLists) {
  if (!links_) GTEST_SKIP() << "no symbolic link can be made here";
  WriteModules();
  const std::string all = Listed({T("m.afl"), T("real/m.afl")});
  const struct {
    std::string base;
    int exitCode;
    std::string out, err;  // POSIX
    std::string windowsOut;
  } cases[] = {
      {T("lnk/.."), 0, Listed({T("real/m.afl")}), "", all},
      {"../f/t/lnk/..", 0, Listed({T("real/m.afl")}), "", all},
      {T("nonexist/.."), 1, "",
       "quillet: cannot read the base folder " + T("nonexist/..") +
           " (No such file or directory)\n",
       all},
      {T("m.afl/.."), 1, "",
       "quillet: cannot read the base folder " + T("m.afl/..") + " (Not a directory)\n", all},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    const auto result = Run({"list", "--base", c.base});
    EXPECT_EQ(result.exitCode, kPosix ? c.exitCode : 0);
    EXPECT_EQ(Lines(result.out), kPosix ? c.out : c.windowsOut);
    EXPECT_EQ(Lines(result.err), kPosix ? c.err : "");
  }
}

// Sixteen levels, each a folder L and a link x to it: 65,536 paths lead to
// the one module, which list names once, by the first path in its order.
TEST_F(CliRunTest, ListNamesAModuleReachedByManyPathsOnce) {
  const std::string base = dir.File("f/many");
  std::string level = base, below;
  quillet::test::SymbolicLinks links;
  for (int i = 0; i < 16; ++i) {
    links.push_back({"L", below + "x"});
    level += "/L";
    below += "L/";
  }
  fs::create_directories(quillet::test::FsPath(level));
  if (!quillet::test::MakeSymbolicLinks(base, links))
    GTEST_SKIP() << "no symbolic link can be made here";
  dir.Write(level.substr(dir.Path().size() + 1) + "/m.afl", "x = Optimize(\"x\",1,1,2,1);\r\n");
  const auto result = Run({"list", "--base", base});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Lines(result.out), Listed({level + "/m.afl"}));
  EXPECT_EQ(result.err, "");
}

// Links to /proc (whose processes' root folders lead back into the whole
// file system), /sys and /dev and to folders below them in the base folder:
// list ends and lists the base folder's own modules.
TEST_F(CliRunTest, ListStaysOutOfTheSystemsFolders) {
  const std::string base = dir.File("f/Systems");
  if (!quillet::test::MakeSymbolicLinks(base, {{"/proc", "toproc"},
                                               {"/proc/self", "toprocself"},
                                               {"/sys", "tosys"},
                                               {"/dev", "todev"}}) ||
      !IsFolder(quillet::test::FsPath(base + "/toprocself/root")))
    GTEST_SKIP() << "no /proc to link to here";
  const auto result = Run({"list", "--base", base});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Lines(result.out), Listed({Module("Systems/MovingAverageCross.afl"),
                                       Module("Systems/Trend/DonchianBreakout.afl")}));
  EXPECT_EQ(result.err, "");
}

// Modules that cannot be read, or not as text: the reason, once, in every
// mode, and no "no input" after it.
class CliReadReasonTest : public CliRunTest {};

TEST_F(CliReadReasonTest, AModuleThatCannotBeReadGetsItsReasonAlone) {
  const std::string input = "Len = Optimize(\"Len\",14,2,30,1);";
  std::string utf16 = "\xFF\xFE";
  for (const char c : input + "\r\nBuy = 1;\r\n") utf16 += std::string(1, c) + '\0';
  const std::string path = Module("bad.afl");
  const struct {
    const char* what;
    std::string bytes;  // "<missing>", "<folder>", "<pipe>" or the module's bytes
    std::string reason;
  } cases[] = {
      {"missing module", "<missing>", "quillet: Cannot open " + Shown(path) + " ("},
      {"folder", "<folder>", "quillet: Cannot open " + Shown(path) + " ("},
      {"pipe", "<pipe>", "quillet: Cannot open " + path + " (Not a regular file)"},
      {"lines ended by CR alone", "// old\r" + input + "\rBuy = 1;\r",
       "quillet: Cannot read " + Shown(path) +
           ": its lines end with CR alone (an old Mac text file); save it with CR LF or LF line "
           "ends"},
      {"UTF-16", utf16,
       "quillet: Cannot read " + Shown(path) + ": it is saved as UTF-16; save it as ANSI or UTF-8"},
      {"binary file",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0",
                   20),
       "quillet: Cannot read " + Shown(path) + " past line 1: it holds a NUL byte"},
      {"inputs only after a NUL byte", "Buy = 1;\r\n" + std::string(1, '\0') + input + "\r\n",
       "quillet: Cannot read " + Shown(path) + " past line 2: it holds a NUL byte"},
  };
  for (const auto& c : cases) {
    if (c.bytes == "<pipe>" && !kPosix) continue;
    fs::remove_all(path);
    if (c.bytes == "<folder>") {
      fs::create_directory(path);
    } else if (c.bytes == "<pipe>") {
#ifndef _WIN32
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
#endif
    } else if (c.bytes != "<missing>") {
      dir.Write("f/bad.afl", c.bytes);
    }
    for (const char* mode : {"--replace", "--new", "--dry-run", "--diff", "--check"}) {
      SCOPED_TRACE(std::string(c.what) + " " + mode);
      const auto result = Run({"prepare", mode, path});
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_EQ(result.out, "");
      const std::string err = Lines(result.err);
      // The whole of what is said: the reason (a folder's is the system's own).
      EXPECT_EQ(err.rfind(c.reason, 0), 0u) << err;
      EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
      EXPECT_EQ(err.find("Not Strategy Inputs found"), std::string::npos) << err;
    }
  }
}

// UTF-8's byte-order mark before the first input: the input is named
// without it, and the mark stays in the prepared module byte for byte.
TEST_F(CliReadReasonTest, AByteOrderMarkIsNoPartOfTheFirstInput) {
  const std::string own = "\xEF\xBB\xBFLen = Optimize(\"Len\",14,2,30,1);\r\nBuy = 1;\r\n";
  const std::string path = dir.Write("f/Bom.afl", own);
  const auto scanned = Run({"scan", path});
  EXPECT_EQ(scanned.exitCode, 0) << scanned.err;
  EXPECT_EQ(Lines(scanned.out), "Len\tOptimize(\"Len\",14,2,30,1);\n");
  const auto prepared = Run({"prepare", "--replace", path});
  EXPECT_EQ(prepared.exitCode, 0) << prepared.err;
  EXPECT_EQ(ReadBytes(path).substr(0, own.size()), own);
}

}  // namespace
