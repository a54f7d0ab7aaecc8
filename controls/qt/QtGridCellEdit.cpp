/*
 * Adapts a QLineEdit or QPlainTextEdit into the view a GridCellEdit drives, for the two instances
 * built at the end. The constructor places the widget on the grid's viewport, shows it at the
 * cell's rectangle and only then calls OnCreate, so the portable editor focuses, sizes and selects
 * a widget that already exists. Key presses and focus losses go to GridCellEdit::OnChar and
 * OnKillFocus; during each call the Qt event is held in pendingKey_ or pendingFocus_ so that
 * DefaultChar and DefaultKillFocus can hand it to the base widget's own handler. Measurements use
 * the grid's font, the same one UseGridFont gives the widget.
 */
#include "controls/qt/QtGridCellEdit.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScrollBar>

#include <type_traits>

#include "controls/qt/QtGridListCtrl.h"

namespace {

/// Height that no cell text reaches; the limit of a wrapped measurement.
constexpr int kMeasureHeight = 1 << 20;

}  // namespace

// OnCreate runs last, after frame, wrapping and geometry are set, so whatever it measures or
// selects sees the final widget.
template <class EditWidget>
QtGridCellEditT<EditWidget>::QtGridCellEditT(QtGridListCtrl& grid, int row, int column,
                                             const char* text, int editorId, const QRect& rect)
    : EditWidget(grid.viewport()),
      grid_(grid),
      editorId_(editorId),
      edit_(grid.Grid(), *this, row, column, text, text) {
  if constexpr (std::is_same_v<EditWidget, QLineEdit>) {
    this->setFrame(false);
  } else {
    // The multi-line editor wraps at its own width, at word boundaries or anywhere when a word is
    // too long, with both scroll bars off; ShowVerticalScrollBar can turn the vertical one on
    // later.
    this->setFrameShape(QFrame::NoFrame);
    this->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    this->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    this->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    this->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    this->document()->setDocumentMargin(1);
  }
  this->setGeometry(rect);
  this->show();
  edit_.OnCreate();
}

template <class EditWidget>
bool QtGridCellEditT<EditWidget>::event(QEvent* event) {
  // Tab ends the edit instead of moving the focus on.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    // QWidget::event normally uses Tab and Backtab for focus moves before keyPressEvent sees them;
    // catching them here sends them through keyPressEvent to OnChar, unless Ctrl or Alt is held.
    if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      keyPressEvent(key);
      return true;
    }
  }
  return EditWidget::event(event);
}

template <class EditWidget>
int QtGridCellEditT<EditWidget>::CharOf(const QKeyEvent& event) {
  // Escape and Tab map whatever the modifiers; Enter only without Ctrl or Alt, so Ctrl+Enter falls
  // through to its typed text.
  const bool plain = !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  switch (event.key()) {
    case Qt::Key_Escape:
      return kGridCharEscape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return kGridCharTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (plain) return kGridCharEnter;
      break;
    default:
      break;
  }
  const QString text = event.text();
  // Keys that type nothing, such as arrows, give 0; others give the first UTF-16 unit of their
  // text.
  return text.isEmpty() ? 0 : text.at(0).unicode();
}

template <class EditWidget>
void QtGridCellEditT<EditWidget>::keyPressEvent(QKeyEvent* event) {
  // Lets DefaultChar, when OnChar calls it, run the base widget's handling of this same event;
  // cleared afterwards so that a call outside OnChar does nothing.
  pendingKey_ = event;
  edit_.OnChar(CharOf(*event));
  pendingKey_ = nullptr;
  // Keys stay with the editor, as they do in an edit control; none reaches the grid.
  event->accept();
}

template <class EditWidget>
void QtGridCellEditT<EditWidget>::focusOutEvent(QFocusEvent* event) {
  // The editor's own context menu keeps the edit open.
  if (event->reason() == Qt::PopupFocusReason) {
    EditWidget::focusOutEvent(event);
    return;
  }
  // As with keys, the base handler runs only if OnKillFocus calls DefaultKillFocus during this
  // call.
  pendingFocus_ = event;
  edit_.OnKillFocus();
  pendingFocus_ = nullptr;
}

// ---- GridCellEditView -----------------------------------------------------------

template <class EditWidget>
bool QtGridCellEditT<EditWidget>::IsMultiLine() const {
  return std::is_same_v<EditWidget, QPlainTextEdit>;
}

template <class EditWidget>
std::string QtGridCellEditT<EditWidget>::GetEditText() const {
  if constexpr (std::is_same_v<EditWidget, QLineEdit>)
    return QtGridBytes(this->text());
  else
    return QtGridBytes(this->toPlainText());
}

template <class EditWidget>
void QtGridCellEditT<EditWidget>::SetEditText(const char* text) {
  if constexpr (std::is_same_v<EditWidget, QLineEdit>)
    this->setText(QtGridText(text));
  else
    this->setPlainText(QtGridText(text));
}

template <class EditWidget>
void QtGridCellEditT<EditWidget>::UseGridFont() {
  this->setFont(grid_.font());
  this->update();
}

template <class EditWidget>
void QtGridCellEditT<EditWidget>::TakeFocus() {
  this->setFocus(Qt::OtherFocusReason);
}

template <class EditWidget>
void QtGridCellEditT<EditWidget>::SelectAllText() {
  this->selectAll();
  // Scrolls the multi-line view to the text cursor after the selection moves it.
  if constexpr (std::is_same_v<EditWidget, QPlainTextEdit>) this->ensureCursorVisible();
}

template <class EditWidget>
void QtGridCellEditT<EditWidget>::DefaultChar() {
  if (pendingKey_) EditWidget::keyPressEvent(pendingKey_);
}

template <class EditWidget>
void QtGridCellEditT<EditWidget>::DefaultKillFocus() {
  if (pendingFocus_) EditWidget::focusOutEvent(pendingFocus_);
}

template <class EditWidget>
void QtGridCellEditT<EditWidget>::GetTextExtent(const char* text, int& width, int& height) const {
  const QFontMetrics metrics(grid_.font());
  // Measures one line: the advance of the whole text and one font line's height, whatever newlines
  // the text holds.
  width = metrics.horizontalAdvance(QtGridText(text));
  height = metrics.height();
}

template <class EditWidget>
Rect QtGridCellEditT<EditWidget>::MeasureWrapped(const char* text, const Rect& rect) const {
  const QFontMetrics metrics(grid_.font());
  // Lays the text out at rect's width with word wrap and expanded tabs, under a height no text
  // reaches so nothing is cut; the result keeps rect's top-left corner.
  const QRect needed = metrics.boundingRect(
      QRect(rect.left, rect.top, rect.Width(), kMeasureHeight),
      Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs, QtGridText(text));
  return {rect.left, rect.top, rect.left + needed.width(), rect.top + needed.height()};
}

template <class EditWidget>
Rect QtGridCellEditT<EditWidget>::GetEditRect() const {
  // QRect::right() is one less than left + width, so the sum is used to get Rect's right edge just
  // outside the widget.
  const QRect r = this->geometry();
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

template <class EditWidget>
void QtGridCellEditT<EditWidget>::MoveEditTo(const Rect& rect) {
  this->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
}

template <class EditWidget>
void QtGridCellEditT<EditWidget>::ShowVerticalScrollBar() {
  // A one-line edit has no scroll bar.
  if constexpr (std::is_same_v<EditWidget, QPlainTextEdit>)
    this->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// The header declares these extern, so other files use the instances built here.
template class QtGridCellEditT<QLineEdit>;
template class QtGridCellEditT<QPlainTextEdit>;
