// ModulePreparer::ScanModule: where the current module comes from, the
// markers, the inputs and the scan's log line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "prep/ModuleLinesRead.h"
#include "prep/ModulePreparer.h"
#include "prep/ModuleSettings.h"
#include "prep/ModuleSyntax.h"
#include "support/Log.h"
#include "support/Settings.h"
#include "tests/prep/PrepTestSupport.h"
#include "tests/support/FreshState.h"

using namespace quillet::prep;
using namespace std::string_literals;

namespace {

using quillet::test::JoinLines;
using quillet::test::ReadBytes;

// Each test gets one ModulePreparer. The looping tests scan into that same preparer case after
// case, so each case's results must replace the previous case's rather than add to them.
class ScanModuleTest : public quillet::test::FreshStateTest {
 protected:
  // Writes the module and makes it the current one, as the window does.
  std::string Current(const std::vector<std::string>& lines, const std::string& eol = "\r\n") {
    // Every call writes the same m.afl, so each case in a loop replaces the file that the case
    // before it scanned; lines are joined with CR LF unless another eol is given.
    const std::string path = dir.Write("m.afl", JoinLines(lines, eol));
    // ScanModule with no arguments reads whichever module this setting names, so writing it is
    // what makes the file current.
    WriteSetting(kSectionQuillet, kKeyLastFile, path.c_str());
    return path;
  }

  // GetInput is called from index 0 until it returns null, which relies on GetInput being null for
  // any index past the last input, as GetInputIsBoundedAndClearInputsEmpties checks.
  std::vector<std::string> InputNames() const {
    std::vector<std::string> names;
    for (int i = 0; preparer.GetInput(i) != nullptr; ++i)
      names.push_back(static_cast<const char*>(preparer.GetInput(i)->name));
    return names;
  }

  ModulePreparer preparer;
};

// One optimizable input line, for example Input("a") gives a = Optimize("a", 1, 1, 9, 1); with the
// name both as the variable and as the quoted argument.
std::string Input(const std::string& name) {
  return name + " = Optimize(\"" + name + "\", 1, 1, 9, 1);";
}

// Copied into a std::string so the cases can prefix it with a blank or join it with line ends.
const std::string kMarker = kSectionMarker;

struct MarkerCase {
  const char* what;
  std::vector<std::string> lines;
  // Indices into lines, counted from 0; the log line prints them counted from 1, so a start marker
  // at index 1 is logged as Start=2.
  int startLine, endLine, btSectionLine;  // 0-based, -1 none
  std::vector<std::string> inputs;
};

// Markers are matched without regard to case, a start marker counts only the first time, and an
// end marker placed before the start ends the scan with no inputs.
TEST_F(ScanModuleTest, MarkersBoundTheScannedLines) {
  const MarkerCase cases[] = {
      {"no markers", {Input("a"), "x = 1;", Input("b")}, -1, -1, -1, {"a", "b"}},
      {"start on line 3, end on line 10",
       {Input("a"), Input("b"), "// DRAV_START", Input("c"), Input("d"), Input("e"), Input("f"),
        Input("g"), Input("h"), "//DRAV_END", Input("i")},
       2,
       9,
       -1,
       {"c", "d", "e", "f", "g", "h"}},
      {"only a start marker",
       {Input("a"), "//DRAV_START", Input("b"), Input("c")},
       1,
       -1,
       -1,
       {"b", "c"}},
      {"only an end marker", {Input("a"), "//drav_end", Input("b")}, -1, 1, -1, {"a"}},
      {"a second start marker does not move the start",
       {"//DRAV_START", Input("a"), "//DRAV_START", Input("b")},
       0,
       -1,
       -1,
       {"a", "b"}},
      {"end before start ends the scan at once",
       {"//DRAV_END", Input("a"), "//DRAV_START", Input("b")},
       2,
       0,
       -1,
       {}},
      {"section marker ends the module's own lines",
       {Input("a"), kMarker, Input("b"), "//DRAV_START", kMarker},
       -1,
       -1,
       1,
       {"a"}},
      {"lines after the section's closing marker are scanned",
       {Input("a"), kMarker, Input("b"), kMarker, Input("c")},
       -1,
       -1,
       1,
       {"a", "c"}},
      {"markers after the section count",
       {Input("a"), kMarker, "//DRAV_END", kMarker, "//DRAV_START", Input("b"), "//drav_end",
        Input("c")},
       4,
       6,
       1,
       {"b"}},
      {"section marker in lower case",
       {Input("a"),
        "//====== dravmgr_7c41e09b_5a2f_4d36_9e8c_d1b06f3a72c5 =============", Input("b")},
       -1,
       -1,
       1,
       {"a"}},
      {"section marker after a blank is no marker",
       {Input("a"), " " + kMarker, Input("b")},
       -1,
       -1,
       -1,
       {"a", "b"}},
      {"section marker on the first line counts like any other",
       {kMarker, Input("a"), Input("b")},
       -1,
       -1,
       0,
       {}},
      {"UTF-8's byte-order mark is not part of the first input",
       {"\xEF\xBB\xBF" + Input("a"), Input("b")},
       -1,
       -1,
       -1,
       {"a", "b"}},
      {"nor of a start marker on the first line",
       {"\xEF\xBB\xBF//DRAV_START", Input("a"), "//DRAV_START", Input("b")},
       0,
       -1,
       -1,
       {"a", "b"}},
      {"inputs keep their order, repeats included",
       {Input("b"), Input("a"), Input("b")},
       -1,
       -1,
       -1,
       {"b", "a", "b"}},
  };
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.what);
    Current(c.lines);
    // ScanModule returns the number of inputs it listed, so an empty expected list means 0.
    EXPECT_EQ(preparer.ScanModule(), static_cast<int>(c.inputs.size()));
    EXPECT_EQ(preparer.startLine, c.startLine);
    EXPECT_EQ(preparer.endLine, c.endLine);
    EXPECT_EQ(preparer.btSectionLine, c.btSectionLine);
    EXPECT_EQ(InputNames(), c.inputs);
    // lines keeps every line of the file, including those outside the markers or inside a section,
    // not only the scanned range.
    EXPECT_EQ(preparer.lines.GetSize(), static_cast<int>(c.lines.size()));
  }
}

// Nothing is remembered between scans: the second call reads the setting again and replaces
// modulePath, lines and inputs.
TEST_F(ScanModuleTest, ReadsTheCurrentModuleAfreshFromLastFile) {
  const std::string first = Current({Input("a")});
  EXPECT_EQ(preparer.ScanModule(), 1);
  EXPECT_STREQ(preparer.modulePath, first.c_str());
  // A second name, so that the first file still exists and only the setting decides which module
  // is read.
  const std::string second = dir.Write("n.afl", JoinLines({Input("x"), Input("y")}));
  WriteSetting(kSectionQuillet, kKeyLastFile, second.c_str());
  EXPECT_EQ(preparer.ScanModule(), 2);
  EXPECT_STREQ(preparer.modulePath, second.c_str());
  EXPECT_EQ(InputNames(), (std::vector<std::string>{"x", "y"}));
}

TEST_F(ScanModuleTest, UnreadableModuleCountsAsOneWithoutLines) {
  const struct {
    const char* what;
    std::string lastFile;  // "" leaves the key missing
  } cases[] = {
      {"no LastFile", ""},
      {"missing module", dir.File("missing.afl")},
      {"a folder", dir.Path()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A good scan first fills lines and inputs, so the failed scan that follows is seen to empty
    // them rather than leave them standing.
    Current({Input("a")});  // fills lines and inputs first
    ASSERT_EQ(preparer.ScanModule(), 1);
    WriteSetting(kSectionQuillet, kKeyLastFile, c.lastFile.empty() ? " " : c.lastFile.c_str());
    // A missing setting, a missing file and a folder all give 0 inputs, no lines, no section line
    // and a negative LastReadResult.
    EXPECT_EQ(preparer.ScanModule(), 0);
    EXPECT_EQ(preparer.lines.GetSize(), 0);
    EXPECT_EQ(preparer.GetInput(0), nullptr);
    EXPECT_EQ(preparer.btSectionLine, -1);
    EXPECT_LT(preparer.LastReadResult(), 0);
  }
}

// ASCII text as UTF-16, with or without a byte-order mark first.
std::string AsUtf16(const std::string& ascii, bool bigEndian, bool mark) {
  // The mark is FF FE for little-endian and FE FF for big-endian. Each ASCII byte then becomes two
  // bytes, with the zero byte after it for little-endian and before it for big-endian, so "a"
  // becomes 'a', '\0' in little-endian.
  std::string bytes = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
  for (const char c : ascii) {
    bytes += bigEndian ? '\0' : c;
    bytes += bigEndian ? c : '\0';
  }
  return bytes;
}

// A module saved as UTF-16 is said to be one, whichever its byte order, with
// or without a mark: not taken for a module with a NUL byte on line 1.
TEST_F(ScanModuleTest, AModuleSavedAsUtf16IsNamedSo) {
  const std::string text = JoinLines({Input("a"), "Buy = 1;"});
  const struct {
    const char* what;
    bool bigEndian, mark;
  } cases[] = {
      {"little-endian with its mark", false, true},
      {"big-endian with its mark", true, true},
      {"little-endian without a mark", false, false},
      {"big-endian without a mark", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.Write("m.afl", AsUtf16(text, c.bigEndian, c.mark));
    // A path passed directly is scanned as it stands, and ScanLog::kNone writes no log line.
    EXPECT_EQ(preparer.ScanModule(path.c_str(), ScanLog::kNone), 0);
    EXPECT_EQ(preparer.LastReadResult(), kReadUtf16);
    // Even though the bytes hold many NULs, no NUL line is reported: the UTF-16 finding is the one
    // that counts.
    EXPECT_EQ(preparer.LastReadNulLine(), 0);
    EXPECT_EQ(preparer.lines.GetSize(), 0);
    EXPECT_STREQ(
        preparer.LastReadMessage(),
        ("Cannot read " + path + ": it is saved as UTF-16; save it as ANSI or UTF-8").c_str());
  }
  // A module that merely holds a NUL byte stays one.
  const std::string nul = dir.Write("n.afl", JoinLines({Input("a"), "x\0y"s}));
  EXPECT_EQ(preparer.ScanModule(nul.c_str(), ScanLog::kNone), 1);
  EXPECT_EQ(preparer.LastReadNulLine(), 2);
}

TEST_F(ScanModuleTest, GetInputIsBoundedAndClearInputsEmpties) {
  Current({Input("a"), Input("b")});
  ASSERT_EQ(preparer.ScanModule(), 2);
  EXPECT_EQ(preparer.GetInput(-1), nullptr);
  EXPECT_EQ(preparer.GetInput(2), nullptr);
  ASSERT_NE(preparer.GetInput(1), nullptr);
  // The stored optimization text has the blanks after the commas dropped from what Input wrote.
  EXPECT_STREQ(preparer.GetInput(1)->optimization, "Optimize(\"b\",1,1,9,1);");
  preparer.ClearInputs();
  EXPECT_EQ(preparer.inputs.GetSize(), 0);
  EXPECT_EQ(preparer.GetInput(0), nullptr);
}

TEST_F(ScanModuleTest, WritesOneLogLineWithTheMarkerLines) {
  // The module is written with LF ends, yet the log line checked below ends in CR LF.
  const std::string path =
      Current({"// title", "//DRAV_START", Input("a"), "//DRAV_END", "", kMarker}, "\n");
  ASSERT_EQ(preparer.ScanModule(), 1);
  const std::string log = ReadBytes(GetLogStatus().path);
  // For the indices 1, 3 and 5 of the start marker, the end marker and the section marker, the log
  // shows Start=2, End=4 and BTSection=6.
  const std::string text = "a|Scanning AFL (Line# Start=2 End=4 BTSection=6) " + path + "\r\n";
  ASSERT_NE(log.find(text), std::string::npos) << log;
  // This finds the start of the log line that holds text. If no LF comes before it, rfind gives
  // npos, and npos + 1 wraps to 0.
  const std::size_t lineStart = log.rfind('\n', log.find(text)) + 1;
  // The line must begin with a fixed 17-character field, padded with blanks and closed by '|'.
  EXPECT_EQ(log.compare(lineStart, 17, "Velmor          |"), 0) << log;
}

TEST_F(ScanModuleTest, NamedModuleLeavesTheSettingsAlone) {
  const std::string path = dir.Write("pinned.afl", JoinLines({Input("a")}));
  EXPECT_EQ(preparer.ScanModule(path.c_str(), ScanLog::kNone), 1);
  EXPECT_STREQ(preparer.modulePath, path.c_str());
  // Scanning a named file neither creates the settings file nor decides anything about the log.
  EXPECT_FALSE(std::filesystem::exists(IniPath()));
  EXPECT_FALSE(GetLogStatus().decided);

  // An empty module as LastFile makes the call with no arguments return 0, which shows that the
  // pinned path was not kept for later scans.
  WriteSetting(kSectionQuillet, kKeyLastFile, dir.Write("other.afl", "").c_str());
  EXPECT_EQ(preparer.ScanModule(), 0);
}

TEST_F(ScanModuleTest, LargeModuleIsScannedWhole) {
  // 200000 lines with a single input near the end: nothing is dropped after some buffer, and every
  // line is kept.
  std::vector<std::string> lines(200000, "Plot( C, \"Close\", colorDefault, styleBar );");
  lines[199990] = Input("late");
  Current(lines);
  EXPECT_EQ(preparer.ScanModule(), 1);
  EXPECT_EQ(preparer.lines.GetSize(), 200000);
  EXPECT_EQ(InputNames(), std::vector<std::string>{"late"});
}

// ---- A NUL byte ends the reading -----------------------------------------------

// The lines read up to the first NUL are the line reader's own, the line
// holding the NUL is the last one read, and nothing after it is looked at.
TEST_F(ScanModuleTest, ReadingStopsAfterTheLineOfTheFirstNul) {
  const std::string manyLines(300000, '\n');  // beyond one block of the search
  const struct {
    const char* what;
    std::string bytes;
    int nulLine;
  } cases[] = {
      {"no NUL", "a\r\nb\nc"s, 0},
      {"a NUL on line 2", "a\r\nb\0c\nd\n"s, 2},
      {"a NUL first", "\0a\nb\n"s, 1},
      {"a NUL at a line's start", "a\n\0b\n"s, 2},
      {"after a Ctrl-Z that ends a line",
       "ab\x1a"
       "cd\0e\n"s,
       2},
      {"after a lone CR", "a\rb\0c\n"s, 1},
      {"behind a Ctrl-Z that ends the text", "a\n\x1a\nb\0c\n"s, 0},
      {"behind CRs and a Ctrl-Z that ends the text", "a\n\r\r\x1a\0"s, 0},
      {"beyond the first block", manyLines + "x\0y\n"s, 300001},
      {"after a line longer than the reader keeps", std::string(150000, 'x') + "\n\0z"s, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.Write("m.afl", c.bytes);  // NUL is a device name on Windows
    // FindNulLine gives the line of the first NUL counted from 1, or 0 when the file has none.
    EXPECT_EQ(FindNulLine(path.c_str()), c.nulLine);
    CTxtArray whole, read;
    CTxt message;
    // whole is read by the full reader, with no NUL handling, to compare line by line against what
    // LoadModuleLines keeps.
    const int all = whole.LoadFromFileBuf(path.c_str(), message, 0);
    int nulLine = -1;
    const int n = LoadModuleLines(path.c_str(), read, message, nulLine);
    EXPECT_EQ(nulLine, c.nulLine);
    // LoadModuleLines keeps the lines up to and including the one with the NUL, or every line when
    // there is none.
    EXPECT_EQ(n, c.nulLine > 0 ? c.nulLine : all);
    ASSERT_EQ(read.GetSize(), n);
    // Each kept line must equal the full reader's line at the same index, so both readers split
    // lines the same way.
    for (int i = 0; i < n; ++i) EXPECT_STREQ(read.GetAtTxt(i), whole.GetAtTxt(i)) << "line " << i;
  }
  int nulLine = -1;
  CTxtArray lines;
  CTxt message;
  // For a file that cannot be opened, both functions give -1, nulLine is reset to 0, and the
  // message begins "Cannot open ".
  EXPECT_EQ(FindNulLine(dir.File("missing.afl").c_str()), -1);
  EXPECT_EQ(LoadModuleLines(dir.File("missing.afl").c_str(), lines, message, nulLine), -1);
  EXPECT_EQ(nulLine, 0);
  EXPECT_EQ(std::string(message).rfind("Cannot open ", 0), 0u) << message;
}

// The scan lists the inputs before the NUL and says where it stopped;
// building refuses the module for the first line it would alter, once the
// inputs are checked and before anything is read again (a NUL in an old
// section: below).
TEST_F(ScanModuleTest, ANulInTheOwnLinesIsRefusedOnceTheInputsAreChecked) {
  const std::string nulRefusal = "Cannot keep the module's own code unchanged: line ";
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> inputs;
    int nulLine;
    int built;
    std::string message;
  } cases[] = {
      {"inputs before and after",
       Input("a") + "\r\n" + Input("b") + "\0\r\n"s + Input("c") + "\r\n",
       {"a", "b"},
       2,
       kOwnLinesAltered,
       nulRefusal + "2 holds a NUL byte"},
      {"an input on the NUL's line, the first",
       Input("a") + "\0rest\r\n"s,
       {"a"},
       1,
       kOwnLinesAltered,
       nulRefusal + "1 holds a NUL byte"},
      {"a lone CR before it",
       Input("a") + "\r\nx\ry\r\n\0"s,
       {"a"},
       3,
       kOwnLinesAltered,
       nulRefusal + "2 holds a carriage return that does not end the line"},
      {"inputs only after it",
       "x\0\r\n"s + Input("c") + "\r\n",
       {},
       1,
       kBuildNoInputs,
       kNoInputsMessage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.Write("m.afl", c.bytes);
    preparer.ScanModule(path.c_str(), ScanLog::kNone);
    EXPECT_EQ(InputNames(), c.inputs);
    EXPECT_EQ(preparer.LastReadNulLine(), c.nulLine);
    // For a NUL in the module's own lines, LastReadResult is the positive NUL line, not a negative
    // failure code.
    EXPECT_EQ(preparer.LastReadResult(), c.nulLine);
    EXPECT_EQ(std::string(preparer.LastReadMessage()), "Cannot read " + path + " past line " +
                                                           std::to_string(c.nulLine) +
                                                           ": it holds a NUL byte");
    // The message starts out non-empty, so the test sees BuildPreparedText replace it.
    CTxt message("kept");
    EXPECT_EQ(preparer.BuildPreparedText(message, nullptr), c.built);
    EXPECT_EQ(std::string(message), c.message);
  }
}

// A NUL in the section of an earlier preparation goes with that section;
// the lines the user wrote after it are read, scanned and kept.
TEST_F(ScanModuleTest, ANulInAnOldSectionGoesWithItAndTheLinesAfterItAreRead) {
  for (const bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "closed section" : "section left open");
    const std::string after = closed ? kMarker + "\r\n" + Input("b") + "\r\n" : "";
    const std::string path =
        dir.Write("m.afl", Input("a") + "\r\n" + kMarker + "\r\nold\0\r\n"s + after);
    preparer.ScanModule(path.c_str(), ScanLog::kNone);
    // A NUL inside an old section is not reported as a NUL line.
    EXPECT_EQ(preparer.LastReadNulLine(), 0);
    EXPECT_EQ(InputNames(),
              closed ? (std::vector<std::string>{"a", "b"}) : (std::vector<std::string>{"a"}));
    CTxt message;
    // Here the result equals the number of inputs listed: 2 when b after the closed section is
    // read, 1 when the section runs to the end.
    ASSERT_EQ(preparer.BuildPreparedText(message, nullptr), closed ? 2 : 1) << message;
    EXPECT_EQ(preparer.VerifyOwnLines(message), 0) << message;
    // Only the closed section has a line after it, Input("b").
    EXPECT_EQ(preparer.LinesAfterOldSection(), closed ? 1 : 0);
  }
}

}  // namespace
