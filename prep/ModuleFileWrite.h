// Writing a prepared text to disk without ever damaging what was there.
#ifndef QUILLET_PREP_MODULEFILEWRITE_H
#define QUILLET_PREP_MODULEFILEWRITE_H

#include <string>

#include "platform/FileIdentity.h"

class CTxt;

namespace quillet::prep {

/// What a prepared text is written to.
enum class WriteTarget {
  /// The module itself: a symbolic link is followed (its target replaced,
  /// the link kept); a module with other names (hard links) is refused; with
  /// an expected version, a module that is no longer that version (saved by
  /// another program since it was read) is refused and left as it is.
  kModule,
  /// A file the preparation makes beside the module or in the working folder
  /// (the new module, the scratch copy): whatever stands at the name, a link
  /// too, is replaced, and nothing a link leads to is touched.
  kSideFile,
};

/// Message of a module refused because it changed since it was read.
inline constexpr char kModuleChangedFormat[] =
    "Cannot replace '%s': it changed after it was read (saved by another program?) and was "
    "left as it is; prepare it again";
/// Message of a module refused because it has other names (hard links).
inline constexpr char kModuleHardLinksFormat[] =
    "Cannot replace '%s': the file has %d names (hard links), and the others would keep the "
    "old text; write a new module instead";

/// Message of a file that a new file cannot replace without another owner,
/// group, permissions or attributes, and that has other names (hard links),
/// which rewriting it in place would change too.
inline constexpr char kNotKeptFormat[] =
    "Cannot replace '%s': a new file cannot keep its owner, group, permissions or attributes, "
    "and the file has %d names (hard links), which rewriting it in place would change too; it "
    "was left as it is";
/// Message of a file whose owner, group or attributes a new file cannot
/// keep, and that cannot be rewritten in place either.
inline constexpr char kNotKeptReasonFormat[] =
    "Cannot replace '%s' without changing its owner, group, permissions or attributes, nor "
    "rewrite it in place (%s); it was left as it is";
/// Message of a rewrite in place whose old text could not be put back: the
/// path, the system's reason, and the kept copy that holds the old text.
inline constexpr char kOldTextKeptFormat[] =
    "Cannot write '%s' (%s); its old text is whole in '%s', and the next replacement of the file "
    "puts it back";
/// Message of a kept copy of an interrupted rewrite that cannot be settled:
/// the file, then the copy.
inline constexpr char kKeptCopyFormat[] =
    "Cannot replace '%s': a rewrite of it was interrupted and kept its old text in '%s', and the "
    "file changed since; compare the two, then remove the copy";

/// Makes the file at path hold exactly text's characters, treating what
/// stands at path as `target` says: through a new file beside it that
/// takes on its owner, group, permissions and attributes and is moved over
/// it, or, where a new file cannot take them on, by rewriting it in place
/// under a kept copy of its old text (platform/FileReplace.h); a read-only
/// file is refused. `expected` (may be null) is the module's version when
/// it was read. On failure the file is byte for byte what it was, or its
/// old text is whole in the kept copy the message names. Result: the bytes
/// written; -1 with the path and the system's reason in message ("Cannot
/// write '<path>' (<reason>)", "Cannot create a file beside '<path>'
/// (<reason>)", "Cannot replace '<path>' (<reason>)", kNotKeptReasonFormat,
/// kOldTextKeptFormat, or a refusal: kModuleChangedFormat,
/// kModuleHardLinksFormat, kNotKeptFormat, kKeptCopyFormat), and the
/// system's reason alone in reason ('' for a refusal).
int WriteModuleFile(const char* path, const CTxt& text, WriteTarget target,
                    const plat::FileVersion* expected, CTxt& message, std::string& reason);

/// Puts back the old text of the module at path where a rewrite of it in
/// place was interrupted (plat::RecoverInterruptedRewrite), so that it is
/// read whole. Result: 0 nothing was left to settle; 1 the old text was put
/// back; -1 with the message (kKeptCopyFormat, kOldTextKeptFormat) when
/// what was left cannot be settled, and the module must not be replaced.
int RecoverModuleFile(const char* path, CTxt& message);

}  // namespace quillet::prep

#endif
