// The module box's texts: display names, and enough of the folder for the
// modules that share a name.
#include "app/ModuleBoxNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace quillet::app;

namespace {

using Texts = std::vector<std::string>;

// One row of the table: a name that gtest prints for the case, the module paths with the display
// name of each path at the same index, and the box text expected for each module in that order.
struct NamesCase {
  const char* name;
  Texts paths;  ///< below the base folder /b/Formulas unless they say otherwise
  Texts names;
  Texts expected;
};

// Prints only the row's name, so a failing parameter is reported by its case name and not by its
// vectors.
std::ostream& operator<<(std::ostream& out, const NamesCase& c) { return out << c.name; }

class ModuleBoxNamesTest : public ::testing::TestWithParam<NamesCase> {};

// ModuleBoxNames is always called with "/b/Formulas" as the base folder, and the whole vector is
// compared at once. Per the rows, a name held by one module stays bare. Shared names get the
// fewest trailing folders below the base that differ. For example, A/X/R and B/X/R both end in X,
// so each needs two folders, while C/R needs only C. When no folder can tell two modules apart,
// the file name keeps its extension and the folder path starts at the base folder's own name.
TEST_P(ModuleBoxNamesTest, SharedNamesGetTheFewestFoldersThatTellThemApart) {
  const NamesCase& c = GetParam();
  EXPECT_EQ(ModuleBoxNames(c.paths, c.names, "/b/Formulas"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModuleBoxNamesTest,
    ::testing::Values(
        NamesCase{"names of their own",
                  {"/b/Formulas/Systems/Alpha.afl", "/b/Formulas/Custom/Zeta.afl"},
                  {"Alpha", "Zeta"},
                  {"Alpha", "Zeta"}},
        NamesCase{"one name in two folders",
                  {"/b/Formulas/Custom/RSICross.afl", "/b/Formulas/Alpha.afl",
                   "/b/Formulas/Systems/RSICross.afl"},
                  {"RSICross", "Alpha", "RSICross"},
                  {"RSICross (Custom)", "Alpha", "RSICross (Systems)"}},
        NamesCase{"each as many folders as it needs",
                  {"/b/Formulas/A/X/R.afl", "/b/Formulas/B/X/R.afl", "/b/Formulas/C/R.afl"},
                  {"R", "R", "R"},
                  {"R (A/X)", "R (B/X)", "R (C)"}},
        NamesCase{"the base folder itself by its name",
                  {"/b/Formulas/R.afl", "/b/Formulas/Custom/R.afl"},
                  {"R", "R"},
                  {"R (Formulas)", "R (Custom)"}},
        NamesCase{"names that differ in case only",
                  {"/b/Formulas/Custom/rsicross.afl", "/b/Formulas/Systems/RSICross.afl"},
                  {"rsicross", "RSICross"},
                  {"rsicross (Custom)", "RSICross (Systems)"}},
        NamesCase{"one folder, extensions that differ in case",
                  {"/b/Formulas/Custom/R.afl", "/b/Formulas/Custom/R.AFL"},
                  {"R", "R"},
                  {"R.afl (Formulas/Custom)", "R.AFL (Formulas/Custom)"}},
        NamesCase{"a module outside the base folder",
                  {"/elsewhere/x/R.afl", "/b/Formulas/x/R.afl"},
                  {"R", "R"},
                  {"R (elsewhere/x)", "R (Formulas/x)"}},
        NamesCase{"no modules", {}, {}, {}}));

}  // namespace
