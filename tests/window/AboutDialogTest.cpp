// The about box's text.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "app/AboutDialog.h"
#include "txt/Version.h"

using namespace quillet::app;

namespace {

// Records each SetItemText call's id and a copy of its text in call order, so the test can check
// what the dialog wrote.
class RecordingAboutView : public AboutView {
 public:
  void SetItemText(int id, const char* text) override {
    ids.push_back(id);
    texts.push_back(text);
  }
  std::vector<int> ids;
  std::vector<std::string> texts;
};

TEST(AboutText, NamesTitleVersionBuildAndMaker) {
  // The title line, the version with build date and time in parentheses, and two maker lines are
  // joined by CRLF, with no line end after the last. The day in the build date is padded with a
  // blank, as in "Jun  5".
  const std::string expected = std::string("AmiBroker Module Preparation\r\nVersion ") +
                               QuilletVersion() + " (" + BuildDate() + " " + BuildTime() + ")\r\n" +
                               kAboutMakerLine1 + "\r\n" + kAboutMakerLine2;
  EXPECT_EQ(AboutText(), expected);
  EXPECT_STREQ(QuilletVersion(), "1.2g");
  // "Jun  5 2010" and "10:21:44".
  EXPECT_TRUE(
      std::regex_match(BuildDate(), std::regex("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                               "[ 123][0-9] [0-9]{4}")))
      << BuildDate();
  EXPECT_TRUE(std::regex_match(BuildTime(), std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]")))
      << BuildTime();
}

// Three dialogs opened on one view each set only the about text field, once, with identical text.
TEST(AboutDialog, FillsTheTextFieldTheSameEachTime) {
  RecordingAboutView view;
  for (int opened = 0; opened < 3; ++opened) {
    AboutDialog dialog(view);
    EXPECT_TRUE(dialog.OnInitDialog());
  }
  EXPECT_EQ(view.ids, (std::vector<int>{kIdcAboutText, kIdcAboutText, kIdcAboutText}));
  EXPECT_EQ(view.texts, (std::vector<std::string>(3, AboutText())));
}

}  // namespace
