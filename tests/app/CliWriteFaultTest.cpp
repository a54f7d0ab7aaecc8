// `quillet prepare` under a failing system, run in this process so that the
// failures can be injected: the module replaced (--replace), the new module
// (--new) and the scratch copy each meet a full disk, a refused access, a
// write-protected medium and a device error at every step of their writing.
// A failed module write ends with a failure exit code and a message with
// the path and the system's reason; a failed scratch copy lets the module be
// written and ends with its own exit code and a warning. No file is lost or
// left half-made. A module rewritten in place (a new file cannot take on
// its owner) keeps its old text through every failure of that rewrite, or
// says where it is whole; the next run puts it back before it reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cli/CliCommands.h"
#include "platform/FileReplace.h"
#include "platform/Folders.h"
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

// A path as the command line shows it: with '\\' on Windows.
std::string Shown(std::string path) {
  if (quillet::plat::kDirSeparator == '\\')
    for (char& c : path)
      if (c == '/') c = '\\';
  return path;
}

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
          EXPECT_NE(err.find("quillet: " + what + Shown(target) + "' (" + reason + ")\n"),
                    std::string::npos)
              << err;
          EXPECT_EQ(FolderContent(dir.File("f")), modules);
        }
      }
    }
  }
}

// A module whose owner a new file cannot take on is rewritten in place;
// each step of that can fail, and the message says what became of the old
// text. The next run settles what the failed one left.
TEST_F(CliWriteFaultTest, ARewriteInPlaceKeepsTheOldTextAndSaysWhere) {
  const int full = kWriteFaults[0].system;
  const std::string reason = quillet::plat::SystemErrorReason(full);
  const struct {
    const char* what;
    std::vector<FileReplaceStep> steps;
    int code;
    const char* message;  ///< the start of the message, before the path
    const char* after;    ///< what follows the reason
  } cases[] = {
      {"rewritten", {}, quillet::cli::kExitOk, nullptr, nullptr},
      {"no copy",
       {FileReplaceStep::kKeepCopy},
       quillet::cli::kExitFailed,
       "Cannot create a file beside '",
       ")\n"},
      {"no rewrite",
       {FileReplaceStep::kRewrite},
       quillet::cli::kExitFailed,
       "Cannot write '",
       ")\n"},
      {"not put back",
       {FileReplaceStep::kRewrite, FileReplaceStep::kRestore},
       quillet::cli::kExitFailed,
       "Cannot write '",
       "); its old text is whole in '"},
  };
  const std::string module = dir.Write("f/RSICross.afl", kModule);
  ASSERT_EQ(quillet::cli::kExitOk, [&] {
    std::string err;
    return Run({"prepare", "--replace", module}, err);
  }());
  const std::string prepared = quillet::test::ReadBytes(module);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("f/RSICross.afl", kModule);
    std::vector<FileReplaceStep> steps{FileReplaceStep::kCarry};
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    quillet::plat::InjectFileReplaceFailures(steps, full, module);
    std::string err;
    EXPECT_EQ(Run({"prepare", "--replace", module}, err), c.code) << err;
    quillet::plat::InjectFileReplaceFailure(FileReplaceStep::kNone, 0);
    if (c.message == nullptr) {
      EXPECT_EQ(quillet::test::ReadBytes(module), prepared);
    } else {
      EXPECT_NE(err.find(c.message + Shown(module) + "' (" + reason + c.after), std::string::npos)
          << err;
      EXPECT_EQ(quillet::test::ReadBytes(module), kModule);
    }
    // The next run leaves the module prepared and alone in its folder.
    EXPECT_EQ(Run({"prepare", "--replace", module}, err), quillet::cli::kExitOk) << err;
    EXPECT_EQ(FolderContent(dir.File("f")),
              (std::map<std::string, std::string>{{"RSICross.afl", prepared}}));
  }
}

// A run killed while it rewrote the module in place left a text between
// the old and the new one, with the old one in a kept copy: the next run
// puts the old text back before it reads the module, then prepares it. A
// module changed since is left alone, with the copy, and the run says so.
TEST_F(CliWriteFaultTest, AnInterruptedRewriteIsSettledBeforeTheModuleIsRead) {
  const std::string module = dir.Write("f/RSICross.afl", kModule);
  std::string err;
  ASSERT_EQ(Run({"prepare", "--replace", module}, err), quillet::cli::kExitOk) << err;
  const std::string prepared = quillet::test::ReadBytes(module);
#ifdef _WIN32
  const std::string stem = "f/.RSICross.afl.4242-0";
#else
  const std::string stem = "f/.RSICross.afl.Ab3dE9";
#endif
  const std::string fresh = "// the new text\r\n";
  const std::string between = fresh + std::string(kModule).substr(fresh.size());
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed since" : "stopped on the way");
    dir.Write("f/RSICross.afl", changed ? "// the user's own edit\r\n" + between : between);
    const std::string copy = dir.Write(stem + ".old", kModule);
    dir.Write(stem + ".tmp", fresh);
    const auto before = FolderContent(dir.File("f"));
    const int code = Run({"prepare", "--replace", module}, err);
    if (!changed) {
      EXPECT_EQ(code, quillet::cli::kExitOk) << err;
      EXPECT_EQ(FolderContent(dir.File("f")),
                (std::map<std::string, std::string>{{"RSICross.afl", prepared}}));
      continue;
    }
    EXPECT_EQ(code, quillet::cli::kExitFailed);
    // The copy as the system spells its path (on Windows with backslashes).
    const std::string copyName = copy.substr(copy.find_last_of('/') + 1);
    EXPECT_NE(err.find("Cannot replace '" + Shown(module) +
                       "': a rewrite of it was interrupted and kept "
                       "its old text in '"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(copyName + "', and the file changed since"), std::string::npos) << err;
    EXPECT_EQ(FolderContent(dir.File("f")), before);
  }
}

}  // namespace
