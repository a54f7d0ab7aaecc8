// The order of the module box: Windows' word sort without regard to case,
// and the place the box's binary search gives a new item.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/ModuleBoxOrder.h"

using namespace quillet::app;

namespace {

struct OrderCase {
  const char* a;
  const char* b;
  int sign;  ///< expected sign of CompareSortedText(a, b)
};

std::ostream& operator<<(std::ostream& out, const OrderCase& c) {
  return out << "'" << (c.a ? c.a : "(null)") << "' vs '" << (c.b ? c.b : "(null)") << "'";
}

int Sign(int value) { return (value > 0) - (value < 0); }

class SortedTextOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(SortedTextOrderTest, ComparesTheWayASortedBoxDoes) {
  const OrderCase& c = GetParam();
  EXPECT_EQ(Sign(CompareSortedText(c.a, c.b)), c.sign);
  EXPECT_EQ(Sign(CompareSortedText(c.b, c.a)), -c.sign);  // and the other way round
}

INSTANTIATE_TEST_SUITE_P(
    Table, SortedTextOrderTest,
    ::testing::Values(OrderCase{"Alpha", "Zeta", -1},            //
                      OrderCase{"alpha", "ZETA", -1},            // case does not count
                      OrderCase{"Zeta", "alpha", 1},             // (ASCII would put Z first)
                      OrderCase{"RSICross", "rsicross", 0},      //
                      OrderCase{"RSI", "RSICross", -1},          // a beginning comes first
                      OrderCase{"RSI_Cross", "RSI2", -1},        // punctuation before digits
                      OrderCase{"RSI2", "RSIA", -1},             // digits before letters
                      OrderCase{"Trend[1]", "Trend1", -1},       //
                      OrderCase{"10", "9", -1},                  // digit by digit
                      OrderCase{"a b", "ab", -1},                // the blank is punctuation
                      OrderCase{"coop", "co-op", -1},            // hyphens only break ties
                      OrderCase{"co-op", "cop", -1},             // passed over at first
                      OrderCase{"RSICross-BT", "RSICrossA", 1},  // "RSICrossBT" > "RSICrossA"
                      OrderCase{"Zeta", "\xC4pfel", -1},         // other bytes after letters
                      OrderCase{"", "a", -1},                    //
                      OrderCase{nullptr, "", 0}));

TEST(SortedInsertPosition, NewTextsGoWhereTheBoxPutsThem) {
  const std::vector<std::string> items{"Alpha", "beta", "Zeta"};
  EXPECT_EQ(SortedInsertPosition({}, "Any"), 0);
  EXPECT_EQ(SortedInsertPosition(items, "aaa"), 0);
  EXPECT_EQ(SortedInsertPosition(items, "Gamma"), 2);
  EXPECT_EQ(SortedInsertPosition(items, "zz"), 3);
  // An equal text goes before the equal item the search meets.
  EXPECT_EQ(SortedInsertPosition(items, "BETA"), 1);
  EXPECT_EQ(SortedInsertPosition({"RSICross"}, "RSICross"), 0);
}

TEST(SortedInsertPosition, AddingOneByOneSortsTheBox) {
  std::vector<std::string> box;
  for (const char* name : {"Zeta", "RSICross", "alpha", "RSICross-BT", "_Draft", "MA2", "ma10"})
    box.insert(box.begin() + SortedInsertPosition(box, name), name);
  EXPECT_EQ(box, (std::vector<std::string>{"_Draft", "alpha", "ma10", "MA2", "RSICross",
                                           "RSICross-BT", "Zeta"}));
}

// The one-pass order must be the order of adding one by one, also where
// texts compare equal (case, or hyphens only) and the search decides.
TEST(SortedBoxOrder, MatchesAddingOneByOne) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"Only"},
      {"Zeta", "RSICross", "alpha", "RSICross-BT", "_Draft", "MA2", "ma10"},
      {"beta", "Beta", "BETA", "alpha", "beta"},
      {"ab", "a-b", "AB", "a'b", "ab", "a"},
      {"RSICross (Custom)", "RSICross (Systems)", "RSICross", "rsicross (custom)"},
  };
  for (const std::vector<std::string>& texts : cases) {
    std::vector<std::string> box;
    std::vector<std::size_t> added;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const int position = SortedInsertPosition(box, texts[i].c_str());
      box.insert(box.begin() + position, texts[i]);
      added.insert(added.begin() + position, i);
    }
    EXPECT_EQ(SortedBoxOrder(texts), added) << ::testing::PrintToString(texts);
  }
}

}  // namespace
