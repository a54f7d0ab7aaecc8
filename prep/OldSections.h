// Where the data-collection sections of earlier preparations lie among a
// module's lines. A line that begins with the section marker opens an old
// section, and the next such line closes it; a section left open runs to
// the module's last line (nothing after its first line can be told apart
// from it). Every other line is the module's own code, wherever it stands:
// the prepared text keeps those lines, in their order, and puts the new
// section after them.
#ifndef QUILLET_PREP_OLDSECTIONS_H
#define QUILLET_PREP_OLDSECTIONS_H

#include <cstddef>
#include <vector>

namespace quillet::prep {

/// The lines of one old section: first to last, 0-based, both included.
struct LineSpan {
  int first = 0;
  int last = 0;
};

/// A module's old sections, in line order, apart from each other.
using OldSections = std::vector<LineSpan>;

/// Calls visit(i) for every line index i below n that lies in no section,
/// in order, while visit returns true. Result: false when visit stopped it.
template <typename Visit>
bool ForEachOwnLine(const OldSections& sections, int n, Visit&& visit) {
  std::size_t next = 0;
  for (int i = 0; i < n; ++i) {
    if (next < sections.size() && i == sections[next].first) {
      i = sections[next++].last;
      continue;
    }
    if (!visit(i)) return false;
  }
  return true;
}

/// The own lines below n that stand after the first section: those that
/// move above the new section in the prepared text.
inline int CountLinesAfterOldSection(const OldSections& sections, int n) {
  if (sections.empty() || sections.front().first >= n) return 0;
  int after = n - sections.front().first;
  for (const LineSpan& section : sections)
    if (section.first < n) after -= (section.last < n ? section.last : n - 1) - section.first + 1;
  return after;
}

}  // namespace quillet::prep

#endif
