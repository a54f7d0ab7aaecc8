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

/// Makes the file at path hold exactly text's characters, through a new
/// file beside it that is moved over it (permission bits kept; a read-only
/// file is refused), treating what stands at path as `target` says;
/// `expected` (may be null) is the module's version when it was read. On
/// failure the file is byte for byte what it was. Result: the bytes
/// written; -1 with the path and the system's reason in message ("Cannot
/// write '<path>' (<reason>)", "Cannot create a file beside '<path>'
/// (<reason>)", "Cannot replace '<path>' (<reason>)", kModuleChangedFormat
/// or kModuleHardLinksFormat), and the system's reason alone in reason (''
/// for a refusal).
int WriteModuleFile(const char* path, const CTxt& text, WriteTarget target,
                    const plat::FileVersion* expected, CTxt& message, std::string& reason);

}  // namespace quillet::prep

#endif
