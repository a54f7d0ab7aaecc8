// The Qt presenters of the UI-services seam (support/UiServices.h): message
// boxes as QMessageBox, the folder picker as the toolkit's folder dialog.
// The window program installs them at start, so that every box of the
// program and its library appears as a real box of the window.
#ifndef QUILLET_APP_QT_QTUIPRESENTERS_H
#define QUILLET_APP_QT_QTUIPRESENTERS_H

#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

#include "support/UiServices.h"

namespace quillet::app {

/// A box for a seam call: its caption and text (CR LF breaks lines); the
/// buttons, icon and default button the kMb* flags ask for, with Cancel as
/// the Escape button where the box has one; above other windows with
/// kMbTopMost; the call's details, when not empty, under "Show Details...",
/// in a fixed-width font without line wrapping. The box is at least
/// MessageBoxCaptionWidth wide, and can be resized while its details show.
std::unique_ptr<QMessageBox> MakeMessageBox(const quillet::ui::MessageBoxCall& call,
                                            QWidget* parent);

/// The width a box needs for the window system to show its whole caption
/// in the title bar: the caption in the title-bar font made bold and a
/// quarter wider (window managers' title fonts run larger than a
/// program's), plus kTitleBarButtonRoom title-bar heights for the icon and
/// the buttons beside it; at most the width of the screen the box is on.
int MessageBoxCaptionWidth(const QString& caption, const QWidget& box);
/// Title-bar heights left beside the caption: the window icon, minimise,
/// maximise and close, and the margins between them.
constexpr int kTitleBarButtonRoom = 5;
/// Lines of details a box shows at least once they are unfolded, and the
/// characters a line of them gets at first (where the screen has room).
constexpr int kDetailsMinimumLines = 8;
constexpr int kDetailsLineCharacters = 80;
constexpr int kDetailsShownLines = 20;

/// The kId* answer of a box's button; kIdCancel for no button.
int MessageBoxAnswer(QMessageBox::StandardButton button);

/// Shows the box modally, owned by the call's owner (a QWidget*) or else by
/// parent, and returns the button chosen (kId*); closing it counts as its
/// Escape button.
int RunMessageBox(const quillet::ui::MessageBoxCall& call, QWidget* parent);

/// The folder dialog for a picker call: the title as its caption, folders
/// only, opened at the start folder (its own default folder for '').
std::unique_ptr<QFileDialog> MakeFolderDialog(const quillet::ui::FolderPickerCall& call,
                                              QWidget* parent);

/// How a folder dialog ended: result QDialog::Accepted with the selection,
/// the first selected path in the system's spelling (kChosen; '' when
/// nothing came back), else kCancelled.
quillet::ui::FolderPickerAnswer FolderPickerAnswerOf(int result, const QStringList& selected);

/// Shows the folder dialog modally (owner: the call's owner, a QWidget*, or
/// fallbackOwner) and returns how it ended.
quillet::ui::FolderPickerAnswer RunFolderDialog(const quillet::ui::FolderPickerCall& call,
                                                QWidget* fallbackOwner);

/// Both presenters for a window: boxes and folder dialogs owned by owner.
quillet::ui::UiPresenters MakeQtUiPresenters(QWidget* owner);

}  // namespace quillet::app

#endif
