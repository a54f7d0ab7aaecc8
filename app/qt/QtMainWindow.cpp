#include "app/qt/QtMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <utility>

#include "app/AboutDialog.h"
#include "app/qt/QtAboutBox.h"
#include "app/qt/QtDialogBuilder.h"
#include "app/qt/QtText.h"
#include "app/qt/QtUiPresenters.h"
#include "controls/qt/QtGridListCtrl.h"
#include "controls/qt/QtRect.h"

namespace quillet::app {

namespace ui = quillet::ui;

QtMainWindow::QtMainWindow(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      windowMenu_(new QMenu(this)),
      dialog_(*this) {
  controls_ = BuildDialog(*this, kMainDialogTemplate);
  moduleList_ = new QtModuleListModel(this);
  ModuleBox()->setModel(moduleList_);
  ConnectControls();
  // Until a stored position says otherwise, the window opens in the middle
  // of the primary screen.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
  }
}

QtMainWindow::~QtMainWindow() = default;

void QtMainWindow::ConnectControls() {
  connect(ModuleBox(), QOverload<int>::of(&QComboBox::activated), this,
          [this] { dialog_.OnSelChangeModule(); });
  connect(Button(kIdcPrepare), &QPushButton::clicked, this, [this] { dialog_.OnOK(); });
  connect(Button(kIdcView), &QPushButton::clicked, this, [this] { dialog_.OnView(); });
  connect(CheckBox(kIdcShowFile), &QCheckBox::clicked, this, [this] { dialog_.OnShowFile(); });
  connect(CheckBox(kIdcStayOnTop), &QCheckBox::clicked, this, [this] { dialog_.OnStayOnTop(); });
  connect(Button(kIdcBaseFolder), &QPushButton::clicked, this, [this] { dialog_.OnBaseFolder(); });
  connect(Button(kIdcHelp), &QPushButton::clicked, this, [this] { dialog_.OnHelpButton(); });
  connect(Button(kIdcClose), &QPushButton::clicked, this, &QDialog::reject);
  QLabel* version = Label(kIdcVersion);
  version->installEventFilter(this);
  version->setCursor(Qt::PointingHandCursor);
  version->setToolTip(QtText(kAboutCaption));
}

void QtMainWindow::Open() {
  dialog_.OnInitDialog();
  show();
  // The window system tells the frame around the window once it shows it:
  // the window is kept on the screen and its place saved, frame included.
  dialog_.OnShowWindow();
  ModuleBox()->setFocus();
}

int QtMainWindow::Run() {
  Open();
  return exec();
}

ui::UiPresenters QtMainWindow::Presenters() { return MakeQtUiPresenters(this); }

QWidget* QtMainWindow::Control(int id) const {
  const auto found = controls_.find(id);
  return found != controls_.end() ? found->second : nullptr;
}

QComboBox* QtMainWindow::ModuleBox() const {
  return qobject_cast<QComboBox*>(Control(kIdcModuleBox));
}
QtGridListCtrl* QtMainWindow::InputList() const {
  return qobject_cast<QtGridListCtrl*>(Control(kIdcInputList));
}
QPushButton* QtMainWindow::Button(int id) const { return qobject_cast<QPushButton*>(Control(id)); }
QCheckBox* QtMainWindow::CheckBox(int id) const { return qobject_cast<QCheckBox*>(Control(id)); }
QLabel* QtMainWindow::Label(int id) const { return qobject_cast<QLabel*>(Control(id)); }

// ---- The window ---------------------------------------------------------------

void QtMainWindow::AppendWindowMenuItem(int command, const char* text) {
  QAction* action = windowMenu_->addAction(QtText(text));
  connect(action, &QAction::triggered, this, [this, command] { dialog_.OnSysCommand(command); });
}

void QtMainWindow::SetAppIcon() {
  // The program gives the application the icon before the window opens:
  // the window shares it instead of reading its images a second time.
  const QIcon program = QApplication::windowIcon();
  setWindowIcon(program.isNull() ? AppIcon() : program);
}

Rect QtMainWindow::GetWindowRect() const { return ToRect(frameGeometry()); }

void QtMainWindow::MoveWindow(int left, int top) { move(left, top); }

std::vector<Rect> QtMainWindow::GetScreenAreas() const {
  std::vector<Rect> areas;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary != nullptr) areas.push_back(ToRect(primary->availableGeometry()));
  for (QScreen* screen : QGuiApplication::screens())
    if (screen != primary) areas.push_back(ToRect(screen->availableGeometry()));
  return areas;
}

void QtMainWindow::SetTopMost(bool topMost) {
  const Qt::WindowFlags flags = topMost ? windowFlags() | Qt::WindowStaysOnTopHint
                                        : windowFlags() & ~Qt::WindowStaysOnTopHint;
  if (!testAttribute(Qt::WA_WState_Created) || windowHandle() == nullptr) {
    setWindowFlags(flags);
    return;
  }
  // A window the system knows changes its band in place: the widget's own
  // way would hide it and show it again, activating it.
  overrideWindowFlags(flags);
  windowHandle()->setFlags(flags);
}

// ---- Check boxes and texts --------------------------------------------------------

bool QtMainWindow::IsChecked(int id) const {
  const QCheckBox* box = CheckBox(id);
  return box != nullptr && box->isChecked();
}

void QtMainWindow::SetChecked(int id, bool checked) {
  if (QCheckBox* box = CheckBox(id)) box->setChecked(checked);
}

void QtMainWindow::SetItemText(int id, const char* text) {
  QLabel* label = Label(id);
  if (label == nullptr) return;
  const QString shown = QtText(text);
  if (id != kIdcModulePath) {
    label->setText(shown);
    return;
  }
  // A path too long for its place keeps both ends: the folder's start and
  // the module's name; the whole path shows in the tooltip.
  label->setText(label->fontMetrics().elidedText(shown, Qt::ElideMiddle, label->width()));
  label->setToolTip(shown);
}

void QtMainWindow::EnableControl(int id, bool enabled) {
  if (QWidget* control = Control(id)) control->setEnabled(enabled);
}

// ---- The input list ------------------------------------------------------------------

void QtMainWindow::SetupGrid(int options) {
  InputList()->SetupGrid();
  InputList()->Grid().options = options;
}

int QtMainWindow::GetStringWidth(const char* text) const {
  return InputList()->GetStringWidth(text);
}

void QtMainWindow::InsertColumn(int column, const char* heading, int width) {
  InputList()->InsertColumn(column, heading, kGridFormatLeft, width);
}

void QtMainWindow::DeleteAllRows() { InputList()->DeleteAllRows(); }

void QtMainWindow::EnsureEmptyRow() { InputList()->EnsureEmptyRow(); }

void QtMainWindow::SetCellText(int row, int column, const char* text) {
  InputList()->SetItemText(row, column, text);
}

void QtMainWindow::SetListNotice(const char* text) { InputList()->SetEmptyText(text); }

// ---- The module box -------------------------------------------------------------------

void QtMainWindow::SetModuleItems(std::vector<ModuleBoxItem> items) {
  QComboBox* box = ModuleBox();
  // The items reach the box's model in one reset, so that the box, its
  // completer and its list view take in the change once, not per item.
  box->setUpdatesEnabled(false);
  moduleList_->SetItems(std::move(items));
  box->setCurrentIndex(-1);
  box->setUpdatesEnabled(true);
}

void QtMainWindow::SetModuleSelection(int position) { ModuleBox()->setCurrentIndex(position); }

int QtMainWindow::GetModuleSelection() const { return ModuleBox()->currentIndex(); }

std::string QtMainWindow::GetModuleItemPath(int position) const {
  if (position < 0 || position >= ModuleBox()->count()) return "";
  return ModuleBox()->itemData(position).toByteArray().toStdString();
}

std::string QtMainWindow::GetModuleBoxText() const { return QtBytes(ModuleBox()->currentText()); }

void QtMainWindow::SetModuleBoxCue(const char* text) {
  if (QLineEdit* edit = ModuleBox()->lineEdit()) edit->setPlaceholderText(QtText(text));
}

// ---- Other windows -----------------------------------------------------------------------

int QtMainWindow::ShowMessage(const ui::MessageBoxCall& box) { return ui::ShowMessageBox(box); }

void QtMainWindow::ShowAboutBox() {
  auto* box = new QtAboutBox(this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

// ---- Events ------------------------------------------------------------------------------

void QtMainWindow::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  // The move delivered while the window is being shown carries a frame
  // that is not yet the window's; the opening has saved the real place.
  if (isVisible()) dialog_.OnMove();
}

void QtMainWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange) dialog_.OnActivate(isActiveWindow());
}

void QtMainWindow::contextMenuEvent(QContextMenuEvent* event) {
  if (windowMenu_->isEmpty()) return;
  windowMenu_->popup(event->globalPos());
  event->accept();
}

bool QtMainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label(kIdcVersion) && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    dialog_.OnSysCommand(kAboutCommand);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace quillet::app
