// The UI-services seam: default answers, queued answers, presenters and the
// record of the boxes shown.
#include "support/UiServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui = quillet::ui;

namespace {

// Resetting before and after each test keeps queued answers, installed presenters and the records
// of shown boxes from passing between tests.
class UiServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::ResetUiServices(); }
  void TearDown() override { ui::ResetUiServices(); }
};

// DefaultAnswer returns the button that the DefButton flag points at. When the button set lacks
// that button, as Yes/No does the third, it falls back to the first button, and an unknown button
// set answers OK. Icon and top-most flags leave the answer unchanged.
TEST_F(UiServicesTest, DefaultAnswerIsTheDefaultButton) {
  const struct {
    const char* name;
    unsigned flags;
    int answer;
  } cases[] = {
      {"OK", ui::kMbOk, ui::kIdOk},
      {"OK with icon and top-most", ui::kMbOk | ui::kMbIconError | ui::kMbTopMost, ui::kIdOk},
      {"OK/Cancel", ui::kMbOkCancel, ui::kIdOk},
      {"OK/Cancel, second default", ui::kMbOkCancel | ui::kMbDefButton2, ui::kIdCancel},
      {"Yes/No", ui::kMbYesNo | ui::kMbIconQuestion, ui::kIdYes},
      {"Yes/No, second default", ui::kMbYesNo | ui::kMbDefButton2, ui::kIdNo},
      {"Yes/No, third default it lacks", ui::kMbYesNo | ui::kMbDefButton3, ui::kIdYes},
      {"Yes/No/Cancel, third default", ui::kMbYesNoCancel | ui::kMbDefButton3, ui::kIdCancel},
      {"Abort/Retry/Ignore, second default", ui::kMbAbortRetryIgnore | ui::kMbDefButton2,
       ui::kIdRetry},
      {"Retry/Cancel", ui::kMbRetryCancel, ui::kIdRetry},
      {"unknown buttons", 0xE, ui::kIdOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ui::DefaultAnswer(c.flags), c.answer);
  }
}

// With no presenter and nothing queued, caption and text go to standard error with each CRLF
// printed as a line feed. The default button is returned (No here, from DefButton2), and the
// record keeps the text exactly as passed.
TEST_F(UiServicesTest, WithoutPresenterTheTextGoesToStandardError) {
  ::testing::internal::CaptureStderr();
  int answer = ui::ShowMessageBox("Replace Module:\r\nC:/a.afl\r\n", "AmiBroker Module Preparation",
                                  ui::kMbYesNo | ui::kMbDefButton2);
  std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, ui::kIdNo);
  EXPECT_EQ(printed, "AmiBroker Module Preparation: Replace Module:\nC:/a.afl\n");
  ASSERT_EQ(ui::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ui::ShownMessageBoxes()[0].text, "Replace Module:\r\nC:/a.afl\r\n");
}

// Queued answers are taken first in, first out, and the presenter is called only once the queue is
// empty.
TEST_F(UiServicesTest, QueuedAnswersAreTakenInOrderBeforeThePresenter) {
  int presented = 0;
  ui::InstallUiPresenters({[&](const ui::MessageBoxCall&) {
    ++presented;
    return ui::kIdCancel;
  }});
  ui::SetNextAnswer(ui::kIdNo);
  ui::SetNextAnswer(ui::kIdYes);
  EXPECT_EQ(ui::PendingAnswerCount(), 2);
  EXPECT_EQ(ui::ShowMessageBox("first", "Q", ui::kMbYesNoCancel), ui::kIdNo);
  EXPECT_EQ(ui::ShowMessageBox("second", "Q", ui::kMbYesNoCancel), ui::kIdYes);
  EXPECT_EQ(presented, 0);
  EXPECT_EQ(ui::ShowMessageBox("third", "Q", ui::kMbYesNoCancel), ui::kIdCancel);
  EXPECT_EQ(presented, 1);
  EXPECT_EQ(ui::PendingAnswerCount(), 0);
}

// The presenter gets caption, text and flags unchanged, and a null caption reaches it as the empty
// string.
TEST_F(UiServicesTest, PresenterSeesTheBoxAndRecordKeepsIt) {
  std::vector<ui::MessageBoxCall> seen;
  ui::InstallUiPresenters({[&](const ui::MessageBoxCall& box) {
    seen.push_back(box);
    return ui::kIdOk;
  }});
  EXPECT_EQ(ui::ShowMessageBox("body", "Title", ui::kMbOk | ui::kMbIconWarning | ui::kMbTopMost),
            ui::kIdOk);
  EXPECT_EQ(ui::ShowMessageBox(nullptr, nullptr, ui::kMbOk), ui::kIdOk);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].caption, "Title");
  EXPECT_EQ(seen[0].text, "body");
  EXPECT_EQ(seen[0].flags, ui::kMbOk | ui::kMbIconWarning | ui::kMbTopMost);
  EXPECT_EQ(seen[1].caption, "");
  std::vector<ui::MessageBoxCall> shown = ui::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, "Title");

  // After removal the old presenter is no longer called. The box falls back to the default answer
  // and standard error, which is captured here only to keep the output quiet.
  ui::RemoveUiPresenters();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ui::ShowMessageBox("after", "Gone", ui::kMbOkCancel), ui::kIdOk);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(seen.size(), 2u);
}

// The record holds at most kMaxRecordedBoxes and drops the oldest first, so after max+10 boxes
// numbered from 0 the first one kept is "10". Answers are queued so no box prints to standard
// error.
TEST_F(UiServicesTest, RecordKeepsTheNewestBoxes) {
  const int shownCount = ui::kMaxRecordedBoxes + 10;
  for (int i = 0; i < shownCount; ++i) ui::SetNextAnswer(ui::kIdOk);
  for (int i = 0; i < shownCount; ++i)
    ui::ShowMessageBox(std::to_string(i).c_str(), "n", ui::kMbOk);
  std::vector<ui::MessageBoxCall> shown = ui::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(ui::kMaxRecordedBoxes));
  EXPECT_EQ(shown.front().text, "10");
  EXPECT_EQ(shown.back().text, std::to_string(shownCount - 1));
  ui::ClearShownMessageBoxes();
  EXPECT_TRUE(ui::ShownMessageBoxes().empty());
}

// The folder picker has its own queue, presenter and record, taken in the same order as for
// message boxes: queued answers, then the presenter, else a cancel.
TEST_F(UiServicesTest, FolderPickerTakesQueuedAnswersThenPresenterElseCancels) {
  ui::FolderPickerCall picker;
  picker.title = "Select:";
  picker.startFolder = "C:/AB";
  picker.flags = 1;
  // Without presenter or queued answer: cancelled, nothing shown.
  EXPECT_EQ(ui::ShowFolderPicker(picker).outcome, ui::FolderPickerOutcome::kCancelled);

  int presented = 0;
  ui::InstallUiPresenters(ui::UiPresenters(nullptr, [&](const ui::FolderPickerCall& call) {
    ++presented;
    return ui::FolderPickerAnswer{ui::FolderPickerOutcome::kChosen, call.startFolder + "/Chosen"};
  }));
  // SetNextFolder queues a chosen answer with that path. Answers from it and from
  // SetNextFolderAnswer are used in the order they were queued.
  ui::SetNextFolder("first");
  ui::SetNextFolderAnswer({ui::FolderPickerOutcome::kNoFileSystemPath, ""});
  EXPECT_EQ(ui::PendingFolderAnswerCount(), 2);
  ui::FolderPickerAnswer first = ui::ShowFolderPicker(picker);
  EXPECT_EQ(first.outcome, ui::FolderPickerOutcome::kChosen);
  EXPECT_EQ(first.path, "first");
  EXPECT_EQ(ui::ShowFolderPicker(picker).outcome, ui::FolderPickerOutcome::kNoFileSystemPath);
  EXPECT_EQ(presented, 0);
  // Once the queue is empty the presenter answers, here with the start folder plus /Chosen.
  EXPECT_EQ(ui::ShowFolderPicker(picker).path, "C:/AB/Chosen");
  EXPECT_EQ(presented, 1);

  // Message boxes keep their own queue and presenter: none was installed.
  ::testing::internal::CaptureStderr();
  // Only a folder presenter was installed, so this box takes the default answer and goes to
  // standard error.
  EXPECT_EQ(ui::ShowMessageBox("text", "caption", ui::kMbOk), ui::kIdOk);
  ::testing::internal::GetCapturedStderr();

  std::vector<ui::FolderPickerCall> shown = ui::ShownFolderPickers();
  // Four pickers were recorded, including the one cancelled at the start; the box went to the
  // separate message-box record.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[3].title, "Select:");
  EXPECT_EQ(shown[3].startFolder, "C:/AB");
  EXPECT_EQ(shown[3].flags, 1);
  EXPECT_EQ(ui::ShownMessageBoxes().size(), 1u);
  // ResetUiServices also clears the picker record and the folder queue.
  ui::ResetUiServices();
  EXPECT_TRUE(ui::ShownFolderPickers().empty());
  EXPECT_EQ(ui::PendingFolderAnswerCount(), 0);
}

}  // namespace
