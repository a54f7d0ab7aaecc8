// A message box with details, for the Win32 window: MessageBoxW has no
// place for details, so a box whose call carries them (the Replace
// question's changes to the module) is this small dialog of our own. It
// shows the icon, the text and the buttons that the kMb* flags ask for, as
// MessageBoxW does, and a "Show &Details" button that unfolds a read-only
// field, in a fixed-width font, holding the details. Its text keeps to a
// fixed width: a long line (a path) breaks after a separator, and the text
// field is as high as the broken text. Its texts come in UTF-8 and reach
// its controls in UTF-16 (a Unicode dialog).
#ifndef QUILLET_APP_WIN32_WIN32DETAILSBOX_H
#define QUILLET_APP_WIN32_WIN32DETAILSBOX_H

#include <windows.h>

#include <string>
#include <vector>

#include "support/UiServices.h"

namespace quillet::app {

/// Control IDs of the box beside its answer buttons, whose IDs are their
/// answers (kIdYes, kIdNo, ...).
constexpr int kIdcDetailsToggle = 1100;   ///< "Show &Details" / "Hide &Details"
constexpr int kIdcDetailsText = 1101;     ///< the read-only details field
constexpr int kIdcDetailsMessage = 1102;  ///< the box's text
constexpr int kIdcDetailsIcon = 1103;     ///< the box's icon
inline constexpr char kShowDetailsText[] = "Show &Details";
inline constexpr char kHideDetailsText[] = "Hide &Details";

/// Sizes in dialog units: the text's width, the details field's height,
/// a button's size, the margin and the gap between buttons.
constexpr int kDetailsBoxTextWidth = 240;
constexpr int kDetailsFieldHeight = 120;
constexpr int kDetailsButtonWidth = 50;
constexpr int kDetailsToggleWidth = 60;
constexpr int kDetailsButtonHeight = 14;
constexpr int kDetailsMargin = 7;
constexpr int kDetailsButtonGap = 4;

/// The answers (kId*) of the buttons of a box with these flags, in the
/// order the box shows them: kMbYesNoCancel gives Yes, No, Cancel.
std::vector<int> DetailsBoxButtons(unsigned flags);
/// The text of the button that answers answer ("&Yes", "OK", ...).
const char* DetailsBoxButtonText(int answer);
/// The answer that Escape or closing the box gives: Cancel where the box
/// has it, the only button of a one-button box, else 0 (the box stays).
int DetailsBoxEscapeAnswer(unsigned flags);
/// The text with every line break as CR LF, as an edit field needs it.
std::string WithCrLf(const std::string& text);

/// text with every line wider than width pixels, in the font selected into
/// dc, broken to fit (BreakLongLines: paths after a separator).
std::string FitTextToWidth(HDC dc, const std::string& text, int width);

/// Shows the box for call modally, owned by owner (may be null), top-most
/// with kMbTopMost; returns the button chosen (kId*), kIdCancel when the
/// box could not be shown.
int RunDetailsBox(const quillet::ui::MessageBoxCall& call, HWND owner);

}  // namespace quillet::app

#endif
