#include "app/MainDialog.h"

#include <new>
#include <string_view>

#include "app/HelpDocument.h"
#include "app/ModuleBoxOrder.h"
#include "app/PrepareBoxes.h"
#include "app/WindowSettings.h"
#include "platform/Folders.h"
#include "platform/Resources.h"
#include "prep/PrepareCommand.h"
#include "support/Launcher.h"
#include "support/Settings.h"
#include "support/SystemPaths.h"
#include "support/UiServices.h"
#include "txt/CTxt.h"
#include "txt/Version.h"

namespace quillet::app {

namespace {

// Template 102, 343 x 199 units, in tab order.
const DialogItem kMainItems[] = {
    {kIdcStatic, ControlKind::kStatic, "Module:", {7, 9, 26, 9}, kStyleNone},
    {kIdcModuleBox, ControlKind::kComboBox, "", {35, 7, 192, 163}, kStyleSorted | kStyleTabStop},
    {kIdcPrepare, ControlKind::kDefPushButton, "&Prepare", {238, 7, 60, 14}, kStyleTabStop},
    {kIdcView, ControlKind::kPushButton, "&View", {301, 6, 33, 14}, kStyleTabStop},
    {kIdcModulePath, ControlKind::kStatic, "", {38, 23, 298, 8}, kStyleNone},
    {kIdcInputList, ControlKind::kListView, "", {7, 33, 329, 145}, kStyleBorder | kStyleTabStop},
    {kIdcShowFile,
     ControlKind::kCheckBox,
     "Show &File after preparation",
     {7, 183, 104, 8},
     kStyleMultiLine | kStyleTabStop},
    {kIdcStayOnTop, ControlKind::kCheckBox, "Stay on &Top", {111, 183, 55, 8}, kStyleTabStop},
    {kIdcBaseFolder, ControlKind::kPushButton, "&Base Folder", {168, 179, 55, 13}, kStyleTabStop},
    {kIdcHelp, ControlKind::kPushButton, "&Help", {226, 179, 28, 13}, kStyleTabStop},
    {kIdcVersion, ControlKind::kStatic, "", {257, 181, 45, 9}, kStyleAlignRight},
    {kIdcClose, ControlKind::kPushButton, "&Close", {308, 178, 28, 14}, kStyleTabStop},
};

// Paths handed to a system dialog take the system's separators.
constexpr bool kBackslashPaths = quillet::plat::kDirSeparator == '\\';

}  // namespace

const DialogTemplate kMainDialogTemplate = {kMainDialogId,
                                            kMainDialogCaption,
                                            343,
                                            199,
                                            "MS Sans Serif",
                                            8,
                                            kMainItems,
                                            sizeof kMainItems / sizeof kMainItems[0]};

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
  if (stayOnTop) view_.SetTopMost();

  CTxt version;
  version.Format(kVersionFormat, QuilletVersion());
  view_.SetItemText(kIdcVersion, version);
  SetupInputList();

  preparer.ResolveFolders();
  view_.SetItemText(kIdcModulePath, preparer.modulePath);
  preparer.ScanModule();
  FillModuleBox();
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
  // A position from another screen layout must not hide the window.
  const Rect rect = view_.GetWindowRect();
  const std::vector<Rect> screens = view_.GetScreenAreas();
  if (!screens.empty() && !IsVisibleOnScreens(rect, screens)) {
    const Rect moved = MoveOntoNearestScreen(rect, screens);
    view_.MoveWindow(moved.left, moved.top);
  }
  SavePosition();
}

void MainDialog::SavePosition() {
  CTxt text;
  FormatWindowPos(view_.GetWindowRect(), text);
  WriteSetting(kSectionQuillet, kKeyMainWindowPos, text);
}

void MainDialog::SetupInputList() {
  view_.SetupGrid();
  view_.InsertColumn(0, kInputNameHeading,
                     view_.GetStringWidth(kInputNameWidthText) + kColumnPadding);
  view_.InsertColumn(1, kOptimizationHeading,
                     view_.GetStringWidth(kOptimizationWidthText) + kColumnPadding);
}

void MainDialog::OnSysCommand(int command) {
  if ((command & kSysCommandMask) == kAboutCommand) view_.ShowAboutBox();
}

void MainDialog::FillModuleBox() {
  const int count = preparer.ListModules();
  view_.ResetModuleBox();
  moduleBoxNames_.clear();
  moduleBoxEntries_.clear();
  int current = -1;
  for (int i = 0; i < count; ++i) {
    CTxt name;
    preparer.GetModuleName(i, name);
    const int position = SortedInsertPosition(moduleBoxNames_, name);
    moduleBoxNames_.insert(moduleBoxNames_.begin() + position, static_cast<const char*>(name));
    moduleBoxEntries_.insert(moduleBoxEntries_.begin() + position, i);
    view_.InsertModuleItem(position, name, preparer.GetModulePath(i));
    if (preparer.ApplyCurrentModuleRule(i) == 1) current = i;
  }
  int selection = -1;
  for (std::size_t position = 0; position < moduleBoxEntries_.size(); ++position)
    if (moduleBoxEntries_[position] == current) selection = static_cast<int>(position);
  view_.SetModuleSelection(selection);
}

void MainDialog::RefreshInputs() {
  preparer.ScanModule();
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
  WriteSetting(kSectionQuillet, prep::kKeyLastFile, preparer.modulePath);
  view_.SetItemText(kIdcModulePath, preparer.modulePath);
  RefreshInputs();
}

void MainDialog::OnOK() {
  CTxt current;
  ReadSetting(kSectionQuillet, prep::kKeyLastFile, "", current);
  prep::PrepareJob job;
  job.modulePath = static_cast<const char*>(current);
  try {
    prep::RunPrepareCommand(preparer, job, *this);
  } catch (const std::bad_alloc&) {
    // A module too large for the memory: told, and the window stays. Every
    // write goes through a complete new file, so nothing is half-written.
    preparer.ClearInputs();
    preparer.preparedText.Empty();
    ShowError(kOutOfMemoryMessage);
  }
}

void MainDialog::OnView() { OpenInEditor(preparer.modulePath); }

void MainDialog::OnShowFile() {
  WriteSettingFlag(kSectionQuillet, kKeyShowFile, view_.IsChecked(kIdcShowFile) ? 1 : 0);
}

void MainDialog::OnMove() {
  if (ready != 1) return;
  const Rect rect = view_.GetWindowRect();
  if (rect.left >= 0 && rect.top >= 0) SavePosition();
}

void MainDialog::OnStayOnTop() {
  WriteSettingFlag(kSectionQuillet, kKeyStayOnTopWritten, view_.IsChecked(kIdcStayOnTop) ? 1 : 0);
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
}

void MainDialog::OnHelpButton() {
  std::string document;
  std::string message;
  if (FindHelpDocument(document, message) < 0) {
    ShowError(message.c_str());
    return;
  }
  OpenInBrowser(document.c_str(), 0);
}

void MainDialog::ShowError(const char* text) {
  view_.ShowMessage(
      ui::MessageBoxCall{kMessageCaption, text != nullptr ? text : "", kErrorBoxFlags, ""});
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

void MainDialog::ShowFile(const char* path) { OpenInEditor(path); }

}  // namespace quillet::app
