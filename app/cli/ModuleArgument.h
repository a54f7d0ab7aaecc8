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
/// ("C:") or a network root ("//server") starts an absolute path, a path
/// with a root but no drive takes the current folder's drive, the prefix of
/// the \\?\ and \\.\ forms is dropped, and every part loses the dots
/// and blanks that end it, as Windows takes names ("m.afl." is m.afl).
std::string AbsoluteModulePath(const std::string& argument, const std::string& currentFolder,
                               bool windowsPaths);

/// The module the command line works on: AbsoluteModulePath, and with
/// windowsPaths then the name the system keeps for the file
/// (plat::SystemFileName: its real case and long names, '/' separators), so
/// that every spelling of one file writes the same name into its section.
/// A module the system does not find keeps the absolute form, which its
/// failure then names.
std::string ModuleToPrepare(const std::string& argument, const std::string& currentFolder,
                            bool windowsPaths);

}  // namespace quillet::cli

#endif
