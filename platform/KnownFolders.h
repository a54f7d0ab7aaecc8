// The system's known folders (program files, documents, application data).
//
// Windows: SHGetFolderPathW of "SHFolder.dll" (the folder in UTF-8), loaded on first use and kept
// loaded; a failed load is tried again at the next call. Elsewhere: program
// files are those of the Wine prefix ($WINEPREFIX, by default ~/.wine), in
// which Windows programs such as AmiBroker live, when it holds them;
// documents and application data are the XDG folders.
#ifndef QUILLET_PLATFORM_KNOWNFOLDERS_H
#define QUILLET_PLATFORM_KNOWNFOLDERS_H

#include <string>

namespace quillet::plat {

// Folder kinds: the values of the Windows names in the comments. Elsewhere
// these are the kinds known, as the list tells.
constexpr int kFolderPersonal = 0x0005;      ///< CSIDL_PERSONAL: XDG documents folder
constexpr int kFolderAppData = 0x001a;       ///< CSIDL_APPDATA: $XDG_CONFIG_HOME
constexpr int kFolderLocalAppData = 0x001c;  ///< CSIDL_LOCAL_APPDATA: $XDG_DATA_HOME
constexpr int kFolderProgramFiles =
    0x0026;  ///< CSIDL_PROGRAM_FILES: <prefix>/drive_c/Program Files
constexpr int kFolderProgramFilesX86 =
    0x002a;  ///< CSIDL_PROGRAM_FILESX86: <prefix>/drive_c/Program Files (x86)

// Results of KnownFolderPath.
constexpr int kKnownFolderFound = 0;
constexpr int kKnownFolderNoService = -1;  ///< Windows: SHFolder.dll or its function missing
constexpr int kKnownFolderNotFound = -3;  ///< the kind is unknown, or the system has no such folder

/// path becomes the folder of that kind, as the system spells it (Windows:
/// backslashes; elsewhere '/'), without a trailing separator. Elsewhere the
/// program-files folders count only when they exist; the XDG folders count
/// as the XDG rules name them (an unset or relative variable gives its
/// default below $HOME; the documents folder is XDG_DOCUMENTS_DIR of
/// $XDG_CONFIG_HOME/user-dirs.dirs, else $HOME).
/// Result: one of the kKnownFolder* codes; path is '' unless found.
int KnownFolderPath(int kind, std::string& path);

}  // namespace quillet::plat

#endif
