/*
 * Implements the out-of-line members of a screenless main view that stores everything the dialog
 * shows in plain members for tests to read back. The module-box calls keep moduleItems,
 * moduleSelection and moduleBoxText consistent with each other: a new item list clears the
 * selection and text, and selecting a position copies that item's name into the text. Grid calls
 * edit the columns and rows vectors. Message boxes record their details and then return the answer
 * from the shared UI-services call.
 */
#include "tests/window/FakeMainView.h"

#include <cstring>
#include <utility>

#include "support/UiServices.h"

namespace quillet::app {

std::vector<std::string> FakeMainView::ModuleNames() const {
  std::vector<std::string> names;
  for (const ModuleItem& item : moduleItems) names.push_back(item.name);
  return names;
}

std::vector<std::string> FakeMainView::Column(int column) const {
  std::vector<std::string> cells;
  for (const auto& row : rows) cells.push_back(row[static_cast<std::size_t>(column)]);
  return cells;
}

void FakeMainView::MoveWindow(int left, int top) {
  // Keeps the current size and appends each new rectangle to moves. For example, {10,20,610,420}
  // moved to (50,60) becomes {50,60,650,460}.
  window = {left, top, left + window.Width(), top + window.Height()};
  moves.push_back(window);
}

bool FakeMainView::IsChecked(int id) const {
  const auto found = checked.find(id);
  return found != checked.end() && found->second;
}

int FakeMainView::GetStringWidth(const char* text) const {
  // Each character counts as kCharWidth pixels, so "Input Name" measures 70.
  return kCharWidth * static_cast<int>(std::strlen(text));
}

void FakeMainView::InsertColumn(int column, const char* heading, int width) {
  columns.insert(columns.begin() + column, {heading, width});
}

void FakeMainView::EnsureEmptyRow() {
  for (const auto& row : rows)
    if (row[0].empty() && row[1].empty()) return;
  // A new row gets at least two cells, so the row[0] and row[1] check above stays valid for every
  // row.
  rows.push_back(std::vector<std::string>(columns.size() < 2 ? 2 : columns.size()));
}

void FakeMainView::SetCellText(int row, int column, const char* text) {
  // Cells outside the current rows are silently ignored.
  if (row >= 0 && row < static_cast<int>(rows.size()) && column >= 0 &&
      column < static_cast<int>(rows[static_cast<std::size_t>(row)].size()))
    rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
}

bool FakeMainView::IsEnabled(int id) const {
  const auto found = enabled.find(id);
  // Ids never set count as enabled; only an explicit false disables.
  return found == enabled.end() || found->second;
}

void FakeMainView::SetModuleItems(std::vector<ModuleBoxItem> items) {
  moduleItems = std::move(items);
  moduleSelection = -1;
  moduleBoxText.clear();
}

void FakeMainView::SetModuleSelection(int position) {
  moduleSelection = position;
  // Out-of-range positions such as -1 leave the box text empty.
  moduleBoxText = position >= 0 && position < static_cast<int>(moduleItems.size())
                      ? moduleItems[static_cast<std::size_t>(position)].name
                      : std::string();
}

std::string FakeMainView::GetModuleItemPath(int position) const {
  if (position < 0 || position >= static_cast<int>(moduleItems.size())) return "";
  return moduleItems[static_cast<std::size_t>(position)].path;
}

int FakeMainView::ShowMessage(const quillet::ui::MessageBoxCall& box) {
  boxDetails.push_back(box.details);
  return quillet::ui::ShowMessageBox(box);
}

}  // namespace quillet::app
