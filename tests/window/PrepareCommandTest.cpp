// The Prepare command, driven through a host that shows its reports as the
// window's boxes (app/PrepareBoxes.h) and records them: the answers, the
// failures with their texts, and the module intact after every failed write.
#include "prep/PrepareCommand.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/PrepareBoxes.h"
#include "platform/FileReplace.h"
#include "platform/SysError.h"
#include "prep/ModulePreparer.h"
#include "prep/ModuleSettings.h"
#include "prep/ModuleSyntax.h"
#include "tests/prep/PrepTestSupport.h"
#include "tests/support/FreshState.h"
#include "tests/window/WindowTestSupport.h"

using namespace quillet::prep;
using namespace quillet::app;

namespace {

namespace fs = std::filesystem;
namespace ui = quillet::ui;
namespace app = quillet::app;
namespace prep = quillet::prep;
using quillet::plat::FileReplaceStep;
using quillet::prep::PrepareOutcome;
using quillet::test::ExpectedSection;
using quillet::test::JoinLines;
using quillet::test::ReadBytes;
using quillet::test::Shown;
using quillet::test::Snapshot;

using quillet::test::kDiskFull;
using quillet::test::kPosix;

// The style each kind of box must carry. The scratch-copy notice cases below expect 0x40030, the
// same OK and top-most with a different icon.
constexpr unsigned kFailureFlags = 0x40010;   // MB_OK | MB_ICONHAND | MB_TOPMOST
constexpr unsigned kQuestionFlags = 0x40023;  // MB_YESNOCANCEL | MB_ICONQUESTION | MB_TOPMOST
constexpr unsigned kDoneFlags = 0x40040;      // MB_OK | MB_ICONASTERISK | MB_TOPMOST

/// A Prepare host that shows every report as the window's box, answers the
/// question from a queue and records every request.
class RecordingHost : public prep::PrepareHost {
 public:
  // Records the question's box before running duringQuestion, so a test can change the module
  // while the question is open. It then takes the next queued id and maps it through
  // ReplaceAnswerOf, the window's own mapping.
  prep::ReplaceAnswer AskReplace(const prep::ReplaceQuestion& question) override {
    boxes.push_back(app::ReplaceQuestionBox(question));
    if (duringQuestion) duringQuestion();
    int answer = ui::kIdCancel;  // an empty queue cancels
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    return app::ReplaceAnswerOf(answer);
  }
  void ReportWritten(prep::WrittenKind kind, const std::string& path,
                     const std::string& notice) override {
    boxes.push_back(app::WrittenBox(kind, path, notice));
  }
  void ReportCancelled(const std::string& notice) override {
    // A cancel adds a box only when HasCancelledBox accepts its notice. A plain cancel therefore
    // leaves just the question box, while a cancel carrying the scratch-copy notice adds a second
    // box.
    if (app::HasCancelledBox(notice)) boxes.push_back(app::CancelledBox(notice));
  }
  void ReportFailure(const prep::PrepareFailure& failure) override {
    boxes.push_back(app::FailureBox(failure));
  }
  // The remaining hooks only record: the checkbox state comes from showFile, and the refresh calls
  // are counted so tests can tell how often the window would redraw.
  bool IsShowFileChecked() override { return showFile; }
  void ShowInputs() override { ++refreshes; }
  void FillModuleBox() override { ++moduleBoxFills; }
  void ShowFile(const char* path) override { shownFiles.push_back(path); }

  /// Forgets every answer and record.
  void Reset() { *this = RecordingHost(); }

  std::deque<int> answers;               ///< kId* answers of the question
  std::function<void()> duringQuestion;  ///< what happens while the question is open
  bool showFile = false;
  // Every box shown, in order; tests rely on index 0 being the question and index 1 the box that
  // ends the command.
  std::vector<ui::MessageBoxCall> boxes;
  std::vector<std::string> shownFiles;
  int refreshes = 0;
  // Counts FillModuleBox calls; the tests expect one only when a new module file was created.
  int moduleBoxFills = 0;
};

// A module with two Optimize inputs, so every expected section lists Len and Opt. Some tests join
// it with "\n" and others with JoinLines' default, so input line ends vary.
const std::vector<std::string> kModuleLines = {
    "// RSI crossover",
    "Len = Optimize( \"Len\", 14, 2, 30, 1 );",
    "Opt = Optimize( \"Opt\", 1, 1, 5, 1 );",
    "Buy = Cross( RSI( Len ), 30 );",
};

class PrepareCommandTest : public quillet::test::ModuleFoldersTest {
 protected:
  // Writes f/<name> and makes it the current module (the window's way).
  std::string Module(const std::string& bytes, const std::string& name = "RSICross.afl") {
    // Storing the path in LastFile lets Run read it back the way the window does. Tests whose
    // module is not under f/ write the setting themselves.
    const std::string path = dir.Write("f/" + name, bytes);
    WriteSetting(kSectionQuillet, kKeyLastFile, path.c_str());
    return path;
  }

  // Prepares the current module as the window does: read from LastFile.
  PrepareOutcome Run(std::initializer_list<int> answers, bool showFile = false) {
    // Answers are queued before the run; if the command asks more than once, the extra questions
    // find an empty queue and cancel.
    host.answers.assign(answers.begin(), answers.end());
    host.showFile = showFile;
    CTxt current;
    ReadSetting(kSectionQuillet, kKeyLastFile, "", current);
    prep::PrepareJob job;
    job.modulePath = static_cast<const char*>(current);
    // The same preparer serves every Run within a test, so state it keeps (such as modulePath)
    // carries over between runs.
    return prep::RunPrepareCommand(preparer, job, host);
  }

  // The scratch copy always goes to w/DEVadu.txt in the test folder; Scratch throws away nothing
  // and returns its bytes as read.
  std::string Scratch() const { return ReadBytes(dir.File("w/DEVadu.txt")); }
  bool ScratchExists() const { return fs::exists(dir.File("w/DEVadu.txt")); }

  void ExpectBox(std::size_t index, const std::string& text, unsigned flags) {
    // Asserting the index first makes a missing box fail the check instead of reading past the
    // vector; every box shares the one caption.
    ASSERT_LT(index, host.boxes.size());
    EXPECT_EQ(host.boxes[index].text, text);
    EXPECT_EQ(host.boxes[index].caption, "AmiBroker Module Preparation");
    EXPECT_EQ(host.boxes[index].flags, flags);
  }

  ModulePreparer preparer;
  RecordingHost host;
};

TEST_F(PrepareCommandTest, AnswerDecidesWhatIsWritten) {
  const struct {
    int answer;
    bool showFile;
    PrepareOutcome outcome;
  } cases[] = {
      {ui::kIdYes, false, PrepareOutcome::kReplaced},
      {ui::kIdYes, true, PrepareOutcome::kReplaced},
      {ui::kIdNo, false, PrepareOutcome::kCreated},
      {ui::kIdNo, true, PrepareOutcome::kCreated},
      {ui::kIdCancel, true, PrepareOutcome::kCancelled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("answer " + std::to_string(c.answer) + (c.showFile ? ", show" : ""));
    // Each row starts from an empty f/, no scratch copy and a fresh host, because the fixture and
    // its preparer live across the rows.
    fs::remove_all(dir.File("f"));
    fs::create_directory(dir.File("f"));
    fs::remove(dir.File("w/DEVadu.txt"));
    host.Reset();
    // The module is written with "\n" ends while prepared uses JoinLines' default, so each row
    // also checks the line ends of the written text.
    const std::string original = JoinLines(kModuleLines, "\n");
    const std::string path = Module(original);
    const std::string newPath = dir.File("f/RSICross-BT.afl");
    // ExpectedSection takes the module's path, so the section's text depends on where the module
    // lives.
    const std::string prepared = JoinLines(kModuleLines) + ExpectedSection({"Len", "Opt"}, path);

    EXPECT_EQ(Run({c.answer}, c.showFile), c.outcome);
    EXPECT_EQ(host.refreshes, 1);
    // The scratch copy is checked unconditionally: it is written with the prepared text whatever
    // the answer, Cancel included.
    EXPECT_EQ(Scratch(), prepared);
    ExpectBox(0, "Replace Module:\r\n" + Shown(path) + "\r\n", kQuestionFlags);
    const bool replaced = c.outcome == PrepareOutcome::kReplaced;
    const bool created = c.outcome == PrepareOutcome::kCreated;
    EXPECT_EQ(ReadBytes(path), replaced ? prepared : original);
    EXPECT_EQ(fs::exists(newPath), created);
    if (created) {
      EXPECT_EQ(ReadBytes(newPath), prepared);
    }
    // Cancel shows only the question; Yes and No add a done box naming the file that was written.
    EXPECT_EQ(host.boxes.size(), c.outcome == PrepareOutcome::kCancelled ? 1u : 2u);
    if (replaced) ExpectBox(1, "Replaced Module:\r\n" + Shown(path) + "\r\n", kDoneFlags);
    if (created) ExpectBox(1, "Created new Module:\r\n" + Shown(newPath) + "\r\n", kDoneFlags);
    std::vector<std::string> shown;
    // ShowFile is called only when the box is checked and something was written, and it gets the
    // file that was written.
    if (c.showFile && (replaced || created)) shown.push_back(replaced ? path : newPath);
    EXPECT_EQ(host.shownFiles, shown);
    EXPECT_EQ(host.moduleBoxFills, created ? 1 : 0);
    // The current module stays the one that was prepared.
    EXPECT_STREQ(preparer.modulePath, path.c_str());
  }
}

// A second run on a prepared module replaces its section instead of adding one, so the file after
// two runs equals the file after one.
TEST_F(PrepareCommandTest, PreparingTwiceLeavesOneSection) {
  const std::string path = Module(JoinLines(kModuleLines));
  ASSERT_EQ(Run({ui::kIdYes}), PrepareOutcome::kReplaced);
  const std::string once = ReadBytes(path);
  ASSERT_EQ(Run({ui::kIdYes}), PrepareOutcome::kReplaced);
  EXPECT_EQ(ReadBytes(path), once);
  EXPECT_EQ(once, JoinLines(kModuleLines) + ExpectedSection({"Len", "Opt"}, path));
}

// The new module of RSICross-BT.afl is RSICross-BT-BT.afl: the suffix is added to whatever name
// the module has.
TEST_F(PrepareCommandTest, NewModuleOfANewModuleGetsAnotherSuffix) {
  Module(JoinLines(kModuleLines));
  ASSERT_EQ(Run({ui::kIdNo}), PrepareOutcome::kCreated);
  const std::string bt = dir.File("f/RSICross-BT.afl");
  // LastFile now points at the new module, so the next Run prepares it.
  WriteSetting(kSectionQuillet, kKeyLastFile, bt.c_str());
  ASSERT_EQ(Run({ui::kIdNo}), PrepareOutcome::kCreated);
  EXPECT_EQ(ReadBytes(dir.File("f/RSICross-BT-BT.afl")),
            JoinLines(kModuleLines) + ExpectedSection({"Len", "Opt"}, bt));
  // An existing new module is replaced without asking.
  Module(JoinLines({"Only = Optimize(\"Only\",1,1,2,1);", "x"}));
  // RSICross-BT.afl already exists from the first run; No still reports kCreated, and the file's
  // input list now holds only Only.
  ASSERT_EQ(Run({ui::kIdNo}), PrepareOutcome::kCreated);
  EXPECT_NE(ReadBytes(bt).find("BT_strVarList = \"Only/\";"), std::string::npos);
}

// The module's bytes and the start of the failure box's text, the part before the "In Module"
// line.
struct FailureCase {
  const char* what;
  std::string module;   // bytes; "<missing>" for none
  std::string message;  // the failure box's first part
};

TEST_F(PrepareCommandTest, RefusedModulesWriteNothing) {
  const std::string input = "x = Optimize(\"x\",1,1,2,1);";
  const std::string noInputs =
      "Not Strategy Inputs found\r\n(i.e. Variable = Optimize(\"Name\",Default,...)";
  const FailureCase cases[] = {
      {"no inputs", JoinLines({"Buy = 1;", "Sell = 0;"}), noInputs},
      {"missing module", "<missing>", noInputs},
      {"empty module", "", noInputs},
      {"binary file", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18), noInputs},
      {"one-line module", input + "\r\n", "AFL Module empty or missing(1)"},
      {"NUL byte", input + "\r\nBuy = 1;" + std::string(1, '\0') + "\r\n",
       "Cannot keep the module's own code unchanged: line 2 holds a NUL byte"},
      {"line of 150,000 characters", input + "\r\n//" + std::string(150000, '-') + "\r\nx\r\n",
       "Cannot keep the module's own code unchanged: line 2 is longer than 99999 characters"},
      {"a single line of 2 MB", input + std::string(2000000, ' '),
       "Cannot keep the module's own code unchanged: line 1 is longer than 99999 characters"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir.File("f"));
    fs::create_directory(dir.File("f"));
    host.Reset();
    const std::string path =
        c.module == "<missing>" ? dir.File("f/RSICross.afl") : Module(c.module);
    // Written here as well because the missing case did not call Module.
    WriteSetting(kSectionQuillet, kKeyLastFile, path.c_str());
    // Taken after setup, so an equal snapshot after the run shows the refusal left f/ exactly as
    // it was.
    const auto before = Snapshot(dir.File("f"));
    EXPECT_EQ(Run({ui::kIdYes}), PrepareOutcome::kFailed);
    ASSERT_EQ(host.boxes.size(), 1u);
    const std::string failure = c.message + "\r\nIn Module:\r\n" + Shown(path);
    if (c.module == "<missing>") {
      // The reader's reason alone, which names the module: "no inputs" would
      // contradict it.
      const std::string& text = host.boxes[0].text;
      // rfind with position 0 tests for a prefix. The reader's reason fills the whole box on one
      // line, with no "In Module" part.
      EXPECT_EQ(text.rfind("Cannot open " + Shown(path) + " (", 0), 0u) << text;
      EXPECT_EQ(text.find('\n'), std::string::npos) << text;
      EXPECT_EQ(host.boxes[0].flags, kFailureFlags);
    } else {
      ExpectBox(0, failure, kFailureFlags);
    }
    EXPECT_FALSE(ScratchExists());
    EXPECT_EQ(Snapshot(dir.File("f")), before);
  }
}

TEST_F(PrepareCommandTest, FailedWriteKeepsTheModuleAndIsReportedNotCelebrated) {
  const FileReplaceStep steps[] = {FileReplaceStep::kCheck, FileReplaceStep::kCreate,
                                   FileReplaceStep::kWrite, FileReplaceStep::kCommit,
                                   FileReplaceStep::kMove};
  const std::string reason = quillet::plat::SystemErrorReason(kDiskFull);
  // Every write step fails once for each answer. Yes targets the module itself and No targets the
  // new module beside it.
  for (const int answer : {ui::kIdYes, ui::kIdNo}) {
    for (const FileReplaceStep step : steps) {
      SCOPED_TRACE("answer " + std::to_string(answer) + ", step " +
                   std::to_string(static_cast<int>(step)));
      host.Reset();
      const std::string path = Module(JoinLines(kModuleLines, "\n"));
      const auto before = Snapshot(dir.File("f"));
      const std::string target = answer == ui::kIdYes ? path : dir.File("f/RSICross-BT.afl");
      // The failure is injected for the target path only. Clearing it with kNone after the run
      // keeps later iterations and tests unaffected.
      quillet::plat::InjectFileReplaceFailure(step, kDiskFull, target);
      EXPECT_EQ(Run({answer}, true), PrepareOutcome::kFailed);
      quillet::plat::InjectFileReplaceFailure(FileReplaceStep::kNone, 0);

      // An unchanged folder shows that the failed step left no partial file and no leftover
      // temporary file.
      EXPECT_EQ(Snapshot(dir.File("f")), before);
      ASSERT_EQ(host.boxes.size(), 2u);  // the question, then the failure
      // The wording depends on the step: kCreate fails to make a file beside the target, kMove
      // fails to replace it, and kCheck, kWrite and kCommit fail to write it.
      const std::string what = step == FileReplaceStep::kCreate ? "Cannot create a file beside '"
                               : step == FileReplaceStep::kMove ? "Cannot replace '"
                                                                : "Cannot write '";
      ExpectBox(1, what + Shown(target) + "' (" + reason + ")\r\nIn Module:\r\n" + Shown(path),
                kFailureFlags);
      // showFile is on, yet a failure shows no file and does not refill the module box.
      EXPECT_TRUE(host.shownFiles.empty());
      EXPECT_EQ(host.moduleBoxFills, 0);
    }
  }
}

TEST_F(PrepareCommandTest, ReadOnlyModuleIsRefused) {
  const std::string original = JoinLines(kModuleLines);
  const std::string path = Module(original);
  // Removing every write bit makes the module read-only; the refusal must come from the write and
  // must not add those bits back.
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(Run({ui::kIdYes}), PrepareOutcome::kFailed);
  EXPECT_EQ(ReadBytes(path), original);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(host.boxes[1].text.rfind("Cannot write '" + Shown(path) + "' (", 0), 0u)
      << host.boxes[1].text;
  EXPECT_EQ(host.boxes[1].flags, kFailureFlags);
}

// The scratch copy is a by-product: when it cannot be written the
// preparation goes on, and the box that ends the command says so once.
TEST_F(PrepareCommandTest, FailedScratchCopyIsToldWithTheLastBoxAndStopsNothing) {
  // lastStart is the text the last box begins with. An empty one means the notice stands alone, as
  // after a cancel.
  const struct {
    int answer;
    PrepareOutcome outcome;
    unsigned lastFlags;
    std::string lastStart;  // "" : the notice alone
  } cases[] = {
      {ui::kIdYes, PrepareOutcome::kReplaced, 0x40030, "Replaced Module:\r\n"},
      {ui::kIdNo, PrepareOutcome::kCreated, 0x40030, "Created new Module:\r\n"},
      {ui::kIdCancel, PrepareOutcome::kCancelled, 0x40030, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("answer " + std::to_string(c.answer));
    host.Reset();
    const std::string original = JoinLines(kModuleLines);
    const std::string path = Module(original);
    fs::remove(dir.File("f/RSICross-BT.afl"));
    // A directory at the scratch copy's name makes writing that file fail without touching the
    // module folder.
    fs::create_directories(dir.File("w/DEVadu.txt"));  // cannot be written as a file
    EXPECT_EQ(Run({c.answer}), c.outcome);
    ASSERT_EQ(host.boxes.size(), 2u);  // the question, then the last box
    const std::string& last = host.boxes[1].text;
    EXPECT_EQ(last.rfind(c.lastStart, 0), 0u) << last;
    // The notice starts at "The scratch copy " and runs to the end of the box text.
    const std::string notice = last.substr(last.find("The scratch copy "));
    EXPECT_NE(notice.find("DEVadu.txt could not be written ("), std::string::npos) << notice;
    const std::string end = "; the preparation went on without it";
    // After a done text the notice ends with "\r\n", while a lone notice does not. The cut
    // therefore starts two characters earlier for Yes and No. For example, with Cancel the last 36
    // characters must equal end itself.
    EXPECT_EQ(notice.substr(notice.size() - end.size() - (c.lastStart.empty() ? 0 : 2)),
              end + (c.lastStart.empty() ? "" : "\r\n"));
    EXPECT_EQ(host.boxes[1].flags, c.lastFlags);  // OK, warning icon, top-most: not a success
    const std::string prepared = JoinLines(kModuleLines) + ExpectedSection({"Len", "Opt"}, path);
    EXPECT_EQ(ReadBytes(path), c.answer == ui::kIdYes ? prepared : original);
    EXPECT_EQ(fs::exists(dir.File("f/RSICross-BT.afl")), c.answer == ui::kIdNo);
    // The directory in the way is left as it was, and the preparation's outcome matches a run with
    // no scratch problem.
    EXPECT_TRUE(fs::is_directory(dir.File("w/DEVadu.txt")));
  }
}

// A scratch copy cut short by a full disk is no success: the box that ends
// the command says so with the system's reason, whichever step found it.
TEST_F(PrepareCommandTest, ScratchCopyOnAFullDiskIsToldWithTheSystemsReason) {
  const std::string reason = quillet::plat::SystemErrorReason(kDiskFull);
  // Both steps are failed for the scratch copy alone; the module's replacement goes through and
  // the result is still kReplaced.
  for (const FileReplaceStep step : {FileReplaceStep::kWrite, FileReplaceStep::kCommit}) {
    SCOPED_TRACE("step " + std::to_string(static_cast<int>(step)));
    host.Reset();
    const std::string path = Module(JoinLines(kModuleLines));
    const std::string scratch = ScratchCopyPath();
    quillet::plat::InjectFileReplaceFailure(step, kDiskFull, scratch);
    EXPECT_EQ(Run({ui::kIdYes}), PrepareOutcome::kReplaced);
    quillet::plat::InjectFileReplaceFailure(FileReplaceStep::kNone, 0);
    ASSERT_EQ(host.boxes.size(), 2u);
    // The system's reason appears in parentheses inside the notice, which follows the done text in
    // the same box.
    EXPECT_EQ(host.boxes[1].text, "Replaced Module:\r\n" + Shown(path) + "\r\nThe scratch copy " +
                                      Shown(scratch) + " could not be written (" + reason +
                                      "); the preparation went on without it\r\n");
    // No cut-short scratch copy stays behind.
    EXPECT_FALSE(ScratchExists());
  }
}

// An editor's save while the question is open (or while the module is
// read) wins: the preparation is refused and the user's version stays.
TEST_F(PrepareCommandTest, ASaveDuringTheRunIsKept) {
  const struct {
    const char* what;
    bool newFile;  // moved over the module (cp/mv) instead of written in place
  } saves[] = {{"saved as a new file", true}, {"saved in place", false}};
  for (const auto& save : saves) {
    SCOPED_TRACE(save.what);
    host.Reset();
    const std::string path = Module(JoinLines(kModuleLines));
    const std::string saved = JoinLines(kModuleLines) + "// the user's new line\r\n";
    // Runs inside AskReplace after the question's box is recorded, so the module changes between
    // being read and being replaced.
    host.duringQuestion = [&] {
      if (save.newFile) {
        // Renaming a new file over the module gives the path a different file; the other branch
        // appends to the same file in place.
        fs::rename(dir.Write("f/saved.tmp", saved), path);
      } else {
        std::FILE* f = std::fopen(path.c_str(), "r+b");
        // An ASSERT inside the lambda returns only from the lambda, not from the test.
        ASSERT_NE(f, nullptr);
        std::fseek(f, 0, SEEK_END);
        std::fputs("// the user's new line\r\n", f);
        std::fclose(f);
      }
    };
    EXPECT_EQ(Run({ui::kIdYes}), PrepareOutcome::kFailed);
    // Both ways of saving leave the user's bytes, and the run ends in kFailed with the question
    // and one failure box.
    EXPECT_EQ(ReadBytes(path), saved);
    ASSERT_EQ(host.boxes.size(), 2u);
    ExpectBox(1,
              "Cannot replace '" + Shown(path) +
                  "': it changed after it was read (saved by another program?) and was left as "
                  "it is; prepare it again\r\nIn Module:\r\n" +
                  Shown(path),
              kFailureFlags);
  }
}

TEST_F(PrepareCommandTest, AModuleWithHardLinksIsRefusedAndANewModuleStillWorks) {
  const std::string path = Module(JoinLines(kModuleLines));
  std::error_code linked;
  // Gives the module a second name; file systems without hard links skip the test.
  fs::create_hard_link(path, dir.File("f/Other.afl"), linked);
  if (linked) GTEST_SKIP() << "no hard links here: " << linked.message();
  EXPECT_EQ(Run({ui::kIdYes}), PrepareOutcome::kFailed);
  ASSERT_EQ(host.boxes.size(), 2u);
  ExpectBox(1,
            "Cannot replace '" + Shown(path) +
                "': the file has 2 names (hard links), and the others would keep the old text; "
                "write a new module instead\r\nIn Module:\r\n" +
                Shown(path),
            kFailureFlags);
  // The refused module keeps its text, and answering No then creates a new module, since that
  // writes a different file.
  EXPECT_EQ(ReadBytes(path), JoinLines(kModuleLines));
  host.Reset();
  EXPECT_EQ(Run({ui::kIdNo}), PrepareOutcome::kCreated);
}

// A link planted at the new module's or the scratch copy's name is replaced,
// never written through.
TEST_F(PrepareCommandTest, LinksAtTheSideFilesNamesAreNotFollowed) {
  if (!kPosix) GTEST_SKIP() << "symbolic links need a privilege on Windows";
  const std::string path = Module(JoinLines(kModuleLines));
  const std::string victim = dir.Write("victim.txt", "precious\r\n");
  // A link to a file outside f/ at the new module's name, and a dangling link at the scratch
  // copy's name.
  fs::create_symlink(victim, dir.File("f/RSICross-BT.afl"));
  fs::create_symlink(dir.File("created-by-link.txt"), dir.File("w/DEVadu.txt"));
  EXPECT_EQ(Run({ui::kIdNo}), PrepareOutcome::kCreated);
  const std::string prepared = JoinLines(kModuleLines) + ExpectedSection({"Len", "Opt"}, path);
  // The victim is unchanged, the dangling link's target was never created, and the link at the new
  // module's name has become a regular file.
  EXPECT_EQ(ReadBytes(victim), "precious\r\n");
  EXPECT_FALSE(fs::exists(dir.File("created-by-link.txt")));
  EXPECT_FALSE(fs::is_symlink(dir.File("f/RSICross-BT.afl")));
  EXPECT_EQ(ReadBytes(dir.File("f/RSICross-BT.afl")), prepared);
  EXPECT_EQ(Scratch(), prepared);
}

TEST_F(PrepareCommandTest, ReplacesThroughLinksKeepingPermissions) {
  if (!kPosix) GTEST_SKIP() << "symbolic links and permission bits are POSIX matters";
  const std::string target = dir.Write("f/real.afl", JoinLines(kModuleLines));
  // The target gets 0640-style bits that a newly written file would not necessarily have.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const std::string link = dir.File("f/RSICross.afl");
  // The module is a relative link to real.afl; LastFile names the link, not the target.
  fs::create_symlink("real.afl", link);
  WriteSetting(kSectionQuillet, kKeyLastFile, link.c_str());
  ASSERT_EQ(Run({ui::kIdYes}), PrepareOutcome::kReplaced);
  // The link stays a link, the prepared text lands in the target, and the target's permission bits
  // are unchanged.
  EXPECT_TRUE(fs::is_symlink(link));
  // The section is built from the link's path, the name the module was opened by.
  EXPECT_EQ(ReadBytes(target), JoinLines(kModuleLines) + ExpectedSection({"Len", "Opt"}, link));
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Lines a user wrote after the section of an earlier preparation move above
// the new section; the question says so, and its details show the move.
TEST_F(PrepareCommandTest, LinesAfterTheOldSectionAreKeptAndTheQuestionSaysSo) {
  const std::string path = Module(JoinLines(kModuleLines));
  // The first run yields a prepared module; each case then appends its lines after that section.
  ASSERT_EQ(Run({ui::kIdYes}), PrepareOutcome::kReplaced);
  const std::string prepared = ReadBytes(path);
  const struct {
    std::vector<std::string> added;
    std::string told;
  } cases[] = {
      {{"Plot( RSI( Len ), \"RSI\", colorBlue );", "Exit = Optimize( \"Exit\", 5, 1, 20, 1 );",
        "Sell = BarsSince( Buy ) > Exit;"},
       "Kept 3 lines that followed the old section above the new one\r\n"},
      {{"Sell = 0;"}, "Kept 1 line that followed the old section above the new one\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told);
    host.Reset();
    dir.Write("f/RSICross.afl", prepared + JoinLines(c.added));
    ASSERT_EQ(Run({ui::kIdYes}), PrepareOutcome::kReplaced);
    // The question adds a "Kept N line(s)" sentence, using "line" when N is 1.
    ExpectBox(0, "Replace Module:\r\n" + Shown(path) + "\r\n" + c.told, kQuestionFlags);
    const std::string& details = host.boxes[0].details;
    // The details show the last added line both as removed (after the old section) and as added
    // (above the new one).
    EXPECT_NE(details.find("\n+" + c.added.back() + "\r\n"), std::string::npos) << details;
    EXPECT_NE(details.find("\n-" + c.added.back() + "\r\n"), std::string::npos) << details;
    std::vector<std::string> own = kModuleLines;
    own.insert(own.end(), c.added.begin(), c.added.end());
    std::vector<std::string> inputs = {"Len", "Opt"};
    // The three-line case adds an Optimize for Exit, so the new section lists Exit after Len and
    // Opt.
    if (c.added.size() == 3) inputs.push_back("Exit");
    EXPECT_EQ(ReadBytes(path), JoinLines(own) + ExpectedSection(inputs, path));
  }
  // Nothing after the section: the question as it always was.
  host.Reset();
  // The file now ends with its section, so the question carries no extra sentence.
  ASSERT_EQ(Run({ui::kIdYes}), PrepareOutcome::kReplaced);
  ExpectBox(0, "Replace Module:\r\n" + Shown(path) + "\r\n", kQuestionFlags);
}

// The scratch copy never goes over the module being prepared, nor over the
// new module: it is skipped with the usual notice, whatever the answer.
TEST_F(PrepareCommandTest, TheScratchCopyIsNeverTheModuleNorTheNewModule) {
  const std::string original = JoinLines(kModuleLines);
  const struct {
    int answer;
    PrepareOutcome outcome;
  } answers[] = {{ui::kIdYes, PrepareOutcome::kReplaced},
                 {ui::kIdNo, PrepareOutcome::kCreated},
                 {ui::kIdCancel, PrepareOutcome::kCancelled}};
  for (const auto& a : answers) {
    SCOPED_TRACE("answer " + std::to_string(a.answer));
    host.Reset();
    // The module in the working folder, under the scratch copy's name.
    const std::string path = dir.Write("w/DEVadu.txt", original);
    WriteSetting(kSectionQuillet, kKeyLastFile, path.c_str());
    fs::remove(dir.File("w/DEVadu-BT.txt"));
    EXPECT_EQ(Run({a.answer}), a.outcome);
    const std::string prepared = original + ExpectedSection({"Len", "Opt"}, path);
    // The module is replaced only for Yes, even though its path is also the scratch copy's.
    EXPECT_EQ(ReadBytes(path), a.answer == ui::kIdYes ? prepared : original);
    EXPECT_EQ(fs::exists(dir.File("w/DEVadu-BT.txt")), a.answer == ui::kIdNo);
    if (a.answer == ui::kIdNo) {
      EXPECT_EQ(ReadBytes(dir.File("w/DEVadu-BT.txt")), prepared);
    }
    ASSERT_EQ(host.boxes.size(), 2u);
    // Whatever the answer, the scratch copy is skipped with this notice, and the last box carries
    // the warning style.
    const std::string notice = "The scratch copy " + Shown(ScratchCopyPath()) +
                               " could not be written (it is the module being prepared); the "
                               "preparation went on without it";
    const std::string& last = host.boxes[1].text;
    EXPECT_NE(last.find(notice), std::string::npos) << last;
    EXPECT_EQ(host.boxes[1].flags, 0x40030u);
  }

  if (!kPosix) return;  // symbolic links need a privilege on Windows
  // A link at the scratch copy's name that leads to the new module.
  host.Reset();
  const std::string path = Module(original);
  const std::string newModule = dir.Write("f/RSICross-BT.afl", "older\r\n");
  fs::remove(dir.File("w/DEVadu.txt"));
  // A link at the scratch copy's name leads to the existing new module. Creating that module
  // writes it, and writing the scratch copy is skipped instead of going through the link.
  fs::create_symlink(newModule, dir.File("w/DEVadu.txt"));
  EXPECT_EQ(Run({ui::kIdNo}), PrepareOutcome::kCreated);
  EXPECT_EQ(ReadBytes(newModule), original + ExpectedSection({"Len", "Opt"}, path));
  EXPECT_TRUE(fs::is_symlink(dir.File("w/DEVadu.txt")));
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_NE(host.boxes[1].text.find("could not be written (it is the new module)"),
            std::string::npos)
      << host.boxes[1].text;
}

TEST_F(PrepareCommandTest, LargeModuleIsPreparedWhole) {
  // 200,000 lines with one input at index 10, joined with "\n"; the result must keep every line,
  // ending with a section that lists only Len.
  std::vector<std::string> lines(200000, "Plot( MA( C, 20 ), \"MA\", colorBlue, styleLine );");
  lines[10] = "Len = Optimize( \"Len\", 14, 2, 30, 1 );";
  const std::string path = Module(JoinLines(lines, "\n"));
  ASSERT_EQ(Run({ui::kIdYes}), PrepareOutcome::kReplaced);
  EXPECT_EQ(ReadBytes(path), JoinLines(lines) + ExpectedSection({"Len"}, path));
}

}  // namespace
