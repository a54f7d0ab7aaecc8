// The rows of the list view that ListViewOwner shows, shared by the helper
// and the tests that read it, and the messages its main window answers.
#ifndef QUILLET_TESTS_TXT_LISTVIEWOWNERROWS_H
#define QUILLET_TESTS_TXT_LISTVIEWOWNERROWS_H

#include <string>
#include <vector>

namespace quillet::test {

/// Columns of the filled list view.
constexpr int kOwnerColumns = 3;

/// The filled list's rows, column by column: an empty cell, a '|' inside a
/// cell, a cell of exactly 511 characters (the longest read whole) and one
/// of 600.
inline std::vector<std::vector<std::string>> OwnerRows() {
  return {
      {"alpha", "1", "first"},
      {"beta", "", "second"},
      {"gamma", "3", std::string(511, 'x')},
      {std::string(600, 'y'), "4", "fourth"},
      {"eps|ilon", "5", ""},
  };
}

/// Item states (LVIS_*) the rows start with: the first focused and
/// selected, the second selected, the fifth cut.
inline std::vector<unsigned> OwnerStartStates() { return {0x3, 0x2, 0x0, 0x0, 0x4}; }

/// Sent to the helper's main window: every row gets its start state again.
constexpr unsigned kOwnerResetStates = 0x8000 + 1;  // WM_APP + 1

}  // namespace quillet::test

#endif
