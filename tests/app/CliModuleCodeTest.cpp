// The command line keeps the user's code and files: lines written after an
// old section stay (above the new section, scanned like the rest), the
// scratch copy is never written over the module, and the section records
// the module's name and path in the module's own encoding.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "prep/ModuleSyntax.h"
#include "tests/app/ProgramRun.h"
#include "tests/common/TestDir.h"

namespace {

namespace fs = std::filesystem;
using quillet::test::FsPath;
using quillet::test::ReadBytes;

#ifdef _WIN32
constexpr bool kPosix = false;
#else
constexpr bool kPosix = true;
#endif

// The text written to a text stream with LF line ends (Windows writes CR LF).
std::string Lines(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) plain += text[i];
  return plain;
}

// A path as the command line shows it: with '\\' on Windows.
std::string Shown(std::string path) {
  if (!kPosix)
    for (char& c : path)
      if (c == '/') c = '\\';
  return path;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

const std::string kMarker = quillet::prep::kSectionMarker;

// The three lines a user adds at the end of a prepared module.
const char kAddedLines[] =
    "Plot(MA(C,50),\"MA50\",colorBlue);\r\n"
    "ExitLen = Optimize(\"ExitLen\",5,1,20,1);\r\n"
    "Sell = Sell OR BarsSince(Buy) > ExitLen;\r\n";

// The program runs in w/ with its home in h/; modules live in f/.
class CliModuleCodeTest : public quillet::test::TempDirTest {
 protected:
  void SetUp() override {
    for (const char* sub : {"w", "h", "o", "f"}) fs::create_directory(dir.File(sub));
  }

  quillet::test::ProgramResult Run(const std::vector<std::string>& args,
                                   const std::string& workDir = "w") {
    return quillet::test::RunProgram(
        quillet::test::QuilletProgram(), args, dir.File(workDir), dir.File("o"),
        {{"QUILLET_HOME", dir.File("h")}, {"QT_QPA_PLATFORM", "offscreen"}});
  }

  // The module's text from its start to its section's first line.
  static std::string OwnPart(const std::string& text) {
    const std::size_t at = text.find(kMarker);
    return at == std::string::npos ? text : text.substr(0, at);
  }
};

// ---- Lines after an old section ----------------------------------------------

TEST_F(CliModuleCodeTest, LinesAddedAfterThePreparedSectionAreKeptAndScanned) {
  const std::string module = dir.File("f/m.afl");
  fs::copy_file(FsPath(std::string(QUILLET_EXAMPLES_DIR) + "/RSICross.afl"), FsPath(module));
  auto result = Run({"prepare", "--replace", module});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::string prepared = ReadBytes(module);
  const std::string own = OwnPart(prepared);
  dir.Write("f/m.afl", prepared + kAddedLines);

  // The added input is the module's like any other.
  result = Run({"scan", module});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(Lines(result.out).find("\nExitLen\tOptimize(\"ExitLen\",5,1,20,1);\n"),
            std::string::npos)
      << result.out;

  // Every mode that builds the text says so; the text is the same in each.
  const std::string told =
      "quillet: kept 3 lines that followed the old section above the new one\n";
  result = Run({"prepare", "--dry-run", module});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Lines(result.err), told);
  const std::string expected = result.out;
  EXPECT_EQ(OwnPart(expected), own + kAddedLines);
  EXPECT_EQ(Count(expected, kMarker), 2u);
  EXPECT_EQ(
      expected.compare(expected.size() - kMarker.size() - 2, std::string::npos, kMarker + "\r\n"),
      0);
  EXPECT_NE(expected.find("BT_strVarList = \"RSILen/OverSold/OverBought/ExitLen/\";"),
            std::string::npos);
  EXPECT_NE(expected.find("    BT_TrdInp004 = ExitLen;\r\n"), std::string::npos);
  for (const char* mode : {"--diff", "--check"}) {
    SCOPED_TRACE(mode);
    result = Run({"prepare", mode, module});
    EXPECT_EQ(result.exitCode, mode == std::string("--diff") ? 0 : 1);
    EXPECT_EQ(Lines(result.err), told);
  }
  EXPECT_EQ(ReadBytes(module), prepared + kAddedLines);

  result = Run({"prepare", "--replace", module});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Lines(result.out), "Replaced Module:\n" + Shown(module) + "\n");
  EXPECT_EQ(Lines(result.err), told);
  EXPECT_EQ(ReadBytes(module), expected);

  // Prepared again, nothing follows the section: nothing is said, nothing changes.
  result = Run({"prepare", "--replace", module});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadBytes(module), expected);
}

TEST_F(CliModuleCodeTest, OneKeptLineAndSeveralModulesAreWordedForThem) {
  const std::string input = "x = Optimize(\"x\",1,1,2,1);\r\nBuy = 1;\r\n";
  const std::string a = dir.Write("f/a.afl", input);
  const std::string b = dir.Write("f/b.afl", input);
  ASSERT_EQ(Run({"prepare", "--replace", a, b}).exitCode, 0);
  dir.Write("f/a.afl", ReadBytes(a) + "Sell = 0;\r\n");

  auto result = Run({"prepare", "--dry-run", a});
  EXPECT_EQ(Lines(result.err),
            "quillet: kept 1 line that followed the old section above the new one\n");
  result = Run({"prepare", "--new", a, b});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(
      Lines(result.err),
      "quillet: " + Shown(a) + ": kept 1 line that followed the old section above the new one\n");
}

// ---- The scratch copy ----------------------------------------------------------

// A module named like the scratch copy in the working folder: the scratch
// copy is skipped with the usual warning (exit 3), and the module gets only
// what was asked for.
TEST_F(CliModuleCodeTest, TheScratchCopyIsNeverWrittenOverTheModule) {
  const std::string original = "x = Optimize(\"x\",1,1,2,1);\r\nBuy = 1;\r\n";
  struct Case {
    const char* what;
    std::string argument;  // the module as named on the command line, run in f/
  };
  std::vector<Case> cases = {{"its own name", "DEVadu.txt"}};
  if (kPosix) {
    ASSERT_TRUE(quillet::test::MakeSymbolicLink(dir.File("f"), dir.File("g")));
    cases.push_back({"through a linked folder", "../g/DEVadu.txt"});
  } else {
    cases.push_back({"in another case", "devadu.TXT"});
  }
  for (const Case& c : cases) {
    for (const char* mode : {"--new", "--replace"}) {
      SCOPED_TRACE(std::string(c.what) + " " + mode);
      const std::string module = dir.Write("f/DEVadu.txt", original);
      fs::remove(FsPath(dir.File("f/DEVadu-BT.txt")));
      fs::remove(FsPath(dir.File("f/devadu-BT.TXT")));
      const auto result = Run({"prepare", mode, c.argument}, "f");
      EXPECT_EQ(result.exitCode, 3) << result.err;
      EXPECT_NE(Lines(result.err).find("quillet: warning: The scratch copy "), std::string::npos)
          << result.err;
      EXPECT_NE(result.err.find("DEVadu.txt could not be written (it is the module being "
                                "prepared); the preparation went on without it"),
                std::string::npos)
          << result.err;
      const std::string now = ReadBytes(module);
      if (mode == std::string("--new")) {
        EXPECT_EQ(now, original);
        const bool lower = fs::exists(FsPath(dir.File("f/devadu-BT.TXT")));
        const std::string written =
            ReadBytes(dir.File(lower && !kPosix ? "f/devadu-BT.TXT" : "f/DEVadu-BT.txt"));
        EXPECT_EQ(OwnPart(written), original);
        EXPECT_EQ(Count(written, kMarker), 2u);
      } else {
        EXPECT_EQ(OwnPart(now), original);
        EXPECT_EQ(Count(now, kMarker), 2u);
      }
    }
  }
}

// ---- The section's text in the module's encoding ------------------------------

struct EncodingCase {
  const char* what;
  std::string file;     // the module's file name (UTF-8)
  std::string text;     // the module's bytes
  std::string name;     // expected in BT_strModuleName; "" : refused
  std::string refusal;  // expected in the refusal
};

const std::string kInputs = "x = Optimize(\"x\",1,1,2,1);\r\nBuy = 1;\r\n";

TEST_F(CliModuleCodeTest, TheSectionRecordsTheNameInTheModulesEncoding) {
  const EncodingCase cases[] = {
      {"plain ASCII", "plain.afl", kInputs, "plain", ""},
      {"ASCII module, name in the ANSI code page", "caf\xC3\xA9.afl", kInputs, "caf\xE9", ""},
      {"ANSI module", "caf\xC3\xA9.afl", "// Strat\xE9gie\r\n" + kInputs, "caf\xE9", ""},
      {"UTF-8 module", "caf\xC3\xA9.afl", "// Strat\xC3\xA9gie\r\n" + kInputs, "caf\xC3\xA9", ""},
      {"UTF-8 byte-order mark", "caf\xC3\xA9.afl", "\xEF\xBB\xBF// note\r\n" + kInputs,
       "caf\xC3\xA9", ""},
      {"UTF-8 module, a name no ANSI code page holds", "omega\xCE\xA9.afl",
       "// \xE2\x86\x92 long\r\n" + kInputs, "omega\xCE\xA9", ""},
      {"ASCII module, a name the ANSI code page cannot hold", "omega\xCE\xA9.afl", kInputs, "",
       "its path holds the character \xCE\xA9 (U+03A9), which the module's text (ANSI code page "
       "1252) cannot hold"},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(FsPath(dir.File("f")));
    fs::create_directory(FsPath(dir.File("f")));
    fs::remove(FsPath(dir.File("w/DEVadu.txt")));
    const std::string module = dir.Write("f/" + c.file, c.text);
    const auto result = Run({"prepare", "--replace", module});
    const std::string now = ReadBytes(module);
    if (c.name.empty()) {
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_NE(Lines(result.err).find(c.refusal), std::string::npos) << result.err;
      EXPECT_NE(Lines(result.err).find("\nquillet: In Module:\nquillet: " + Shown(module) + "\n"),
                std::string::npos)
          << result.err;
      EXPECT_EQ(now, c.text);
      EXPECT_FALSE(fs::exists(FsPath(dir.File("w/DEVadu.txt"))));
      continue;
    }
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(OwnPart(now), c.text);
    EXPECT_NE(now.find("\r\n    BT_strModuleName = \"" + c.name + "\";\r\n"), std::string::npos);
    const std::string fileLine = "\r\n    BT_strModuleFile = \"";
    const std::size_t at = now.find(fileLine);
    ASSERT_NE(at, std::string::npos);
    const std::string recorded = now.substr(
        at + fileLine.size(), now.find('"', at + fileLine.size()) - at - fileLine.size());
    EXPECT_EQ(recorded.substr(recorded.size() - c.name.size() - 4), c.name + ".afl");
    // Prepared again, the module keeps its encoding and its bytes.
    EXPECT_EQ(Run({"prepare", "--replace", module}).exitCode, 0);
    EXPECT_EQ(ReadBytes(module), now);
  }
}

// On Linux the ANSI code page is a setting (AmiBroker under Wine reads the
// module in it); the command line reads it and writes nothing.
TEST_F(CliModuleCodeTest, TheAnsiCodePageIsASettingOnLinux) {
  if (!kPosix) GTEST_SKIP() << "Windows has the system's ANSI code page";
  const std::string module = dir.Write(
      "f/\xC4\x8D"
      "aj.afl",
      kInputs);  // čaj
  auto result = Run({"prepare", "--dry-run", module});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("the character \xC4\x8D (U+010D), which the module's text (ANSI code "
                            "page 1252) cannot hold"),
            std::string::npos)
      << result.err;
  const std::string ini = dir.Write("h/quillet.ini", "[QUILLET]\r\nAnsiCodePage=1250\r\n");
  result = Run({"prepare", "--dry-run", module});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("    BT_strModuleName = \"\xE8"
                            "aj\";\r\n"),
            std::string::npos);
  EXPECT_EQ(ReadBytes(ini), "[QUILLET]\r\nAnsiCodePage=1250\r\n");
  // A code page the system does not know is told, not guessed.
  dir.Write("h/quillet.ini", "[QUILLET]\r\nAnsiCodePage=99999\r\n");
  result = Run({"prepare", "--dry-run", module});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("code page 99999"), std::string::npos) << result.err;
}

}  // namespace
