/*
 * Keeps one process-wide SeamState behind the UI seam: the installed presenters, queues of
 * prepared answers, and bounded records of every box and picker asked for. Each Show call first
 * records the call. It then takes the oldest queued answer if there is one, otherwise calls the
 * presenter. Without a presenter it falls back to standard error and the default answer for boxes,
 * or a cancelled answer for pickers.
 */
#include "support/UiServices.h"

#include <cstdio>
#include <deque>

namespace quillet::ui {

namespace {

// The queues are first in, first out: answers queued first are taken first. Each record holds at
// most kMaxRecordedBoxes entries.
struct SeamState {
  UiPresenters presenters;
  std::deque<int> nextAnswers;
  std::deque<MessageBoxCall> shown;
  std::deque<FolderPickerAnswer> nextFolders;
  std::deque<FolderPickerCall> shownPickers;
};

SeamState& Seam() {
  static SeamState state;
  return state;
}

template <typename Call>
void Record(std::deque<Call>& shown, const Call& call) {
  // At the limit the oldest entry is dropped before the new one is appended, so 257 boxes leave
  // boxes 2 to 257 recorded.
  if (static_cast<int>(shown.size()) >= kMaxRecordedBoxes) shown.pop_front();
  shown.push_back(call);
}

// Line ends of a text meant for a box become the terminal's.
std::string TerminalText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Drops only the CR of a CR-LF pair: "a\r\nb" becomes "a\nb", while a lone CR stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

void PrintToStandardError(const MessageBoxCall& box) {
  std::string line = TerminalText(box.caption) + ": " + TerminalText(box.text);
  // Ends the line with one newline unless it already ends with one, then flushes so the message
  // appears at once.
  if (line.empty() || line.back() != '\n') line += '\n';
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

void InstallUiPresenters(UiPresenters presenters) { Seam().presenters = std::move(presenters); }

void RemoveUiPresenters() { Seam().presenters = UiPresenters(); }

int DefaultAnswer(unsigned flags) {
  static const int kButtons[][3] = {
      {kIdOk, 0, 0},                    // kMbOk
      {kIdOk, kIdCancel, 0},            // kMbOkCancel
      {kIdAbort, kIdRetry, kIdIgnore},  // kMbAbortRetryIgnore
      {kIdYes, kIdNo, kIdCancel},       // kMbYesNoCancel
      {kIdYes, kIdNo, 0},               // kMbYesNo
      {kIdRetry, kIdCancel, 0},         // kMbRetryCancel
  };
  unsigned type = flags & kMbTypeMask;
  // Types beyond kMbRetryCancel fall back to kMbOk's row, so an unknown type answers kIdOk.
  if (type >= sizeof kButtons / sizeof kButtons[0]) type = kMbOk;
  unsigned index = (flags & kMbDefMask) >> 8;
  // The default-button bits pick a column, and a column past the third or without a button falls
  // back to the first. kMbYesNo|kMbDefButton2 (0x104) gives row 4, column 1: kIdNo.
  // kMbOk|kMbDefButton3 gives column 2, which is empty, so kIdOk.
  if (index > 2 || kButtons[type][index] == 0) index = 0;
  return kButtons[type][index];
}

int ShowMessageBox(const char* text, const char* caption, unsigned flags) {
  // Null texts become '' and no details are passed; text comes before caption here but after it in
  // MessageBoxCall.
  return ShowMessageBox(MessageBoxCall{caption ? caption : "", text ? text : "", flags, ""});
}

int ShowMessageBox(const MessageBoxCall& box) {
  SeamState& seam = Seam();
  // Recorded before anything else, so a box answered from the queue or by the fallback still
  // appears in ShownMessageBoxes.
  Record(seam.shown, box);
  // A queued answer wins over an installed presenter, which is then not called at all.
  if (!seam.nextAnswers.empty()) {
    int answer = seam.nextAnswers.front();
    seam.nextAnswers.pop_front();
    return answer;
  }
  if (seam.presenters.messageBox) {
    // A copy: the presenter may install other presenters while it runs.
    MessageBoxPresenter present = seam.presenters.messageBox;
    return present(box);
  }
  PrintToStandardError(box);
  return DefaultAnswer(box.flags);
}

FolderPickerAnswer ShowFolderPicker(const FolderPickerCall& picker) {
  SeamState& seam = Seam();
  Record(seam.shownPickers, picker);
  if (!seam.nextFolders.empty()) {
    FolderPickerAnswer answer = seam.nextFolders.front();
    seam.nextFolders.pop_front();
    return answer;
  }
  if (seam.presenters.folderPicker) {
    // Copied for the same reason as the message box presenter.
    FolderPickerPresenter present = seam.presenters.folderPicker;
    return present(picker);
  }
  // Without a presenter the answer is the default one: kCancelled with an empty path.
  return FolderPickerAnswer();
}

void SetNextAnswer(int answer) { Seam().nextAnswers.push_back(answer); }

int PendingAnswerCount() { return static_cast<int>(Seam().nextAnswers.size()); }

std::vector<MessageBoxCall> ShownMessageBoxes() {
  const std::deque<MessageBoxCall>& shown = Seam().shown;
  return std::vector<MessageBoxCall>(shown.begin(), shown.end());
}

void ClearShownMessageBoxes() { Seam().shown.clear(); }

void SetNextFolder(const std::string& path) {
  SetNextFolderAnswer(FolderPickerAnswer{FolderPickerOutcome::kChosen, path});
}

void SetNextFolderAnswer(const FolderPickerAnswer& answer) { Seam().nextFolders.push_back(answer); }

int PendingFolderAnswerCount() { return static_cast<int>(Seam().nextFolders.size()); }

std::vector<FolderPickerCall> ShownFolderPickers() {
  const std::deque<FolderPickerCall>& shown = Seam().shownPickers;
  return std::vector<FolderPickerCall>(shown.begin(), shown.end());
}

// Clears the presenters, both queues and both records, unlike RemoveUiPresenters, which clears
// only the presenters.
void ResetUiServices() {
  SeamState& seam = Seam();
  seam.presenters = UiPresenters();
  seam.nextAnswers.clear();
  seam.shown.clear();
  seam.nextFolders.clear();
  seam.shownPickers.clear();
}

}  // namespace quillet::ui
