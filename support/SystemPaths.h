// Two services around folders: the system's known folders (GetSystemPath)
// and the user's choice of a folder in the system's folder dialog
// (PickFolder).
//
// GetSystemPath asks the system: on Windows SHGetFolderPathA of
// "SHFolder.dll" (loaded on first use and kept; a failed load is tried again
// at the next call). Elsewhere the program-files folder is the one of the
// Wine prefix ($WINEPREFIX, by default ~/.wine: <prefix>/drive_c/Program
// Files), where Windows programs such as AmiBroker live, when it exists;
// documents and application data are the XDG folders; other kinds are not
// found.
//
// PickFolder shows the folder dialog through the UI-services seam
// (ui::ShowFolderPicker): the window installs its toolkit's dialog; without
// one the picker ends as cancelled.
//
// Failures leave their message in the caller's text and return the codes
// below; nothing is shown to the user here.
#ifndef QUILLET_SUPPORT_SYSTEMPATHS_H
#define QUILLET_SUPPORT_SYSTEMPATHS_H

#include <functional>
#include <string>

class CTxt;

// ---- Folder kinds and browse flags ----------------------------------------
// The values of the Windows names in the comments (those names are macros
// of the system's headers).

inline constexpr int kCsidlPersonal = 0x0005;      ///< CSIDL_PERSONAL: the documents folder
inline constexpr int kCsidlAppData = 0x001a;       ///< CSIDL_APPDATA: application data (roaming)
inline constexpr int kCsidlLocalAppData = 0x001c;  ///< CSIDL_LOCAL_APPDATA: local application data
inline constexpr int kCsidlProgramFiles =
    0x0026;  ///< CSIDL_PROGRAM_FILES: the program-files folder
inline constexpr int kCsidlProgramFilesX86 = 0x002a;  ///< CSIDL_PROGRAM_FILESX86

/// BIF_RETURNONLYFSDIRS: only folders of the file system can be chosen.
inline constexpr int kBifReturnOnlyFsDirs = 0x0001;
/// BIF_STATUSTEXT: the dialog shows a status line (the selected folder).
inline constexpr int kBifStatusText = 0x0004;

// ---- Results and messages -----------------------------------------------------

constexpr int kPickFolderCancelled = 0;
constexpr int kPickFolderNoMemory = -1;
constexpr int kPickFolderEmptyPath = -2;
constexpr int kPickFolderNoFileSystemPath = -3;

inline constexpr char kPickFolderCancelledText[] = "User aborted";
inline constexpr char kPickFolderNoMemoryText[] = "Out of Memory";
inline constexpr char kPickFolderEmptyPathText[] = "Cannot get Directory(1)";
inline constexpr char kPickFolderNoFileSystemPathText[] = "Cannot get Directory (2)";

constexpr int kSystemPathNoInterface = -1;
constexpr int kSystemPathNotFound = -3;

inline constexpr char kSystemPathNoInterfaceText[] =
    "GetSystemPath: Could not find Interface (SHFolder.dll missing)";
/// Filled with the folder kind written as a 32-bit pointer: 8 upper-case hex
/// digits with leading zeros ("...path type 0000007F").
inline constexpr char kSystemPathNotFoundFormat[] = "GetSystemPath: Could not find path type %08X";

// ---- Operations ----------------------------------------------------------------

/// text becomes the known folder of that kind (a kCsidl* value), as the
/// system spells it (Windows: backslashes), without trailing separator.
/// Result: its length (0 or more); kSystemPathNoInterface with
/// kSystemPathNoInterfaceText when the system's folder service is missing;
/// kSystemPathNotFound with kSystemPathNotFoundFormat when the system has
/// no folder of that kind.
int GetSystemPath(int kind, CTxt& text);

/// Lets the user choose a folder. text holds the start folder on entry
/// ('' : the dialog opens at its own default selection, and none is
/// selected for it), the chosen folder or a message on return. title is
/// shown above the folder tree (null: ''), owner is the owner window (the
/// toolkit's handle, or null), flags are kBif* values.
/// Result: the chosen folder's length, text the folder as the system spells
/// it; kPickFolderCancelled ("User aborted"); kPickFolderNoMemory ("Out of
/// Memory"); kPickFolderEmptyPath ("Cannot get Directory(1)") when the
/// chosen folder's path is empty; kPickFolderNoFileSystemPath ("Cannot get
/// Directory (2)") when the item chosen is no folder of the file system.
int PickFolder(CTxt& text, const char* title, void* owner, int flags);

/// The start folder of the open folder dialog, for the dialog's presenter:
/// set by PickFolder right before the dialog opens, '' before and after.
const char* PickFolderStartFolder();

// ---- For tests ----------------------------------------------------------------

/// Gives the known folder of a kind: path, and 0, -1 or -3 as GetSystemPath.
using KnownFolderSource = std::function<int(int kind, std::string& path)>;

/// Makes GetSystemPath ask source instead of the system (null: the system).
/// The program itself never calls it.
void SetKnownFolderSource(KnownFolderSource source);

#endif
