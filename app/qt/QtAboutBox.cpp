/*
 * Builds the about box's widgets from kAboutDialogTemplate into controls_, keyed by template ID,
 * and wires OK to accept. Its AboutDialog member then fills the texts through SetItemText. The
 * lookups in the accessors and in SetItemText all go through that one map.
 */
#include "app/qt/QtAboutBox.h"

#include <QLabel>
#include <QPushButton>

#include "app/qt/QtDialogBuilder.h"
#include "app/qt/QtText.h"

namespace quillet::app {

namespace {

constexpr int kIdOkButton = 1;

}  // namespace

QtAboutBox::QtAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dialog_(*this) {
  // The map must exist before OnInitDialog, which writes its texts through SetItemText: with an
  // empty map every lookup misses and the labels stay blank.
  controls_ = BuildDialog(*this, kAboutDialogTemplate);
  connect(OkButton(), &QPushButton::clicked, this, &QDialog::accept);
  dialog_.OnInitDialog();
  OkButton()->setFocus();
}

QLabel* QtAboutBox::TextField() const {
  const auto found = controls_.find(kIdcAboutText);
  return found != controls_.end() ? qobject_cast<QLabel*>(found->second) : nullptr;
}

QPushButton* QtAboutBox::OkButton() const {
  const auto found = controls_.find(kIdOkButton);
  return found != controls_.end() ? qobject_cast<QPushButton*>(found->second) : nullptr;
}

void QtAboutBox::SetItemText(int id, const char* text) {
  const auto found = controls_.find(id);
  // An unknown ID, or a control that is not a QLabel, is skipped without notice.
  if (found == controls_.end()) return;
  if (auto* label = qobject_cast<QLabel*>(found->second)) label->setText(QtText(text));
}

}  // namespace quillet::app
