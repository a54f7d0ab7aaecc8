// A module named on the command line, in the form the module catalogue gives:
// an absolute path with forward slashes.
#ifndef QUILLET_APP_CLI_MODULEARGUMENT_H
#define QUILLET_APP_CLI_MODULEARGUMENT_H

#include <string>

namespace quillet::cli {

/// The absolute form of argument as the system takes its text, before it
/// looks at any file: relative to currentFolder when it is not absolute.
/// With windowsPaths, as Windows takes a name: backslashes separate too and
/// become '/', a drive ("C:") or a network root ("//server") starts an
/// absolute path, a path with a root but no drive takes the current
/// folder's drive, the prefix of the \\?\ and \\.\ forms is dropped,
/// "." and empty parts are dropped and ".." takes back the part before it by
/// name, and every part loses the dots and blanks that end it ("m.afl." is
/// m.afl); a separator that ends the argument stays (the path then names a
/// folder). Without windowsPaths the argument is only joined to
/// currentFolder: on POSIX ".", ".." and repeated separators are the file
/// system's to resolve (plat::ResolvePath), since a ".." after a symbolic
/// link leads to the parent of the link's target.
std::string AbsoluteModulePath(const std::string& argument, const std::string& currentFolder,
                               bool windowsPaths);

/// The module the command line works on: the path the system opens for
/// argument (AbsoluteModulePath, then plat::ResolvePath: ".." as the system
/// takes it; a symbolic link to the module stays the link), and with
/// windowsPaths then the name the system keeps for the file
/// (plat::SystemFileName: its real case and long names, '/' separators), so
/// that every spelling of one file writes the same name into its section.
/// A path the system refuses before its last part (a ".." after a folder
/// that does not exist or after a file, a trailing separator after a file)
/// stays in its absolute form as given, so that opening it fails with the
/// system's reason and names it; a module the system does not find keeps
/// its resolved form, which its failure then names. windowsPaths must be
/// the platform's own.
std::string ModuleToPrepare(const std::string& argument, const std::string& currentFolder,
                            bool windowsPaths);

/// The path --assume-filename names, which is only recorded and need not
/// exist: resolved as ModuleToPrepare resolves a module as far as the file
/// system can tell; a ".." after a part that does not exist (or is no
/// folder) takes that part back by name, and a trailing separator is
/// dropped.
std::string AssumedModulePath(const std::string& argument, const std::string& currentFolder,
                              bool windowsPaths);

/// The base folder that --base names: resolved as ModuleToPrepare resolves
/// a module, a trailing separator dropped (a base folder is a folder
/// anyway). 0, with folder set; or the system's error code for a folder the
/// system cannot reach (a ".." after a folder that does not exist or after
/// a file), with folder the absolute form as given.
int BaseFolderPath(const std::string& argument, const std::string& currentFolder, bool windowsPaths,
                   std::string& folder);

}  // namespace quillet::cli

#endif
