/*
 * Adapts the portable TextProgressCtrl to a QWidget. control_ reads the size, orientation and
 * system colours through the TextProgressView overrides and asks for repaints through them.
 * Resizes and orientation changes are reported to it through OnSize. paintEvent hands it a
 * QtProgressPainter that wraps a QPainter.
 */
#include "controls/qt/QtTextProgressCtrl.h"

#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>

#include "controls/qt/QtRect.h"

namespace {

QColor ToQColor(std::uint32_t color) {
  // Red is taken from the low byte, green from the next and blue from the third; the top byte is
  // ignored.
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

std::uint32_t FromQColor(const QColor& color) {
  return ProgressRGB(color.red(), color.green(), color.blue());
}

/// Qt's alignment for kProgressDt* formats.
int QtTextFlags(int format) {
  int flags = 0;
  // With no flags set, text goes to the top left.
  flags |= (format & kProgressDtCenter) ? Qt::AlignHCenter : Qt::AlignLeft;
  flags |= (format & kProgressDtVCenter) ? Qt::AlignVCenter : Qt::AlignTop;
  if (format & kProgressDtSingleLine) flags |= Qt::TextSingleLine;
  return flags;
}

/// One paint of the bar on a QPainter.
class QtProgressPainter : public TextProgressPainter {
 public:
  explicit QtProgressPainter(QPainter& painter) : painter_(painter) {}

  void FillSolidRect(const Rect& rect, std::uint32_t color) override {
    // Empty or inverted rectangles are skipped instead of being passed to Qt.
    if (rect.Width() > 0 && rect.Height() > 0) painter_.fillRect(ToQRect(rect), ToQColor(color));
  }

  void ClipTo(const Rect& rect) override {
    // An empty clip is recorded, not applied, so DrawBarText can skip the text; the fill calls do
    // not check it.
    clipEmpty_ = rect.Width() <= 0 || rect.Height() <= 0;
    if (!clipEmpty_) painter_.setClipRect(ToQRect(rect));
  }

  void DrawBarText(const char* text, const Rect& rect, int format, std::uint32_t color) override {
    if (clipEmpty_) return;  // an empty clip shows nothing of the text
    painter_.setPen(ToQColor(color));
    // Texts are bytes in the system's 8-bit encoding, as on the grid.
    painter_.drawText(ToQRect(rect), QtTextFlags(format), QString::fromLocal8Bit(text));
  }

 private:
  QPainter& painter_;
  bool clipEmpty_ = false;
};

}  // namespace

QtTextProgressCtrl::QtTextProgressCtrl(QWidget* parent, Qt::Orientation orientation)
    : QWidget(parent), orientation_(orientation), control_(*this) {
  setSizePolicy(orientation == Qt::Vertical
                    ? QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding)
                    : QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed));
}

QtTextProgressCtrl::~QtTextProgressCtrl() = default;

void QtTextProgressCtrl::SetOrientation(Qt::Orientation orientation) {
  if (orientation == orientation_) return;
  orientation_ = orientation;
  // control_ is told as if the widget had been resized, and updateGeometry makes layouts read the
  // new sizeHint.
  control_.OnSize();
  updateGeometry();
  update();
}

bool QtTextProgressCtrl::SetWindowText(const char* text) {
  setWindowTitle(QString::fromLocal8Bit(text != nullptr ? text : ""));
  // The same bytes become the window title and, through OnSetText, the bar's text.
  control_.OnSetText(text);
  return true;
}

QSize QtTextProgressCtrl::sizeHint() const {
  // The thin side fits one text line plus 6 pixels: a 16-pixel font gives 22, so 160×22 horizontal
  // or 22×100 vertical.
  const int side = QFontMetrics(font()).height() + 6;
  return orientation_ == Qt::Vertical ? QSize(side, 100) : QSize(160, side);
}

Rect QtTextProgressCtrl::GetClientRect() const { return ToRect(rect()); }

std::uint32_t QtTextProgressCtrl::GetSysColor(int index) const {
  if (index == kProgressColorHighlight) return FromQColor(palette().color(QPalette::Highlight));
  return FromQColor(palette().color(QPalette::Base));
}

void QtTextProgressCtrl::paintEvent(QPaintEvent*) {
  // Returns before a QPainter is made when the control has nothing to paint.
  if (control_.PaintsNothing()) return;
  QPainter painter(this);
  const QWidget* parent = parentWidget();
  // The text uses the parent's font when there is a parent, otherwise the widget's own.
  painter.setFont(parent != nullptr ? parent->font() : font());
  QtProgressPainter adapter(painter);
  control_.Paint(adapter);
}

void QtTextProgressCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  control_.OnSize();
}
