// Folders: the system's separator, making a folder, asking whether one can
// be written, and the user's own configuration folder.
#ifndef QUILLET_PLATFORM_FOLDERS_H
#define QUILLET_PLATFORM_FOLDERS_H

#include <string>

namespace quillet::plat {

#ifdef _WIN32
/// The separator the system puts between folders in the paths it reports.
constexpr char kDirSeparator = '\\';
/// Whether the file system takes names that differ only in case as one.
constexpr bool kFileNamesIgnoreCase = true;
#else
constexpr char kDirSeparator = '/';
constexpr bool kFileNamesIgnoreCase = false;
#endif

/// Creates one folder (its parent must exist). 0 when it was made; the
/// system's error code otherwise (also when it exists already).
int MakeFolder(const char* path);

/// true when path names an existing folder.
bool IsFolder(const char* path);

/// true when path is a folder in which this process may create files.
bool IsFolderWritable(const char* path);

/// The folder for the program's own files when the folder of its executable
/// cannot be written (a system install): $XDG_CONFIG_HOME/quillet, by default
/// $HOME/.config/quillet; on Windows the user's application data folder
/// (CSIDL_APPDATA) with "/Quillet"; with '/' separators. "" when the system
/// names none.
std::string UserConfigHome();

/// The folder where programs are taken to live when the system names no
/// program-files folder: "C:/Program Files" on Windows; elsewhere the user's
/// home folder ($HOME), since there no system folder holds Windows programs.
/// '/' separators; "" when not even that is known.
std::string FallbackProgramFolder();

}  // namespace quillet::plat

#endif
