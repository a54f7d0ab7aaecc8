/*
 * Builds one ui::MessageBoxCall for each report of the Prepare command, and maps the question's
 * button back to a ReplaceAnswer. Every box goes through Box, which sets the shared caption, the
 * text and the flags. Each text goes through prep::WithDisplayPaths, given the paths that text may
 * name, so those paths appear in display form. A notice box differs from a done box only in its
 * flags and the notice line appended to the text.
 */
#include "app/PrepareBoxes.h"

#include <string>

#include "prep/DisplayPath.h"
#include "prep/PrepareCommand.h"
#include "txt/AsciiCase.h"
#include "txt/CTxt.h"

namespace quillet::app {

namespace {

// Only the caption is fixed here; the flags carry the buttons, the icon and top-most, chosen by
// each caller from the header's constants.
ui::MessageBoxCall Box(const std::string& text, unsigned flags) {
  ui::MessageBoxCall box;
  box.caption = prep::kPrepareCaption;
  box.text = text;
  box.flags = flags;
  return box;
}

// A notice names the scratch copy by its full path.
std::string ShownNotice(const std::string& notice) {
  // The scratch copy is the only path a notice is checked for.
  return prep::WithDisplayPaths(notice, {prep::ScratchCopyPath()});
}

}  // namespace

ui::MessageBoxCall ReplaceQuestionBox(const prep::ReplaceQuestion& question) {
  CTxt text;
  text.Format(prep::kReplaceQuestionFormat, question.modulePath.c_str());
  if (question.keptLines > 0) {
    // A line of its own, begun as a sentence.
    CTxt kept;
    // FormatKeptLinesText writes the phrase for keptLines; only its first byte is raised, in
    // ASCII, so it can open its own line.
    prep::FormatKeptLinesText(question.keptLines, kept);
    std::string line = static_cast<const char*>(kept);
    line[0] = AsciiToUpper(line[0]);
    // The kept line ends in CRLF like the question's text, so the box shows it on a line of its
    // own.
    text += (line + "\r\n").c_str();
  }
  ui::MessageBoxCall box =
      Box(prep::WithDisplayPaths(static_cast<const char*>(text), {question.modulePath}),
          kQuestionBoxFlags);
  // The changes are produced only when the question carries a source for them, and at the moment
  // the box is built.
  if (question.changes) box.details = question.changes();
  return box;
}

prep::ReplaceAnswer ReplaceAnswerOf(int button) {
  if (button == ui::kIdYes) return prep::ReplaceAnswer::kReplace;
  if (button == ui::kIdNo) return prep::ReplaceAnswer::kWriteNew;
  return prep::ReplaceAnswer::kCancel;
}

ui::MessageBoxCall WrittenBox(prep::WrittenKind kind, const std::string& path,
                              const std::string& notice) {
  CTxt text;
  prep::FormatWrittenText(kind, prep::DisplayPath(path), text);
  // Without a notice the information flags are used; with one, the warning flags, and the notice
  // follows the written text on its own CRLF-ended line.
  if (notice.empty()) return Box(static_cast<const char*>(text), kDoneBoxFlags);
  return Box(static_cast<const char*>(text) + ShownNotice(notice) + "\r\n", kNoticeBoxFlags);
}

bool HasCancelledBox(const std::string& notice) { return !notice.empty(); }

ui::MessageBoxCall CancelledBox(const std::string& notice) {
  return Box(ShownNotice(notice), kNoticeBoxFlags);
}

ui::MessageBoxCall FailureBox(const prep::PrepareFailure& failure) {
  CTxt text;
  prep::FormatFailureText(failure, text);
  // A failure's text may name the module, the path that failed and the scratch copy, so all three
  // are shown in display form.
  return Box(prep::WithDisplayPaths(static_cast<const char*>(text),
                                    {failure.modulePath, failure.path, prep::ScratchCopyPath()}),
             kFailureBoxFlags);
}

}  // namespace quillet::app
