// MainView: what the main window's behaviour (MainDialog) needs of its
// toolkit window. A toolkit view builds the controls of template 102,
// forwards the user's actions to MainDialog's handlers and does what these
// operations ask; a test implements it without a screen.
//
// Controls are named by their IDs (MainDialog.h). Texts are bytes in the
// system's 8-bit encoding; CR LF breaks lines.
#ifndef QUILLET_APP_MAINVIEW_H
#define QUILLET_APP_MAINVIEW_H

#include <string>
#include <vector>

#include "app/WindowPlacement.h"
#include "support/UiServices.h"

namespace quillet::app {

/// One item of the module box: the text it shows and the path it carries.
struct ModuleBoxItem {
  std::string name;
  std::string path;
};

class MainView {
 public:
  virtual ~MainView() = default;

  // ---- The window ------------------------------------------------------------

  /// Adds an item to the window's menu; choosing it calls
  /// MainDialog::OnSysCommand(command).
  virtual void AppendWindowMenuItem(int command, const char* text) = 0;
  /// Gives the window the application icon (big and small).
  virtual void SetAppIcon() = 0;
  /// The window's rectangle in screen pixels, its frame included where the
  /// window system tells it.
  virtual Rect GetWindowRect() const = 0;
  /// Moves the window's top-left corner there, keeping its size and z-order.
  virtual void MoveWindow(int left, int top) = 0;
  /// The usable areas of the screens, the primary one first.
  virtual std::vector<Rect> GetScreenAreas() const = 0;
  /// Puts the window into the band of windows kept above the others (true)
  /// or back among the others (false); a shown window stays shown and keeps
  /// or lacks the activation as before.
  virtual void SetTopMost(bool topMost) = 0;
  /// The toolkit's handle of the window, as owner of system dialogs.
  virtual void* OwnerHandle() = 0;

  // ---- Check boxes and texts ---------------------------------------------------

  virtual bool IsChecked(int id) const = 0;
  virtual void SetChecked(int id, bool checked) = 0;
  /// Sets a static text's text.
  virtual void SetItemText(int id, const char* text) = 0;
  /// Lets the user use the control (true) or greys it out (false).
  virtual void EnableControl(int id, bool enabled) = 0;

  // ---- The input list (a GridListCtrl) -----------------------------------------

  /// GridListCtrl::SetupGrid on the list, then its options = options
  /// (kGridOpt* bits).
  virtual void SetupGrid(int options) = 0;
  /// Width of text in the list's font, in pixels.
  virtual int GetStringWidth(const char* text) const = 0;
  /// Inserts a left-aligned column with its heading and width in pixels.
  virtual void InsertColumn(int column, const char* heading, int width) = 0;
  virtual void DeleteAllRows() = 0;
  virtual void EnsureEmptyRow() = 0;
  virtual void SetCellText(int row, int column, const char* text) = 0;
  /// A text the list shows in place of rows while it has none ('' none).
  virtual void SetListNotice(const char* text) = 0;

  // ---- The module box -------------------------------------------------------------

  /// Replaces the box's items by items, in this order, in one step (an
  /// empty list empties the box); nothing is selected afterwards. The view
  /// keeps what it needs of items.
  virtual void SetModuleItems(std::vector<ModuleBoxItem> items) = 0;
  /// Selects the item at position; -1 selects none (the edit field empties).
  virtual void SetModuleSelection(int position) = 0;
  /// The selected item; -1 when none.
  virtual int GetModuleSelection() const = 0;
  /// The path the item at position carries; '' outside the box.
  virtual std::string GetModuleItemPath(int position) const = 0;
  /// The text the box's edit field shows: the selected item's text, or what
  /// the user typed there.
  virtual std::string GetModuleBoxText() const = 0;
  /// A grey hint the box's edit field shows while it is empty ('' none).
  virtual void SetModuleBoxCue(const char* text) = 0;

  // ---- Other windows ------------------------------------------------------------

  /// A message box owned by the window (quillet::ui kMb* flags); its
  /// details, when not empty, can be unfolded under the text. Result: a kId*
  /// answer.
  virtual int ShowMessage(const quillet::ui::MessageBoxCall& box) = 0;
  /// Opens the about box, modal to the window.
  virtual void ShowAboutBox() = 0;
};

}  // namespace quillet::app

#endif
