// Writing a prepared module to disk without ever damaging what was there.
#ifndef QUILLET_PREP_MODULEFILEWRITE_H
#define QUILLET_PREP_MODULEFILEWRITE_H

#include <string>

class CTxt;

namespace quillet::prep {

/// Makes the file at path hold exactly text's characters, through a new
/// file beside it that is moved over it (a symbolic link's target is
/// replaced, its permission bits kept; a read-only file is refused). On
/// failure the file is byte for byte what it was. Result: the bytes
/// written; -1 with the path and the system's reason in message ("Cannot
/// write '<path>' (<reason>)", "Cannot create a file beside '<path>'
/// (<reason>)" or "Cannot replace '<path>' (<reason>)"), and the system's
/// reason alone in reason.
int WriteModuleFile(const char* path, const CTxt& text, CTxt& message, std::string& reason);

}  // namespace quillet::prep

#endif
