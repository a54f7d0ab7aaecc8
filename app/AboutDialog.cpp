#include "app/AboutDialog.h"

#include "app/PreparerApp.h"
#include "txt/CTxt.h"
#include "txt/Version.h"

namespace quillet::app {

namespace {

// Template 100, 215 x 55 units: the icon, the text, OK.
const DialogItem kAboutItems[] = {
    {kIdcStatic, ControlKind::kStatic, "", {187, 28, 21, 20}, kStyleIcon},
    {kIdcAboutText, ControlKind::kStatic, kAboutResourceText, {7, 7, 138, 41}, kStyleNoPrefix},
    {1, ControlKind::kDefPushButton, "OK", {158, 7, 50, 14}, kStyleTabStop},
};

}  // namespace

const DialogTemplate kAboutDialogTemplate = {kAboutDialogId,
                                             kAboutCaption,
                                             215,
                                             55,
                                             "MS Sans Serif",
                                             8,
                                             kAboutItems,
                                             sizeof kAboutItems / sizeof kAboutItems[0]};

// The compiler's own date and time of this file's build, in exactly the
// form the box shows.
const char* BuildDate() { return __DATE__; }
const char* BuildTime() { return __TIME__; }

std::string AboutText() {
  CTxt text;
  text.Format(kAboutTextFormat, kProgramTitle, QuilletVersion(), BuildDate(), BuildTime());
  std::string about = static_cast<const char*>(text);
  about += kAboutMakerLine1;
  about += "\r\n";
  about += kAboutMakerLine2;
  return about;
}

bool AboutDialog::OnInitDialog() {
  view_.SetItemText(kIdcAboutText, AboutText().c_str());
  return true;
}

}  // namespace quillet::app
