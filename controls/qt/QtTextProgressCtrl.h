// QtTextProgressCtrl: the Qt face of TextProgressCtrl. A widget that paints
// the bar with QPainter (Qt's backing store keeps the repaint free of
// flicker) and offers the progress-bar messages as methods with the same
// meaning and results. The text is drawn in the parent widget's font.
//
// Typical owner:
//   auto* bar = new QtTextProgressCtrl(dialog);
//   bar->SetRange32(0, files);
//   bar->SetStep(1);
//   for (...) { copy(file); bar->StepIt(); }
//   bar->SetWindowText("Done");
#ifndef QUILLET_CONTROLS_QT_QTTEXTPROGRESSCTRL_H
#define QUILLET_CONTROLS_QT_QTTEXTPROGRESSCTRL_H

#include <QWidget>

#include <cstddef>
#include <cstdint>

#include "controls/TextProgressCtrl.h"
#include "controls/TextProgressView.h"

class QtTextProgressCtrl : public QWidget, private TextProgressView {
  Q_OBJECT

 public:
  /// A bar with the control's initial state (range 0..100, position 0,
  /// percentage shown, system colours); Qt::Vertical fills from the bottom
  /// and shows no text.
  explicit QtTextProgressCtrl(QWidget* parent = nullptr,
                              Qt::Orientation orientation = Qt::Horizontal);
  ~QtTextProgressCtrl() override;

  /// The portable control: its state.
  const TextProgressCtrl& Control() const { return control_; }

  Qt::Orientation Orientation() const { return orientation_; }
  /// Changes the orientation and repaints; the painted length is forgotten.
  void SetOrientation(Qt::Orientation orientation);

  // ---- The progress-bar messages, as TextProgressCtrl states them ----------------

  /// Sets the widget's window text and the bar's text (null: none); the
  /// percentage shows while it is empty. Result: true.
  bool SetWindowText(const char* text);
  /// The bar's text into buffer: at most bufferSize - 1 characters and a
  /// zero. Result: the characters copied.
  std::size_t GetWindowText(std::size_t bufferSize, char* buffer) const {
    return control_.OnGetText(bufferSize, buffer);
  }
  int SetRange(std::uint16_t lower, std::uint16_t upper) { return control_.SetRange(lower, upper); }
  int SetRange32(int lower, int upper) { return control_.SetRange32(lower, upper); }
  int SetPos(int position) { return control_.SetPos(position); }
  int DeltaPos(int increment) { return control_.DeltaPos(increment); }
  int SetStep(int step) { return control_.SetStep(step); }
  int StepIt() { return control_.StepIt(); }
  int GetRange(int which, ProgressRange* range) const { return control_.GetRange(which, range); }
  int GetPos() const { return control_.GetPos(); }
  std::uint32_t SetBarColor(std::uint32_t color) { return control_.SetBarColor(color); }
  std::uint32_t SetBkColor(std::uint32_t color) { return control_.SetBkColor(color); }
  std::uint32_t SetTextColor(std::uint32_t color) { return control_.SetTextColor(color); }
  int SetShowText(int show) { return control_.SetShowText(show); }
  int SetPrecision(int precision) { return control_.SetPrecision(precision); }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // TextProgressView
  bool HasWindow() const override { return true; }
  Rect GetClientRect() const override;
  bool IsVertical() const override { return orientation_ == Qt::Vertical; }
  void InvalidateAll() override { update(); }
  void RedrawNow() override { repaint(); }
  std::uint32_t GetSysColor(int index) const override;

  Qt::Orientation orientation_;
  TextProgressCtrl control_;
};

#endif
