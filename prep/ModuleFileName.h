// The program's reading of a module's path: its name (the file name without
// folder and extension) and the name of the module written beside it. Only
// the system's own separators end a folder: '/' on POSIX, where a backslash
// is part of a file name ("back\slash.afl" is the module "back\slash"), and
// '/' or '\' on Windows, where a drive ("C:") ends a folder too.
#ifndef QUILLET_PREP_MODULEFILENAME_H
#define QUILLET_PREP_MODULEFILENAME_H

#include <string>

#include "platform/Folders.h"

namespace quillet::prep {

/// true where the system takes '\' as a folder separator (Windows).
inline constexpr bool kBackslashSeparates = plat::kDirSeparator == '\\';

/// The name of the module at modulePath (null counts as ""): the part
/// after its last separator, up to that part's last '.', cut to
/// CTxt::kMaxPathPart characters. With backslashSeparates exactly what
/// CTxt::GetFileTxt mode 2 gives.
std::string ModuleName(const char* modulePath, bool backslashSeparates = kBackslashSeparates);

/// modulePath with '-' and suffix inserted between the module's name and
/// its extension (the extension being the file name's part from its last
/// '.'): /F/RSICross.afl gives /F/RSICross-BT.afl. With backslashSeparates
/// exactly what CTxt::AddToFn(suffix, 1) gives.
std::string ModulePathWithSuffix(const char* modulePath, const char* suffix,
                                 bool backslashSeparates = kBackslashSeparates);

}  // namespace quillet::prep

#endif
