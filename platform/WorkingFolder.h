// The process's current working folder.
#ifndef QUILLET_PLATFORM_WORKINGFOLDER_H
#define QUILLET_PLATFORM_WORKINGFOLDER_H

#include <string>

namespace quillet::plat {

/// The current working folder as the system reports it (getcwd /
/// GetCurrentDirectoryW in UTF-8: backslashes on Windows); "" when the system does
/// not tell.
std::string CurrentFolder();

}  // namespace quillet::plat

#endif
