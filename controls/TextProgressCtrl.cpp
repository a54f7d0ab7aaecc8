/*
 * Keeps the bar's range, position, step, colours and text, and turns them into fills and text
 * draws on a TextProgressPainter and repaint requests on the TextProgressView it was built with.
 * Every length and percentage comes from Scaled, the fraction done times a scale: FilledLength
 * feeds SplitClient, which gives Paint its two parts, and DisplayText formats Scaled(100). SetPos
 * repaints at once only when the filled length in whole pixels differs from paintedLength_, which
 * OnSize resets to -1 so that the next move always repaints. Setters for colours, text and
 * precision only invalidate, and only once the view has a window.
 */
#include "controls/TextProgressCtrl.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

/// A double truncated toward zero, held inside the int range.
int TruncatedInt(double value) {
  // Casting NaN, or a double outside the int range, to int is undefined, so those cases are
  // settled before the cast; a position far past upper gives a huge Scaled value, held at INT_MAX.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

/// a + b, held at the ends of the int range instead of overflowing.
int SaturatedSum(int a, int b) {
  // Summing in long long cannot overflow for two ints; the clamp then pins, for example, INT_MAX +
  // 5 to INT_MAX, so StepIt near the top stops instead of wrapping negative.
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

}  // namespace

TextProgressCtrl::TextProgressCtrl(TextProgressView& view)
    : textColor_(kProgressClrDefault),
      position_(0),
      step_(0),
      upper_(100),
      lower_(0),
      showText_(1),
      paintedLength_(-1),
      barColor_(kProgressClrDefault),
      bkColor_(kProgressClrDefault),
      precision_(0),
      view_(view) {}

// ---- Geometry and text ------------------------------------------------------------

double TextProgressCtrl::Scaled(double scale) const {
  // Avoids dividing by zero; Paint never reaches this case, since PaintsNothing is true, but
  // SetPos and DisplayText can.
  if (upper_ == lower_) return 0.0;
  // Scaling before dividing keeps whole results exact: 29 of 100 is 29%,
  // where 0.29 * 100 would give 28.999...
  return (static_cast<double>(position_) - lower_) * scale / (static_cast<double>(upper_) - lower_);
}

// Position 29 in 0..100 on a 150-pixel bar gives 29 * 150 / 100 = 43.5, truncated to 43 pixels;
// positions below lower give negative lengths.
int TextProgressCtrl::FilledLength(int extent) const { return TruncatedInt(Scaled(extent)); }

void TextProgressCtrl::SplitClient(const Rect& client, bool vertical, Rect& filled,
                                   Rect& rest) const {
  filled = client;
  rest = client;
  if (vertical) {
    // The edge is worked out in long long so that bottom minus an extreme length cannot overflow;
    // the clamp keeps it inside the client, so a position past upper fills the bar and one below
    // lower leaves it empty.
    const long long edge = static_cast<long long>(client.bottom) - FilledLength(client.Height());
    const int top = static_cast<int>(std::clamp<long long>(edge, client.top, client.bottom));
    filled.top = top;
    rest.bottom = top;
  } else {
    // With left 0, width 150 and length 43, the filled part is 0..43 and the rest 43..150.
    const long long edge = static_cast<long long>(client.left) + FilledLength(client.Width());
    const int right = static_cast<int>(std::clamp<long long>(edge, client.left, client.right));
    filled.right = right;
    rest.left = right;
  }
}

std::string TextProgressCtrl::DisplayText() const {
  if (!text_.empty()) return text_;
  const double percent = Scaled(100.0);
  if (precision_ > 0) {
    // The first call only measures; the buffer gets one more character for the terminating zero,
    // which resize then drops. Precision 1 at 29.5 gives "29.5%", length 5.
    const int length = std::snprintf(nullptr, 0, "%.*f%%", precision_, percent);
    // A formatting error gives an empty text.
    if (length <= 0) return std::string();
    std::string shown(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(shown.data(), shown.size(), "%.*f%%", precision_, percent);
    shown.resize(static_cast<std::size_t>(length));
    return shown;
  }
  // 99.9 shows "99%" and -0.5 shows "0%".
  return std::to_string(TruncatedInt(percent)) + "%";
}

// ---- Painting -----------------------------------------------------------------------

void TextProgressCtrl::Paint(TextProgressPainter& painter) const {
  if (PaintsNothing()) return;
  const std::uint32_t bar =
      barColor_ == kProgressClrDefault ? view_.GetSysColor(kProgressColorHighlight) : barColor_;
  const std::uint32_t background =
      bkColor_ == kProgressClrDefault ? view_.GetSysColor(kProgressColorWindow) : bkColor_;
  const Rect client = view_.GetClientRect();
  const bool vertical = view_.IsVertical();
  Rect filled;
  Rect rest;
  SplitClient(client, vertical, filled, rest);
  // Together the two parts cover the whole client, which is why OnEraseBkgnd erases nothing.
  painter.FillSolidRect(filled, bar);
  painter.FillSolidRect(rest, background);
  if (showText_ == 0 || vertical) return;

  const std::string text = DisplayText();
  const bool inverse = textColor_ == kProgressClrDefault;
  // Each draw centres the text on the whole client but is clipped to one part, so a glyph across
  // the edge is split between two colours; with the default text colour each half takes the other
  // part's colour.
  painter.ClipTo(filled);
  painter.DrawBarText(text.c_str(), client, kProgressDtText, inverse ? background : textColor_);
  painter.ClipTo(rest);
  painter.DrawBarText(text.c_str(), client, kProgressDtText, inverse ? bar : textColor_);
}

// ---- Messages -------------------------------------------------------------------------

bool TextProgressCtrl::OnSetText(const char* text) {
  // Null counts as empty, so setting null over an empty text reports no change.
  const char* given = text != nullptr ? text : "";
  if (text_ == given) return false;
  text_ = given;
  if (view_.HasWindow()) view_.InvalidateAll();
  return true;
}

std::size_t TextProgressCtrl::OnGetText(std::size_t bufferSize, char* buffer) const {
  if (buffer == nullptr || bufferSize == 0) return 0;
  // "Copying" into a 5-byte buffer copies "Copy" and a zero, and returns 4.
  const std::size_t copied = std::min(text_.size(), bufferSize - 1);
  std::memcpy(buffer, text_.data(), copied);
  buffer[copied] = '\0';
  return copied;
}

int TextProgressCtrl::SetRange(std::uint16_t lower, std::uint16_t upper) {
  return SetRange32(lower, upper);
}

int TextProgressCtrl::SetRange32(int lower, int upper) {
  lower_ = lower;
  upper_ = upper;
  return upper_;
}

int TextProgressCtrl::SetPos(int position) {
  // Without a window not even the position is stored.
  if (!view_.HasWindow()) return -1;
  const int previous = position_;
  position_ = position;
  const Rect client = view_.GetClientRect();
  // On a 100-pixel bar with range 0..1000, positions 10 to 19 all give length 1, so only the first
  // of them redraws.
  const int length = FilledLength(view_.IsVertical() ? client.Height() : client.Width());
  if (length != paintedLength_) {
    paintedLength_ = length;
    view_.RedrawNow();
  }
  return previous;
}

int TextProgressCtrl::DeltaPos(int increment) { return SetPos(SaturatedSum(position_, increment)); }

int TextProgressCtrl::SetStep(int step) {
  const int previous = step_;
  step_ = step;
  return previous;
}

int TextProgressCtrl::StepIt() { return SetPos(SaturatedSum(position_, step_)); }

int TextProgressCtrl::GetRange(int which, ProgressRange* range) const {
  if (range != nullptr) {
    range->iLow = lower_;
    range->iHigh = upper_;
  }
  return which != 0 ? lower_ : upper_;
}

std::uint32_t TextProgressCtrl::ChangeColor(std::uint32_t& member, std::uint32_t color) {
  const std::uint32_t previous = member;
  // Invalidating only marks the bar for a later paint, which reads the colour stored just after.
  if (view_.HasWindow()) view_.InvalidateAll();
  member = color;
  return previous;
}

std::uint32_t TextProgressCtrl::SetBarColor(std::uint32_t color) {
  return ChangeColor(barColor_, color);
}

std::uint32_t TextProgressCtrl::SetBkColor(std::uint32_t color) {
  return ChangeColor(bkColor_, color);
}

std::uint32_t TextProgressCtrl::SetTextColor(std::uint32_t color) {
  return ChangeColor(textColor_, color);
}

int TextProgressCtrl::SetShowText(int show) {
  const int previous = showText_;
  showText_ = show;
  // Unlike the colours, this invalidates only when the flag changes.
  if (view_.HasWindow() && show != previous) view_.InvalidateAll();
  return previous;
}

int TextProgressCtrl::SetPrecision(int precision) {
  const int previous = precision_;
  if (view_.HasWindow()) view_.InvalidateAll();
  precision_ = precision;
  return previous;
}
