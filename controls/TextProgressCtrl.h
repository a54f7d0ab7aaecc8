// TextProgressCtrl: a progress bar that paints itself. The filled part is
// drawn in a bar colour, the rest in a background colour, and a horizontal
// bar shows a text centred over the whole bar (the percentage done, or the
// caller's text) in inverse colours, so that it stays readable over both
// parts: over the filled part in the background colour, over the rest in
// the bar colour.
//
// This class holds the control's state and every decision: range,
// position, step, the painted length, the text and its precision, the
// colours and when to repaint. It drives a TextProgressView (the toolkit's
// bar) and is driven by it: each progress-bar message is an operation below
// with the message's meaning and result.
//
// The fraction done is (position - lower) / (upper - lower); the position is
// not clamped to the range, so the fraction may lie outside 0..1 (a bar past
// its end is full and shows more than 100%). An empty range (lower not below
// upper) paints nothing.
#ifndef QUILLET_CONTROLS_TEXTPROGRESSCTRL_H
#define QUILLET_CONTROLS_TEXTPROGRESSCTRL_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "controls/Rect.h"
#include "controls/TextProgressView.h"

// ---- Messages, with the values of the platform's progress bar --------------

constexpr unsigned kPbmSetRange = 0x401;
constexpr unsigned kPbmSetPos = 0x402;
constexpr unsigned kPbmDeltaPos = 0x403;
constexpr unsigned kPbmSetStep = 0x404;
constexpr unsigned kPbmStepIt = 0x405;
constexpr unsigned kPbmSetRange32 = 0x406;
constexpr unsigned kPbmGetRange = 0x407;
constexpr unsigned kPbmGetPos = 0x408;
constexpr unsigned kPbmSetBarColor = 0x409;
constexpr unsigned kCcmSetBkColor = 0x2001;
/// The text colour (second parameter); result: the previous text colour.
constexpr unsigned kProgressSetTextColor = 0x400 + 100;
/// The show-text flag (first parameter); result: the previous flag.
constexpr unsigned kProgressSetShowText = 0x400 + 101;

/// Style bit of a vertical bar.
constexpr unsigned kPbsVertical = 0x04;

// ---- Colours (0x00BBGGRR) ------------------------------------------------------

/// "No colour of its own": the bar and background take the system colours
/// below, the text the inverse colours.
constexpr std::uint32_t kProgressClrDefault = 0xFF000000u;
/// System colour indexes: the background, and the bar.
constexpr int kProgressColorWindow = 5;
constexpr int kProgressColorHighlight = 13;

constexpr std::uint32_t ProgressRGB(int red, int green, int blue) {
  return static_cast<std::uint32_t>(red | (green << 8) | (blue << 16));
}

// ---- Text layout ----------------------------------------------------------------

constexpr int kProgressDtCenter = 0x1;
constexpr int kProgressDtVCenter = 0x4;
constexpr int kProgressDtSingleLine = 0x20;
/// The text's layout: one line in the middle of the whole bar (0x25).
constexpr int kProgressDtText = kProgressDtCenter | kProgressDtVCenter | kProgressDtSingleLine;

/// The range record of kPbmGetRange: lower first, then upper.
struct ProgressRange {
  int iLow;
  int iHigh;
};

class TextProgressCtrl {
 public:
  /// Range 0..100, position 0, step 0, precision 0, text shown, the three
  /// colours kProgressClrDefault, no painted length yet (-1). The view is
  /// used, not owned, and must outlive the control.
  explicit TextProgressCtrl(TextProgressView& view);
  TextProgressCtrl(const TextProgressCtrl&) = delete;
  TextProgressCtrl& operator=(const TextProgressCtrl&) = delete;

  // ---- Messages ----------------------------------------------------------------

  /// Nothing is erased: the paint covers the whole client area. Result: 1.
  static int OnEraseBkgnd() { return 1; }
  /// Whether a paint draws nothing at all: the range is empty.
  bool PaintsNothing() const { return !(lower_ < upper_); }
  /// Draws the whole bar into the client rectangle: the two parts, then, on
  /// a horizontal bar with show text on, the text clipped to each part in
  /// its colour. Draws nothing for an empty range.
  void Paint(TextProgressPainter& painter) const;
  /// After the window's own size handling: the painted length is forgotten,
  /// so that the next position change repaints.
  void OnSize() { paintedLength_ = -1; }
  /// The window text is being set (null: none). When it differs from the
  /// stored text, the stored text becomes it and the whole bar is
  /// invalidated. Result: whether it changed.
  bool OnSetText(const char* text);
  /// Copies the stored text into buffer: at most bufferSize - 1 characters
  /// and a terminating zero. Result: the characters copied; 0, with buffer
  /// untouched, for a null buffer or a size of 0.
  std::size_t OnGetText(std::size_t bufferSize, char* buffer) const;
  /// Sets lower and upper (each 0..65535); no repaint. Result: the new upper.
  int SetRange(std::uint16_t lower, std::uint16_t upper);
  /// Sets lower and upper; no repaint. Result: the new upper.
  int SetRange32(int lower, int upper);
  /// Moves to position; repaints at once when the filled part's length in
  /// whole pixels changes. Result: the previous position; -1, with nothing
  /// changed, when the bar has no window.
  int SetPos(int position);
  /// SetPos(position + increment), held at the ends of the int range.
  int DeltaPos(int increment);
  /// Result: the previous step.
  int SetStep(int step);
  /// SetPos(position + step), held at the ends of the int range; the
  /// position does not wrap at the upper end.
  int StepIt();
  /// Fills range, when given, with lower and upper. Result: lower when
  /// which is non-zero, else upper.
  int GetRange(int which, ProgressRange* range) const;
  int GetPos() const { return position_; }
  /// The following three invalidate the whole bar when it has a window, and
  /// store the colour (kProgressClrDefault for the default). Result: the
  /// previous colour.
  std::uint32_t SetBarColor(std::uint32_t color);
  std::uint32_t SetBkColor(std::uint32_t color);
  std::uint32_t SetTextColor(std::uint32_t color);
  /// Stores the show-text flag (non-zero: draw the text); invalidates the
  /// bar when it has a window and the flag changes. Result: the previous
  /// flag.
  int SetShowText(int show);
  /// Decimals of the percentage (0 or less: a whole number); invalidates
  /// the bar like the colours. Result: the previous precision.
  int SetPrecision(int precision);

  // ---- State ----------------------------------------------------------------------

  std::uint32_t TextColor() const { return textColor_; }
  int Step() const { return step_; }
  int Upper() const { return upper_; }
  int Lower() const { return lower_; }
  const std::string& Text() const { return text_; }
  int ShowText() const { return showText_; }
  /// Length in pixels of the filled part at the last repainting position
  /// change; -1 when none since creation or the last resize.
  int PaintedLength() const { return paintedLength_; }
  std::uint32_t BarColor() const { return barColor_; }
  std::uint32_t BkColor() const { return bkColor_; }
  int Precision() const { return precision_; }

  /// The text a horizontal bar shows: the stored text when not empty, else
  /// the percentage done, "%.*f%%" with the precision when it is above 0,
  /// else "%d%%" truncated toward zero.
  std::string DisplayText() const;
  /// Length in pixels of the filled part of an extent (the client width, or
  /// the height of a vertical bar): extent times the fraction done,
  /// truncated toward zero; 0 for an empty range.
  int FilledLength(int extent) const;
  /// The client rectangle split into the filled part (from the left, or
  /// from the bottom of a vertical bar) and the rest, both inside it.
  void SplitClient(const Rect& client, bool vertical, Rect& filled, Rect& rest) const;

 private:
  /// (position - lower) * scale / (upper - lower); 0 for lower == upper.
  double Scaled(double scale) const;
  std::uint32_t ChangeColor(std::uint32_t& member, std::uint32_t color);

  // Members, in this order.
  std::uint32_t textColor_;
  int position_;
  int step_;
  int upper_;
  int lower_;
  std::string text_;
  int showText_;
  int paintedLength_;
  std::uint32_t barColor_;
  std::uint32_t bkColor_;
  int precision_;

  TextProgressView& view_;
};

#endif
