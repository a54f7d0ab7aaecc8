/*
 * Turns a dialog template into live Qt widgets on a dialog. Each item becomes a widget by its
 * kind, then is placed by mapping its dialog-unit rectangle to pixels with base units measured
 * from the dialog's font. Widgets with an ID are named and collected into the map the caller keeps
 * for later lookups. Tab stops are chained in template order. AppIcon registers the embedded
 * resources once and then builds the icon from them.
 */
#include "app/qt/QtDialogBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "app/qt/QtText.h"
#include "controls/qt/QtGridListCtrl.h"

// Outside any namespace, as Qt's resource macro requires.
static void InitAppResources() { Q_INIT_RESOURCE(quillet); }

namespace quillet::app {

namespace {

/// The icon's side in the about box, as the system's icons have it.
constexpr int kIconSide = 32;

QWidget* MakeStatic(QDialog& dialog, const DialogItem& item) {
  auto* label = new QLabel(&dialog);
  // An icon item ignores its text and shows the application icon at the fixed side.
  if (item.style & kStyleIcon) {
    label->setPixmap(AppIcon().pixmap(kIconSide, kIconSide));
    return label;
  }
  // Plain text, so a template string is never read as rich-text markup.
  label->setTextFormat(Qt::PlainText);
  label->setText(QtText(item.text));
  label->setAlignment(((item.style & kStyleAlignRight) ? Qt::AlignRight : Qt::AlignLeft) |
                      Qt::AlignTop);
  return label;
}

QWidget* MakeComboBox(QDialog& dialog) {
  auto* box = new QComboBox(&dialog);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  return box;
}

QWidget* MakeControl(QDialog& dialog, const DialogItem& item) {
  switch (item.kind) {
    case ControlKind::kStatic:
      return MakeStatic(dialog, item);
    case ControlKind::kComboBox:
      return MakeComboBox(dialog);
    case ControlKind::kPushButton:
    case ControlKind::kDefPushButton: {
      auto* button = new QPushButton(QtText(item.text), &dialog);
      button->setDefault(item.kind == ControlKind::kDefPushButton);
      return button;
    }
    case ControlKind::kCheckBox:
      return new QCheckBox(QtText(item.text), &dialog);
    case ControlKind::kListView:
      return new QtGridListCtrl(&dialog, item.id);
  }
  // A kind the switch does not handle still yields a blank widget, so placement and the ID map
  // always get a non-null widget.
  return new QWidget(&dialog);
}

// The template's place, with the height the widget needs (same middle), a
// combo box one line high with its list as high as the template's height,
// an icon at its own size.
void PlaceControl(QWidget& widget, const DialogItem& item, const DialogBaseUnits& base) {
  const Rect rect = MapDialogRect(item.rect, base);
  if (item.style & kStyleIcon) {
    widget.setGeometry(rect.left, rect.top, kIconSide, kIconSide);
    return;
  }
  int top = rect.top;
  int height = rect.Height();
  if (auto* box = qobject_cast<QComboBox*>(&widget)) {
    const int lineHeight = box->sizeHint().height();
    // Example: a template height of 100 px, a line of 24 and an item of 20 give (100-24)/20 = 3
    // visible items. Both max(1, ...) calls keep the count at least one and the divisor above
    // zero.
    const int itemHeight = std::max(1, QFontMetrics(box->font()).height() + 4);
    box->setMaxVisibleItems(std::max(1, (height - lineHeight) / itemHeight));
    height = lineHeight;
  }
  const int needed = widget.sizeHint().height();
  // The grid list keeps the template's height even when its hint is larger. Others grow evenly
  // about the middle: top 50, height 20 and need 26 give top 47, height 26.
  if (!qobject_cast<QtGridListCtrl*>(&widget) && needed > height) {
    top -= (needed - height) / 2;
    height = needed;
  }
  widget.setGeometry(rect.left, top, rect.Width(), height);
}

}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  return {metrics.horizontalAdvance(QString::fromLatin1(kBaseUnitLetters)), metrics.height()};
}

QIcon AppIcon() {
  // The flag limits resource registration to the first call. Every call still builds a fresh
  // QIcon.
  static bool loaded = false;
  if (!loaded) {
    InitAppResources();
    loaded = true;
  }
  QIcon icon;
  for (int side : {16, 32, 48, 256})
    icon.addFile(QStringLiteral(":/quillet/quillet-%1.png").arg(side), QSize(side, side));
  return icon;
}

QString ControlName(int id) { return QStringLiteral("control%1").arg(id); }

std::map<int, QWidget*> BuildDialog(QDialog& dialog, const DialogTemplate& dialogTemplate) {
  const DialogBaseUnits base = BaseUnitsOf(dialog.font());
  dialog.setWindowTitle(QtText(dialogTemplate.caption));
  dialog.setFixedSize(DialogUnitsToPixelsX(dialogTemplate.cx, base),
                      DialogUnitsToPixelsY(dialogTemplate.cy, base));
  std::map<int, QWidget*> controls;
  QWidget* previousTabStop = nullptr;
  for (std::size_t i = 0; i < dialogTemplate.itemCount; ++i) {
    const DialogItem& item = dialogTemplate.items[i];
    QWidget* widget = MakeControl(dialog, item);
    PlaceControl(*widget, item, base);
    // Items with kIdcStatic are neither named nor mapped. With duplicate IDs, the later widget
    // replaces the earlier one in the map.
    if (item.id != kIdcStatic) {
      widget->setObjectName(ControlName(item.id));
      controls[item.id] = widget;
    }
    // Tab order follows template order. Non-static controls without a tab stop lose focus
    // entirely, while labels keep their default policy.
    if (item.style & kStyleTabStop) {
      if (previousTabStop != nullptr) QWidget::setTabOrder(previousTabStop, widget);
      previousTabStop = widget;
    } else if (item.kind != ControlKind::kStatic) {
      widget->setFocusPolicy(Qt::NoFocus);
    }
  }
  return controls;
}

}  // namespace quillet::app
