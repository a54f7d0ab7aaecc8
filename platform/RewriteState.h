// What an interrupted rewrite in place can have left in the file it was
// rewriting, told from the kept copy of the old content and the new content
// (platform/FileReplace.h): the next replacement puts the old content back
// only where the file holds nothing but what the rewrite itself wrote.
#ifndef QUILLET_PLATFORM_REWRITESTATE_H
#define QUILLET_PLATFORM_REWRITESTATE_H

#include <string_view>

namespace quillet::plat {

enum class RewriteState {
  kOld,      ///< the old content: the rewrite had not begun (or was undone)
  kNew,      ///< the whole new content: the rewrite was complete
  kBetween,  ///< part old, part new, as a rewrite stopped on the way leaves it
  kOther,    ///< anything else: the file changed since, or the new content is unknown
};

/// Which state `now` is in, for a rewrite from `old` to `*newContent`
/// (null: the new content is unknown). kBetween: a length from the shorter
/// to the longer of the two, and every byte the old one or the new one at
/// its place (NUL where neither reached yet: a file made longer whose new
/// bytes had not reached the disk).
RewriteState ClassifyRewrite(std::string_view now, std::string_view old,
                             const std::string_view* newContent);

}  // namespace quillet::plat

#endif
