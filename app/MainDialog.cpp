#include "app/MainDialog.h"

#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "app/HelpDocument.h"
#include "app/ModuleBoxNames.h"
#include "app/ModuleBoxOrder.h"
#include "app/PrepareBoxes.h"
#include "app/WindowSettings.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Resources.h"
#include "prep/DisplayPath.h"
#include "prep/PrepareCommand.h"
#include "support/Launcher.h"
#include "support/Settings.h"
#include "support/SystemPaths.h"
#include "support/UiServices.h"
#include "txt/AsciiCase.h"
#include "txt/CTxt.h"
#include "txt/Version.h"

namespace quillet::app {

namespace {

// Template 102 in tab order (MainDialog.def).
#define QUILLET_DIALOG(symbol, id, width, height, caption, font, points)
#define QUILLET_DIALOG_ITEM(symbol, id, kind, text, x, y, width, height, styles) \
  {symbol, ControlKind::kind, text, {x, y, width, height}, styles},
constexpr DialogItem kMainItems[] = {
#include "app/MainDialog.def"
};
#undef QUILLET_DIALOG_ITEM
#undef QUILLET_DIALOG

// The window's named constants are the ids the template gives.
#define QUILLET_DIALOG(symbol, id, width, height, caption, font, points) \
  static_assert(symbol == id && SameText(caption, kMainDialogCaption));
#define QUILLET_DIALOG_ITEM(symbol, id, kind, text, x, y, width, height, styles) \
  static_assert(symbol == id);
#include "app/MainDialog.def"
#undef QUILLET_DIALOG_ITEM
#undef QUILLET_DIALOG

// Paths handed to a system dialog take the system's separators.
constexpr bool kBackslashPaths = quillet::plat::kDirSeparator == '\\';

bool SameFolded(const std::string& a, const std::string& b) {
  return a.size() == b.size() && AsciiEqualFolded(a.data(), b.data(), a.size());
}

bool IsFolder(const char* path) {
  quillet::plat::FileInfo info;
  return quillet::plat::StatPath(path, info) && info.isDirectory;
}

}  // namespace

#define QUILLET_DIALOG(symbol, id, width, height, caption, font, points) \
  const DialogTemplate kMainDialogTemplate = {                           \
      symbol, caption, width,      height,                               \
      font,   points,  kMainItems, sizeof kMainItems / sizeof kMainItems[0]};
#define QUILLET_DIALOG_ITEM(symbol, id, kind, text, x, y, width, height, styles)
#include "app/MainDialog.def"
#undef QUILLET_DIALOG_ITEM
#undef QUILLET_DIALOG

MainDialog::MainDialog(MainView& view) : ready(0), view_(view) {}

bool MainDialog::OnInitDialog() {
  std::string about;
  if (quillet::plat::LoadStringResource(kAboutMenuStringId, about) && !about.empty())
    view_.AppendWindowMenuItem(kAboutCommand, about.c_str());
  view_.SetAppIcon();
  RestorePosition();

  view_.SetChecked(kIdcShowFile,
                   ReadSettingFlag(kSectionQuillet, kKeyShowFile, kDefaultShowFile) == 1);
  const bool stayOnTop = ReadSettingFlag(kSectionQuillet, kKeyStayOnTop, kDefaultStayOnTop) == 1;
  view_.SetChecked(kIdcStayOnTop, stayOnTop);
  topMost_ = stayOnTop;
  if (stayOnTop) view_.SetTopMost(true);

  CTxt version;
  version.Format(kVersionFormat, QuilletVersion());
  view_.SetItemText(kIdcVersion, version);
  SetupInputList();

  preparer.ResolveFolders();
  ShowModulePath();
  preparer.ScanModule(preparer.modulePath, prep::ScanLog::kWrite);
  FillModuleBox();  // also shows the module the box made current, from the first start on
  RefreshInputs();
  ready = 1;
  return true;
}

void MainDialog::RestorePosition() {
  CTxt stored;
  ReadSetting(kSectionQuillet, kKeyMainWindowPos, "", stored);
  StoredPosition position;
  if (ParseWindowPos(stored, position) && IsWindowPosInBounds(position))
    view_.MoveWindow(position.left, position.top);
  KeepWhollyOnScreen();
  SavePosition();
}

void MainDialog::KeepWhollyOnScreen() {
  // A position from another screen layout, or one near a screen's edge,
  // must not hide any part of the window, its buttons least of all.
  const Rect rect = view_.GetWindowRect();
  const std::vector<Rect> screens = view_.GetScreenAreas();
  if (screens.empty() || IsWhollyOnAScreen(rect, screens)) return;
  const Rect moved = MoveOntoNearestScreen(rect, screens);
  if (moved.left != rect.left || moved.top != rect.top) view_.MoveWindow(moved.left, moved.top);
}

void MainDialog::OnShowWindow() {
  KeepWhollyOnScreen();
  SavePosition();
  shown_ = true;
  TellUnsavedSettings();
}

void MainDialog::OnActivate(bool active) {
  if (!active) {
    if (steppedAside_) leftSinceAside_ = true;
    return;
  }
  if (ready == 1 && !activated_) {
    activated_ = true;
    KeepWhollyOnScreen();
  }
  if (steppedAside_ && leftSinceAside_) {
    steppedAside_ = false;
    leftSinceAside_ = false;
    view_.SetTopMost(true);
  }
}

void MainDialog::AfterProgramStart(int result) {
  if (result < 0 || !topMost_ || steppedAside_) return;
  // The program's window comes up where the user sees it: above the other
  // windows, but below one that stays on top. The window leaves that band
  // until the user comes back to it; the option stays as it is.
  view_.SetTopMost(false);
  steppedAside_ = true;
  leftSinceAside_ = false;
}

void MainDialog::SavePosition() {
  CTxt text;
  FormatWindowPos(view_.GetWindowRect(), text);
  WriteSetting(kSectionQuillet, kKeyMainWindowPos, text);
}

void MainDialog::SetupInputList() {
  view_.SetupGrid(kInputListOptions);
  view_.InsertColumn(0, kInputNameHeading,
                     view_.GetStringWidth(kInputNameWidthText) + kColumnPadding);
  view_.InsertColumn(1, kOptimizationHeading,
                     view_.GetStringWidth(kOptimizationWidthText) + kColumnPadding);
}

void MainDialog::OnSysCommand(int command) {
  if ((command & kSysCommandMask) == kAboutCommand) view_.ShowAboutBox();
}

void MainDialog::FillModuleBox() {
  const std::string shownBefore(static_cast<const char*>(preparer.modulePath));
  int count = earlyListing_ != nullptr ? earlyListing_->TakeInto(preparer) : -1;
  earlyListing_ = nullptr;
  if (count < 0) count = preparer.ListModules();
  // Thousands of modules: each text is made once and then moved along.
  std::vector<std::string> paths(static_cast<std::size_t>(count));
  std::vector<std::string> names(static_cast<std::size_t>(count));
  CTxt name;
  for (int i = 0; i < count; ++i) {
    preparer.GetModuleName(i, name);
    names[static_cast<std::size_t>(i)].assign(name.GetData() != nullptr ? name.GetData() : "",
                                              static_cast<std::size_t>(name.GetLength()));
    paths[static_cast<std::size_t>(i)] = preparer.GetModulePath(i);
  }
  std::vector<std::string> texts =
      ModuleBoxNames(paths, std::move(names), static_cast<const char*>(preparer.baseFolder));
  int current = -1;
  for (int i = 0; i < count; ++i)
    if (preparer.ApplyCurrentModuleRule(i) == 1) current = i;
  // The box's order, and the view gets the whole list at once: a box
  // filled one item at a time redraws and re-sorts itself thousands of times.
  const std::vector<std::size_t> order = SortedBoxOrder(texts);
  moduleBoxNames_.clear();
  moduleBoxEntries_.clear();
  moduleBoxNames_.reserve(order.size());
  moduleBoxEntries_.reserve(order.size());
  std::vector<ModuleBoxItem> items;
  items.reserve(order.size());
  int selection = -1;
  for (const std::size_t entry : order) {
    if (static_cast<int>(entry) == current) selection = static_cast<int>(items.size());
    moduleBoxEntries_.push_back(static_cast<int>(entry));
    items.push_back({texts[entry], std::move(paths[entry])});
    moduleBoxNames_.push_back(std::move(texts[entry]));
  }
  view_.SetModuleItems(std::move(items));
  view_.SetModuleSelection(selection);
  ShowModuleState();
  // The opening lists the inputs itself, once.
  if (ready == 1 && shownBefore != static_cast<const char*>(preparer.modulePath)) RefreshInputs();
}

void MainDialog::ShowModulePath() {
  view_.SetItemText(kIdcModulePath,
                    prep::DisplayPath(static_cast<const char*>(preparer.modulePath)).c_str());
}

void MainDialog::ShowModuleState() {
  ShowModulePath();
  const bool hasModule = !preparer.modulePath.IsEmpty();
  view_.EnableControl(kIdcPrepare, hasModule);
  view_.EnableControl(kIdcView, hasModule);
  CTxt notice;
  const char* cue = "";
  if (moduleBoxNames_.empty()) {
    const bool exists = IsFolder(preparer.baseFolder);
    notice.Format(exists ? kNoModulesNotice : kMissingBaseFolderNotice,
                  static_cast<const char*>(preparer.baseFolder));
    cue = exists ? kNoModulesCue : kMissingBaseFolderCue;
  } else if (!hasModule) {
    notice = kChooseModuleNotice;
  }
  view_.SetModuleBoxCue(cue);
  view_.SetListNotice(notice);
}

void MainDialog::RefreshInputs() {
  // The module the window shows, never one read back from LastFile.
  preparer.ScanModule(preparer.modulePath, prep::ScanLog::kWrite);
  ShowInputs();
}

void MainDialog::ShowInputs() {
  const int count = preparer.inputs.GetSize();
  view_.DeleteAllRows();
  for (int i = 0; i < count; ++i) {
    const prep::StrategyInput* input = preparer.GetInput(i);
    view_.EnsureEmptyRow();
    view_.SetCellText(i, 0, input->name);
    view_.SetCellText(i, 1, input->optimization);
  }
}

void MainDialog::OnSelChangeModule() {
  const int position = view_.GetModuleSelection();
  if (position < 0) return;
  preparer.modulePath = view_.GetModuleItemPath(position).c_str();
  if (TakeOffGoneModule()) return;
  WriteSetting(kSectionQuillet, prep::kKeyLastFile, preparer.modulePath);
  ShowModuleState();
  RefreshInputs();
  TellUnsavedSettings();
}

bool MainDialog::TakeOffGoneModule() {
  if (preparer.modulePath.IsEmpty() || quillet::plat::PathExists(preparer.modulePath)) return false;
  CTxt text;
  text.Format(kModuleGoneFormat,
              prep::DisplayPath(static_cast<const char*>(preparer.modulePath)).c_str());
  ShowError(text);
  const std::string gone(static_cast<const char*>(preparer.modulePath));
  std::vector<ModuleBoxItem> items;
  std::vector<std::string> names;
  std::vector<int> entries;
  for (std::size_t position = 0; position < moduleBoxNames_.size(); ++position) {
    std::string path = view_.GetModuleItemPath(static_cast<int>(position));
    if (path == gone) continue;
    items.push_back({moduleBoxNames_[position], std::move(path)});
    names.push_back(std::move(moduleBoxNames_[position]));
    entries.push_back(moduleBoxEntries_[position]);
  }
  moduleBoxNames_ = std::move(names);
  moduleBoxEntries_ = std::move(entries);
  view_.SetModuleItems(std::move(items));
  view_.SetModuleSelection(-1);
  preparer.modulePath.Empty();
  preparer.ClearInputs();
  view_.DeleteAllRows();
  ShowModuleState();
  return true;
}

bool MainDialog::TakeModuleShownInBox() {
  const std::string shown = view_.GetModuleBoxText();
  // An empty box shows no module of its own: the current one is the one
  // whose path the window shows.
  if (shown.empty()) return !TakeOffGoneModule();
  const int selected = view_.GetModuleSelection();
  if (selected >= 0 && static_cast<std::size_t>(selected) < moduleBoxNames_.size() &&
      moduleBoxNames_[static_cast<std::size_t>(selected)] == shown) {
    // A drop-down closed with Esc may leave another item selected than the
    // one last picked, without a word: the item shown is the one to act on.
    if (view_.GetModuleItemPath(selected) == static_cast<const char*>(preparer.modulePath))
      return !TakeOffGoneModule();
    OnSelChangeModule();
    return !preparer.modulePath.IsEmpty();
  }
  for (std::size_t position = 0; position < moduleBoxNames_.size(); ++position) {
    if (SameFolded(moduleBoxNames_[position], shown)) {
      view_.SetModuleSelection(static_cast<int>(position));
      OnSelChangeModule();
      return !preparer.modulePath.IsEmpty();
    }
  }
  CTxt text;
  text.Format(kNoSuchModuleFormat, shown.c_str(),
              prep::DisplayPath(static_cast<const char*>(preparer.baseFolder)).c_str());
  ShowError(text);
  return false;
}

void MainDialog::OnOK() {
  if (!TakeModuleShownInBox()) return;
  // Without a module the button is greyed out and the list says why.
  if (preparer.modulePath.IsEmpty()) return;
  prep::PrepareJob job;
  job.modulePath = static_cast<const char*>(preparer.modulePath);
  try {
    prep::RunPrepareCommand(preparer, job, *this);
  } catch (const std::bad_alloc&) {
    // A module too large for the memory: told, and the window stays. Every
    // write goes through a complete new file, so nothing is half-written.
    preparer.ClearInputs();
    preparer.preparedText.Empty();
    ShowError(kOutOfMemoryMessage);
  }
  TellUnsavedSettings();  // a new module becomes the current one
}

void MainDialog::OnView() {
  if (!TakeModuleShownInBox()) return;
  AfterProgramStart(OpenInEditor(preparer.modulePath));
}

void MainDialog::OnShowFile() {
  WriteSettingFlag(kSectionQuillet, kKeyShowFile, view_.IsChecked(kIdcShowFile) ? 1 : 0);
  TellUnsavedSettings();
}

void MainDialog::OnMove() {
  if (ready != 1) return;
  const Rect rect = view_.GetWindowRect();
  if (rect.left >= 0 && rect.top >= 0) SavePosition();
  TellUnsavedSettings();
}

void MainDialog::OnStayOnTop() {
  WriteSettingFlag(kSectionQuillet, kKeyStayOnTopWritten, view_.IsChecked(kIdcStayOnTop) ? 1 : 0);
  TellUnsavedSettings();
}

void MainDialog::OnBaseFolder() {
  CTxt folder(preparer.baseFolder);
  if (kBackslashPaths) folder.MakeFnDOS();
  if (PickFolder(folder, kBaseFolderPrompt, view_.OwnerHandle(), kBifReturnOnlyFsDirs) < 1) {
    ShowError(folder);
    return;
  }
  if (kBackslashPaths) folder.MakeFnDOS();
  folder.MakeFn();
  preparer.baseFolder = folder;
  WriteSetting(kSectionQuillet, prep::kKeyAbFormBase, preparer.baseFolder);
  FillModuleBox();
  TellUnsavedSettings();
}

void MainDialog::OnHelpButton() {
  std::string document;
  std::string message;
  if (FindHelpDocument(document, message) < 0) {
    ShowError(message.c_str());
    return;
  }
  AfterProgramStart(OpenInBrowser(document.c_str(), 0));
}

void MainDialog::ShowError(const char* text) {
  view_.ShowMessage(
      ui::MessageBoxCall{kMessageCaption, text != nullptr ? text : "", kErrorBoxFlags, ""});
}

void MainDialog::TellUnsavedSettings() {
  // Before the window shows, a report waits in the store for its box.
  if (!shown_) return;
  const std::string report = TakeSettingsWriteFailure();
  // A window moved about writes its place each time: one box is enough.
  if (report.empty() || !toldSettingsFailures_.insert(report).second) return;
  CTxt text;
  text.Format(kSettingsNotSavedFormat, report.c_str());
  view_.ShowMessage(
      ui::MessageBoxCall{kMessageCaption, static_cast<const char*>(text), kWarningBoxFlags, ""});
}

prep::ReplaceAnswer MainDialog::AskReplace(const prep::ReplaceQuestion& question) {
  return ReplaceAnswerOf(view_.ShowMessage(ReplaceQuestionBox(question)));
}

void MainDialog::ReportWritten(prep::WrittenKind kind, const std::string& path,
                               const std::string& notice) {
  view_.ShowMessage(WrittenBox(kind, path, notice));
}

void MainDialog::ReportCancelled(const std::string& notice) {
  if (HasCancelledBox(notice)) view_.ShowMessage(CancelledBox(notice));
}

void MainDialog::ReportFailure(const prep::PrepareFailure& failure) {
  view_.ShowMessage(FailureBox(failure));
}

bool MainDialog::IsShowFileChecked() { return view_.IsChecked(kIdcShowFile); }

void MainDialog::ShowFile(const char* path) { AfterProgramStart(OpenInEditor(path)); }

}  // namespace quillet::app
