// The scanner's line rules: the input rule, the three markers and the
// backtester call.
#include "prep/ModuleSyntax.h"

#include <gtest/gtest.h>

#include <string>

#include "txt/CTxt.h"

using namespace quillet::prep;

namespace {

// One row of the input-rule table: the line to scan and the name and optimization text expected
// from it. A null name means the line holds no input, and both outputs must then stay as they
// were.
struct InputCase {
  const char* line;
  const char* name;  // null: no input
  const char* optimization;
};

// The expected optimizations show the result: every blank to the right of the first '=' is dropped
// and the rest is kept, comments and any later '=' included. So "Opti mize (\"a\"" reads as
// "Optimize(\"a\"" and "My Len" as "MyLen". A line counts only when the text left of the first '='
// is a plain target and the first call right of it has a quoted first argument, whatever the case
// of "optimize".
TEST(InputRuleTest, FindsAssignedOptimizeCallsWithQuotedName) {
  const InputCase cases[] = {
      {"   Len = Optimize( \"Len\", 14, 2, 30, 1 ); // period", "Len",
       "Optimize(\"Len\",14,2,30,1);//period"},
      {"// Len = Optimize(\"Len\", 14, 2, 30, 1);", nullptr, nullptr},
      {"  \t// Len = Optimize(\"Len\", 14, 2, 30, 1);", nullptr, nullptr},
      {"Opt = optimize(\"Opt\", 1, 1, 5, 1);", "Opt", "optimize(\"Opt\",1,1,5,1);"},
      {"if( x == Optimize(\"x\",1,1,2,1) ) y = 1;", nullptr, nullptr},
      {"IF (x = Optimize(\"x\",1,1,2,1)) y = 1;", nullptr, nullptr},
      {"Buy = Cross( Len, Optimize(\"t\",1,1,9,1) );", nullptr, nullptr},
      {"Optimize(\"Len\",14,2,30,1);", nullptr, nullptr},
      {"X = Optimize(\"My Len\",1,1,2,1);", "X", "Optimize(\"MyLen\",1,1,2,1);"},
      {"X = Optimize(Len,1,1,2,1);", nullptr, nullptr},
      {"X = Opti mize (\"a\",1,1,2,1);", "X", "Optimize(\"a\",1,1,2,1);"},
      {"\tA\t=\tOPTIMIZE(\"a\",1,1,2,1);", "A", "OPTIMIZE(\"a\",1,1,2,1);"},
      // The first call right of the '=' gives the first argument.
      {"x = Max( 2, Optimize(\"a\",1,1,2,1) );", nullptr, nullptr},
      {"x = Nz( \"q\", Optimize(\"a\",1,1,2,1) );", "x", "Nz(\"q\",Optimize(\"a\",1,1,2,1));"},
      // Everything right of the first '=' is the optimisation, '=' kept.
      {"a = b = Optimize(\"a\",1,1,2,1); // x == y", "a", "b=Optimize(\"a\",1,1,2,1);//x==y"},
      // An '=' after the call does not make an assignment.
      {"Optimize(\"a\",1,1,2,1) == x;", nullptr, nullptr},
      {"x = Param(\"a\",1,1,2,1);", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  // One buffer is passed to every MatchInputLine call and reused across the cases.
  std::string scratch;
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.line);
    // Both outputs start as "unchanged", so a line that is not an input is seen to write nothing
    // to them.
    CTxt name("unchanged"), optimization("unchanged");
    const int found = MatchInputLine(c.line, name, optimization, scratch);
    if (c.name == nullptr) {
      EXPECT_EQ(found, 0);
      EXPECT_STREQ(name, "unchanged");
      EXPECT_STREQ(optimization, "unchanged");
    } else {
      EXPECT_EQ(found, 1);
      EXPECT_STREQ(name, c.name);
      EXPECT_STREQ(optimization, c.optimization);
    }
  }
}

// The marker counts only from the first byte of the line, in either case, and may have more text
// after it. A blank before it, or only its first 66 characters, gives 0.
TEST(MarkerTest, SectionMarkerStandsAtTheVeryStart) {
  const std::string marker = kSectionMarker;
  std::string lower = marker;
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const struct {
    std::string line;
    int expected;
  } cases[] = {
      {marker, 1},
      {lower, 1},
      {marker + " and more", 1},
      {" " + marker, 0},
      {"\t" + marker, 0},
      {marker.substr(0, 66), 0},
      {marker.substr(0, 66) + "x", 0},
      {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(IsSectionMarkerLine(c.line.c_str()), c.expected);
  }
}

// Blanks are dropped before the prefix is compared, with case ignored, so "// DRAV _START"
// matches. Only the start of the line is checked: "DRAV_ENDING" matches, but code before the "//"
// does not.
TEST(MarkerTest, StartAndEndMarkersIgnoreBlanksAndCase) {
  const struct {
    const char* line;
    const char* prefix;
    int expected;
  } cases[] = {
      {"//DRAV_START", kStartMarker, 1},        {"  // DRAV _START", kStartMarker, 1},
      {"\t//drav_start here", kStartMarker, 1}, {"x = 1; //DRAV_START", kStartMarker, 0},
      {"/DRAV_START", kStartMarker, 0},         {"//DRAV_END", kEndMarker, 1},
      {"// DRAV_ENDING", kEndMarker, 1},        {"//DRAV_EN", kEndMarker, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(BeginsWithoutBlanks(c.line, c.prefix), c.expected);
  }
}

// The cases show that the blank-free text must hold "bo.backtest(" somewhere, in any case, even
// inside a comment. "BacktestEx" and a bare "Backtest(" give 0.
TEST(BacktestCallTest, LooksAtTheLineWithoutBlanks) {
  const struct {
    const char* line;
    int expected;
  } cases[] = {
      {"    bo.Backtest( 1 );", 1},
      {"bo . backtest (1);", 1},
      {"// remember to call bo.Backtest() first", 1},
      {"bo.BacktestEx(1);", 0},
      {"Backtest(1);", 0},
  };
  std::string scratch;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(CallsBacktest(c.line, scratch), c.expected);
  }
}

}  // namespace
