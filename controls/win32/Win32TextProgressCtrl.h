// Win32TextProgressCtrl: the Windows face of TextProgressCtrl. A progress
// bar of the common controls (msctls_progress32), subclassed: its window
// procedure answers the progress-bar messages, the window text, erasing,
// sizing and painting itself, from the portable control's state, and paints
// through a MemoryDC in the parent window's font. WM_PRINTCLIENT (and so
// PrintWindow) draws the same picture into the caller's context. Other
// messages go to the progress bar's own procedure.
//
// The messages and their results are TextProgressCtrl's; the object's
// methods give the same results without sending a message, and work before
// the window exists (SetPos then answers -1).
//
// The window procedure is a wide one: the bar's text comes in UTF-16 (an
// ANSI caller's converted by the system from its code page), is kept in
// UTF-8 by the portable control, and goes back to callers and onto the
// screen in UTF-16.
#ifndef QUILLET_CONTROLS_WIN32_WIN32TEXTPROGRESSCTRL_H
#define QUILLET_CONTROLS_WIN32_WIN32TEXTPROGRESSCTRL_H

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "controls/Rect.h"
#include "controls/TextProgressCtrl.h"
#include "controls/TextProgressView.h"

class Win32TextProgressCtrl : private TextProgressView {
 public:
  /// A control without a window, in TextProgressCtrl's initial state.
  Win32TextProgressCtrl();
  /// Destroys the window it created; gives a window it subclassed its own
  /// procedure back.
  ~Win32TextProgressCtrl() override;
  Win32TextProgressCtrl(const Win32TextProgressCtrl&) = delete;
  Win32TextProgressCtrl& operator=(const Win32TextProgressCtrl&) = delete;

  /// Creates a visible child progress bar of parent at rect (parent's client
  /// coordinates) with control ID id and the extra style bits (kPbsVertical,
  /// WS_BORDER ...), and subclasses it. false, with the system's last error,
  /// when it cannot be made or the control already has a window.
  bool Create(HWND parent, int id, const Rect& rect, DWORD style = 0);
  /// Subclasses an existing progress bar (one of a dialog's, say). false for
  /// a handle of no window, or when the control already has a window.
  bool SubclassWindow(HWND window);
  /// The subclassed window; null when none.
  HWND Window() const { return window_; }
  /// The portable control: its state.
  const TextProgressCtrl& Control() const { return control_; }

  // ---- The messages as methods ----------------------------------------------------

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
  /// Decimals of the percentage (no message sets them).
  int SetPrecision(int precision) { return control_.SetPrecision(precision); }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
  /// Answers WM_PAINT; a context in wParam is painted into instead.
  void OnPaint(HDC given);
  /// The whole picture into target, through a MemoryDC.
  void PaintInto(HDC target);
  /// Gives the window its own procedure back and forgets it.
  void Unsubclass();
  /// WM_GETTEXT: the text in UTF-16, at most bufferSize-1 units and a NUL
  /// (a pair of units never cut). Result: the units copied.
  std::size_t GetWideText(std::size_t bufferSize, wchar_t* buffer) const;

  // TextProgressView
  bool HasWindow() const override { return window_ != nullptr; }
  Rect GetClientRect() const override;
  bool IsVertical() const override;
  void InvalidateAll() override;
  void RedrawNow() override;
  std::uint32_t GetSysColor(int index) const override;

  TextProgressCtrl control_;
  HWND window_ = nullptr;
  WNDPROC previousProc_ = nullptr;
  bool ownsWindow_ = false;
};

#endif
