// The input rule and the backtester call look at a line without its blanks.
// They find the call on the line as it is; over random lines full of
// blanks, tabs, parentheses and pieces of the two calls, the answers must
// be those for the same line with its blanks removed.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>

#include "prep/ModuleSyntax.h"
#include "txt/CTxt.h"
#include "txt/TextHelpers.h"

using namespace quillet::prep;

namespace {

class RandomLine {
 public:
  explicit RandomLine(unsigned seed) : random_(seed) {}

  std::string Next() {
    static const char* const kPieces[] = {
        "Optimize(", ".Backtest(", "x",    "=",    "(",    ")", "\"a\"", ",", "1",   "//",
        "if(",       "Opti",       "mize", "Back", "test", ".", "bo",    ";", "Nz(", "O(",
    };
    // Half the lines begin as an input or a backtester call would.
    std::string line = Below(2) ? "" : Below(2) ? "x=Optimize(\"a\",1,1,2,1);" : "bo.Backtest(1);";
    for (int k = Below(4); k > 0; --k)
      line.insert(static_cast<std::size_t>(Below(static_cast<int>(line.size()) + 1)), 1,
                  Below(2) ? ' ' : '\t');
    const int pieces = Below(8);
    for (int i = 0; i < pieces; ++i) {
      std::string piece = kPieces[Below(static_cast<int>(sizeof kPieces / sizeof *kPieces))];
      for (char& c : piece)
        if (Below(3) == 0 && std::isalpha(static_cast<unsigned char>(c)))
          c = static_cast<char>(c ^ 0x20);
      // Blanks and tabs anywhere, inside a call's name too.
      for (int k = Below(3); k > 0; --k)
        piece.insert(static_cast<std::size_t>(Below(static_cast<int>(piece.size()) + 1)), 1,
                     Below(2) ? ' ' : '\t');
      line += piece;
    }
    return line;
  }

 private:
  int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  std::mt19937 random_;
};

TEST(CallSearchTest, LinesAnswerAsTheyDoWithoutBlanks) {
  std::string scratch, compact;
  int inputs = 0, backtests = 0;
  for (unsigned seed = 1; seed <= 20000; ++seed) {
    const std::string line = RandomLine(seed).Next();
    RemoveBlanks(line.c_str(), compact);
    SCOPED_TRACE("[" + line + "]");

    EXPECT_EQ(CallsBacktest(line.c_str(), scratch),
              StrFindNoCase(compact.c_str(), kBacktestCall) >= 0 ? 1 : 0);
    backtests += CallsBacktest(line.c_str(), scratch);

    CTxt name("-"), optimization("-"), compactName("-"), compactOptimization("-");
    const int found = MatchInputLine(line.c_str(), name, optimization, scratch);
    EXPECT_EQ(found, MatchInputLine(compact.c_str(), compactName, compactOptimization, scratch));
    EXPECT_STREQ(name, compactName);
    EXPECT_STREQ(optimization, compactOptimization);
    inputs += found;
  }
  // Both answers come up often enough to mean something.
  EXPECT_GT(inputs, 100);
  EXPECT_GT(backtests, 1000);
}

}  // namespace
