// ModulePreparer::ScanModule: where the current module comes from, the
// markers, the inputs and the scan's log line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "prep/ModulePreparer.h"
#include "prep/ModuleSettings.h"
#include "prep/ModuleSyntax.h"
#include "support/Log.h"
#include "support/Settings.h"
#include "tests/prep/PrepTestSupport.h"
#include "tests/support/FreshState.h"

using namespace quillet::prep;

namespace {

using quillet::test::JoinLines;
using quillet::test::ReadBytes;

class ScanModuleTest : public quillet::test::FreshStateTest {
 protected:
  // Writes the module and makes it the current one, as the window does.
  std::string Current(const std::vector<std::string>& lines, const std::string& eol = "\r\n") {
    const std::string path = dir.Write("m.afl", JoinLines(lines, eol));
    WriteSetting(kSectionQuillet, kKeyLastFile, path.c_str());
    return path;
  }

  std::vector<std::string> InputNames() const {
    std::vector<std::string> names;
    for (int i = 0; preparer.GetInput(i) != nullptr; ++i)
      names.push_back(static_cast<const char*>(preparer.GetInput(i)->name));
    return names;
  }

  ModulePreparer preparer;
};

std::string Input(const std::string& name) {
  return name + " = Optimize(\"" + name + "\", 1, 1, 9, 1);";
}

const std::string kMarker = kSectionMarker;

struct MarkerCase {
  const char* what;
  std::vector<std::string> lines;
  int startLine, endLine, btSectionLine;  // 0-based, -1 none
  std::vector<std::string> inputs;
};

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
    EXPECT_EQ(preparer.ScanModule(), static_cast<int>(c.inputs.size()));
    EXPECT_EQ(preparer.startLine, c.startLine);
    EXPECT_EQ(preparer.endLine, c.endLine);
    EXPECT_EQ(preparer.btSectionLine, c.btSectionLine);
    EXPECT_EQ(InputNames(), c.inputs);
    EXPECT_EQ(preparer.lines.GetSize(), static_cast<int>(c.lines.size()));
  }
}

TEST_F(ScanModuleTest, ReadsTheCurrentModuleAfreshFromLastFile) {
  const std::string first = Current({Input("a")});
  EXPECT_EQ(preparer.ScanModule(), 1);
  EXPECT_STREQ(preparer.modulePath, first.c_str());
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
    Current({Input("a")});  // fills lines and inputs first
    ASSERT_EQ(preparer.ScanModule(), 1);
    WriteSetting(kSectionQuillet, kKeyLastFile, c.lastFile.empty() ? " " : c.lastFile.c_str());
    EXPECT_EQ(preparer.ScanModule(), 0);
    EXPECT_EQ(preparer.lines.GetSize(), 0);
    EXPECT_EQ(preparer.GetInput(0), nullptr);
    EXPECT_EQ(preparer.btSectionLine, -1);
    EXPECT_LT(preparer.LastReadResult(), 0);
  }
}

TEST_F(ScanModuleTest, GetInputIsBoundedAndClearInputsEmpties) {
  Current({Input("a"), Input("b")});
  ASSERT_EQ(preparer.ScanModule(), 2);
  EXPECT_EQ(preparer.GetInput(-1), nullptr);
  EXPECT_EQ(preparer.GetInput(2), nullptr);
  ASSERT_NE(preparer.GetInput(1), nullptr);
  EXPECT_STREQ(preparer.GetInput(1)->optimization, "Optimize(\"b\",1,1,9,1);");
  preparer.ClearInputs();
  EXPECT_EQ(preparer.inputs.GetSize(), 0);
  EXPECT_EQ(preparer.GetInput(0), nullptr);
}

TEST_F(ScanModuleTest, WritesOneLogLineWithTheMarkerLines) {
  const std::string path =
      Current({"// title", "//DRAV_START", Input("a"), "//DRAV_END", "", kMarker}, "\n");
  ASSERT_EQ(preparer.ScanModule(), 1);
  const std::string log = ReadBytes(GetLogStatus().path);
  const std::string text = "a|Scanning AFL (Line# Start=2 End=4 BTSection=6) " + path + "\r\n";
  ASSERT_NE(log.find(text), std::string::npos) << log;
  const std::size_t lineStart = log.rfind('\n', log.find(text)) + 1;
  EXPECT_EQ(log.compare(lineStart, 17, "Velmor          |"), 0) << log;
}

TEST_F(ScanModuleTest, NamedModuleLeavesTheSettingsAlone) {
  const std::string path = dir.Write("pinned.afl", JoinLines({Input("a")}));
  EXPECT_EQ(preparer.ScanModule(path.c_str(), ScanLog::kNone), 1);
  EXPECT_STREQ(preparer.modulePath, path.c_str());
  EXPECT_FALSE(std::filesystem::exists(IniPath()));
  EXPECT_FALSE(GetLogStatus().decided);

  WriteSetting(kSectionQuillet, kKeyLastFile, dir.Write("other.afl", "").c_str());
  EXPECT_EQ(preparer.ScanModule(), 0);
}

TEST_F(ScanModuleTest, LargeModuleIsScannedWhole) {
  std::vector<std::string> lines(200000, "Plot( C, \"Close\", colorDefault, styleBar );");
  lines[199990] = Input("late");
  Current(lines);
  EXPECT_EQ(preparer.ScanModule(), 1);
  EXPECT_EQ(preparer.lines.GetSize(), 200000);
  EXPECT_EQ(InputNames(), std::vector<std::string>{"late"});
}

}  // namespace
