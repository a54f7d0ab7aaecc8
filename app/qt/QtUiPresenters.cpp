#include "app/qt/QtUiPresenters.h"

#include <QAbstractButton>
#include <QDir>
#include <QPointer>

#include <utility>
#include <vector>

#include "app/qt/QtText.h"

namespace quillet::app {

namespace ui = quillet::ui;

namespace {

using Button = QMessageBox::StandardButton;

// The buttons of each kMb* box type, in the order the box shows them.
std::vector<Button> ButtonsOf(unsigned flags) {
  switch (flags & ui::kMbTypeMask) {
    case ui::kMbOkCancel:
      return {QMessageBox::Ok, QMessageBox::Cancel};
    case ui::kMbAbortRetryIgnore:
      return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    case ui::kMbYesNoCancel:
      return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case ui::kMbYesNo:
      return {QMessageBox::Yes, QMessageBox::No};
    case ui::kMbRetryCancel:
      return {QMessageBox::Retry, QMessageBox::Cancel};
    default:
      return {QMessageBox::Ok};
  }
}

QMessageBox::Icon IconOf(unsigned flags) {
  switch (flags & ui::kMbIconMask) {
    case ui::kMbIconError:
      return QMessageBox::Critical;
    case ui::kMbIconQuestion:
      return QMessageBox::Question;
    case ui::kMbIconWarning:
      return QMessageBox::Warning;
    case ui::kMbIconInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(const ui::MessageBoxCall& call, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setWindowTitle(QtText(call.caption));
  box->setTextFormat(Qt::PlainText);
  box->setText(QtText(call.text));
  box->setIcon(IconOf(call.flags));
  const std::vector<Button> buttons = ButtonsOf(call.flags);
  for (Button button : buttons) box->addButton(button);
  const std::size_t defaultIndex = (call.flags & ui::kMbDefMask) >> 8;
  box->setDefaultButton(buttons[defaultIndex < buttons.size() ? defaultIndex : 0]);
  if (buttons.size() == 1)
    box->setEscapeButton(buttons[0]);
  else if (box->button(QMessageBox::Cancel) != nullptr)
    box->setEscapeButton(QMessageBox::Cancel);
  if (!call.details.empty()) box->setDetailedText(QtText(call.details));
  if (call.flags & ui::kMbTopMost) box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  return box;
}

int MessageBoxAnswer(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Ok:
      return ui::kIdOk;
    case QMessageBox::Abort:
      return ui::kIdAbort;
    case QMessageBox::Retry:
      return ui::kIdRetry;
    case QMessageBox::Ignore:
      return ui::kIdIgnore;
    case QMessageBox::Yes:
      return ui::kIdYes;
    case QMessageBox::No:
      return ui::kIdNo;
    default:
      return ui::kIdCancel;
  }
}

int RunMessageBox(const ui::MessageBoxCall& call, QWidget* parent) {
  QWidget* owner = call.owner != nullptr ? static_cast<QWidget*>(call.owner) : parent;
  std::unique_ptr<QMessageBox> box = MakeMessageBox(call, owner);
  box->exec();
  return MessageBoxAnswer(box->standardButton(box->clickedButton()));
}

std::unique_ptr<QFileDialog> MakeFolderDialog(const ui::FolderPickerCall& call, QWidget* parent) {
  auto dialog = std::make_unique<QFileDialog>(parent, QtText(call.title));
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly, true);
  if (!call.startFolder.empty())
    dialog->setDirectory(QDir::fromNativeSeparators(QtText(call.startFolder)));
  return dialog;
}

ui::FolderPickerAnswer FolderPickerAnswerOf(int result, const QStringList& selected) {
  ui::FolderPickerAnswer answer;
  if (result != QDialog::Accepted) return answer;
  answer.outcome = ui::FolderPickerOutcome::kChosen;
  if (!selected.isEmpty()) answer.path = QtBytes(QDir::toNativeSeparators(selected.first()));
  return answer;
}

ui::FolderPickerAnswer RunFolderDialog(const ui::FolderPickerCall& call, QWidget* fallbackOwner) {
  QWidget* owner = call.owner != nullptr ? static_cast<QWidget*>(call.owner) : fallbackOwner;
  std::unique_ptr<QFileDialog> dialog = MakeFolderDialog(call, owner);
  const int result = dialog->exec();
  return FolderPickerAnswerOf(result, dialog->selectedFiles());
}

ui::UiPresenters MakeQtUiPresenters(QWidget* owner) {
  QPointer<QWidget> window(owner);
  auto boxes = [window](const ui::MessageBoxCall& call) {
    return RunMessageBox(call, window.data());
  };
  auto folders = [window](const ui::FolderPickerCall& call) {
    return RunFolderDialog(call, window.data());
  };
  return ui::UiPresenters(boxes, folders);
}

}  // namespace quillet::app
