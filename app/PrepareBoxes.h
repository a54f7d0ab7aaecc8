// How the window shows what the Prepare command reports: each report becomes
// one message box of the window, captioned kPrepareCaption and above other
// windows; the question's answer comes back as a ReplaceAnswer. Every
// window (the Qt one, the Win32 one) shows the Prepare command through
// these, so their boxes are the same.
#ifndef QUILLET_APP_PREPAREBOXES_H
#define QUILLET_APP_PREPAREBOXES_H

#include <string>

#include "prep/PrepareHost.h"
#include "support/UiServices.h"

namespace quillet::app {

/// The flags of each box (quillet::ui kMb* values).
inline constexpr unsigned kFailureBoxFlags =
    ui::kMbOk | ui::kMbIconError | ui::kMbTopMost;  ///< OK, stop icon, top-most
inline constexpr unsigned kQuestionBoxFlags =
    ui::kMbYesNoCancel | ui::kMbIconQuestion | ui::kMbTopMost;  ///< Yes/No/Cancel, question icon
inline constexpr unsigned kDoneBoxFlags =
    ui::kMbOk | ui::kMbIconInformation | ui::kMbTopMost;  ///< OK, information icon, top-most
inline constexpr unsigned kNoticeBoxFlags =
    ui::kMbOk | ui::kMbIconWarning | ui::kMbTopMost;  ///< OK, warning icon, top-most

/// The question: "Replace Module:" and the path, and a line telling the
/// lines kept from after an old section when there are any; Yes, No,
/// Cancel; the module's changes as details.
ui::MessageBoxCall ReplaceQuestionBox(const prep::ReplaceQuestion& question);

/// The answer a button of the question gives: Yes replaces, No writes a new
/// module, anything else cancels.
prep::ReplaceAnswer ReplaceAnswerOf(int button);

/// The box after a module was written: "Replaced Module:" or "Created new
/// Module:" and its path; OK, information icon. With a notice (a problem
/// that did not stop the preparation), the notice follows on a line of its
/// own and the icon is the warning's.
ui::MessageBoxCall WrittenBox(prep::WrittenKind kind, const std::string& path,
                              const std::string& notice);

/// Whether the Cancel answer ends with a box: only with a notice.
bool HasCancelledBox(const std::string& notice);
/// The box after Cancel with a notice: the notice; OK, warning icon.
ui::MessageBoxCall CancelledBox(const std::string& notice);

/// The box of a failure: its text (FormatFailureText); OK, stop icon.
ui::MessageBoxCall FailureBox(const prep::PrepareFailure& failure);

}  // namespace quillet::app

#endif
