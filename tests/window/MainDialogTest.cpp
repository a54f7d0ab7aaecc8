// The main window's behaviour without a screen: MainDialog driving a fake
// view. These run on every platform (the Windows build under Wine), with
// the paths each system spells; the Qt window's tests drive the same
// behaviour as a person would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/MainDialog.h"
#include "app/PrepareBoxes.h"
#include "platform/FileReplace.h"
#include "platform/Folders.h"
#include "platform/ProcessStart.h"
#include "prep/EarlyListing.h"
#include "prep/PrepareCommand.h"
#include "prep/UnifiedDiff.h"
#include "support/Launcher.h"
#include "support/Settings.h"
#include "support/SystemPaths.h"
#include "support/UiServices.h"
#include "tests/common/WriteFaults.h"
#include "tests/window/FakeMainView.h"
#include "tests/window/WindowTestSupport.h"
#include "txt/CTxt.h"

using namespace quillet::prep;
using namespace quillet::app;

namespace {

namespace fs = std::filesystem;
namespace ui = quillet::ui;
using quillet::app::kFailureBoxFlags;
using quillet::app::kQuestionBoxFlags;
using quillet::prep::kScratchCopyName;
using quillet::test::ModuleText;
using quillet::test::Setting;
using quillet::test::Shown;
using Texts = std::vector<std::string>;

class MainDialogTest : public quillet::test::WindowTest {
 protected:
  FakeMainView view;
  MainDialog dialog{view};
};

TEST_F(MainDialogTest, FirstStartCreatesTheSettingsAndSelectsRsiCross) {
  // Without settings the base folder lies below the program-files folder.
  const std::string base =
      Tree({{"Custom/RSICross.afl", ModuleText(3)}, {"Systems/Alpha.afl", ModuleText(1)}},
           "AmiBroker/Formulas");
  ASSERT_FALSE(fs::exists(IniPath()));
  EXPECT_TRUE(dialog.OnInitDialog());

  EXPECT_EQ(dialog.ready, 1);
  EXPECT_EQ(Setting(kKeyMainWindowPos), "10,600,20,400");  // where the toolkit put it
  EXPECT_EQ(Setting(kKeyShowFile), "YES");
  EXPECT_EQ(Setting(kKeyStayOnTop), "YES");
  EXPECT_EQ(Setting(kKeyAbFormBase), base);
  EXPECT_EQ(Setting(kKeyLastFile), base + "/Custom/RSICross.afl");
  EXPECT_TRUE(view.moves.empty());
  EXPECT_TRUE(view.topMost);
  EXPECT_TRUE(view.checked[kIdcShowFile]);
  EXPECT_TRUE(view.checked[kIdcStayOnTop]);
  EXPECT_TRUE(view.hasIcon);
  EXPECT_EQ(view.menuItems,
            (std::vector<std::pair<int, std::string>>{{kAboutCommand, "&About Quillet..."}}));
  EXPECT_EQ(view.texts[kIdcVersion], "Version 1.2g");
  // The module the box made current is shown from the first start on.
  EXPECT_EQ(view.texts[kIdcModulePath], Shown(base + "/Custom/RSICross.afl"));
  EXPECT_TRUE(view.IsEnabled(kIdcPrepare));
  EXPECT_TRUE(view.IsEnabled(kIdcView));
  EXPECT_EQ(view.listNotice, "");
  EXPECT_EQ(view.moduleBoxCue, "");

  EXPECT_TRUE(view.gridSetUp);
  EXPECT_EQ(view.gridOptions, kGridOptTabLeaves);  // a list to read: Tab moves on
  EXPECT_EQ(view.columns, (std::vector<std::pair<std::string, int>>{
                              {"Input Name", 17 * 7 + 12}, {"Optimization", 47 * 7 + 12}}));
  EXPECT_EQ(view.ModuleNames(), (Texts{"Alpha", "RSICross"}));
  ASSERT_EQ(view.moduleSelection, 1);
  EXPECT_EQ(view.GetModuleItemPath(1), base + "/Custom/RSICross.afl");
  EXPECT_EQ(view.Column(0), (Texts{"In1", "In2", "In3"}));
  EXPECT_EQ(view.Column(1)[2], "Optimize(\"In3\",10,2,40,2);");
}

// The program starts listing the modules before it loads the window: the
// box shows what the window's own listing shows, the listing of a folder
// the settings no longer name is left aside, and a later fill lists afresh.
TEST_F(MainDialogTest, TheListingStartedAheadFillsTheBoxAsTheWindowWould) {
  const std::string base =
      Tree({{"Custom/RSICross.afl", ModuleText(3)}, {"Systems/Alpha.afl", ModuleText(1)}});
  const std::string other = Tree({{"Other.afl", ModuleText(1)}}, "Elsewhere");
  const struct {
    const char* what;
    std::string listedFolder;  // "": no listing ahead
  } cases[] = {{"none", ""}, {"of the base folder", base}, {"of a folder since changed", other}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeMainView caseView;
    MainDialog caseDialog{caseView};
    std::unique_ptr<EarlyListing> early;
    if (!c.listedFolder.empty()) {
      WriteSetting(kSectionQuillet, kKeyAbFormBase, c.listedFolder.c_str());
      early = std::make_unique<EarlyListing>();
      caseDialog.UseEarlyListing(early.get());
    }
    WriteSetting(kSectionQuillet, kKeyAbFormBase, base.c_str());
    WriteSetting(kSectionQuillet, kKeyLastFile, (base + "/Custom/RSICross.afl").c_str());
    EXPECT_TRUE(caseDialog.OnInitDialog());
    EXPECT_EQ(caseView.ModuleNames(), (Texts{"Alpha", "RSICross"}));
    EXPECT_EQ(caseView.moduleSelection, 1);

    Tree({{"Beta.afl", ModuleText(1)}});
    caseDialog.FillModuleBox();
    EXPECT_EQ(caseView.ModuleNames(), (Texts{"Alpha", "Beta", "RSICross"}));
    fs::remove(base + "/Beta.afl");
  }
}

TEST_F(MainDialogTest, StayOnTopOffLeavesTheWindowInTheNormalOrder) {
  WriteSettingFlag(kSectionQuillet, kKeyStayOnTopWritten, 0);
  WriteSettingFlag(kSectionQuillet, kKeyShowFile, 0);
  UseBase(Tree({}));
  dialog.OnInitDialog();
  EXPECT_FALSE(view.topMost);
  EXPECT_FALSE(view.checked[kIdcStayOnTop]);
  EXPECT_FALSE(view.checked[kIdcShowFile]);
  EXPECT_TRUE(view.moduleItems.empty());
  EXPECT_EQ(view.moduleSelection, -1);
}

struct PositionCase {
  const char* stored;
  Rect expected;  ///< the window after opening
};

std::ostream& operator<<(std::ostream& out, const PositionCase& c) {
  return out << "'" << c.stored << "'";
}

class MainDialogPositionTest : public MainDialogTest,
                               public ::testing::WithParamInterface<PositionCase> {};

TEST_P(MainDialogPositionTest, TheStoredPositionIsTakenWithinItsBoundsAndKeptInSight) {
  const PositionCase& c = GetParam();
  WriteSetting(kSectionQuillet, kKeyMainWindowPos, c.stored);
  UseBase(Tree({}));
  view.screens = {{0, 0, 1920, 1040}, {1920, 0, 3200, 1024}};
  dialog.OnInitDialog();
  EXPECT_EQ(view.window.left, c.expected.left);
  EXPECT_EQ(view.window.top, c.expected.top);
  // The real position is written back at once, in the window's real size.
  CTxt written;
  written.Format("%d,600,%d,400", c.expected.left, c.expected.top);
  EXPECT_EQ(Setting(kKeyMainWindowPos), static_cast<const char*>(written));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MainDialogPositionTest,
    ::testing::Values(PositionCase{"", {10, 20}},                     // the toolkit's place
                      PositionCase{"100,400,200,300", {100, 200}},    //
                      PositionCase{"2500,400,200,300", {2500, 200}},  // on the second screen
                      PositionCase{"5000,400,100,300", {10, 20}},     // left out of bounds
                      PositionCase{"100,5000,100,300", {10, 20}},     // width out of bounds
                      PositionCase{"-1,400,100,300", {10, 20}},       //
                      PositionCase{"100,400,-250,300",
                                   {100, 0}},  // partly above: all of it in sight
                      PositionCase{"1500,400,900,300", {1320, 640}},  // the bottom right corner cut
                      PositionCase{"100,400,5000,300", {100, 640}},   // top 5000: onto the screen
                      PositionCase{"4000,400,100,300", {2600, 100}},  // a monitor since removed
                      PositionCase{"junk", {0, 0}}));                 // fields read as 0

TEST_F(MainDialogTest, AWindowCutByTheScreenEdgeOpensWhollyOnIt) {
  // A place saved on a larger screen, and the frame the window system adds
  // only once the window shows (a title bar of 30 pixels, borders of 4).
  WriteSetting(kSectionQuillet, kKeyMainWindowPos, "1500,637,900,369");
  UseBase(Tree({}));
  view.screens = {{0, 0, 1280, 800}};
  view.window = {10, 20, 647, 389};
  dialog.OnInitDialog();
  EXPECT_EQ(view.window, (Rect{643, 431, 1280, 800}));
  EXPECT_EQ(Setting(kKeyMainWindowPos), "643,637,431,369");

  view.window = {view.window.left, view.window.top, view.window.right + 8, view.window.bottom + 34};
  dialog.OnShowWindow();
  EXPECT_EQ(view.window, (Rect{635, 397, 1280, 800}));
  EXPECT_EQ(Setting(kKeyMainWindowPos), "635,645,397,403");

  // A window system that frames the window later: the first activation
  // keeps it on the screen all the same; later ones leave it where it is.
  view.window = {view.window.left, view.window.top, view.window.right + 6, view.window.bottom + 6};
  dialog.OnActivate(true);
  EXPECT_EQ(view.window, (Rect{629, 391, 1280, 800}));
  dialog.OnActivate(false);
  view.MoveWindow(1000, 700);
  dialog.OnActivate(true);
  EXPECT_EQ(view.window.left, 1000);
}

TEST_F(MainDialogTest, MovesAreSavedOnceReadyAndOnlyWithinTheScreen) {
  UseBase(Tree({}));
  dialog.OnMove();  // before the opening: nothing
  EXPECT_EQ(Setting(kKeyMainWindowPos), "<missing>");
  dialog.OnInitDialog();
  view.MoveWindow(50, 60);
  dialog.OnMove();
  EXPECT_EQ(Setting(kKeyMainWindowPos), "50,600,60,400");
  for (auto [left, top] : {std::pair{-10, 60}, std::pair{50, -1}}) {
    view.MoveWindow(left, top);
    dialog.OnMove();
    EXPECT_EQ(Setting(kKeyMainWindowPos), "50,600,60,400");
  }
}

TEST_F(MainDialogTest, TheReplaceQuestionShowsTheChangesAsDetails) {
  const std::string base = Tree({{"RSICross.afl", ModuleText(2)}});
  UseBase(base);
  dialog.OnInitDialog();
  ui::SetNextAnswer(ui::kIdYes);
  ui::SetNextAnswer(ui::kIdOk);
  dialog.OnOK();

  const auto boxes = ui::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].flags, kQuestionBoxFlags);
  const std::string& details = view.boxDetails[0];
  const std::string path = base + "/RSICross.afl";
  EXPECT_EQ(details.rfind("--- " + path + "\r\n+++ " + path + "\r\n@@ ", 0), 0u) << details;
  EXPECT_NE(details.find("\n+if( Status(\"action\") == actionBacktest)\r\n"), std::string::npos)
      << details;
  EXPECT_NE(details.find("\n Sell = Cross(MA(C, 20), C);\r\n"), std::string::npos);  // context
  EXPECT_EQ(view.boxDetails[1], "");  // the replaced box
  EXPECT_EQ(quillet::test::ReadBytes(path), quillet::test::ReadBytes(dir.File(kScratchCopyName)));

  // Prepared again: nothing would change, and the details say so.
  ui::SetNextAnswer(ui::kIdCancel);
  dialog.OnOK();
  EXPECT_EQ(view.boxDetails[2], std::string(kNothingChangesText) + "\r\n");

  // Saved with LF since: one line says that only the line endings change.
  std::string lf = quillet::test::ReadBytes(path);
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  dir.Write("Formulas/RSICross.afl", lf);
  ui::SetNextAnswer(ui::kIdCancel);
  dialog.OnOK();
  const int lines = static_cast<int>(std::count(lf.begin(), lf.end(), '\n'));
  CTxt expected;
  expected.Format(kLineEndsOnlyFormat, lines, lines, kLineEndLf, kLineEndCrLf);
  EXPECT_EQ(view.boxDetails[3], static_cast<const char*>(expected) + std::string("\r\n"));
}

TEST_F(MainDialogTest, AProgramStartedForTheUserComesUpAboveTheTopMostWindow) {
  const std::string base = Tree({{"RSICross.afl", ModuleText(1)}});
  UseBase(base);
  dialog.OnInitDialog();
  dialog.OnActivate(true);
  ASSERT_EQ(view.topMostChanges, (std::vector<bool>{true}));

  // View: the window leaves the top-most band while the editor is in
  // front, and goes back when the user returns to it from elsewhere.
  dialog.OnView();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_FALSE(view.topMost);
  dialog.OnActivate(true);  // still active, nobody left it: it stays aside
  EXPECT_FALSE(view.topMost);
  dialog.OnActivate(false);  // the editor came up
  EXPECT_FALSE(view.topMost);
  dialog.OnActivate(true);  // the user is back
  EXPECT_TRUE(view.topMost);
  EXPECT_TRUE(view.checked[kIdcStayOnTop]);  // the option is as it was
  EXPECT_EQ(Setting(kKeyStayOnTop), "YES");

  // Help and "Show File" after a preparation alike.
  dialog.OnHelpButton();
  EXPECT_FALSE(view.topMost);
  dialog.OnActivate(false);
  dialog.OnActivate(true);
  EXPECT_TRUE(view.topMost);
  ui::SetNextAnswer(ui::kIdYes);
  ui::SetNextAnswer(ui::kIdOk);
  dialog.OnOK();
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_FALSE(view.topMost);
  dialog.OnActivate(false);
  dialog.OnActivate(true);
  EXPECT_TRUE(view.topMost);

  // A start that failed leaves the window where it is.
  SetProgramStarter([](const ProgramStart&) { return ProgramStartResult{2, false, 0}; });
  ui::SetNextAnswer(ui::kIdOk);
  dialog.OnView();
  EXPECT_TRUE(view.topMost);
  EXPECT_EQ(view.topMostChanges, (std::vector<bool>{true, false, true, false, true, false, true}));
}

// The system's file opener ends at once when nothing can show the file:
// Help, View and Show File say so, naming the file to open by hand, and
// the window stays on top.
TEST_F(MainDialogTest, AnOpenerThatFailsIsToldAndTheWindowStaysOnTop) {
  const std::string base = Tree({{"RSICross.afl", ModuleText(1)}});
  UseBase(base);
  const std::string opener = quillet::plat::kRegisteredOpenProgram;
  SetWebLinkCommandSource([opener](std::string& command) {
    command = opener + " %u";
    return true;
  });
  // Notepad, the editor of the settings, is the opener where it is not the
  // system's own.
  const bool editorIsOpener = std::string(quillet::plat::kDefaultEditorProgram) == opener;
  SetProgramStarter([this](const ProgramStart& start) {
    starts.push_back(start.commandLine);
    return ProgramStartResult{0, start.watchMilliseconds > 0, 4};
  });
  dialog.OnInitDialog();
  dialog.OnActivate(true);
  ui::SetNextAnswer(ui::kIdOk);
  dialog.OnHelpButton();
  auto boxes = ui::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("quillet-guide.html: it ended with exit code 4.\r\nOpen it by hand."),
            std::string::npos)
      << boxes[0].text;
  EXPECT_TRUE(view.topMost);
  if (editorIsOpener) {
    ui::SetNextAnswer(ui::kIdOk);
    dialog.OnView();
    boxes = ui::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "'" + opener + "' could not open " + base +
                                 "/RSICross.afl: it ended with exit code 4.\r\nOpen it by hand.");
  }
  EXPECT_TRUE(view.topMost);
  EXPECT_EQ(view.topMostChanges, (std::vector<bool>{true}));
}

TEST_F(MainDialogTest, AWindowNotOnTopStaysAsItIsWhenItStartsAProgram) {
  WriteSettingFlag(kSectionQuillet, kKeyStayOnTopWritten, 0);
  UseBase(Tree({{"RSICross.afl", ModuleText(1)}}));
  dialog.OnInitDialog();
  dialog.OnView();
  dialog.OnActivate(false);
  dialog.OnActivate(true);
  EXPECT_EQ(starts.size(), 1u);
  EXPECT_TRUE(view.topMostChanges.empty());
}

struct EmptyBaseCase {
  const char* name;
  bool folderExists;
  const char* lastFile;  ///< below the test's folder; null: none
  bool hasModule;
  const char* notice;  ///< the list's notice, with {} for the base folder
  const char* cue;
};

std::ostream& operator<<(std::ostream& out, const EmptyBaseCase& c) { return out << c.name; }

class MainDialogEmptyBaseTest : public MainDialogTest,
                                public ::testing::WithParamInterface<EmptyBaseCase> {};

TEST_P(MainDialogEmptyBaseTest, TheWindowSaysWhyThereIsNoModuleAndPrepareWaitsForOne) {
  const EmptyBaseCase& c = GetParam();
  const std::string base = c.folderExists ? Tree({{"notes.txt", "Optimize"}}) : dir.File("Gone");
  std::string lastFile;
  if (c.lastFile != nullptr)
    lastFile = Tree({{c.lastFile, ModuleText(2)}}, "Kept") + "/" + c.lastFile;
  UseBase(base, c.lastFile != nullptr ? lastFile.c_str() : nullptr);
  dialog.OnInitDialog();
  EXPECT_TRUE(view.moduleItems.empty());
  EXPECT_EQ(view.IsEnabled(kIdcPrepare), c.hasModule);
  EXPECT_EQ(view.IsEnabled(kIdcView), c.hasModule);
  std::string notice = c.notice;
  if (notice.find("{}") != std::string::npos) notice.replace(notice.find("{}"), 2, base);
  EXPECT_EQ(view.listNotice, notice);
  EXPECT_EQ(view.moduleBoxCue, c.cue);
  EXPECT_EQ(view.texts[kIdcModulePath], Shown(lastFile));
  // Enter without a module does nothing at all (the button is greyed out).
  if (!c.hasModule) {
    dialog.OnOK();
    EXPECT_TRUE(ui::ShownMessageBoxes().empty());
    EXPECT_FALSE(fs::exists(dir.File(kScratchCopyName)));
  }

  // Another folder with modules: RSICross becomes current unless a module is.
  const std::string other = Tree({{"RSICross.afl", ModuleText(1)}}, "Other");
  ui::SetNextFolder(other);
  dialog.OnBaseFolder();
  EXPECT_TRUE(view.IsEnabled(kIdcPrepare));
  EXPECT_TRUE(view.IsEnabled(kIdcView));
  EXPECT_EQ(view.listNotice, "");
  EXPECT_EQ(view.moduleBoxCue, "");
  EXPECT_EQ(view.texts[kIdcModulePath], Shown(c.hasModule ? lastFile : other + "/RSICross.afl"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MainDialogEmptyBaseTest,
    ::testing::Values(
        EmptyBaseCase{"EmptyFolder", true, nullptr, false,
                      "The base folder {} holds no modules (AFL files that use Optimize).\r\n"
                      "Choose another folder with \"Base Folder\".",
                      "No modules in the base folder"},
        EmptyBaseCase{"MissingFolder", false, nullptr, false,
                      "The base folder {} does not exist.\r\n"
                      "Choose another folder with \"Base Folder\".",
                      "The base folder does not exist"},
        EmptyBaseCase{"EmptyFolderAndAModuleElsewhere", true, "Elsewhere/RSICross.afl", true,
                      "The base folder {} holds no modules (AFL files that use Optimize).\r\n"
                      "Choose another folder with \"Base Folder\".",
                      "No modules in the base folder"}));

TEST_F(MainDialogTest, ModulesListedButNoneChosen) {
  UseBase(Tree({{"Alpha.afl", ModuleText(1)}}));
  dialog.OnInitDialog();
  EXPECT_EQ(view.moduleSelection, -1);
  EXPECT_FALSE(view.IsEnabled(kIdcPrepare));
  EXPECT_FALSE(view.IsEnabled(kIdcView));
  EXPECT_EQ(view.listNotice, "Choose a module in the Module box.");
  EXPECT_EQ(view.moduleBoxCue, "");
  view.SetModuleSelection(0);
  dialog.OnSelChangeModule();
  EXPECT_TRUE(view.IsEnabled(kIdcPrepare));
  EXPECT_EQ(view.listNotice, "");
}

TEST_F(MainDialogTest, PrepareWorksOnlyOnTheModuleTheBoxShows) {
  const std::string base = Tree({{"Big.afl", ModuleText(3)}, {"Small.afl", ModuleText(1)}});
  UseBase(base, (base + "/Big.afl").c_str());
  dialog.OnInitDialog();
  ASSERT_EQ(view.moduleBoxText, "Big");

  // A name no module has: said so; nothing is prepared or shown.
  view.moduleBoxText = "Nothing";
  ui::SetNextAnswer(ui::kIdOk);
  dialog.OnOK();
  ui::SetNextAnswer(ui::kIdOk);
  dialog.OnView();
  auto boxes = ui::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "There is no module named 'Nothing' in the base folder " +
                               Shown(base) +
                               ".\r\nChoose a module in the list of the Module box.");
  EXPECT_EQ(boxes[0].flags, kErrorBoxFlags);
  EXPECT_EQ(boxes[0].caption, "AmiBroker Module Preparation");
  EXPECT_EQ(boxes[1].text, boxes[0].text);
  EXPECT_FALSE(fs::exists(dir.File(kScratchCopyName)));
  EXPECT_TRUE(starts.empty());
  EXPECT_EQ(Setting(kKeyLastFile), base + "/Big.afl");

  // A module's name, in any case: it becomes the current module first.
  ui::ClearShownMessageBoxes();
  view.moduleBoxText = "small";
  ui::SetNextAnswer(ui::kIdCancel);
  dialog.OnOK();
  boxes = ui::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Replace Module:\r\n" + Shown(base + "/Small.afl") + "\r\n");
  EXPECT_EQ(view.moduleSelection, 1);
  EXPECT_EQ(Setting(kKeyLastFile), base + "/Small.afl");
  EXPECT_EQ(view.texts[kIdcModulePath], Shown(base + "/Small.afl"));
  EXPECT_EQ(view.Column(0), (Texts{"In1"}));
}

// The module Prepare acts on is the one the window shows, also when the
// settings file cannot keep it: omegaO is picked, then omegaΩ while the
// settings file refuses to be written (on Windows a settings file in the
// ANSI code page, which has no Ω, is first made UTF-16, and that write
// fails here). The user is told once; omegaO is never touched.
TEST_F(MainDialogTest, PrepareActsOnTheModuleShownWhenItsSettingCannotBeSaved) {
  // omegaΩ's own text is UTF-8, so that its section can record its name.
  const std::string base =
      Tree({{"omegaO.afl", ModuleText(1)},
            {u8"omega\u03A9.afl", u8"// \u03A9 strategy\r\n" + ModuleText(3)}});
  const std::string omegaO = base + "/omegaO.afl";
  const std::string omega = base + u8"/omega\u03A9.afl";
  UseBase(base, omegaO.c_str());
  dialog.OnInitDialog();
  dialog.OnShowWindow();
  ASSERT_EQ(view.Column(0), (Texts{"In1"}));
  const std::string omegaOBytes = quillet::test::ReadBytes(omegaO);
  const Texts names = view.ModuleNames();
  const auto at = std::find(names.begin(), names.end(), u8"omega\u03A9");
  ASSERT_NE(at, names.end());
  const int omegaItem = static_cast<int>(at - names.begin());

  const auto& refused = quillet::test::kWriteFaults[1];  // access denied
  quillet::plat::InjectFileReplaceFailure(quillet::plat::FileReplaceStep::kCreate, refused.system,
                                          IniPath());
  view.SetModuleSelection(omegaItem);
  dialog.OnSelChangeModule();
  EXPECT_EQ(view.texts[kIdcModulePath], Shown(omega));
  EXPECT_EQ(view.Column(0), (Texts{"In1", "In2", "In3"}));  // omegaΩ's inputs
  auto boxes = ui::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].flags, ui::kMbOk | ui::kMbIconWarning | ui::kMbTopMost);
  EXPECT_EQ(boxes[0].caption, "AmiBroker Module Preparation");
  EXPECT_EQ(boxes[0].text.rfind("Cannot write the settings file " + IniPath() + " (" +
                                    quillet::plat::SystemErrorReason(refused.system) + ")\r\n",
                                0),
            0u)
      << boxes[0].text;

  // Once: picking again and moving the window tell nothing new.
  view.SetModuleSelection(1 - omegaItem);
  dialog.OnSelChangeModule();
  view.SetModuleSelection(omegaItem);
  dialog.OnSelChangeModule();
  view.MoveWindow(30, 40);
  dialog.OnMove();
  EXPECT_EQ(ui::ShownMessageBoxes().size(), 1u);
  quillet::plat::InjectFileReplaceFailure(quillet::plat::FileReplaceStep::kNone, 0);
  EXPECT_EQ(Setting(kKeyLastFile), omegaO);  // the settings file kept its old value

  ui::ClearShownMessageBoxes();
  ui::SetNextAnswer(ui::kIdYes);
  ui::SetNextAnswer(ui::kIdOk);
  dialog.OnOK();
  boxes = ui::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Replace Module:\r\n" + Shown(omega) + "\r\n");
  EXPECT_EQ(boxes[1].text, "Replaced Module:\r\n" + Shown(omega) + "\r\n");
  EXPECT_EQ(quillet::test::ReadBytes(omegaO), omegaOBytes);
  EXPECT_NE(quillet::test::ReadBytes(omega).find("QZV_BTHdr"), std::string::npos);
}

#ifndef _WIN32
// A settings file that cannot be written at all: the window opens, then
// says so once, above the window, however often it is moved afterwards.
// (On Windows the system's profile functions write such values, and no
// failure can be injected into them.)
TEST_F(MainDialogTest, ASettingsFileThatCannotBeWrittenIsToldOnceWhenTheWindowShows) {
  UseBase(Tree({{"RSICross.afl", ModuleText(1)}}));
  const auto& full = quillet::test::kWriteFaults[0];  // disk full
  quillet::plat::InjectFileReplaceFailure(quillet::plat::FileReplaceStep::kWrite, full.system,
                                          IniPath());
  dialog.OnInitDialog();
  EXPECT_TRUE(ui::ShownMessageBoxes().empty());  // not before the window shows
  dialog.OnShowWindow();
  for (int move = 0; move < 5; ++move) {
    view.MoveWindow(100 + move, 100);
    dialog.OnMove();
  }
  view.SetModuleSelection(0);
  dialog.OnSelChangeModule();
  quillet::plat::InjectFileReplaceFailure(quillet::plat::FileReplaceStep::kNone, 0);
  const auto boxes = ui::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Cannot write the settings file " + IniPath() + " (" +
                               quillet::plat::SystemErrorReason(full.system) +
                               ")\r\nThe window goes on with what you chose, but cannot "
                               "remember it for the next start.");
  EXPECT_EQ(boxes[0].flags, (ui::kMbOk | ui::kMbIconWarning | ui::kMbTopMost));
}
#endif

// A module outside the ANSI code page is remembered for the next start.
TEST_F(MainDialogTest, AModuleOfAnyNameIsRememberedForTheNextStart) {
  const std::string base = Tree({{u8"Caf\u00E9/\u65E5\u672C.afl", ModuleText(2)},
                                 {u8"omega\u03A9.afl", ModuleText(1)},
                                 {"RSICross.afl", ModuleText(1)}});
  UseBase(base);
  dialog.OnInitDialog();
  dialog.OnShowWindow();
  const Texts names = view.ModuleNames();
  for (const char* name : {u8"omega\u03A9", u8"\u65E5\u672C"}) {
    SCOPED_TRACE(name);
    const auto at = std::find(names.begin(), names.end(), name);
    ASSERT_NE(at, names.end());
    view.SetModuleSelection(static_cast<int>(at - names.begin()));
    dialog.OnSelChangeModule();
    const std::string path = view.GetModuleItemPath(view.moduleSelection);
    EXPECT_EQ(Setting(kKeyLastFile), path);

    FakeMainView nextView;
    MainDialog next{nextView};
    next.OnInitDialog();
    EXPECT_EQ(nextView.texts[kIdcModulePath], Shown(path));
    ASSERT_GE(nextView.moduleSelection, 0);
    EXPECT_EQ(nextView.ModuleNames()[static_cast<std::size_t>(nextView.moduleSelection)], name);
  }
  EXPECT_TRUE(ui::ShownMessageBoxes().empty());  // nothing to tell
}

TEST_F(MainDialogTest, ModulesOfOneNameShowTheirFolders) {
  const std::string base = Tree({{"Custom/RSICross.afl", ModuleText(3)},
                                 {"Systems/RSICross.afl", ModuleText(1)},
                                 {"Systems/Alpha.afl", ModuleText(1)}});
  UseBase(base);
  dialog.OnInitDialog();
  EXPECT_EQ(view.ModuleNames(), (Texts{"Alpha", "RSICross (Custom)", "RSICross (Systems)"}));
  EXPECT_EQ(view.moduleSelection, 1);  // the first RSICross in catalogue order
  EXPECT_EQ(view.GetModuleItemPath(2), base + "/Systems/RSICross.afl");
  view.SetModuleSelection(2);
  dialog.OnSelChangeModule();
  EXPECT_EQ(view.Column(0), (Texts{"In1"}));
  EXPECT_EQ(Setting(kKeyLastFile), base + "/Systems/RSICross.afl");
}

TEST_F(MainDialogTest, AModuleThatCannotBeReadFailsWithTheReason) {
  const std::string base = Tree({{"RSICross.afl", ModuleText(2)}});
  UseBase(base);
  dialog.OnInitDialog();
  // A folder now stands where the listed module was: there, but unreadable.
  fs::remove(base + "/RSICross.afl");
  fs::create_directory(base + "/RSICross.afl");

  dialog.OnSelChangeModule();  // picked again: an empty list, nothing else
  EXPECT_TRUE(view.rows.empty());
  EXPECT_TRUE(ui::ShownMessageBoxes().empty());
  ui::SetNextAnswer(ui::kIdOk);
  dialog.OnOK();
  const auto boxes = ui::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].flags, kFailureBoxFlags);
  EXPECT_EQ(boxes[0].caption, "AmiBroker Module Preparation");
  EXPECT_EQ(boxes[0].text.rfind("Cannot open " + Shown(base + "/RSICross.afl") + " (", 0), 0u)
      << boxes[0].text;
  EXPECT_EQ(boxes[0].text.find("Not Strategy Inputs found"), std::string::npos) << boxes[0].text;
  EXPECT_FALSE(fs::exists(dir.File(kScratchCopyName)));
}

// A module deleted after it was listed: whatever the user does with it
// next, one box says it is gone, and it leaves the list.
TEST_F(MainDialogTest, AModuleGoneSinceItWasListedIsToldOnceAndTakenOffTheList) {
  const struct {
    const char* action;
    void (*act)(MainDialog&);
  } cases[] = {{"picked", [](MainDialog& d) { d.OnSelChangeModule(); }},
               {"prepared", [](MainDialog& d) { d.OnOK(); }},
               {"viewed", [](MainDialog& d) { d.OnView(); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    const std::string base =
        Tree({{"Alpha.afl", ModuleText(1)}, {"RSICross.afl", ModuleText(2)}}, c.action);
    UseBase(base, (base + "/RSICross.afl").c_str());
    FakeMainView caseView;
    MainDialog caseDialog{caseView};
    caseDialog.OnInitDialog();
    ASSERT_EQ(caseView.moduleSelection, 1);
    ASSERT_EQ(caseView.rows.size(), 2u);
    fs::remove(base + "/RSICross.afl");
    ui::ClearShownMessageBoxes();
    starts.clear();

    ui::SetNextAnswer(ui::kIdOk);
    c.act(caseDialog);
    const auto boxes = ui::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The module " + Shown(base + "/RSICross.afl") +
                                 " is no longer there: it was moved or deleted.\r\n"
                                 "It is taken off the list of the Module box.");
    EXPECT_EQ(boxes[0].flags, kErrorBoxFlags);
    EXPECT_EQ(caseView.ModuleNames(), (Texts{"Alpha"}));
    EXPECT_EQ(caseView.moduleSelection, -1);
    EXPECT_TRUE(caseView.rows.empty());
    EXPECT_EQ(caseView.texts[kIdcModulePath], "");
    EXPECT_FALSE(caseView.IsEnabled(kIdcPrepare));
    EXPECT_EQ(caseView.listNotice, "Choose a module in the Module box.");
    EXPECT_TRUE(starts.empty());
    EXPECT_FALSE(fs::exists(dir.File(kScratchCopyName)));

    // The rest of the list works as before.
    caseView.SetModuleSelection(0);
    caseDialog.OnSelChangeModule();
    EXPECT_EQ(caseView.texts[kIdcModulePath], Shown(base + "/Alpha.afl"));
    EXPECT_EQ(caseView.Column(0), (Texts{"In1"}));
    EXPECT_EQ(ui::ShownMessageBoxes().size(), 1u);
  }
}

// A drop-down closed with Esc can leave another item selected and shown in
// the box without reporting the pick: Prepare acts on what the box shows.
TEST_F(MainDialogTest, PrepareActsOnTheItemTheBoxShowsThoughItsPickWasNotReported) {
  const std::string base = Tree({{"Amp.afl", ModuleText(1)}, {"RSICross.afl", ModuleText(3)}});
  UseBase(base, (base + "/RSICross.afl").c_str());
  dialog.OnInitDialog();
  ASSERT_EQ(view.moduleSelection, 1);
  view.SetModuleSelection(0);  // as the box does it, without OnSelChangeModule
  ASSERT_EQ(view.moduleBoxText, "Amp");

  ui::SetNextAnswer(ui::kIdCancel);
  dialog.OnOK();
  const auto boxes = ui::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Replace Module:\r\n" + Shown(base + "/Amp.afl") + "\r\n");
  EXPECT_EQ(view.texts[kIdcModulePath], Shown(base + "/Amp.afl"));
  EXPECT_EQ(Setting(kKeyLastFile), base + "/Amp.afl");
  EXPECT_EQ(view.Column(0), (Texts{"In1"}));
}

TEST_F(MainDialogTest, BaseFolderTakesTheSystemsSpellingBothWays) {
  const std::string base = Tree({{"A.afl", ModuleText(1)}});
  const std::string other = Tree({{"B.afl", ModuleText(1)}, {"C.afl", ModuleText(1)}}, "Other");
  UseBase(base);
  dialog.OnInitDialog();
  const bool backslashes = quillet::plat::kDirSeparator == '\\';
  CTxt chosen(other.c_str());
  if (backslashes) chosen.MakeFnDOS();
  ui::SetNextFolder(std::string(chosen) + (backslashes ? "\\" : "/"));  // as a system may spell it
  dialog.OnBaseFolder();

  const auto pickers = ui::ShownFolderPickers();
  ASSERT_EQ(pickers.size(), 1u);
  CTxt start(base.c_str());
  if (backslashes) start.MakeFnDOS();
  EXPECT_EQ(pickers[0].startFolder, static_cast<const char*>(start));
  EXPECT_EQ(pickers[0].title, "Select the Amibroker Base Folder for all Formulas:");
  EXPECT_EQ(pickers[0].owner, static_cast<void*>(&view));
  EXPECT_EQ(pickers[0].flags, kBifReturnOnlyFsDirs);
  EXPECT_EQ(Setting(kKeyAbFormBase), other);
  EXPECT_STREQ(dialog.preparer.baseFolder, other.c_str());
  EXPECT_EQ(view.ModuleNames(), (Texts{"B", "C"}));
  EXPECT_EQ(view.moduleSelection, -1);  // the current module lies elsewhere
}

// The first thing a new user does: no base folder yet, then Base Folder.
// The default module of the chosen folder becomes current and its inputs
// are listed at once.
TEST_F(MainDialogTest, BaseFolderListsTheInputsOfTheModuleItMakesCurrent) {
  const std::string base =
      Tree({{"Custom/RSICross.afl", ModuleText(3)}, {"Systems/Alpha.afl", ModuleText(1)}});
  UseBase(base + "/Missing");
  dialog.OnInitDialog();
  ASSERT_TRUE(view.rows.empty());
  ui::SetNextFolder(base);
  dialog.OnBaseFolder();
  EXPECT_EQ(view.texts[kIdcModulePath], Shown(base + "/Custom/RSICross.afl"));
  EXPECT_EQ(view.moduleSelection, 1);
  EXPECT_EQ(view.Column(0), (Texts{"In1", "In2", "In3"}));
  EXPECT_TRUE(view.IsEnabled(kIdcPrepare));
}

struct HelpCase {
  const char* host;
  const char* document;  ///< expected in the browser's command line; null: no start
  const char* message;   ///< beginning of the error box's text; null: none
};

std::ostream& operator<<(std::ostream& out, const HelpCase& c) {
  return out << "'" << c.host << "'";
}

class MainDialogHelpTest : public MainDialogTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(MainDialogHelpTest, HelpOpensTheWebDocumentOrTheUserGuide) {
  const HelpCase& c = GetParam();
  if (*c.host != '\0') WriteSetting(kSectionInternet, "HelpHost", c.host);
  UseBase(Tree({}));
  dialog.OnInitDialog();
  ui::SetNextAnswer(ui::kIdOk);
  dialog.OnHelpButton();
  if (c.document == nullptr) {
    EXPECT_TRUE(starts.empty());
  } else {
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NE(starts[0].find(c.document), std::string::npos) << starts[0];
    EXPECT_EQ(starts[0].rfind("browser ", 0), 0u) << starts[0];
  }
  const auto boxes = ui::ShownMessageBoxes();
  if (c.message == nullptr) {
    EXPECT_TRUE(boxes.empty());
  } else {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind(c.message, 0), 0u) << boxes[0].text;
    EXPECT_EQ(boxes[0].flags, kErrorBoxFlags);
  }
}

// The user guide lies beside the test programs as it lies beside the
// installed program.
INSTANTIATE_TEST_SUITE_P(
    Table, MainDialogHelpTest,
    ::testing::Values(
        HelpCase{"", "/share/doc/Quillet/quillet-guide.html\"", nullptr},
        HelpCase{"help.example.org", "\"http://help.example.org/bt/Quillet.pdfv\"", nullptr},
        HelpCase{"[::1]:8080", "\"http://[::1]:8080/bt/Quillet.pdfv\"", nullptr},
        HelpCase{"evil\" --new-window x", nullptr, "The help host 'evil\" --new-window x'"}));

TEST_F(MainDialogTest, ViewAndShowFileOpenTheModuleInTheEditor) {
  const std::string base = Tree({{"RSICross.afl", ModuleText(1)}});
  UseBase(base);
  dialog.OnInitDialog();
  dialog.OnView();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_NE(starts[0].find("RSICross.afl\""), std::string::npos) << starts[0];
  fs::remove(base + "/RSICross.afl");
  dialog.OnView();  // a missing module starts nothing (a box says it is gone)
  EXPECT_EQ(starts.size(), 1u);
}

TEST_F(MainDialogTest, OnlyTheAboutCommandOpensTheAboutBox) {
  dialog.OnSysCommand(kAboutCommand);
  dialog.OnSysCommand(kAboutCommand | 0x5);  // the low bits are the system's
  dialog.OnSysCommand(0xF060);               // SC_CLOSE
  EXPECT_EQ(view.aboutBoxes, 2);
}

}  // namespace
