// A window that owns a QtGridListCtrl the way a dialog owns its list: it
// records every notification and command, answers the grid's message boxes
// from a queue, and (when asked) opens an editor for every begin-edit
// notification and stores the text of every end notification in the cell.
// Tests act on it with the mouse and the keyboard.
#ifndef QUILLET_TESTS_CONTROLS_QTGRIDFIXTURE_H
#define QUILLET_TESTS_CONTROLS_QTGRIDFIXTURE_H

#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "controls/qt/QtGridListCtrl.h"
#include "support/UiServices.h"

struct AskedQuestion {
  std::string text;
  std::string caption;
  unsigned type;  ///< kMb* flags
};

class QtGridTest : public ::testing::Test {
 protected:
  static constexpr int kGridId = 1003;
  static constexpr int kEditorId = 2000;

  QtGridTest();
  ~QtGridTest() override;

  /// Three columns ("Input Name" 120, "Optimization" 160, "Note" 100) and
  /// `rows` rows with texts "r<row>c<column>".
  void Fill(int rows);
  /// Texts of one row.
  void SetRow(int row, const char* c0, const char* c1, const char* c2);
  std::string Cell(int row, int column) const { return grid->GetItemText(row, column); }

  /// A point inside a cell, in viewport coordinates: dx pixels from its
  /// left edge (the middle when dx is negative), centred vertically.
  QPoint CellPoint(int row, int column, int dx = -1) const;
  void Click(int row, int column, Qt::MouseButton button = Qt::LeftButton);
  void ClickAt(QPoint point, Qt::MouseButton button = Qt::LeftButton);
  /// A key typed to whatever has the keyboard focus.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void Type(const char* text);
  /// Handles posted events and deferred deletions (no waiting).
  void Settle();
  /// Shows a tooltip request at a viewport point; the tooltip text shown, "" for none.
  std::string HoverText(QPoint point);

  std::vector<int> Codes() const;
  const GridNotification* Last(int code) const;
  QWidget* Editor() const { return editor; }
  /// The viewport's picture as the user sees it.
  QImage Picture() const;

  QWidget* window = nullptr;
  QtGridListCtrl* grid = nullptr;
  std::vector<GridNotification> notifications;
  std::vector<int> commands;
  std::deque<int> answers;  ///< next message box answers; quillet::ui::kIdNo when none
  std::vector<AskedQuestion> asked;
  bool openEditors = false;
  bool multiLineEditors = false;
  QPointer<QWidget> editor;
};

#endif
