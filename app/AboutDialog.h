// AboutDialog: the about box on template 100. It tells the program's title,
// its version, when it was built, and who makes it. The box is opened by the
// main window (its window menu, or a click on the version text) and closed
// with OK; it shows the same text every time.
#ifndef QUILLET_APP_ABOUTDIALOG_H
#define QUILLET_APP_ABOUTDIALOG_H

#include <string>

#include "app/DialogTemplate.h"

namespace quillet::app {

/// Template 100: the about box.
constexpr int kAboutDialogId = 100;
/// The text field whose resource text is replaced when the box opens.
constexpr int kIdcAboutText = 1001;
/// "OK": IDOK, the default button; closes the box.
constexpr int kIdcAboutOk = 1;
/// The text field's resource text.
inline constexpr char kAboutResourceText[] = "Quillet Version 1.0";
inline constexpr char kAboutCaption[] = "About Quillet";
extern const DialogTemplate kAboutDialogTemplate;

/// The text of the box: kAboutTextFormat with the program title, version,
/// build date and build time, then the two lines naming the maker.
inline constexpr char kAboutTextFormat[] = "%s\r\nVersion %s (%s %s)\r\n";
inline constexpr char kAboutMakerLine1[] = "Quillet is made by the Quillet developers.";
inline constexpr char kAboutMakerLine2[] = "Copyright (C) the Quillet developers.";

/// The build date: English month abbreviation, the day padded with a blank
/// to two places, the year ("Jun  5 2010"); the build time "10:21:44".
const char* BuildDate();
const char* BuildTime();

/// The whole text of the box (CR LF between lines).
std::string AboutText();

/// What the about box needs of its toolkit window.
class AboutView {
 public:
  virtual ~AboutView() = default;
  /// Sets the text of control id (CR LF breaks lines).
  virtual void SetItemText(int id, const char* text) = 0;
};

class AboutDialog {
 public:
  /// Bound to template 100 and to its view; the view must outlive it.
  explicit AboutDialog(AboutView& view) : view_(view) {}

  /// Fills the text field with AboutText(). Result: true (the view sets
  /// the focus).
  bool OnInitDialog();

 private:
  AboutView& view_;
};

}  // namespace quillet::app

#endif
