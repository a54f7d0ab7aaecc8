// A unified diff of two texts, line by line: what preparing a module changes.
#ifndef QUILLET_PREP_UNIFIEDDIFF_H
#define QUILLET_PREP_UNIFIEDDIFF_H

#include <functional>
#include <string>
#include <string_view>

namespace quillet::prep {

/// Unchanged lines shown before and after each change.
constexpr int kDiffContextLines = 3;
/// The most line edits searched for a shortest diff. When the texts differ
/// in more, the part between their common beginning and common end is shown
/// as removed and added whole (still a correct diff, only a longer one).
constexpr int kDiffMaxEdits = 2000;

/// out becomes the diff that turns oldText into newText: the lines
/// "--- <oldName>" and "+++ <newName>", then one hunk per group of changes,
/// headed "@@ -<start>,<count> +<start>,<count> @@" (",1" left out), its
/// lines marked ' ', '-' or '+'. Lines end at LF and keep any CR before
/// it; a last line without LF is followed by "\ No newline at end of file".
/// out becomes '' when the texts are equal. Result: the number of hunks.
/// Besides out, the diff takes memory that depends on kDiffMaxEdits only,
/// never on the texts' sizes or lines.
int UnifiedDiff(std::string_view oldText, std::string_view newText, const char* oldName,
                const char* newName, std::string& out);

/// Takes the diff piece by piece, in order; false when a piece cannot be
/// taken (its output cannot be written), which ends the diff.
using DiffSink = std::function<bool(std::string_view piece)>;

/// The same diff handed to sink in pieces of at most a few tens of
/// kilobytes as it is made, so that the whole diff is never held. Result:
/// the number of hunks; -1 when sink refused a piece (nothing more is
/// made).
int UnifiedDiff(std::string_view oldText, std::string_view newText, const char* oldName,
                const char* newName, const DiffSink& sink);

// ---- The changes, for a person to read --------------------------------------------

/// When preparing changes nothing at all.
inline constexpr char kNothingChangesText[] =
    "Nothing changes: the module already holds exactly this text.";
/// When only line ends change: the lines whose end changes, all lines, the
/// old and the new kind of line end (kLineEndLf, kLineEndCrLf or kLineEndMixed).
inline constexpr char kLineEndsOnlyFormat[] =
    "Only the line endings change: %d of %d lines, from %s to %s.";
/// Heads the diff when the line ends change beside other changes.
inline constexpr char kLineEndsTooFormat[] =
    "The line endings change too, from %s to %s; the changes below leave them out.";
inline constexpr char kLineEndLf[] = "LF";
inline constexpr char kLineEndCrLf[] = "CR LF";
inline constexpr char kLineEndMixed[] = "LF and CR LF";

/// out becomes what turns oldText into newText, worded for a person, every
/// line of it ended by CR LF: kNothingChangesText for equal texts;
/// kLineEndsOnlyFormat (one line) for texts that differ in their line ends
/// only (LF against CR LF); otherwise the UnifiedDiff of the texts with
/// each CR LF read as LF, headed by kLineEndsTooFormat when the texts' kinds
/// of line end differ. Result: the number of hunks shown (0 for one line).
/// The texts are read where they are, never copied: the memory taken
/// besides out is the diff's own.
int DescribeChanges(std::string_view oldText, std::string_view newText, const char* oldName,
                    const char* newName, std::string& out);

}  // namespace quillet::prep

#endif
