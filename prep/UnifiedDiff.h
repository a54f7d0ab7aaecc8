// A unified diff of two texts, line by line: what preparing a module changes.
#ifndef QUILLET_PREP_UNIFIEDDIFF_H
#define QUILLET_PREP_UNIFIEDDIFF_H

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
int UnifiedDiff(std::string_view oldText, std::string_view newText, const char* oldName,
                const char* newName, std::string& out);

}  // namespace quillet::prep

#endif
