// The Prepare command as the window runs it, under a failing system: the
// module replaced, the new module and the scratch copy each meet a full
// disk, a refused access, a write-protected medium and a device error at
// every step of their writing. The window's last box tells the path and the
// system's reason, the module folder stays byte for byte as it was, and an
// earlier scratch copy keeps its bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/PrepareBoxes.h"
#include "platform/FileReplace.h"
#include "platform/SysError.h"
#include "prep/ModulePreparer.h"
#include "prep/ModuleSettings.h"
#include "prep/PrepareCommand.h"
#include "tests/common/WriteFaults.h"
#include "tests/support/FreshState.h"
#include "tests/window/WindowTestSupport.h"

namespace {

namespace fs = std::filesystem;
namespace prep = quillet::prep;
namespace app = quillet::app;
namespace ui = quillet::ui;
using quillet::plat::FileReplaceStep;
using quillet::test::FolderContent;
using quillet::test::kWriteFaults;

constexpr char kModule[] =
    "// RSI crossover\r\nLen = Optimize( \"Len\", 14, 2, 30, 1 );\r\nBuy = Cross( RSI( Len ), 30 "
    ");\r\n";
constexpr char kOldScratch[] = "an earlier scratch copy\r\n";

// Shows every report as the window's box and answers the question.
class BoxHost : public prep::PrepareHost {
 public:
  explicit BoxHost(int answer) : answer_(answer) {}
  prep::ReplaceAnswer AskReplace(const prep::ReplaceQuestion&) override {
    return app::ReplaceAnswerOf(answer_);
  }
  void ReportWritten(prep::WrittenKind kind, const std::string& path,
                     const std::string& notice) override {
    last = app::WrittenBox(kind, path, notice).text;
  }
  void ReportCancelled(const std::string& notice) override {
    last = app::CancelledBox(notice).text;
  }
  void ReportFailure(const prep::PrepareFailure& failure) override {
    last = app::FailureBox(failure).text;
  }
  bool IsShowFileChecked() override { return false; }
  void ShowInputs() override {}
  void FillModuleBox() override {}
  void ShowFile(const char*) override {}

  std::string last;  ///< the text of the box that ended the command

 private:
  int answer_;
};

using PrepareFaultTest = quillet::test::ModuleFoldersTest;

TEST_F(PrepareFaultTest, EveryWriteKeepsTheFilesAndTellsWhy) {
  enum class Target { kModule, kNewModule, kScratch };
  const struct {
    const char* name;
    Target target;
    int answer;
  } paths[] = {{"module replaced", Target::kModule, ui::kIdYes},
               {"new module", Target::kNewModule, ui::kIdNo},
               {"scratch copy", Target::kScratch, ui::kIdYes}};
  const FileReplaceStep steps[] = {FileReplaceStep::kCreate, FileReplaceStep::kWrite,
                                   FileReplaceStep::kCommit, FileReplaceStep::kMove};
  for (const auto& p : paths) {
    for (const FileReplaceStep step : steps) {
      for (const auto& fault : kWriteFaults) {
        SCOPED_TRACE(std::string(p.name) + ", step " + std::to_string(static_cast<int>(step)) +
                     ", " + fault.name);
        const std::string module = dir.Write("f/RSICross.afl", kModule);
        fs::remove(dir.File("f/RSICross-BT.afl"));
        dir.Write("w/DEVadu.txt", kOldScratch);
        const std::string target = p.target == Target::kModule      ? module
                                   : p.target == Target::kNewModule ? dir.File("f/RSICross-BT.afl")
                                                                    : prep::ScratchCopyPath();
        const auto modules = FolderContent(dir.File("f"));
        quillet::plat::InjectFileReplaceFailure(step, fault.system, target);
        prep::ModulePreparer preparer;
        BoxHost host(p.answer);
        prep::PrepareJob job;
        job.modulePath = module;
        const prep::PrepareOutcome outcome = prep::RunPrepareCommand(preparer, job, host);
        quillet::plat::InjectFileReplaceFailure(FileReplaceStep::kNone, 0);

        const std::string reason = quillet::plat::SystemErrorReason(fault.system);
        if (p.target == Target::kScratch) {
          // A by-product: the preparation goes on and its last box tells.
          EXPECT_EQ(outcome, prep::PrepareOutcome::kReplaced);
          EXPECT_NE(host.last.find("The scratch copy " + target + " could not be written (" +
                                   reason + ")"),
                    std::string::npos)
              << host.last;
          EXPECT_EQ(FolderContent(dir.File("w")),
                    (std::map<std::string, std::string>{{"DEVadu.txt", kOldScratch}}));
        } else {
          EXPECT_EQ(outcome, prep::PrepareOutcome::kFailed);
          const std::string what = step == FileReplaceStep::kCreate
                                       ? "Cannot create a file beside '"
                                   : step == FileReplaceStep::kMove ? "Cannot replace '"
                                                                    : "Cannot write '";
          EXPECT_EQ(
              host.last.rfind(what + quillet::test::Shown(target) + "' (" + reason + ")\r\n", 0),
              0u)
              << host.last;
          EXPECT_EQ(FolderContent(dir.File("f")), modules);
        }
      }
    }
  }
}

}  // namespace
