// The seam through which library code asks the user something. Library code
// never calls a toolkit: it calls ShowMessageBox or ShowFolderPicker, and
// the program's window installs its toolkit's presenters at start. Without
// a presenter a message box's text goes to standard error and the box gives
// its default answer, and a folder picker ends as if cancelled, so the
// library works the same in a command-line program.
//
// Tests (and GUI tests) answer in advance with SetNextAnswer and
// SetNextFolder: a queued answer is taken by the next box or picker instead
// of showing anything. Every box and picker that passes through the seam is
// recorded and can be read back.
//
// The flags and answers have the values of the Windows message box, so a
// Windows presenter hands them on unchanged. They carry names of their own
// (kMbYesNo for MB_YESNO, kIdYes for IDYES) because the Windows names are
// macros of <windows.h>, which a presenter includes beside this header.
//
// The seam is used from the program's one thread; it takes no lock.
#ifndef QUILLET_SUPPORT_UISERVICES_H
#define QUILLET_SUPPORT_UISERVICES_H

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quillet::ui {

// ---- Message box flags (MB_*) -----------------------------------------

// Buttons: one of these.
inline constexpr unsigned kMbOk = 0x0;                ///< MB_OK
inline constexpr unsigned kMbOkCancel = 0x1;          ///< MB_OKCANCEL
inline constexpr unsigned kMbAbortRetryIgnore = 0x2;  ///< MB_ABORTRETRYIGNORE
inline constexpr unsigned kMbYesNoCancel = 0x3;       ///< MB_YESNOCANCEL
inline constexpr unsigned kMbYesNo = 0x4;             ///< MB_YESNO
inline constexpr unsigned kMbRetryCancel = 0x5;       ///< MB_RETRYCANCEL
inline constexpr unsigned kMbTypeMask = 0xF;          ///< MB_TYPEMASK

// Icon: at most one of these.
inline constexpr unsigned kMbIconError = 0x10;        ///< MB_ICONERROR (MB_ICONSTOP, MB_ICONHAND)
inline constexpr unsigned kMbIconQuestion = 0x20;     ///< MB_ICONQUESTION
inline constexpr unsigned kMbIconWarning = 0x30;      ///< MB_ICONWARNING (MB_ICONEXCLAMATION)
inline constexpr unsigned kMbIconInformation = 0x40;  ///< MB_ICONINFORMATION (MB_ICONASTERISK)
inline constexpr unsigned kMbIconMask = 0xF0;         ///< MB_ICONMASK

// Default button: the first unless one of these is given.
inline constexpr unsigned kMbDefButton1 = 0x000;  ///< MB_DEFBUTTON1
inline constexpr unsigned kMbDefButton2 = 0x100;  ///< MB_DEFBUTTON2
inline constexpr unsigned kMbDefButton3 = 0x200;  ///< MB_DEFBUTTON3
inline constexpr unsigned kMbDefMask = 0xF00;     ///< MB_DEFMASK

// Modality and placement.
inline constexpr unsigned kMbApplModal = 0x0000;       ///< MB_APPLMODAL
inline constexpr unsigned kMbSystemModal = 0x1000;     ///< MB_SYSTEMMODAL
inline constexpr unsigned kMbTaskModal = 0x2000;       ///< MB_TASKMODAL
inline constexpr unsigned kMbSetForeground = 0x10000;  ///< MB_SETFOREGROUND
inline constexpr unsigned kMbTopMost = 0x40000;        ///< MB_TOPMOST

// ---- Answers (ID*) ------------------------------------------------------

inline constexpr int kIdOk = 1;      ///< IDOK
inline constexpr int kIdCancel = 2;  ///< IDCANCEL
inline constexpr int kIdAbort = 3;   ///< IDABORT
inline constexpr int kIdRetry = 4;   ///< IDRETRY
inline constexpr int kIdIgnore = 5;  ///< IDIGNORE
inline constexpr int kIdYes = 6;     ///< IDYES
inline constexpr int kIdNo = 7;      ///< IDNO

// ---- Presenters ------------------------------------------------------------

/// One message box: its title, its body, its kMb* flags, and details that
/// the box can unfold under its text ('' for none; a box without a place
/// for them leaves them out).
struct MessageBoxCall {
  std::string caption;
  std::string text;
  unsigned flags = kMbOk;
  std::string details;
  void* owner =
      nullptr;  ///< the owner window (the toolkit's handle), or null: the program's window
};

/// Shows a box and returns the button the user chose (a kId* value).
using MessageBoxPresenter = std::function<int(const MessageBoxCall& box)>;

/// One folder picker: the system's folder-browsing dialog, modal.
struct FolderPickerCall {
  std::string title;  ///< the text shown above the folder tree
  /// The folder selected when the dialog opens, as the caller spells it;
  /// '' leaves the dialog at its own default selection.
  std::string startFolder;
  void* owner = nullptr;  ///< the owner window (the toolkit's handle), or null
  int flags = 0;          ///< browse flags (the BIF_* values of the system)
};

/// How a folder picker ended.
enum class FolderPickerOutcome {
  kChosen,            ///< a folder was chosen: its path is in the answer
  kCancelled,         ///< the user cancelled or closed the dialog
  kNoFileSystemPath,  ///< the chosen item is virtual (no folder on disk)
  kNoMemory,          ///< the dialog could not be shown for want of memory
};

struct FolderPickerAnswer {
  FolderPickerOutcome outcome = FolderPickerOutcome::kCancelled;
  std::string path;  ///< with kChosen: the folder, as the system spells it
};

/// Shows a folder picker and returns how it ended.
using FolderPickerPresenter = std::function<FolderPickerAnswer(const FolderPickerCall& picker)>;

/// What a window installs at start. An empty member leaves that service with
/// its fallback.
struct UiPresenters {
  UiPresenters(MessageBoxPresenter messageBoxPresenter = nullptr,
               FolderPickerPresenter folderPickerPresenter = nullptr)
      : messageBox(std::move(messageBoxPresenter)),
        folderPicker(std::move(folderPickerPresenter)) {}

  MessageBoxPresenter messageBox;
  FolderPickerPresenter folderPicker;
};

/// Installs the window's presenters, replacing any installed before.
void InstallUiPresenters(UiPresenters presenters);

/// Removes every presenter: the fallbacks apply again.
void RemoveUiPresenters();

// ---- Message boxes ---------------------------------------------------------

/// Asks the user with a message box: text is the body (null: ''), caption
/// the title (null: ''), flags kMb* values. The box is recorded; then a
/// queued answer is taken when there is one (nothing is shown); else the
/// installed presenter shows it; else "caption: text" goes to standard
/// error. Result: the answer (kId*); DefaultAnswer(flags) without presenter.
int ShowMessageBox(const char* text, const char* caption, unsigned flags);

/// ShowMessageBox for a whole call, its details included.
int ShowMessageBox(const MessageBoxCall& box);

/// The answer of the default button of a box with these flags: kMbDefButton2
/// or kMbDefButton3 chooses the second or third button where the box has it,
/// otherwise the first. kIdOk for kMbOk, kIdYes for kMbYesNo, and so on.
int DefaultAnswer(unsigned flags);

// ---- Folder picker ------------------------------------------------------------

/// Lets the user choose a folder. The picker is recorded; then a queued
/// answer is taken when there is one (nothing is shown); else the installed
/// presenter shows the dialog; else the answer is kCancelled.
FolderPickerAnswer ShowFolderPicker(const FolderPickerCall& picker);

// ---- For tests ------------------------------------------------------------

/// Most boxes kept by the record; beyond it the oldest are dropped.
inline constexpr int kMaxRecordedBoxes = 256;

/// Queues the answer that the next box gives; answers queued earlier are
/// taken first.
void SetNextAnswer(int answer);

/// Number of queued answers that no box has taken yet.
int PendingAnswerCount();

/// The boxes shown so far (oldest first), with or without presenter.
std::vector<MessageBoxCall> ShownMessageBoxes();

/// Forgets the recorded boxes.
void ClearShownMessageBoxes();

/// Queues the answer that the next folder picker gives: the folder `path`
/// chosen. Answers queued earlier are taken first.
void SetNextFolder(const std::string& path);

/// Queues any answer for the next folder picker (cancelled, a virtual item,
/// no memory, or a chosen folder).
void SetNextFolderAnswer(const FolderPickerAnswer& answer);

/// Number of queued folder answers that no picker has taken yet.
int PendingFolderAnswerCount();

/// The folder pickers shown so far (oldest first; at most
/// kMaxRecordedBoxes), with or without presenter.
std::vector<FolderPickerCall> ShownFolderPickers();

/// Back to the state of a fresh process: no presenters, no queued answers,
/// no recorded boxes or pickers.
void ResetUiServices();

}  // namespace quillet::ui

#endif
