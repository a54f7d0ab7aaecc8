// The calendar self test under a failing system: its calendar file meets a
// full disk, a refused access, a write-protected medium and a device error
// at every step of its writing. The failure is logged with the file's path
// and the system's reason and is the result; a calendar file of an earlier
// run keeps its bytes, and no temporary file is left beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "datetime/CQZVDateTime.h"
#include "platform/FileReplace.h"
#include "platform/Folders.h"
#include "platform/SysError.h"
#include "tests/common/WriteFaults.h"
#include "tests/datetime/DateTimeTestSupport.h"

namespace {

namespace fs = std::filesystem;
using quillet::plat::FileReplaceStep;
using quillet::test::DateTimeTest;
using quillet::test::FolderContent;
using quillet::test::kWriteFaults;

class SelfTestFaultTest : public DateTimeTest {
 protected:
  void SetUp() override {
    DateTimeTest::SetUp();
    fs::create_directory(dir.File("w"));
    inW_.emplace(dir.File("w"));
  }
  void TearDown() override {
    quillet::plat::InjectFileReplaceFailure(FileReplaceStep::kNone, 0);
    inW_.reset();
    DateTimeTest::TearDown();
  }

 private:
  std::optional<quillet::test::CurrentFolder> inW_;
};

TEST_F(SelfTestFaultTest, FailedCalendarKeepsTheEarlierFile) {
  const std::string old = "1/1/2002,an earlier run\r\n";
  const std::string calendar = dir.Write("w/Lunar.csv", old);
  const std::string shown = std::string(1, quillet::plat::kDirSeparator) + "Lunar.csv (";
  for (const FileReplaceStep step : {FileReplaceStep::kCreate, FileReplaceStep::kWrite,
                                     FileReplaceStep::kCommit, FileReplaceStep::kMove}) {
    for (const auto& fault : kWriteFaults) {
      SCOPED_TRACE(std::to_string(static_cast<int>(step)) + ", " + fault.name);
      const std::size_t logged = LogTexts("TEST").size();
      quillet::plat::InjectFileReplaceFailure(step, fault.system, "Lunar.csv");
      CQZVDateTime v;
      EXPECT_EQ(v.TestJulian(), CQZVDateTime::kTestJulianFileFailed);
      quillet::plat::InjectFileReplaceFailure(FileReplaceStep::kNone, 0);
      const std::vector<std::string> texts = LogTexts("TEST");
      ASSERT_EQ(texts.size(), logged + 2);
      const std::string& line = texts[logged];
      EXPECT_EQ(line.rfind("Julian: Cannot write ", 0), 0u) << line;
      EXPECT_NE(line.find(shown + quillet::plat::SystemErrorReason(fault.system) + ")"),
                std::string::npos)
          << line;
      EXPECT_EQ(texts[logged + 1], "Julian: Error=0");
      EXPECT_EQ(FolderContent(dir.File("w")),
                (std::map<std::string, std::string>{{"Lunar.csv", old}}));
    }
  }
}

}  // namespace
