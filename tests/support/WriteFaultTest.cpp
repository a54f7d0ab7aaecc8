// The support writers under a failing system: settings, the log and the RAM
// file meet a full disk, a refused access, a write-protected medium and a
// device error at every step of their writing. Each failure is reported
// with the file's path and the system's reason, gives a failure result, and
// keeps what was on disk, with no temporary file left beside it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/FileAppend.h"
#include "platform/FileReplace.h"
#include "platform/FileWrite.h"
#include "platform/SysError.h"
#include "support/CRamFile.h"
#include "support/Log.h"
#include "support/Settings.h"
#include "tests/common/WriteFaults.h"
#include "tests/support/FreshState.h"
#include "txt/CTxt.h"

namespace {

using quillet::plat::FileAppendStep;
using quillet::plat::FileReplaceStep;
using quillet::plat::FileStreamStep;
using quillet::test::FolderContent;
using quillet::test::kWriteFaults;
using quillet::test::ReadBytes;

const FileReplaceStep kReplaceSteps[] = {FileReplaceStep::kCreate, FileReplaceStep::kWrite,
                                         FileReplaceStep::kCommit, FileReplaceStep::kMove};

std::string Text(const CTxt& t) { return t.GetData() != nullptr ? t.GetData() : "<null>"; }

// The files live in w/, apart from the test's own settings and log.
class WriteFaultTest : public quillet::test::FreshStateTest {
 protected:
  void SetUp() override {
    FreshStateTest::SetUp();
    folder = dir.File("w");
    std::filesystem::create_directory(quillet::test::FsPath(folder));
  }
  void TearDown() override {
    quillet::plat::InjectFileReplaceFailure(FileReplaceStep::kNone, 0);
    quillet::plat::InjectFileStreamFailure(FileStreamStep::kNone, 0);
    quillet::plat::InjectFileAppendFailure(FileAppendStep::kNone, 0);
    FreshStateTest::TearDown();
  }

  std::string folder;
};

#ifndef _WIN32
// A refused settings write is reported once, with the path and the reason.
// (On Windows the system's profile functions write the settings file, and
// no failure can be injected into them.)
TEST_F(WriteFaultTest, SettingsKeepTheirFile) {
  const std::string ini = dir.Write("w/q.ini", "[S]\r\nk=old\r\n");
  for (const FileReplaceStep step : kReplaceSteps) {
    for (const auto& fault : kWriteFaults) {
      SCOPED_TRACE(std::to_string(static_cast<int>(step)) + ", " + fault.name);
      const auto before = FolderContent(folder);
      quillet::plat::InjectFileReplaceFailure(step, fault.system, ini);
      WriteSetting("S", "k", "new", ini.c_str());
      quillet::plat::InjectFileReplaceFailure(FileReplaceStep::kNone, 0);
      EXPECT_EQ(TakeSettingsWriteFailure(), "Cannot write the settings file " + ini + " (" +
                                                quillet::plat::SystemErrorReason(fault.system) +
                                                ")");
      EXPECT_EQ(TakeSettingsWriteFailure(), "");
      EXPECT_EQ(FolderContent(folder), before);
      CTxt value;
      ReadSetting("S", "k", "", value, ini.c_str());
      EXPECT_EQ(Text(value), "old");
    }
  }
}
#endif

// Opening a log to overwrite it replaces it whole: a log that cannot be
// written keeps its old lines, and the open fails.
TEST_F(WriteFaultTest, OverwrittenLogKeepsItsLinesWhenTheOpenFails) {
  const std::string log = dir.Write("w/old.log", "old line\r\n");
  for (const FileReplaceStep step : kReplaceSteps) {
    for (const auto& fault : kWriteFaults) {
      SCOPED_TRACE(std::to_string(static_cast<int>(step)) + ", " + fault.name);
      const auto before = FolderContent(folder);
      quillet::plat::InjectFileReplaceFailure(step, fault.system, log);
      std::string path = log;
      EXPECT_EQ(LogWriteLine(kLogOpenCommand, path.data(), kLogOpenOverwrite), kLogCannotOpen);
      quillet::plat::InjectFileReplaceFailure(FileReplaceStep::kNone, 0);
      EXPECT_FALSE(GetLogStatus().open);
      EXPECT_EQ(GetLogStatus().failure, "Cannot write the log file " + log + " (" +
                                            quillet::plat::SystemErrorReason(fault.system) + ")");
      EXPECT_EQ(FolderContent(folder), before);
    }
  }
}

// A log line the disk takes only in part is cut off again: the log ends
// with whole lines, the ones it had.
TEST_F(WriteFaultTest, AppendedLogLineCutShortIsTakenBack) {
  const std::string log = dir.Write("w/old.log", "old line\r\n");
  for (const auto& fault : kWriteFaults) {
    SCOPED_TRACE(fault.name);
    ResetLogState();
    std::string path = log;
    ASSERT_EQ(LogWriteLine(kLogOpenCommand, path.data(), 0), kLogOpened);
    char flush[] = "";
    LogWriteLine(kLogFlushCommand, flush, 0);
    const std::string before = ReadBytes(log);
    quillet::plat::InjectFileStreamFailure(FileStreamStep::kWrite, fault.runtime, 7);
    char text[] = "a line the disk takes only in part";
    EXPECT_EQ(LogWriteLine("Test", text, 0), 0);  // the log never stops the program
    quillet::plat::InjectFileStreamFailure(FileStreamStep::kNone, 0);
    EXPECT_EQ(GetLogStatus().failure, "Cannot write the log file " + log + " (" +
                                          quillet::plat::RuntimeErrorText(fault.runtime) + ")");
    LogWriteLine(kLogCloseCommand, flush, 0);
    EXPECT_EQ(ReadBytes(log), before);
  }
}

// Opening the log to append to it fails without touching it.
TEST_F(WriteFaultTest, AppendedLogThatCannotBeOpenedIsLeftAlone) {
  const std::string log = dir.Write("w/old.log", "old line\r\n");
  for (const auto& fault : kWriteFaults) {
    SCOPED_TRACE(fault.name);
    quillet::plat::InjectFileStreamFailure(FileStreamStep::kOpen, fault.runtime, 0, log);
    std::string path = log;
    EXPECT_EQ(LogWriteLine(kLogOpenCommand, path.data(), 0), kLogCannotOpen);
    quillet::plat::InjectFileStreamFailure(FileStreamStep::kNone, 0);
    EXPECT_EQ(ReadBytes(log), "old line\r\n");
  }
}

// The RAM file appends: what the file held stays in front, a failure is
// reported with the path and the reason, and the bytes that did not reach
// the file stay buffered until a flush succeeds, so none is lost.
TEST_F(WriteFaultTest, RamFileKeepsTheFileAndItsBytes) {
  const std::string old = "old bytes\r\n";
  const std::string bytes(1000, 'n');
  const struct {
    FileAppendStep step;
    const char* format;
  } steps[] = {{FileAppendStep::kOpen, "Cannot open %s (%s)"},
               {FileAppendStep::kWrite, "Cannot write %s (%s)"},
               {FileAppendStep::kCommit, "Cannot commit %s (%s)"}};
  for (const auto& step : steps) {
    for (const auto& fault : kWriteFaults) {
      SCOPED_TRACE(std::to_string(static_cast<int>(step.step)) + ", " + fault.name);
      const std::string path = dir.Write("w/ram.bin", old);
      CRamFile file;
      CTxt message;
      CTxt expected;
      expected.Format(step.format, path.c_str(),
                      quillet::plat::SystemErrorReason(fault.system).c_str());
      if (step.step == FileAppendStep::kOpen) {
        quillet::plat::InjectFileAppendFailure(step.step, fault.system);
        EXPECT_EQ(file.OpenRF(path.c_str(), message, 1, 1), -1);
        quillet::plat::InjectFileAppendFailure(FileAppendStep::kNone, 0);
        EXPECT_EQ(Text(message), Text(expected));
        EXPECT_EQ(FolderContent(folder), (std::map<std::string, std::string>{{"ram.bin", old}}));
        continue;
      }
      ASSERT_EQ(file.OpenRF(path.c_str(), message, 1, 1), 0) << Text(message);
      ASSERT_EQ(file.Write(bytes.data(), static_cast<int>(bytes.size())), 1000);
      quillet::plat::InjectFileAppendFailure(step.step, fault.system, 300);
      EXPECT_EQ(file.Close('R'), CRamFile::kDiskError);
      quillet::plat::InjectFileAppendFailure(FileAppendStep::kNone, 0);
      file.GetRamMessage(message);
      EXPECT_EQ(Text(message), Text(expected));
      EXPECT_EQ(ReadBytes(path).substr(0, old.size()), old);
      EXPECT_EQ(file.Close('R'), 0);  // what stayed buffered goes out now
      EXPECT_EQ(ReadBytes(path), old + bytes);
      EXPECT_EQ(FolderContent(folder).size(), 1u);
    }
  }
}

}  // namespace
