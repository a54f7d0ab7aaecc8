// The shortest edit script between two ranges of lines, for the unified
// diff: Myers' greedy search (E. W. Myers, "An O(ND) difference algorithm
// and its variations", 1986), with its choice among equally short scripts,
// in memory that depends on the number of edits allowed, never on the
// number of lines.
#ifndef QUILLET_PREP_EDITSCRIPT_H
#define QUILLET_PREP_EDITSCRIPT_H

#include <cstddef>
#include <vector>

#include "prep/DiffText.h"

namespace quillet::prep {

/// A stretch of an edit script: `count` lines kept (' '), removed ('-') or
/// added ('+').
struct EditRun {
  char kind;
  int count;
};

/// Lines [from, to) of a text (whole lines), `lines` of them.
struct LineRange {
  std::size_t from = 0;
  std::size_t to = 0;
  int lines = 0;
};

/// Appends to runs the shortest edit script that turns the lines of a in
/// aRange into the lines of b in bRange, when one of at most maxEdits
/// removed and added lines exists. The script is the one the greedy search
/// finds when it keeps every step (its furthest-reaching paths, tried from
/// the lowest diagonal up, traced back from the end): the search is run
/// once, keeping every kCheckpointSpacing-th step, and the steps are made
/// again a stretch at a time while the path is traced back. Memory: the
/// kept steps (about maxEdits^2 / kCheckpointSpacing entries) and one
/// stretch of steps (kCheckpointSpacing * (2 * maxEdits + 1) numbers), none
/// per line. false (runs untouched) when more edits are needed.
bool AppendShortestEdits(const DiffText& a, LineRange aRange, const DiffText& b, LineRange bRange,
                         int maxEdits, std::vector<EditRun>& runs);

/// Steps of the search between two kept ones.
constexpr int kCheckpointSpacing = 48;

/// Appends count edits of kind to runs, joined to the last run when it has
/// the same kind; nothing for a count of 0.
void AppendRun(std::vector<EditRun>& runs, char kind, int count);

}  // namespace quillet::prep

#endif
