/*
 * Turns the seam's message-box and folder-picker calls into Qt dialogs, and the Qt answers back
 * into the seam's values. MakeMessageBox builds a box from the call's flags, RunMessageBox runs it
 * modally, and MessageBoxAnswer maps the clicked button; folder pickers follow the same make, run
 * and map path. QtMessageBox reacts to its own show, resize and layout events to keep its caption
 * visible and its details resizable. MakeQtUiPresenters binds both run functions to one window.
 */
#include "app/qt/QtUiPresenters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFontDatabase>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/WindowPlacement.h"
#include "app/qt/QtText.h"

namespace quillet::app {

namespace ui = quillet::ui;

namespace {

using Button = QMessageBox::StandardButton;

// The buttons of each kMb* box type, in the order the box shows them.
std::vector<Button> ButtonsOf(unsigned flags) {
  // Only the type bits count, so icon, default-button and other flags in the same word leave the
  // buttons as they are; an unknown type gets a lone OK.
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

QRect ScreenArea(const QWidget& widget) {
  const QScreen* screen = widget.screen();
  // A widget not yet on a screen takes the primary one; with no screen at all the area is
  // unbounded, so the std::min clamps below leave sizes as they are.
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry()
                           : QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

int ScreenWidth(const QWidget& widget) { return ScreenArea(widget).width(); }

// Right and bottom are one past the last pixel (left plus width), not QRect::right(), which is one
// less.
Rect RectOf(const QRect& r) { return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

std::vector<Rect> ScreenAreas() {
  std::vector<Rect> areas;
  for (const QScreen* screen : QGuiApplication::screens())
    areas.push_back(RectOf(screen->availableGeometry()));
  return areas;
}

// The notes above a diff wrap at the box's width; the diff's own lines,
// from its "--- " line on, keep their columns and scroll sideways.
void WrapNotesOnly(QTextEdit& details) {
  details.setLineWrapMode(QTextEdit::WidgetWidth);
  QTextDocument* document = details.document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    // Only the first block beginning with "--- " matters: from it to the document's end the lines
    // stay unbroken, and the return ends the search; without such a block every line wraps.
    if (!block.text().startsWith(QLatin1String("--- "))) continue;
    QTextCursor cursor(document);
    cursor.setPosition(block.position());
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    QTextBlockFormat unbroken;
    unbroken.setNonBreakableLines(true);
    cursor.mergeBlockFormat(unbroken);
    return;
  }
}

/// A message box wide enough for its caption, whose details, once shown,
/// can be made as large as the user likes. The message box sizes itself
/// when it shows and when its details fold or unfold, to a fixed size:
/// after each of these this box widens it for the caption and, while the
/// details show, lifts the fixed size again. It opens centred on its owner
/// and stays wholly on the screen when its details unfold, at any scale.
class QtMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  bool event(QEvent* event) override {
    // The base handles the event first, so the fixed size QMessageBox sets on show and layout is
    // already in place when it is widened or lifted here.
    const bool handled = QMessageBox::event(event);
    switch (event->type()) {
      case QEvent::Show:
        FitCaptionAndDetails();
        if (!placed_) PlaceOnOwner();
        break;
      case QEvent::Resize:
      case QEvent::LayoutRequest:
        FitCaptionAndDetails();
        break;
      default:
        break;
    }
    return handled;
  }

 private:
  void FitCaptionAndDetails() {
    // setFixedSize and resize below raise Resize and LayoutRequest events that land back here;
    // fitting_ stops that recursion, and a hidden box has no size worth fitting yet.
    if (fitting_ || !isVisible()) return;
    fitting_ = true;
    const int captionWidth = MessageBoxCaptionWidth(windowTitle(), *this);
    QTextEdit* details = findChild<QTextEdit*>();
    if (details != nullptr && details->isVisible())
      LetDetailsGrow(*details, captionWidth);
    else if (width() < captionWidth)
      setFixedSize(captionWidth, height());
    fitting_ = false;
  }

  // The window system may place a box where it likes, at the screen's
  // corner under load: the box puts itself on its owner first.
  void PlaceOnOwner() {
    placed_ = true;
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const Rect ownerRect =
        owner != nullptr && owner->isVisible() ? RectOf(owner->frameGeometry()) : Rect{};
    const Rect placed = PlaceBoxOnOwner(RectOf(frameGeometry()), ownerRect, ScreenAreas());
    move(placed.left, placed.top);
  }

  void KeepOnScreen() {
    const Rect frame = RectOf(frameGeometry());
    const Rect moved = MoveOntoNearestScreen(frame, ScreenAreas());
    if (moved != frame) move(moved.left, moved.top);
  }

  void LetDetailsGrow(QTextEdit& details, int captionWidth) {
    const QFontMetrics metrics(details.font());
    // These limits are set again on every call, since the message box fixes its size anew on each
    // of the events that lead here.
    details.setMinimumHeight(metrics.lineSpacing() * kDetailsMinimumLines);
    details.setMaximumHeight(QWIDGETSIZE_MAX);
    details.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(std::max(captionWidth, layout()->minimumSize().width()),
                   layout()->minimumSize().height());
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizeGripEnabled(true);
    // Only the first unfolding sets a size; afterwards the size the user dragged to is kept.
    if (detailsSized_) return;
    detailsSized_ = true;
    // Room for lines of a usual length, as far as the screen allows.
    const int wide = metrics.horizontalAdvance(QLatin1Char('x')) * kDetailsLineCharacters +
                     (width() - details.viewport()->width());
    // Example: with an 'x' 7 pixels wide and the box 30 pixels wider than the viewport, wide is 7
    // * 80 + 30 = 590; with 16-pixel lines, high adds 16 * (20 - 8) = 192 to the height.
    const int high = height() + metrics.lineSpacing() * (kDetailsShownLines - kDetailsMinimumLines);
    // Frame included, the box fits the screen's free area.
    const QRect area = ScreenArea(*this);
    // The frame's extra size comes off the screen's free area so the whole window, title bar
    // included, fits; a wish smaller than the current size keeps the current one.
    const QSize frame = frameGeometry().size() - size();
    resize(std::min(std::max(width(), wide), area.width() - frame.width()),
           std::min(std::max(height(), high), area.height() - frame.height()));
    KeepOnScreen();
  }

  // Set once the box has been moved onto its owner, so later shows leave it where it is.
  bool placed_ = false;
  bool fitting_ = false;
  bool detailsSized_ = false;
};

}  // namespace

int MessageBoxCaptionWidth(const QString& caption, const QWidget& box) {
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  const QFontMetrics metrics(font);
  const int titleBar = std::max(box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box),
                                metrics.height());
  // Example: a caption 200 pixels wide in this font counts as 250; with 24-pixel title bars 5 * 24
  // = 120 is added, 370 in all, unless the screen is narrower.
  const int text = metrics.horizontalAdvance(caption) * 5 / 4;
  return std::min(text + kTitleBarButtonRoom * titleBar, ScreenWidth(box));
}

std::unique_ptr<QMessageBox> MakeMessageBox(const ui::MessageBoxCall& call, QWidget* parent) {
  std::unique_ptr<QMessageBox> box = std::make_unique<QtMessageBox>(parent);
  box->setWindowTitle(QtText(call.caption));
  box->setTextFormat(Qt::PlainText);
  box->setText(QtText(call.text));
  box->setIcon(IconOf(call.flags));
  const std::vector<Button> buttons = ButtonsOf(call.flags);
  for (Button button : buttons) box->addButton(button);
  // The default-button bits shifted down by 8 index the buttons; with kMbYesNo an index of 2 is
  // past the end, and the default falls back to Yes.
  const std::size_t defaultIndex = (call.flags & ui::kMbDefMask) >> 8;
  box->setDefaultButton(buttons[defaultIndex < buttons.size() ? defaultIndex : 0]);
  // Only a lone button or a Cancel button becomes the Escape button; Yes/No and Abort/Retry/Ignore
  // boxes get none.
  if (buttons.size() == 1)
    box->setEscapeButton(buttons[0]);
  else if (box->button(QMessageBox::Cancel) != nullptr)
    box->setEscapeButton(QMessageBox::Cancel);
  if (!call.details.empty()) {
    box->setDetailedText(QtText(call.details));
    // Changes line up as they do in a text editor.
    if (auto* details = box->findChild<QTextEdit*>()) {
      details->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
      WrapNotesOnly(*details);
    }
  }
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
    // Cancel and any button not listed, such as NoButton when nothing was clicked, answer
    // kIdCancel.
    default:
      return ui::kIdCancel;
  }
}

int RunMessageBox(const ui::MessageBoxCall& call, QWidget* parent) {
  // The call's owner is an opaque pointer that must hold a QWidget when set; only null falls back
  // to parent.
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
  // An accepted dialog with no selection still counts as chosen, with an empty path.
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
  // The QPointer turns null if the window is destroyed, so later calls give their boxes no owner
  // rather than a dangling one.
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
