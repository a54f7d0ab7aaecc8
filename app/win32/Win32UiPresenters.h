// The Win32 presenters of the UI-services seam (support/UiServices.h):
// message boxes as the system's MessageBoxW, a box with details as a small
// dialog of our own (Win32DetailsBox.h), and the folder picker as the
// shell's folder-browsing dialog. The window program installs them at
// start, so that every box of the program and its library is a real box.
// Texts and paths are UTF-8 on this side and UTF-16 on the system's.
#ifndef QUILLET_APP_WIN32_WIN32UIPRESENTERS_H
#define QUILLET_APP_WIN32_WIN32UIPRESENTERS_H

#include <windows.h>

#include <string>

#include "support/UiServices.h"

namespace quillet::app {

/// The width, in dialog units of the message font, that the text of a box
/// without details keeps to: narrower than the lines the system's box keeps
/// whole (Wine's about 200), so the system never breaks a line again.
constexpr int kMessageBoxTextWidth = 180;

/// text with its long lines broken to fit kMessageBoxTextWidth in the
/// system's message font (FitTextToWidth), as MessageBoxW shows it.
std::string FitMessageBoxText(const std::string& text);

/// Shows the call's box modally and returns the button chosen (kId*). The
/// owner is the call's owner (an HWND) or else fallbackOwner. A box without
/// details is MessageBoxW with the call's flags unchanged (kMbTopMost is
/// MB_TOPMOST) and its text fitted (FitMessageBoxText), so that a long path
/// never makes it wider than the screen; a box with details is
/// RunDetailsBox.
int RunWin32MessageBox(const quillet::ui::MessageBoxCall& call, HWND fallbackOwner);

/// The folder picker's callback: at BFFM_INITIALIZED it selects the start
/// folder (lParam of the browse record: a const wchar_t* path,
/// BFFM_SETSELECTIONW); at BFFM_SELCHANGED it sends the new selection's path
/// as the status text (BFFM_SETSTATUSTEXTW) when it has one. Always 0.
int CALLBACK FolderPickerCallback(HWND dialog, UINT message, LPARAM param, LPARAM startFolder);

/// Shows SHBrowseForFolderW for the call: its title, its flags, the owner
/// (the call's owner or fallbackOwner), no root, and FolderPickerCallback
/// when a start folder is given. Result: kChosen with the path as the system
/// spells it, in UTF-8 ('' when the item has none to give), kCancelled,
/// kNoFileSystemPath for a virtual item (or a name no UTF-8 text holds),
/// kNoMemory when the shell's allocator is missing.
quillet::ui::FolderPickerAnswer RunWin32FolderPicker(const quillet::ui::FolderPickerCall& call,
                                                     HWND fallbackOwner);

/// Both presenters for a window: boxes and pickers owned by owner (may be
/// null: no owner).
quillet::ui::UiPresenters MakeWin32UiPresenters(HWND owner);

}  // namespace quillet::app

#endif
