// A main window without a screen: it keeps what MainDialog shows in plain
// members, and its message boxes go through the UI-services seam as the
// toolkit views' do (tests queue the answers there), keeping their details.
#ifndef QUILLET_TESTS_WINDOW_FAKEMAINVIEW_H
#define QUILLET_TESTS_WINDOW_FAKEMAINVIEW_H

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/MainView.h"

namespace quillet::app {

class FakeMainView : public MainView {
 public:
  using ModuleItem = ModuleBoxItem;

  // What the window shows.
  std::vector<std::pair<int, std::string>> menuItems;
  bool hasIcon = false;
  Rect window{10, 20, 610, 420};  ///< where the toolkit put it
  std::vector<Rect> screens{{0, 0, 1920, 1080}};
  std::vector<Rect> moves;  ///< every MoveWindow, as the new rectangle
  bool topMost = false;
  std::vector<bool> topMostChanges;  ///< every SetTopMost
  std::map<int, bool> checked;
  std::map<int, std::string> texts;
  std::map<int, bool> enabled;  ///< controls never disabled count as enabled
  bool gridSetUp = false;
  int gridOptions = -1;
  std::string listNotice;
  std::vector<std::pair<std::string, int>> columns;  ///< heading, width
  std::vector<std::vector<std::string>> rows;
  std::vector<ModuleItem> moduleItems;
  int moduleSelection = -1;
  std::string moduleBoxText;  ///< the edit field: the selection's text, or what a test typed
  std::string moduleBoxCue;
  std::vector<std::string> boxDetails;  ///< the details of each message box
  int aboutBoxes = 0;

  /// Width of a text in this view's font: 7 pixels a character.
  static constexpr int kCharWidth = 7;

  std::vector<std::string> ModuleNames() const;
  std::vector<std::string> Column(int column) const;

  void AppendWindowMenuItem(int command, const char* text) override {
    menuItems.emplace_back(command, text);
  }
  void SetAppIcon() override { hasIcon = true; }
  Rect GetWindowRect() const override { return window; }
  void MoveWindow(int left, int top) override;
  std::vector<Rect> GetScreenAreas() const override { return screens; }
  void SetTopMost(bool on) override {
    topMost = on;
    topMostChanges.push_back(on);
  }
  void* OwnerHandle() override { return this; }
  bool IsChecked(int id) const override;
  void SetChecked(int id, bool on) override { checked[id] = on; }
  void SetItemText(int id, const char* text) override { texts[id] = text; }
  void EnableControl(int id, bool on) override { enabled[id] = on; }
  bool IsEnabled(int id) const;
  void SetupGrid(int options) override {
    gridSetUp = true;
    gridOptions = options;
  }
  int GetStringWidth(const char* text) const override;
  void InsertColumn(int column, const char* heading, int width) override;
  void DeleteAllRows() override { rows.clear(); }
  void EnsureEmptyRow() override;
  void SetCellText(int row, int column, const char* text) override;
  void SetListNotice(const char* text) override { listNotice = text; }
  void SetModuleItems(std::vector<ModuleBoxItem> items) override;
  void SetModuleSelection(int position) override;
  int GetModuleSelection() const override { return moduleSelection; }
  std::string GetModuleItemPath(int position) const override;
  std::string GetModuleBoxText() const override { return moduleBoxText; }
  void SetModuleBoxCue(const char* text) override { moduleBoxCue = text; }
  int ShowMessage(const quillet::ui::MessageBoxCall& box) override;
  void ShowAboutBox() override { ++aboutBoxes; }
};

}  // namespace quillet::app

#endif
