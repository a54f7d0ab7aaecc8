// How a path is shown to a person. Inside the program paths use '/', and the
// section a module records keeps that form; what the window and the command
// line show is the form the system's own programs show and take back: on
// Windows with '\' (C:\AB\Uni\omega.afl), elsewhere as it is.
#ifndef QUILLET_PREP_DISPLAYPATH_H
#define QUILLET_PREP_DISPLAYPATH_H

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Folders.h"

namespace quillet::prep {

/// path as shown on a system whose folder separator is `separator`: with
/// '\' every '/' becomes '\'; with '/' path unchanged.
std::string DisplayPathFor(std::string_view path, char separator);

/// path as shown on this system (DisplayPathFor with its separator).
inline std::string DisplayPath(std::string_view path) {
  return DisplayPathFor(path, plat::kDirSeparator);
}

/// text with every occurrence of path shown as DisplayPathFor gives it: for
/// a message that names a path among other words, whose other slashes stay.
/// text unchanged for an empty path.
std::string WithDisplayPathFor(std::string text, std::string_view path, char separator);

/// text with each of paths shown as this system shows it (WithDisplayPathFor),
/// the longest first, so that a path inside another is never half-converted.
std::string WithDisplayPaths(std::string text, std::initializer_list<std::string_view> paths);

}  // namespace quillet::prep

#endif
