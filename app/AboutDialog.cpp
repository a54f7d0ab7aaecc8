#include "app/AboutDialog.h"

#include "app/PreparerApp.h"
#include "txt/CTxt.h"
#include "txt/Version.h"

namespace quillet::app {

namespace {

// Template 100 in tab order (AboutDialog.def).
#define QUILLET_DIALOG(symbol, id, width, height, caption, font, points)
#define QUILLET_DIALOG_ITEM(symbol, id, kind, text, x, y, width, height, styles) \
  {symbol, ControlKind::kind, text, {x, y, width, height}, styles},
constexpr DialogItem kAboutItems[] = {
#include "app/AboutDialog.def"
};
#undef QUILLET_DIALOG_ITEM
#undef QUILLET_DIALOG

// The box's named constants are the ids and texts the template gives.
#define QUILLET_DIALOG(symbol, id, width, height, caption, font, points) \
  static_assert(symbol == id && SameText(caption, kAboutCaption));
#define QUILLET_DIALOG_ITEM(symbol, id, kind, text, x, y, width, height, styles) \
  static_assert(symbol == id);
#include "app/AboutDialog.def"
#undef QUILLET_DIALOG_ITEM
#undef QUILLET_DIALOG
static_assert(SameText(kAboutItems[1].text, kAboutResourceText));

}  // namespace

#define QUILLET_DIALOG(symbol, id, width, height, caption, font, points) \
  const DialogTemplate kAboutDialogTemplate = {                          \
      symbol, caption, width,       height,                              \
      font,   points,  kAboutItems, sizeof kAboutItems / sizeof kAboutItems[0]};
#define QUILLET_DIALOG_ITEM(symbol, id, kind, text, x, y, width, height, styles)
#include "app/AboutDialog.def"
#undef QUILLET_DIALOG_ITEM
#undef QUILLET_DIALOG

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
