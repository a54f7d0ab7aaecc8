// A module named on the command line, in the form the module catalogue gives:
// an absolute path with forward slashes.
#ifndef QUILLET_APP_CLI_MODULEARGUMENT_H
#define QUILLET_APP_CLI_MODULEARGUMENT_H

#include <string>

namespace quillet::cli {

/// The absolute form of argument: relative to currentFolder when it is not
/// absolute, "." and empty components dropped and ".." taken back by name
/// (links are not resolved, as a listing does not resolve them either).
/// With windowsPaths, backslashes separate too and become '/', a drive
/// ("C:") or a network root ("//server") starts an absolute path, and a
/// path with a root but no drive takes the current folder's drive.
std::string AbsoluteModulePath(const std::string& argument, const std::string& currentFolder,
                               bool windowsPaths);

}  // namespace quillet::cli

#endif
