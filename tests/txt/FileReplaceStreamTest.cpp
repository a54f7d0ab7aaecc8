// Replacing a file with content written in pieces: the target keeps its old
// bytes until the replacement is committed, and after a failure at any step
// or an abandoned replacement.
#include "platform/FileReplaceStream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileIdentity.h"
#include "platform/SysError.h"
#include "tests/common/TestDir.h"
#include "tests/common/WriteFaults.h"

namespace {

namespace fs = std::filesystem;
using quillet::plat::FileReplaceError;
using quillet::plat::FileReplaceStep;
using quillet::plat::FileReplaceStream;
using quillet::plat::InjectFileReplaceFailure;
using quillet::test::FolderContent;
using quillet::test::ReadBytes;

// The first entry of the shared write-fault table supplies the system code that each injected
// failure below reports; the failure test checks that error.code carries exactly this value back.
const int kDiskFull = quillet::test::kWriteFaults[0].system;
#ifdef _WIN32
constexpr int kOwnerRefused = 1307;  // ERROR_INVALID_OWNER
#else
// EPERM is what chown gives when the process may not hand a file to another owner, so the injected
// refusal looks like the real one.
constexpr int kOwnerRefused = EPERM;
#endif

// The pieces are 13, 0, 8 and 13 bytes, 34 in all. The empty second piece checks that a
// zero-length Write succeeds and adds nothing.
const std::vector<std::string> kPieces = {"first piece\r\n", "", "second\r\n", "third piece\r\n"};

class FileReplaceStreamTest : public quillet::test::TempDirTest {
 protected:
  // Clears the injected failure even when a test stops at a failed ASSERT before its own reset, so
  // the injection cannot reach the next test.
  void TearDown() override { InjectFileReplaceFailure(FileReplaceStep::kNone, 0); }

  // Opens a replacement of target and writes every piece; false at the
  // first step that fails.
  bool WritePieces(FileReplaceStream& stream, const std::string& target) {
    // Open and Write both fill the fixture's error on failure, so a caller that gets false reads
    // error.step and error.code from it.
    if (!stream.Open(target.c_str(), error)) return false;
    for (const std::string& piece : kPieces)
      if (!stream.Write(piece.data(), piece.size(), error)) return false;
    return true;
  }

  FileReplaceError error;
};

// The 34 bytes a committed replacement must leave in the target.
std::string AllPieces() {
  std::string all;
  for (const std::string& piece : kPieces) all += piece;
  return all;
}

TEST_F(FileReplaceStreamTest, TheTargetChangesOnlyWhenCommitted) {
  // Once over an old target and once with none, so that Commit is shown both replacing a file and
  // creating one.
  for (const bool exists : {true, false}) {
    SCOPED_TRACE(exists ? "existing target" : "new target");
    const std::string target = dir.File("dump.txt");
    fs::remove(target);
    if (exists) dir.Write("dump.txt", "old dump\r\n");
    FileReplaceStream stream;
    ASSERT_TRUE(WritePieces(stream, target)) << error.code;
    // Before Commit, a new target does not exist yet and an old one still holds its bytes, so the
    // pieces must be going to another file.
    EXPECT_EQ(fs::exists(target), exists);
    if (exists) {
      EXPECT_EQ(ReadBytes(target), "old dump\r\n");
    }
    ASSERT_TRUE(stream.Commit(error)) << error.code;
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(ReadBytes(target), AllPieces());
    // A single entry in the folder means no temporary file outlives the commit.
    EXPECT_EQ(FolderContent(dir.Path()).size(), 1u);  // nothing left beside it
  }
}

#ifndef _WIN32
TEST_F(FileReplaceStreamTest, AReplacedTargetKeepsItsPermissions) {
  const std::string target = dir.Write("dump.txt", "old dump\r\n");
  // The committed file must end with exactly this mode, so the replacement has to carry the old
  // file's permissions over rather than keep its own.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  FileReplaceStream stream;
  ASSERT_TRUE(WritePieces(stream, target));
  ASSERT_TRUE(stream.Commit(error));
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
#endif

// Abandoned, or dropped without a commit: the target is as it was and no
// new file is left.
TEST_F(FileReplaceStreamTest, AnUncommittedReplacementLeavesTheTargetAsItWas) {
  const std::string target = dir.Write("dump.txt", "old dump\r\n");
  const auto before = FolderContent(dir.Path());
  {
    FileReplaceStream stream;
    ASSERT_TRUE(WritePieces(stream, target));
    // After Abandon the stream is closed, and a later Commit must fail rather than publish the
    // abandoned content.
    stream.Abandon();
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_FALSE(stream.Commit(error));
  }
  EXPECT_EQ(FolderContent(dir.Path()), before);
  {
    // Here the stream is only destroyed, with neither Commit nor Abandon, so its destructor must
    // remove what it wrote.
    FileReplaceStream stream;
    ASSERT_TRUE(WritePieces(stream, target));
  }
  EXPECT_EQ(FolderContent(dir.Path()), before);
}

TEST_F(FileReplaceStreamTest, FailureAtEveryStepLeavesTheTargetAsItWas) {
  // The kWrite cases fail at byte 0, inside the first piece (5), exactly at its end (13), and
  // inside the fourth piece (30, past 13 + 8 = 21).
  const struct {
    FileReplaceStep step;
    std::size_t bytesBefore;  // kWrite: the bytes written before it fails
  } cases[] = {
      {FileReplaceStep::kCheck, 0},  {FileReplaceStep::kCreate, 0}, {FileReplaceStep::kWrite, 0},
      {FileReplaceStep::kWrite, 5},  {FileReplaceStep::kWrite, 13}, {FileReplaceStep::kWrite, 30},
      {FileReplaceStep::kCommit, 0}, {FileReplaceStep::kMove, 0},
  };
  for (const bool exists : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(exists ? "existing" : "new") + " target, step " +
                   std::to_string(static_cast<int>(c.step)) + " after " +
                   std::to_string(c.bytesBefore));
      const std::string target = dir.File("dump.txt");
      fs::remove(target);
      if (exists) dir.Write("dump.txt", "old dump\r\n");
      const auto before = FolderContent(dir.Path());
      InjectFileReplaceFailure(c.step, kDiskFull, target, c.bytesBefore);
      FileReplaceStream stream;
      // The && stops at the first false, so the injected step must make WritePieces or Commit
      // fail, whichever reaches that step.
      EXPECT_FALSE(WritePieces(stream, target) && stream.Commit(error));
      // Cleared at once, before the next case writes its target through the same helpers.
      InjectFileReplaceFailure(FileReplaceStep::kNone, 0);
      EXPECT_FALSE(stream.IsOpen());
      EXPECT_EQ(error.step, c.step);
      EXPECT_EQ(error.code, kDiskFull);
      // An identical listing means no partial or temporary file is left and the old target, if
      // any, is still there.
      EXPECT_EQ(FolderContent(dir.Path()), before);
    }
  }
}

// A target whose owner the new file cannot take is rewritten in place with
// the content written: the same file, no copy left beside it.
TEST_F(FileReplaceStreamTest, AnOwnerThatCannotBeGivenRewritesTheFileInPlace) {
  // The old content is longer than the new, so an in-place rewrite must also shorten the file; the
  // ReadBytes check catches any leftover tail.
  const std::string target = dir.Write("dump.txt", "an old dump, longer than the new one\r\n");
  quillet::plat::FileVersion before;
  ASSERT_TRUE(quillet::plat::ReadFileVersion(target.c_str(), before));
  // The refusal is injected at kCarry, the step where the new file takes the target's owner.
  InjectFileReplaceFailure(FileReplaceStep::kCarry, kOwnerRefused, target);
  FileReplaceStream stream;
  ASSERT_TRUE(WritePieces(stream, target));
  ASSERT_TRUE(stream.Commit(error)) << static_cast<int>(error.step) << " " << error.code;
  EXPECT_EQ(ReadBytes(target), AllPieces());
  quillet::plat::FileVersion after;
  ASSERT_TRUE(quillet::plat::ReadFileVersion(target.c_str(), after));
  // The same device and file identity before and after show that the original file was rewritten,
  // not swapped for a new one.
  EXPECT_EQ(after.device, before.device);
  EXPECT_EQ(after.file, before.file);
  EXPECT_EQ(FolderContent(dir.Path()).size(), 1u);
}

}  // namespace
