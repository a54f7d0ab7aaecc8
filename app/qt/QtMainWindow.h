// QtMainWindow: the Qt face of the main window. A fixed-size window built
// from template 102 that forwards the user's actions to MainDialog, which
// holds the window's behaviour, and does what MainDialog asks of its view.
//
// The window menu of the template is this window's own context menu (right
// click on the window, or the Menu key), since window managers own the menu
// of the title bar; a click on the version text opens the about box too.
#ifndef QUILLET_APP_QT_QTMAINWINDOW_H
#define QUILLET_APP_QT_QTMAINWINDOW_H

#include <QDialog>

#include <map>
#include <string>
#include <vector>

#include "app/MainDialog.h"
#include "app/qt/QtModuleListModel.h"
#include "app/MainView.h"
#include "support/UiServices.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QtGridListCtrl;

namespace quillet::app {

class QtMainWindow : public QDialog, public MainView {
  Q_OBJECT

 public:
  /// The window with its controls, not yet opened.
  explicit QtMainWindow(QWidget* parent = nullptr);
  ~QtMainWindow() override;

  MainDialog& Dialog() { return dialog_; }

  /// Opens the window: MainDialog::OnInitDialog, then it shows.
  void Open();
  /// Open, then the modal loop until the window closes. Result: the
  /// dialog's result.
  int Run();

  /// The Qt message boxes and folder dialog, owned by this window.
  quillet::ui::UiPresenters Presenters();

  /// The control of template 102 with that ID; null for none.
  QWidget* Control(int id) const;
  QComboBox* ModuleBox() const;
  QtGridListCtrl* InputList() const;
  QPushButton* Button(int id) const;
  QCheckBox* CheckBox(int id) const;
  QLabel* Label(int id) const;
  /// The window's context menu.
  QMenu* WindowMenu() const { return windowMenu_; }

  // ---- MainView ----------------------------------------------------------------

  void AppendWindowMenuItem(int command, const char* text) override;
  void SetAppIcon() override;
  Rect GetWindowRect() const override;
  void MoveWindow(int left, int top) override;
  std::vector<Rect> GetScreenAreas() const override;
  void SetTopMost(bool topMost) override;
  void* OwnerHandle() override { return static_cast<QWidget*>(this); }
  bool IsChecked(int id) const override;
  void SetChecked(int id, bool checked) override;
  void SetItemText(int id, const char* text) override;
  void EnableControl(int id, bool enabled) override;
  void SetupGrid(int options) override;
  int GetStringWidth(const char* text) const override;
  void InsertColumn(int column, const char* heading, int width) override;
  void DeleteAllRows() override;
  void EnsureEmptyRow() override;
  void SetCellText(int row, int column, const char* text) override;
  void SetListNotice(const char* text) override;
  void SetModuleItems(std::vector<ModuleBoxItem> items) override;
  void SetModuleSelection(int position) override;
  int GetModuleSelection() const override;
  std::string GetModuleItemPath(int position) const override;
  std::string GetModuleBoxText() const override;
  void SetModuleBoxCue(const char* text) override;
  int ShowMessage(const quillet::ui::MessageBoxCall& box) override;
  void ShowAboutBox() override;

 protected:
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ConnectControls();

  std::map<int, QWidget*> controls_;
  QtModuleListModel* moduleList_ = nullptr;  ///< the module box's model; a child of the window
  QMenu* windowMenu_;
  MainDialog dialog_;  ///< last: it talks to the members above
};

}  // namespace quillet::app

#endif
