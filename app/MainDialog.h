// MainDialog: the main window's behaviour, the whole user interface of the
// program. The user picks a module in the module box, sees its strategy
// inputs in the input list and presses "&Prepare" (the Prepare command, for
// which this window is the host); further buttons show the module in the
// editor, change the base folder of the formulas and open the help; two
// check boxes choose whether a prepared module is shown and whether the
// window stays above the others. The window remembers its position, its
// options and the last module in the settings (section QUILLET).
//
// The class owns the program's one ModulePreparer and talks to its toolkit
// window through MainView; the view calls the handlers below when the user
// acts. Everything runs to its end on the window's thread.
//
// The current module is the one the window shows: the preparer's
// modulePath, set at the opening from LastFile and then by every pick.
// LastFile is written with each pick so that the next start opens on it,
// but never read back while the window is open: a value the settings file
// could not keep must not make Prepare act on another module. A settings
// value that cannot be saved is told in a warning box, once a session for
// each report (the settings file and the system's reason), however often
// the window writes it again.
#ifndef QUILLET_APP_MAINDIALOG_H
#define QUILLET_APP_MAINDIALOG_H

#include <set>
#include <string>
#include <vector>

#include "app/DialogTemplate.h"
#include "app/MainView.h"
#include "controls/GridTypes.h"
#include "prep/EarlyListing.h"
#include "prep/ModulePreparer.h"
#include "prep/PrepareHost.h"
#include "support/UiServices.h"

namespace quillet::app {

// ---- Template 102 ------------------------------------------------------------

constexpr int kMainDialogId = 102;
constexpr int kIdcPrepare = 1;        ///< "&Prepare": IDOK, the default button (Enter)
constexpr int kIdcClose = 2;          ///< "&Close": IDCANCEL (Esc, closing the window)
constexpr int kIdcView = 3;           ///< "&View"
constexpr int kIdcModuleBox = 1000;   ///< the module box
constexpr int kIdcInputList = 1003;   ///< the input list
constexpr int kIdcShowFile = 1004;    ///< "Show &File after preparation"
constexpr int kIdcVersion = 1005;     ///< the version text
constexpr int kIdcModulePath = 1006;  ///< the current module's path
constexpr int kIdcStayOnTop = 1007;   ///< "Stay on &Top"
constexpr int kIdcBaseFolder = 1008;  ///< "&Base Folder"
constexpr int kIdcHelp = 1009;        ///< "&Help"
inline constexpr char kMainDialogCaption[] = "AmiBroker DRAVMgr Code Preparation";
extern const DialogTemplate kMainDialogTemplate;

// ---- Constants of the window -----------------------------------------------------

/// The window menu's item that opens the about box: its command, compared
/// after masking with kSysCommandMask, and its string resource.
constexpr int kAboutCommand = 16;
constexpr int kSysCommandMask = 0xFFF0;
constexpr unsigned kAboutMenuStringId = 101;
/// The version text, with the program's version.
inline constexpr char kVersionFormat[] = "Version %s";
/// The input list's columns: headings, and the texts whose width plus
/// kColumnPadding pixels makes each column's width.
inline constexpr char kInputNameHeading[] = "Input Name";
inline constexpr char kOptimizationHeading[] = "Optimization";
inline constexpr char kInputNameWidthText[] = "XXXXXXXXXXXXXXXXX";  // 17 letters
inline constexpr char kOptimizationWidthText[] =
    "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";  // 47 letters
constexpr int kColumnPadding = 12;
/// Shown above the folder tree of the base-folder picker.
inline constexpr char kBaseFolderPrompt[] = "Select the Amibroker Base Folder for all Formulas:";
/// The window's box when memory runs out while a module is prepared.
inline constexpr char kOutOfMemoryMessage[] =
    "Out of memory: the module is too large for this machine's memory";
/// Caption of every message box of the window.
inline constexpr char kMessageCaption[] = "AmiBroker Module Preparation";
/// The flags of the window's error boxes: OK, stop icon, top-most.
inline constexpr unsigned kErrorBoxFlags = ui::kMbOk | ui::kMbIconError | ui::kMbTopMost;
/// The warning box of a choice the settings file could not keep: the
/// settings store's report (its path and the system's reason), then what
/// it means for the user.
inline constexpr char kSettingsNotSavedFormat[] =
    "%s\r\nThe window goes on with what you chose, but cannot remember it for the next start.";
/// The flags of the window's warning boxes: OK, warning icon, top-most.
inline constexpr unsigned kWarningBoxFlags = ui::kMbOk | ui::kMbIconWarning | ui::kMbTopMost;

// ---- What the window tells about the modules --------------------------------------

/// Shown in the empty input list when the base folder (the format's %s)
/// holds no module, or does not exist.
inline constexpr char kNoModulesNotice[] =
    "The base folder %s holds no modules (AFL files that use Optimize).\r\n"
    "Choose another folder with \"Base Folder\".";
inline constexpr char kMissingBaseFolderNotice[] =
    "The base folder %s does not exist.\r\nChoose another folder with \"Base Folder\".";
/// Shown in the empty input list while modules are listed but none is chosen.
inline constexpr char kChooseModuleNotice[] = "Choose a module in the Module box.";
/// Shown in the empty module box's edit field for the same two cases.
inline constexpr char kNoModulesCue[] = "No modules in the base folder";
inline constexpr char kMissingBaseFolderCue[] = "The base folder does not exist";
/// The error box of Prepare or View when the module box shows a name (the
/// first %s) that no module below the base folder (the second) has.
inline constexpr char kNoSuchModuleFormat[] =
    "There is no module named '%s' in the base folder %s.\r\n"
    "Choose a module in the list of the Module box.";
/// The error box when the current module (%s, its path) is no longer where
/// the list found it; the module is then taken off the module box's list.
inline constexpr char kModuleGoneFormat[] =
    "The module %s is no longer there: it was moved or deleted.\r\n"
    "It is taken off the list of the Module box.";

/// The input list's options: a list to read, which Tab and Shift+Tab leave.
constexpr int kInputListOptions = kGridOptTabLeaves;

class MainDialog : public prep::PrepareHost {
 public:
  // Members, in this order.
  prep::ModulePreparer preparer;  ///< the program's module state
  int ready;                      ///< 1 once OnInitDialog has finished; moves are saved only then

  /// The preparer constructed, ready 0. The view must outlive the dialog;
  /// nothing is asked of it here.
  explicit MainDialog(MainView& view);

  // ---- Handlers -------------------------------------------------------------------

  /// Opening, before the window shows: window menu, icon, position, options,
  /// version text, input list columns, folders, module box, inputs, the
  /// current module's path, which buttons work and what the lists tell;
  /// then ready = 1. Result: true (the view sets the focus).
  bool OnInitDialog();
  /// The window has just shown, its frame now part of its rectangle: it is
  /// moved wholly onto a screen where it fits, and its place is saved. A
  /// setting the opening could not save is told now, above the window.
  void OnShowWindow();
  /// The window became active (true) or inactive (false). At the first
  /// activation the window system has framed the window on every system:
  /// it is kept wholly on a screen as when it showed. After the window
  /// stepped out of the top-most band for a program it started, it goes
  /// back once the user has been elsewhere and returns to it.
  void OnActivate(bool active);
  /// A window-menu command: kAboutCommand opens the about box.
  void OnSysCommand(int command);
  /// The user picked an item of the module box: it becomes the current
  /// module (written to LastFile) and its inputs are listed. Nothing
  /// without selection. A module no longer there is told in
  /// kModuleGoneFormat and taken off the list (no current module then).
  void OnSelChangeModule();
  /// "&Prepare" or Enter: the Prepare command for the current module, the
  /// one the window shows; the window stays open. A name typed into the
  /// module box, or an item the box shows without having reported its
  /// pick, becomes the current module first when a module of that name
  /// (any case) is listed; when none is, kNoSuchModuleFormat is shown and
  /// nothing is prepared. Nothing happens without a current module; a
  /// module no longer there is told once and taken off the list, as by
  /// OnSelChangeModule.
  void OnOK();
  /// "&View": the current module in the editor, the module box's text
  /// taken as by OnOK.
  void OnView();
  /// "Show &File after preparation" clicked: ShowFile = the box's state.
  void OnShowFile();
  /// The window moved: once ready, its rectangle is saved in MainWindowPos
  /// when its left and top are both 0 or more.
  void OnMove();
  /// "Stay on &Top" clicked: StayOntop = the box's state; the window's
  /// z-order changes at the next start.
  void OnStayOnTop();
  /// "&Base Folder": the folder picker at the base folder; the chosen folder
  /// becomes ABFORMBASE and the module box is refilled. Cancelling or an
  /// error shows the picker's text in an error box and changes nothing.
  void OnBaseFolder();
  /// "&Help": the help document (HelpDocument.h) in the browser; an error
  /// box when there is none.
  void OnHelpButton();

  // ---- What the handlers share ------------------------------------------------

  /// Rescans the current module (the one the window shows) and lists its
  /// inputs, one row each.
  void RefreshInputs();

  // ---- PrepareHost: the Prepare command's reports, as the window's boxes -------

  /// The question box (PrepareBoxes.h), with the module's changes as details.
  prep::ReplaceAnswer AskReplace(const prep::ReplaceQuestion& question) override;
  /// The box that names the written module (and the notice, if any).
  void ReportWritten(prep::WrittenKind kind, const std::string& path,
                     const std::string& notice) override;
  /// A box only when there is a notice.
  void ReportCancelled(const std::string& notice) override;
  /// The failure box.
  void ReportFailure(const prep::PrepareFailure& failure) override;
  bool IsShowFileChecked() override;
  /// Lists the inputs of the scan just made, one row each.
  void ShowInputs() override;
  /// The listing the next FillModuleBox takes its list from instead of
  /// listing, when it listed the base folder the window resolved (null:
  /// none); the caller keeps it alive until then. Only the first fill uses
  /// it: later fills list afresh.
  void UseEarlyListing(prep::EarlyListing* listing) { earlyListing_ = listing; }
  /// Lists the modules below the base folder into the module box, named as
  /// ModuleBoxNames.h says and sorted as the box sorts (ModuleBoxOrder.h),
  /// each item carrying its path, and selects the current module when it
  /// is among them (else nothing); then shows the module state as the
  /// opening does. Once the window is ready, a module that became current
  /// here (the default module of a new base folder) has its inputs listed.
  void FillModuleBox() override;
  /// Opens the written module in the editor.
  void ShowFile(const char* path) override;

 private:
  /// Moves the window to its stored position, then wholly onto a screen
  /// (KeepWhollyOnScreen), and stores where it really is.
  void RestorePosition();
  /// Moves the window onto the screen that holds most of it, or the nearest
  /// one, when it does not lie wholly on one (a monitor since removed, a
  /// place near an edge).
  void KeepWhollyOnScreen();
  /// MainWindowPos = the window's rectangle.
  void SavePosition();
  /// The label: the current module's path as the system writes paths
  /// (DisplayPath).
  void ShowModulePath();
  /// The current module's path, the buttons that need a module (enabled
  /// only with one) and the notices of the module box and the input list.
  void ShowModuleState();
  /// Makes the module the box shows the current one (see OnOK). false,
  /// after the error box, when the box shows a name no module has, or when
  /// the current module is no longer there (TakeOffGoneModule).
  bool TakeModuleShownInBox();
  /// When the current module's file is no longer there: kModuleGoneFormat,
  /// its item taken off the module box, no current module, an empty input
  /// list; true. false (nothing done) while the file is there.
  bool TakeOffGoneModule();
  /// After a program was started for the user (result 0 or more of
  /// OpenInEditor or OpenInBrowser): a top-most window leaves that band, so
  /// that the program comes up in front of it.
  void AfterProgramStart(int result);
  void SetupInputList();
  /// An error box of the window: text, kMessageCaption, kErrorBoxFlags.
  void ShowError(const char* text);
  /// The warning box (kSettingsNotSavedFormat) of a settings write the
  /// system refused since the last call, unless its report was told before.
  void TellUnsavedSettings();

  MainView& view_;
  prep::EarlyListing* earlyListing_ = nullptr;  ///< for the first FillModuleBox; not owned
  /// The texts of the module box and the catalogue entry of each, in box order.
  std::vector<std::string> moduleBoxNames_;
  std::vector<int> moduleBoxEntries_;
  bool topMost_ = false;         ///< made top-most at the opening ("Stay on Top")
  bool steppedAside_ = false;    ///< out of the top-most band for a started program
  bool leftSinceAside_ = false;  ///< the window was inactive since it stepped aside
  bool activated_ = false;       ///< the first activation has come
  bool shown_ = false;           ///< the window has shown: boxes may open above it
  std::set<std::string> toldSettingsFailures_;  ///< the reports told in a box
};

}  // namespace quillet::app

#endif
