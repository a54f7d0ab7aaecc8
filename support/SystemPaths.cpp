/*
 * Answers the system's known folders and runs the folder dialog, leaving a code and a message in
 * the caller's CTxt for each failure. GetSystemPath asks the source set by SetKnownFolderSource,
 * or the platform when none is set. PickFolder hands the request to the UI seam and keeps the
 * start folder in a static, so PickFolderStartFolder can read it while the dialog is open.
 */
#include "support/SystemPaths.h"

#include "platform/KnownFolders.h"
#include "support/UiServices.h"
#include "txt/CTxt.h"

namespace plat = quillet::plat;
namespace ui = quillet::ui;

// The header's kinds and result codes must equal the platform's, because GetSystemPath passes the
// kind and the result on unchanged.
static_assert(kCsidlPersonal == plat::kFolderPersonal && kCsidlAppData == plat::kFolderAppData &&
                  kCsidlLocalAppData == plat::kFolderLocalAppData &&
                  kCsidlProgramFiles == plat::kFolderProgramFiles &&
                  kCsidlProgramFilesX86 == plat::kFolderProgramFilesX86,
              "the folder kinds are the system's");
static_assert(kSystemPathNoInterface == plat::kKnownFolderNoService &&
                  kSystemPathNotFound == plat::kKnownFolderNotFound,
              "the folder service's results are GetSystemPath's");

namespace {

KnownFolderSource& FolderSource() {
  static KnownFolderSource source;
  return source;
}

// The start folder of the open dialog; one dialog at a time (it is modal).
CTxt& StartFolder() {
  static CTxt folder;
  return folder;
}

}  // namespace

int GetSystemPath(int kind, CTxt& text) {
  std::string path;
  KnownFolderSource source = FolderSource();
  // A set source replaces the platform entirely; an empty std::function falls back to
  // plat::KnownFolderPath.
  int result = source ? source(kind, path) : plat::KnownFolderPath(kind, path);
  if (result == kSystemPathNoInterface) {
    text.SetTxt(kSystemPathNoInterfaceText);
    return kSystemPathNoInterface;
  }
  // Any negative result other than -1 counts as not found; kind 127 gives "...path type 0000007F".
  if (result < 0) {
    text.Format(kSystemPathNotFoundFormat, static_cast<unsigned>(kind));
    return kSystemPathNotFound;
  }
  text.SetTxt(path.c_str());
  return text.GetLength();
}

int PickFolder(CTxt& text, const char* title, void* owner, int flags) {
  ui::FolderPickerCall picker;
  picker.title = title != nullptr ? title : "";
  picker.owner = owner;
  picker.flags = flags;
  // An empty text leaves startFolder '', so the dialog keeps its own default selection.
  if (text.IsFilled()) picker.startFolder = static_cast<const char*>(text);
  // Set only for the dialog's lifetime and emptied right after, so PickFolderStartFolder reads ''
  // before and after the dialog.
  StartFolder().SetTxt(picker.startFolder.c_str());
  ui::FolderPickerAnswer answer = ui::ShowFolderPicker(picker);
  StartFolder().MakeEmpty();
  switch (answer.outcome) {
    case ui::FolderPickerOutcome::kNoMemory:
      text.SetTxt(kPickFolderNoMemoryText);
      return kPickFolderNoMemory;
    case ui::FolderPickerOutcome::kCancelled:
      text.SetTxt(kPickFolderCancelledText);
      return kPickFolderCancelled;
    case ui::FolderPickerOutcome::kNoFileSystemPath:
      text.SetTxt(kPickFolderNoFileSystemPathText);
      return kPickFolderNoFileSystemPath;
    case ui::FolderPickerOutcome::kChosen:
      break;
  }
  // A chosen folder with an empty path is an error, so a result of 0 only ever means cancelled.
  if (answer.path.empty()) {
    text.SetTxt(kPickFolderEmptyPathText);
    return kPickFolderEmptyPath;
  }
  text.SetTxt(answer.path.c_str());
  return text.GetLength();
}

const char* PickFolderStartFolder() { return StartFolder(); }

void SetKnownFolderSource(KnownFolderSource source) { FolderSource() = std::move(source); }
