// The text writers under a failing system: every step of a save meets a
// full disk, a refused access, a write-protected medium and a device error.
// Each failure is reported with the file's path and the system's reason,
// gives a failure result, and leaves what was on disk byte for byte as it
// was, with no temporary file left beside it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/FileReplace.h"
#include "platform/FileWrite.h"
#include "platform/SysError.h"
#include "tests/common/TestDir.h"
#include "tests/common/WriteFaults.h"
#include "txt/CTxt.h"
#include "txt/CTxtArray.h"

namespace {

using quillet::plat::FileReplaceStep;
using quillet::plat::FileStreamStep;
using quillet::test::FolderContent;
using quillet::test::kWriteFaults;
using quillet::test::WriteFault;

constexpr char kOldBytes[] = "old line 1\r\nold line 2\r\n";

// Where a failure is injected: a replacement's step, or a stream's.
struct Injection {
  FileReplaceStep replace = FileReplaceStep::kNone;
  FileStreamStep stream = FileStreamStep::kNone;
  bool opening = false;  // the writer reports it as a file it could not open
};

const Injection kReplaceSteps[] = {
    {FileReplaceStep::kCreate, FileStreamStep::kNone, true},
    {FileReplaceStep::kWrite, FileStreamStep::kNone, false},
    {FileReplaceStep::kCommit, FileStreamStep::kNone, false},
    {FileReplaceStep::kMove, FileStreamStep::kNone, false},
};
const Injection kAppendSteps[] = {
    {FileReplaceStep::kNone, FileStreamStep::kOpen, true},
    {FileReplaceStep::kNone, FileStreamStep::kWrite, false},
    {FileReplaceStep::kNone, FileStreamStep::kClose, false},
};

std::string Text(const CTxt& t) { return t.GetData() != nullptr ? t.GetData() : "<null>"; }

class WriteFaultTest : public quillet::test::TempDirTest {
 protected:
  void TearDown() override { StopInjecting(); }

  static void StopInjecting() {
    quillet::plat::InjectFileReplaceFailure(FileReplaceStep::kNone, 0);
    quillet::plat::InjectFileStreamFailure(FileStreamStep::kNone, 0);
  }

  // Injects `fault` at `step` for writes to target; a stream write fails
  // after a few bytes, as on a disk that fills up half-way.
  static void Inject(const Injection& step, const WriteFault& fault, const std::string& target) {
    if (step.replace != FileReplaceStep::kNone)
      quillet::plat::InjectFileReplaceFailure(step.replace, fault.system, target);
    else
      quillet::plat::InjectFileStreamFailure(step.stream, fault.runtime, 5, target);
  }

  static std::string Reason(const Injection& step, const WriteFault& fault) {
    return step.replace != FileReplaceStep::kNone ? quillet::plat::SystemErrorReason(fault.system)
                                                  : quillet::plat::RuntimeErrorText(fault.runtime);
  }
};

// One write path: what it writes to, how it reports, and the call.
struct WritePath {
  const char* name;
  const char* openFormat;   // the message of a file it cannot open, %s the path
  const char* writeFormat;  // the message of a write that failed
  std::function<int(const std::string& target, CTxt& message)> run;  // < 0: failed
};

std::string Expected(const char* format, const std::string& path, const std::string& reason) {
  CTxt text;
  text.Format(format, path.c_str(), reason.c_str());
  return Text(text);
}

int SaveList(const std::string& target, CTxt& message, int append) {
  CTxtArray list;
  list.Add("new line 1");
  list.Add("new line 2, longer than the injected allowance");
  return list.SaveToFile(target.c_str(), message, 0, append);
}

int SaveText(const std::string& target, CTxt& message, int append, bool commit) {
  message = "new text, longer than the injected allowance\r\n";
  return commit ? message.SaveToFileCommit(target.c_str(), append)
                : message.SaveToFile(target.c_str(), append);
}

void RunTable(
    const WritePath* paths, std::size_t count, const Injection* steps, std::size_t stepCount,
    const quillet::test::TestDir& dir,
    const std::function<std::string(const Injection&, const WriteFault&)>& reasonOf,
    const std::function<void(const Injection&, const WriteFault&, const std::string&)>& inject) {
  for (std::size_t p = 0; p < count; ++p) {
    const WritePath& path = paths[p];
    for (std::size_t s = 0; s < stepCount; ++s) {
      for (const WriteFault& fault : kWriteFaults) {
        SCOPED_TRACE(std::string(path.name) + ", step " + std::to_string(s) + ", " + fault.name);
        const std::string target = dir.Write("data.txt", kOldBytes);
        const auto before = FolderContent(dir.Path());
        inject(steps[s], fault, target);
        CTxt message;
        const int result = path.run(target, message);
        quillet::plat::InjectFileReplaceFailure(FileReplaceStep::kNone, 0);
        quillet::plat::InjectFileStreamFailure(FileStreamStep::kNone, 0);
        EXPECT_LT(result, 0);
        EXPECT_EQ(Text(message), Expected(steps[s].opening ? path.openFormat : path.writeFormat,
                                          target, reasonOf(steps[s], fault)));
        EXPECT_EQ(FolderContent(dir.Path()), before);
      }
    }
  }
}

TEST_F(WriteFaultTest, ReplacingSavesKeepTheOldFile) {
  const WritePath paths[] = {
      {"list SaveToFile", "Cannot open %s (%s)", "Cannot write %s (%s)",
       [](const std::string& t, CTxt& m) { return SaveList(t, m, 0); }},
      {"text SaveToFile", "Cannot open '%s' (%s)", "Cannot write '%s' (%s)",
       [](const std::string& t, CTxt& m) { return SaveText(t, m, 0, false); }},
      {"text SaveToFileCommit", "Cannot open '%s' (%s)", "Cannot write '%s' (%s)",
       [](const std::string& t, CTxt& m) { return SaveText(t, m, 0, true); }},
  };
  RunTable(paths, std::size(paths), kReplaceSteps, std::size(kReplaceSteps), dir, Reason, Inject);
}

// An append cut short is taken back: the file ends where it ended.
TEST_F(WriteFaultTest, AppendingSavesAreTakenBack) {
  const WritePath paths[] = {
      {"list SaveToFile", "Cannot open %s (%s)", "Cannot write %s (%s)",
       [](const std::string& t, CTxt& m) { return SaveList(t, m, 1); }},
      {"text SaveToFile", "Cannot open '%s' (%s)", "Cannot write '%s' (%s)",
       [](const std::string& t, CTxt& m) { return SaveText(t, m, 1, false); }},
      {"text SaveToFileCommit", "Cannot open '%s' (%s)", "Cannot write '%s' (%s)",
       [](const std::string& t, CTxt& m) { return SaveText(t, m, 1, true); }},
  };
  RunTable(paths, std::size(paths), kAppendSteps, std::size(kAppendSteps), dir, Reason, Inject);
}

// An append to a file that was not there leaves none behind.
TEST_F(WriteFaultTest, FailedAppendToANewFileLeavesNone) {
  const std::string target = dir.File("new.txt");
  Inject(kAppendSteps[1], kWriteFaults[0], target);
  CTxt message;
  EXPECT_EQ(SaveList(target, message, 1), -1);
  StopInjecting();
  EXPECT_EQ(Text(message), Expected("Cannot write %s (%s)", target,
                                    quillet::plat::RuntimeErrorText(kWriteFaults[0].runtime)));
  EXPECT_TRUE(FolderContent(dir.Path()).empty());
}

// The next free name gets no half-written list, and the names that were
// taken keep their files.
TEST_F(WriteFaultTest, SaveToNextFileLeavesNoFile) {
  dir.Write("list-01.txt", kOldBytes);
  const std::string templ = dir.File("list-%%.txt");
  const std::string next = dir.File("list-02.txt");
  for (const Injection& step : kReplaceSteps) {
    for (const WriteFault& fault : kWriteFaults) {
      SCOPED_TRACE(std::to_string(static_cast<int>(step.replace)) + ", " + fault.name);
      const auto before = FolderContent(dir.Path());
      Inject(step, fault, next);
      CTxtArray list;
      list.Add("new line");
      CTxt message;
      EXPECT_EQ(list.SaveToNextFile(templ.c_str(), message), -1);
      StopInjecting();
      EXPECT_EQ(Text(message),
                Expected(step.opening ? "Cannot open %s (%s)" : "Cannot write %s (%s)", next,
                         Reason(step, fault)));
      EXPECT_EQ(FolderContent(dir.Path()), before);
    }
  }
}

// A dump that cannot be written leaves the dump of an earlier run whole.
TEST_F(WriteFaultTest, FailedDumpKeepsTheEarlierDump) {
  const std::string data = dir.Write("data.bin", "ABCDEFGH");
  const std::string dump = dir.File("data-2.txt");
  CTxt first;
  ASSERT_EQ(first.PrintFile(data.c_str(), 2, 1), CTxt::kPrintDone);
  dir.Write("data.bin", "abcdefgh, changed since");
  for (const Injection& step : kReplaceSteps) {
    for (const WriteFault& fault : kWriteFaults) {
      SCOPED_TRACE(std::to_string(static_cast<int>(step.replace)) + ", " + fault.name);
      const auto before = FolderContent(dir.Path());
      Inject(step, fault, dump);
      CTxt t;
      EXPECT_EQ(t.PrintFile(data.c_str(), 2, 1), CTxt::kPrintCannotWriteDump);
      StopInjecting();
      EXPECT_EQ(Text(t),
                Expected(step.opening ? "Cannot create file %s (%s)" : "Cannot write file %s (%s)",
                         dump, Reason(step, fault)));
      EXPECT_EQ(FolderContent(dir.Path()), before);
    }
  }
}


// A dump is written as it is made: a disk that fills up (or any failure)
// part of the way through leaves the dump of an earlier run whole, with no
// part of the new one beside it, however much of it was written.
TEST_F(WriteFaultTest, DumpFailingPartOfTheWayKeepsTheEarlierDump) {
  const std::string data = dir.Write("data.bin", std::string(20000, 'a'));
  const std::string dump = dir.File("data-1.txt");
  CTxt first;
  ASSERT_EQ(first.PrintFile(data.c_str(), 1, 1), CTxt::kPrintDone);
  dir.Write("data.bin", std::string(30000, 'b'));  // a dump of about 800,000 bytes
  for (const std::size_t bytesBefore : {std::size_t{1}, std::size_t{65536}, std::size_t{500000}}) {
    for (const WriteFault& fault : kWriteFaults) {
      SCOPED_TRACE(std::to_string(bytesBefore) + " bytes written, " + fault.name);
      const auto before = FolderContent(dir.Path());
      quillet::plat::InjectFileReplaceFailure(FileReplaceStep::kWrite, fault.system, dump,
                                              bytesBefore);
      CTxt t;
      EXPECT_EQ(t.PrintFile(data.c_str(), 1, 1), CTxt::kPrintCannotWriteDump);
      StopInjecting();
      EXPECT_EQ(Text(t), Expected("Cannot write file %s (%s)", dump,
                                  quillet::plat::SystemErrorReason(fault.system)));
      EXPECT_EQ(FolderContent(dir.Path()), before);
    }
  }
}

}  // namespace
