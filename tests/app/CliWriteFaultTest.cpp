// `quillet prepare` under a failing system, run in this process so that the
// failures can be injected: the module replaced (--replace), the new module
// (--new) and the scratch copy each meet a full disk, a refused access, a
// write-protected medium and a device error at every step of their writing.
// A failed module write ends with a failure exit code and a message with
// the path and the system's reason; a failed scratch copy lets the module be
// written and ends with its own exit code and a warning. No file is lost or
// left half-made.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cli/CliCommands.h"
#include "platform/FileReplace.h"
#include "platform/SysError.h"
#include "prep/PrepareCommand.h"
#include "tests/common/WriteFaults.h"
#include "tests/support/FreshState.h"

namespace {

namespace fs = std::filesystem;
using quillet::plat::FileReplaceStep;
using quillet::test::FolderContent;
using quillet::test::kWriteFaults;

constexpr char kModule[] =
    "// RSI crossover\r\nLen = Optimize( \"Len\", 14, 2, 30, 1 );\r\nBuy = Cross( RSI( Len ), 30 "
    ");\r\n";
constexpr char kOldScratch[] = "an earlier scratch copy\r\n";

// The whole of a stream written by the command.
std::string Contents(std::FILE* stream) {
  std::fflush(stream);
  std::rewind(stream);
  std::string text;
  char block[4096];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, stream)) > 0) text.append(block, n);
  return text;
}

class CliWriteFaultTest : public quillet::test::ModuleFoldersTest {
 protected:
  // Runs quillet with args; err receives the messages.
  int Run(const std::vector<std::string>& args, std::string& err) {
    std::FILE* out = std::tmpfile();
    std::FILE* errors = std::tmpfile();
    if (out == nullptr || errors == nullptr) ADD_FAILURE() << "no temporary stream";
    const int code = quillet::cli::RunCommandLine(args, out, errors);
    err = Contents(errors);
    std::fclose(out);
    std::fclose(errors);
    return code;
  }
};

TEST_F(CliWriteFaultTest, EveryWriteKeepsTheFilesAndTellsWhy) {
  enum class Target { kModule, kNewModule, kScratch };
  const struct {
    const char* name;
    Target target;
    const char* mode;
  } paths[] = {{"module replaced", Target::kModule, "--replace"},
               {"new module", Target::kNewModule, "--new"},
               {"scratch copy", Target::kScratch, "--replace"}};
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
        const std::string target = p.target == Target::kModule ? module
                                   : p.target == Target::kNewModule
                                       ? dir.File("f/RSICross-BT.afl")
                                       : quillet::prep::ScratchCopyPath();
        const auto modules = FolderContent(dir.File("f"));
        quillet::plat::InjectFileReplaceFailure(step, fault.system, target);
        std::string err;
        const int code = Run({"prepare", p.mode, module}, err);
        quillet::plat::InjectFileReplaceFailure(FileReplaceStep::kNone, 0);

        const std::string reason = quillet::plat::SystemErrorReason(fault.system);
        if (p.target == Target::kScratch) {
          // A by-product: the module is prepared, and a warning tells.
          EXPECT_EQ(code, quillet::cli::kExitIncomplete);
          EXPECT_NE(err.find("quillet: warning: The scratch copy " + target +
                             " could not be written (" + reason + ")"),
                    std::string::npos)
              << err;
          EXPECT_EQ(FolderContent(dir.File("w")),
                    (std::map<std::string, std::string>{{"DEVadu.txt", kOldScratch}}));
        } else {
          EXPECT_EQ(code, quillet::cli::kExitFailed);
          const std::string what = step == FileReplaceStep::kCreate
                                       ? "Cannot create a file beside '"
                                   : step == FileReplaceStep::kMove ? "Cannot replace '"
                                                                    : "Cannot write '";
          EXPECT_NE(err.find(what + target + "' (" + reason + ")\n"), std::string::npos) << err;
          EXPECT_EQ(FolderContent(dir.File("f")), modules);
        }
      }
    }
  }
}

}  // namespace
