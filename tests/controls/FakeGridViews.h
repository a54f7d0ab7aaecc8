// A list view and an edit control without a screen, for driving GridListCtrl
// and GridCellEdit: a simple geometry (rows of kRowHeight pixels from y 0,
// columns side by side in header order from the content's left edge, an
// icon area at the start of column 0), texts in memory, and a record of
// everything the control asks of them.
#ifndef QUILLET_TESTS_CONTROLS_FAKEGRIDVIEWS_H
#define QUILLET_TESTS_CONTROLS_FAKEGRIDVIEWS_H

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "controls/GridCellEdit.h"
#include "controls/GridListView.h"
#include "support/UiServices.h"

class FakeListView : public GridListView {
 public:
  static constexpr int kRowHeight = 20;

  /// Answers the grid's message boxes (they go through the UI-services
  /// seam) from `answers`, recording them in `asked`, while it lives.
  FakeListView();
  ~FakeListView() override;
  FakeListView(const FakeListView&) = delete;
  FakeListView& operator=(const FakeListView&) = delete;

  // The list's state; tests set it directly.
  std::vector<std::vector<std::string>> rows;  ///< texts by row and column index
  std::vector<int> widths;                     ///< width by column index
  std::vector<int> order;                      ///< column index by position
  int iconWidth = 0;                           ///< icon area at the start of column 0
  int contentLeft = 0;                         ///< 0, or negative when scrolled right
  int clientWidth = 300;
  int clientHeight = 200;
  int focusedItem = -1;
  bool focused = true;
  int controlId = 1003;
  int parentWindow = 0;  ///< stands for the list's parent window as a box owner

  // What the control did.
  std::vector<GridNotification> notifications;
  std::vector<int> commands;
  std::vector<Rect> invalidated;
  std::vector<int> scrolls;
  std::vector<std::pair<std::string, unsigned>> asked;  ///< text, kMb* flags
  std::deque<int> answers;                        ///< next message box answers (default kIdNo)
  std::vector<void*> askedOwners;                 ///< the owner of each box
  std::vector<std::pair<int, std::string>> menu;  ///< command, text
  std::vector<std::pair<int, int>> menuOpenedAt;
  std::vector<int> postedKeys;
  int buttonDowns = 0;
  int focusTaken = 0;
  bool reportStyle = false;

  /// count rows of texts "r<row>c<column>" in columns columns of width 100.
  void Fill(int count, int columns);

  void SetReportStyle() override { reportStyle = true; }
  int GetDlgCtrlID() const override { return controlId; }
  int GetItemCount() const override { return static_cast<int>(rows.size()); }
  int InsertItem(int row) override;
  void DeleteItem(int row) override;
  int GetColumnCount() const override { return static_cast<int>(order.size()); }
  std::vector<int> GetColumnOrder() const override { return order; }
  int OrderToIndex(int position) const override;
  int GetColumnWidth(int column) const override;
  std::string GetItemText(int row, int column) const override;
  GridHitTest SubItemHitTest(int x, int y) const override;
  int GetFocusedItem() const override { return focusedItem; }
  bool GetItemRect(int row, int code, Rect& rect) const override;
  int GetContentLeft() const override { return contentLeft; }
  Rect GetClientRect() const override { return {0, 0, clientWidth, clientHeight}; }
  void Scroll(int dx, int dy) override;
  void InvalidateRect(const Rect& rect) override { invalidated.push_back(rect); }
  bool HasFocus() const override { return focused; }
  void SetFocus() override;
  void DefaultButtonDown() override { ++buttonDowns; }
  void PostKeyDown(int key) override { postedKeys.push_back(key); }
  int GetSysColor(int index) const override { return 0x010101 * index; }
  int GetMenuItemCount() const override { return static_cast<int>(menu.size()); }
  void RemoveMenuItem(int position) override;
  void AddMenuItem(int command, const char* text) override { menu.emplace_back(command, text); }
  void TrackPopupMenu(int x, int y) override { menuOpenedAt.emplace_back(x, y); }
  std::string ApplicationName() const override { return "GridTest"; }
  void* MessageBoxOwner(bool parent) override {
    return parent ? static_cast<void*>(&parentWindow) : static_cast<void*>(this);
  }
  void SendNotify(const GridNotification& notification) override {
    notifications.push_back(notification);
  }
  void SendCommand(int command) override { commands.push_back(command); }

  /// Left edge of a column index in client coordinates.
  int ColumnLeft(int column) const;
  /// Codes of the notifications so far.
  std::vector<int> Codes() const;
};

/// Painter that records what it is asked to draw.
class RecordingPainter : public GridPainter {
 public:
  struct Fill {
    Rect rect;
    int color;
  };
  std::vector<Fill> fills;
  std::vector<std::pair<std::string, Rect>> texts;
  int textColor = -1;
  int textFormat = 0;

  int TextWidth(const char* text) const override {
    return 4 * static_cast<int>(std::string(text).size());
  }
  void FillSolidRect(const Rect& rect, int color) override { fills.push_back({rect, color}); }
  void DrawCellText(const char* text, const Rect& rect, int format, int color) override {
    texts.emplace_back(text, rect);
    textFormat = format;
    textColor = color;
  }
};

/// Edit control with fixed-pitch text: every character kCharWidth wide and
/// kLineHeight high; wrapped text breaks at the rect's width, word by word.
class FakeEditView : public GridCellEditView {
 public:
  static constexpr int kCharWidth = 7;
  static constexpr int kLineHeight = 13;

  bool multiLine = false;
  std::string text;
  Rect rect{10, 20, 110, 40};
  int editorId = 2000;
  std::vector<Rect> moves;
  bool scrollBarShown = false;
  bool focusTaken = false;
  bool allSelected = false;
  bool gridFont = false;
  int defaultChars = 0;
  int defaultKillFocus = 0;
  std::string typedNext;  ///< what the next DefaultChar appends

  int GetDlgCtrlID() const override { return editorId; }
  bool IsMultiLine() const override { return multiLine; }
  std::string GetEditText() const override { return text; }
  void SetEditText(const char* value) override { text = value; }
  void UseGridFont() override { gridFont = true; }
  void TakeFocus() override { focusTaken = true; }
  void SelectAllText() override { allSelected = true; }
  void DefaultChar() override;
  void DefaultKillFocus() override { ++defaultKillFocus; }
  void GetTextExtent(const char* value, int& width, int& height) const override;
  Rect MeasureWrapped(const char* value, const Rect& within) const override;
  Rect GetEditRect() const override { return rect; }
  void MoveEditTo(const Rect& to) override;
  void ShowVerticalScrollBar() override { scrollBarShown = true; }
};

#endif
