// ModulePreparer::BuildPreparedText: the module's own lines, then the
// data-collection section, CR LF after every line.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "prep/DataCollectionSection.h"
#include "prep/ModulePreparer.h"
#include "prep/ModuleSyntax.h"
#include "tests/common/TestDir.h"
#include "tests/prep/PrepTestSupport.h"
#include "tests/support/FreshState.h"

using namespace quillet::prep;

namespace {

using quillet::test::Crlf;
using quillet::test::ExpectedSection;
using quillet::test::JoinLines;

std::string Input(const std::string& name) {
  return name + " = Optimize(\"" + name + "\", 1, 1, 9, 1);";
}

class PreparedTextTest : public quillet::test::FreshStateTest {
 protected:
  // Writes the module (bytes as given) and scans it.
  std::string ScanBytes(const std::string& bytes, const std::string& name = "RSICross.afl") {
    const std::string path = dir.Write(name, bytes);
    preparer.ScanModule(path.c_str(), ScanLog::kWrite);
    return path;
  }

  std::string Prepared() const {
    return std::string(preparer.preparedText.data,
                       static_cast<std::size_t>(preparer.preparedText.length));
  }

  ModulePreparer preparer;
  CTxt message{"untouched"};
};

TEST_F(PreparedTextTest, AppendsTheSectionForTheInputs) {
  const std::vector<std::string> own = {"// RSI", "  Len = Optimize( \"Len\", 14, 2, 30, 1 );  ",
                                        "\tOpt = Optimize(\"Opt\",1,1,5,1);", "Buy = 1;"};
  const std::string path = ScanBytes(JoinLines(own));
  EXPECT_EQ(preparer.BuildPreparedText(message, nullptr), 2);
  EXPECT_STREQ(message, "untouched");
  EXPECT_EQ(Prepared(), JoinLines(own) + ExpectedSection({"Len", "Opt"}, path));
}

TEST_F(PreparedTextTest, SectionHasFiftyThreeLinesForOneInput) {
  ScanBytes(JoinLines({Input("a"), "x = 1;"}));
  ASSERT_EQ(preparer.BuildPreparedText(message, nullptr), 1);
  const std::string text = Prepared();
  int lines = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) lines += text.compare(i, 2, "\r\n") == 0;
  EXPECT_EQ(lines, 2 + 53);
  EXPECT_EQ(text.compare(text.size() - 2, 2, "\r\n"), 0);
}

TEST_F(PreparedTextTest, ThreeInputsGiveListAndNumberedLines) {
  const std::string path = ScanBytes(JoinLines({Input("A"), Input("B"), Input("C")}));
  ASSERT_EQ(preparer.BuildPreparedText(message, nullptr), 3);
  const std::string text = Prepared();
  EXPECT_NE(text.find("\r\n    BT_strVarList = \"A/B/C/\";\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n    BT_TrdInp001 = A;\r\n    BT_TrdInp002 = B;\r\n"
                      "    BT_TrdInp003 = C;\r\n    NumTrades = 0;\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("\r\n    BT_strModuleName = \"RSICross\";\r\n    BT_strModuleFile = \"" +
                      path + "\";\r\n"),
            std::string::npos);
}

TEST_F(PreparedTextTest, InputNumbersWidenBeyondThreeDigits) {
  std::vector<std::string> lines;
  for (int i = 0; i < 1000; ++i) lines.push_back(Input("v" + std::to_string(i)));
  ScanBytes(JoinLines(lines));
  ASSERT_EQ(preparer.BuildPreparedText(message, nullptr), 1000);
  EXPECT_NE(Prepared().find("\r\n    BT_TrdInp999 = v998;\r\n    BT_TrdInp1000 = v999;\r\n"),
            std::string::npos);
}

struct OwnLinesCase {
  const char* what;
  std::string module;  // bytes
  std::string own;     // the module's part of the prepared text
  std::vector<std::string> inputs;
  int backtestLine;  // 1-based, 0 none
};

TEST_F(PreparedTextTest, OwnLinesAndBacktestCall) {
  const std::string marker = kSectionMarker;
  std::vector<std::string> custom(60, "x = 1;");
  custom[0] = Input("a");
  custom[56] = "    bo.Backtest( 1 );";
  std::vector<std::string> mention = custom;
  mention[56] = "// bo.Backtest() was called above";
  const OwnLinesCase cases[] = {
      {"LF line ends become CR LF, the last too",
       "a\nb\n" + Input("x") + "\nlast",
       Crlf("a\nb\n" + Input("x") + "\nlast\n"),
       {"x"},
       0},
      {"blanks around lines stay",
       "  \t" + Input("x") + "  \r\n\t y \t\r\n",
       "  \t" + Input("x") + "  \r\n\t y \t\r\n",
       {"x"},
       0},
      {"old section goes",
       JoinLines({Input("a"), "keep"}) + ExpectedSection({"a", "gone"}, "C:/old.afl"),
       JoinLines({Input("a"), "keep"}),
       {"a"},
       0},
      {"a deleted input leaves no trace",
       JoinLines({Input("b")}) + ExpectedSection({"a", "b"}, "C:/old.afl"),
       JoinLines({Input("b")}),
       {"b"},
       0},
      {"own backtest call on line 57", JoinLines(custom), JoinLines(custom), {"a"}, 57},
      {"a mention in a comment counts", JoinLines(mention), JoinLines(mention), {"a"}, 57},
      {"the last call counts",
       JoinLines({Input("a"), "bo.Backtest(1);", "bo.Backtest(0);", "x = 1;"}),
       JoinLines({Input("a"), "bo.Backtest(1);", "bo.Backtest(0);", "x = 1;"}),
       {"a"},
       3},
      {"a call inside the old section does not count",
       JoinLines({Input("a"), "x"}) + ExpectedSection({"a"}, "C:/old.afl"),
       JoinLines({Input("a"), "x"}),
       {"a"},
       0},
      {"a call on the first line counts like any other",
       JoinLines({"bo.Backtest(1);", Input("a")}),
       JoinLines({"bo.Backtest(1);", Input("a")}),
       {"a"},
       1},
  };
  for (const OwnLinesCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = ScanBytes(c.module);
    ASSERT_EQ(preparer.BuildPreparedText(message, nullptr), static_cast<int>(c.inputs.size()));
    EXPECT_EQ(Prepared(), c.own + ExpectedSection(c.inputs, path, c.backtestLine));
  }
}

// The old section is the lines from a section marker to the next one; the
// lines around it are the module's own, wherever they stand: those after it
// move above the new section, which always stands last, and are scanned
// like the rest. Preparing the result again changes nothing.
TEST_F(PreparedTextTest, LinesAfterAnOldSectionMoveAboveTheNewOne) {
  const std::string old = ExpectedSection({"a", "gone"}, "C:/old.afl");
  const std::string marker = std::string(kSectionMarker) + "\r\n";
  const struct {
    const char* what;
    std::string module;  // bytes
    std::string own;     // the module's part of the prepared text
    std::vector<std::string> inputs;
    int backtestLine;  // 1-based in the prepared text, 0 none
    int moved;         // lines that followed an old section
  } cases[] = {
      {"nothing after the section", JoinLines({Input("a"), "x"}) + old,
       JoinLines({Input("a"), "x"}), {"a"}, 0, 0},
      {"lines added after the section",
       JoinLines({Input("a"), "x"}) + old + JoinLines({"Plot(C);", Input("b"), "y"}),
       JoinLines({Input("a"), "x", "Plot(C);", Input("b"), "y"}), {"a", "b"}, 0, 3},
      {"LF line ends after the section", JoinLines({Input("a"), "x"}) + old + "p\n" + Input("b"),
       JoinLines({Input("a"), "x", "p", Input("b")}), {"a", "b"}, 0, 2},
      {"a blank line after the section", JoinLines({Input("a"), "x"}) + old + "\r\n",
       JoinLines({Input("a"), "x", ""}), {"a"}, 0, 1},
      {"two old sections", JoinLines({Input("a")}) + old + JoinLines({Input("b")}) + old +
           JoinLines({Input("c")}),
       JoinLines({Input("a"), Input("b"), Input("c")}), {"a", "b", "c"}, 0, 2},
      {"a section on the first line", old + JoinLines({Input("b"), "x"}),
       JoinLines({Input("b"), "x"}), {"b"}, 0, 2},
      {"a section without its closing line runs to the end",
       JoinLines({Input("a"), "x"}) + marker + JoinLines({"old", Input("b")}),
       JoinLines({Input("a"), "x"}), {"a"}, 0, 0},
      {"an end marker before the section bounds the moved lines too",
       JoinLines({Input("a"), "//DRAV_END"}) + old + JoinLines({Input("b")}),
       JoinLines({Input("a"), "//DRAV_END", Input("b")}), {"a"}, 0, 1},
      {"a start marker among the moved lines",
       JoinLines({Input("a"), "x"}) + old + JoinLines({"// DRAV_START", Input("b")}),
       JoinLines({Input("a"), "x", "// DRAV_START", Input("b")}), {"b"}, 0, 2},
      {"a backtest call among the moved lines counts at its new line",
       JoinLines({Input("a"), "x"}) + old + JoinLines({"y", "bo.Backtest(1);"}),
       JoinLines({Input("a"), "x", "y", "bo.Backtest(1);"}), {"a"}, 4, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = ScanBytes(c.module);
    std::vector<std::string> scanned;
    for (int i = 0; i < preparer.inputs.GetSize(); ++i)
      scanned.push_back(static_cast<const char*>(preparer.GetInput(i)->name));
    EXPECT_EQ(scanned, c.inputs);
    ASSERT_EQ(preparer.BuildPreparedText(message, nullptr), static_cast<int>(c.inputs.size()))
        << static_cast<const char*>(message);
    const std::string expected = c.own + ExpectedSection(c.inputs, path, c.backtestLine);
    EXPECT_EQ(Prepared(), expected);
    EXPECT_EQ(preparer.LinesAfterOldSection(), c.moved);
    EXPECT_EQ(preparer.VerifyOwnLines(message), 0) << static_cast<const char*>(message);

    ScanBytes(expected);
    ASSERT_EQ(preparer.BuildPreparedText(message, nullptr), static_cast<int>(c.inputs.size()));
    EXPECT_EQ(Prepared(), expected);
    EXPECT_EQ(preparer.LinesAfterOldSection(), 0);
  }
}

TEST_F(PreparedTextTest, PreparingThePreparedTextAgainGivesTheSameBytes) {
  for (const std::string& example : quillet::test::ExampleModules()) {
    SCOPED_TRACE(example);
    const std::string source =
        quillet::test::ReadBytes(quillet::test::ExamplesDir() + "/" + example);
    ASSERT_FALSE(source.empty());
    ScanBytes(source, "module.afl");
    ASSERT_GT(preparer.BuildPreparedText(message, nullptr), 0);
    const std::string once = Prepared();
    ScanBytes(once, "module.afl");
    ASSERT_GT(preparer.BuildPreparedText(message, nullptr), 0);
    EXPECT_EQ(Prepared(), once);
    // Exactly one section: its marker opens and closes it.
    std::size_t markers = 0;
    for (std::size_t at = once.find(kSectionMarker); at != std::string::npos;
         at = once.find(kSectionMarker, at + 1))
      ++markers;
    EXPECT_EQ(markers, 2u);
  }
}

TEST_F(PreparedTextTest, FailuresLeaveThePreparedTextAlone) {
  ScanBytes(JoinLines({Input("a"), "x"}));
  ASSERT_EQ(preparer.BuildPreparedText(message, nullptr), 1);
  const std::string before = Prepared();

  const struct {
    const char* what;
    std::string module;  // "<missing>": no such file
    int result;
    const char* message;
  } cases[] = {
      {"single line", Input("a") + "\r\n", kBuildModuleEmpty, "AFL Module empty or missing(1)"},
      {"empty", "", kBuildModuleEmpty, "AFL Module empty or missing(0)"},
      {"missing", "<missing>", kBuildModuleEmpty, "AFL Module empty or missing(-1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScanBytes(JoinLines({Input("a"), "x"}));  // inputs from a good scan
    const std::string other =
        c.module == "<missing>" ? dir.File("missing.afl") : dir.Write("other.afl", c.module);
    CTxt failure("untouched");
    EXPECT_EQ(preparer.BuildPreparedText(failure, other.c_str()), c.result);
    EXPECT_STREQ(failure, c.message);
    EXPECT_EQ(Prepared(), before);
  }

  // No input comes first, whatever the module.
  preparer.ScanModule(dir.File("missing.afl").c_str(), ScanLog::kWrite);
  CTxt failure;
  EXPECT_EQ(preparer.BuildPreparedText(failure, nullptr), kBuildNoInputs);
  EXPECT_STREQ(failure,
               "Not Strategy Inputs found\r\n(i.e. Variable = Optimize(\"Name\",Default,...)");
  EXPECT_EQ(Prepared(), before);
}

}  // namespace

namespace {

// The section's strings are valid AFL whatever the module's name: quotes,
// backslashes and line breaks are escaped, so a name can never end the
// string and add code of its own.
TEST_F(PreparedTextTest, ModuleNamesAreWrittenAsValidAflStrings) {
  struct Case {
    std::string file;  // the module's file name
    std::string name;  // expected inside the quotes of BT_strModuleName
    std::string path;  // expected inside the quotes of BT_strModuleFile, after the folder
  };
  std::vector<Case> cases = {
      {"plain.afl", "plain", "plain.afl"},
      {"semi; Sell=0; x.afl", "semi; Sell=0; x", "semi; Sell=0; x.afl"},
  };
  if (quillet::test::kPosix) {  // Windows allows none of these in a file name
    cases.push_back({"dq\"uote.afl", "dq\\\"uote", "dq\\\"uote.afl"});
    cases.push_back({"a\"; Sell=0; x.afl", "a\\\"; Sell=0; x", "a\\\"; Sell=0; x.afl"});
    // A backslash is part of a POSIX file name, and so of the module's name.
    cases.push_back({"back\\slash.afl", "back\\\\slash", "back\\\\slash.afl"});
    cases.push_back({"end\\.afl", "end\\\\", "end\\\\.afl"});
    cases.push_back({"new\nline.afl", "new\\nline", "new\\nline.afl"});
    cases.push_back({"tab\tand\rcr.afl", "tab\\tand\\rcr", "tab\\tand\\rcr.afl"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ScanBytes(JoinLines({Input("a"), "x = 1;"}), c.file);
    ASSERT_EQ(preparer.BuildPreparedText(message, nullptr), 1) << static_cast<const char*>(message);
    const std::string text = Prepared();
    EXPECT_NE(text.find("\r\n    BT_strModuleName = \"" + c.name + "\";\r\n"), std::string::npos);
    const std::string folder = AflString((dir.Path() + "/").c_str());
    EXPECT_NE(text.find("\r\n    BT_strModuleFile = \"" + folder + c.path + "\";\r\n"),
              std::string::npos);
    // No name adds a line to the section.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 53);
  }
}

TEST_F(PreparedTextTest, PathsAnAflStringCannotHoldAreRefused) {
  if (!quillet::test::kPosix) GTEST_SKIP() << "file names with control characters are POSIX's";
  const std::string path = ScanBytes(JoinLines({Input("a"), "x = 1;"}), "bell\x07.afl");
  EXPECT_EQ(preparer.BuildPreparedText(message, nullptr), kBuildPathNotWritable);
  EXPECT_STREQ(message,
               "Cannot prepare the module: its path holds a control character, which the "
               "section cannot write as an AFL string");
  EXPECT_EQ(Prepared(), "");
}

// An input whose name is no variable would give broken code (a comment that
// swallows the rest of the section, an assignment to nothing): refused,
// naming the line.
TEST_F(PreparedTextTest, InputsThatAreNoVariablesAreRefusedNamingTheLine) {
  const struct {
    std::vector<std::string> module;
    std::string message;
  } cases[] = {
      {{"x = 1;", "/* x = Optimize(\"x\",1,1,2,1); */", "y = 2;"},
       "Cannot prepare the module: line 2 assigns Optimize to '/*x', which is not a variable "
       "name"},
      {{Input("a"), "=Optimize(\"b\",1,1,2,1);"},
       "Cannot prepare the module: line 2 assigns Optimize to '', which is not a variable name"},
      {{"1x = Optimize(\"c\",1,1,2,1);", "z = 1;"},
       "Cannot prepare the module: line 1 assigns Optimize to '1x', which is not a variable "
       "name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    message = "untouched";
    ScanBytes(JoinLines(c.module));
    EXPECT_EQ(preparer.BuildPreparedText(message, nullptr), kBuildInputNotName);
    EXPECT_STREQ(message, c.message.c_str());
  }
  // Names with digits and underscores are variables.
  ScanBytes(JoinLines({"_len2 = Optimize(\"L\",1,1,2,1);", "x = 1;"}));
  EXPECT_EQ(preparer.BuildPreparedText(message, nullptr), 1);
}

}  // namespace

namespace {

// Another program (or a second run) replaces the module between the scan and
// the build: the build describes the text it read, never the scan's. A build
// that kept the old scan's "no section" copied the new section as own lines
// and added a second one.
TEST_F(PreparedTextTest, AModuleReplacedAfterTheScanIsBuiltFromWhatTheBuildRead) {
  const std::string own = JoinLines({Input("a"), "x = 1;"});
  const std::string path = ScanBytes(own);
  ASSERT_EQ(preparer.BuildPreparedText(message, nullptr), 1);
  const std::string prepared = Prepared();

  // Saved in place by an editor: the same file, the same size, other code.
  const std::string sameSize = JoinLines({Input("b"), "x = 2;"});
  ASSERT_EQ(sameSize.size(), own.size());
  const struct {
    const char* what;
    std::string replacement, expected;
    int inputs;
    bool inPlace;
  } cases[] = {
      {"prepared by another run", prepared, prepared, 1, false},
      {"an input added", JoinLines({Input("a"), Input("b"), "x = 1;"}),
       JoinLines({Input("a"), Input("b"), "x = 1;"}) + ExpectedSection({"a", "b"}, path), 2,
       false},
      {"saved in place", sameSize, sameSize + ExpectedSection({"b"}, path), 1, true},
  };
  for (const auto& c : cases) {
    ScanBytes(own);
    if (c.inPlace) {
      std::ofstream(quillet::test::FsPath(path), std::ios::binary | std::ios::trunc)
          << c.replacement;
      // A later save time, as the editor's save a moment later gives (a save
      // within the file system's clock tick looks like the same version).
      const auto saved = std::filesystem::last_write_time(quillet::test::FsPath(path));
      std::filesystem::last_write_time(quillet::test::FsPath(path),
                                       saved + std::chrono::seconds(2));
    } else {
      // A new file moved over the module, as a save or a replacement does.
      const std::string other = dir.Write("other.afl", c.replacement);
      std::filesystem::rename(quillet::test::FsPath(other), quillet::test::FsPath(path));
    }
    message = "untouched";
    EXPECT_EQ(preparer.BuildPreparedText(message, nullptr), c.inputs) << c.what;
    EXPECT_EQ(Prepared(), c.expected) << c.what;
    EXPECT_EQ(preparer.VerifyOwnLines(message), 0) << c.what << ": " << message;
  }
}

// A module saved again while the preparation reads it (an editor that
// truncates and then writes) may be read half-written: what was read says
// nothing of the module, and trying again reads it as saved.
TEST_F(PreparedTextTest, AModuleSavedWhileItIsReadIsToBeReadAgain) {
  const std::string good = JoinLines({Input("a"), "x = 1;"});
  const struct {
    const char* what;
    std::string scanned, built;  // the module as the scan read it, and as saved then
  } cases[] = {
      {"the scan read it empty", "", good},
      {"the scan read a line without input", "x = 1;", good},
      {"saved empty after the scan", good, ""},
      {"saved with one line after the scan", good, Input("a")},
      {"saved without input after the scan", good, JoinLines({"x = 1;", "y = 2;"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = ScanBytes(c.scanned);
    // A new file moved over the module, as an editor's save does.
    const std::string saved = dir.Write("saved.afl", c.built);
    std::filesystem::rename(quillet::test::FsPath(saved), quillet::test::FsPath(path));
    message = "untouched";
    EXPECT_EQ(preparer.BuildPreparedText(message, nullptr), kBuildModuleChanged);
    EXPECT_STREQ(message,
                 "Cannot prepare the module: it changed while it was being read; try again");
    // Tried again, it is read as saved.
    ScanBytes(c.built);
    message = "untouched";
    EXPECT_NE(preparer.BuildPreparedText(message, nullptr), kBuildModuleChanged);
  }
}

// UTF-8's byte-order mark stays where it was, byte for byte; only the
// scan's view of the first line leaves it out.
TEST_F(PreparedTextTest, AByteOrderMarkStaysInThePreparedText) {
  const std::string own = JoinLines({"\xEF\xBB\xBF" + Input("Len"), "Buy = 1;"});
  const std::string path = ScanBytes(own);
  ASSERT_EQ(preparer.BuildPreparedText(message, nullptr), 1) << message;
  EXPECT_EQ(Prepared(), own + ExpectedSection({"Len"}, path));
  EXPECT_EQ(preparer.VerifyOwnLines(message), 0) << message;
}

}  // namespace
