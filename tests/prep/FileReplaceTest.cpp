// Replacing a file through a new file beside it: content, permissions,
// links, refusals, and the target intact after a failure at any step.
#include "platform/FileReplace.h"
#include "platform/SysError.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/prep/PrepTestSupport.h"
#include "tests/support/FreshState.h"

using namespace quillet::prep;

namespace {

namespace fs = std::filesystem;
using quillet::plat::FileReplaceError;
using quillet::plat::FileReplaceStep;
using quillet::plat::ReplaceFileContent;
using quillet::test::ReadBytes;
using quillet::test::Snapshot;

using quillet::test::kDiskFull;
using quillet::test::kPosix;

class FileReplaceTest : public quillet::test::TempDirTest {
 protected:
  void TearDown() override { quillet::plat::InjectFileReplaceFailure(FileReplaceStep::kNone, 0); }

  bool Replace(const std::string& path, const std::string& bytes) {
    return ReplaceFileContent(path.c_str(), bytes.data(), bytes.size(), error);
  }

  FileReplaceError error;
};

TEST_F(FileReplaceTest, WritesNewAndReplacesExistingFiles) {
  const std::string path = dir.File("m.afl");
  ASSERT_TRUE(Replace(path, "first\r\n"));
  EXPECT_EQ(ReadBytes(path), "first\r\n");
  ASSERT_TRUE(Replace(path, std::string("a\0b", 3)));
  EXPECT_EQ(ReadBytes(path), std::string("a\0b", 3));
  ASSERT_TRUE(Replace(path, ""));
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::file_size(path), 0u);
  // Nothing is left beside it.
  EXPECT_EQ(Snapshot(dir.Path()).size(), 1u);
}

TEST_F(FileReplaceTest, FailureAtEveryStepLeavesTheTargetAsItWas) {
  const FileReplaceStep steps[] = {FileReplaceStep::kCheck, FileReplaceStep::kCreate,
                                   FileReplaceStep::kWrite, FileReplaceStep::kCommit,
                                   FileReplaceStep::kMove};
  for (const bool exists : {true, false}) {
    for (const FileReplaceStep step : steps) {
      SCOPED_TRACE(std::string(exists ? "existing" : "new") + " target, step " +
                   std::to_string(static_cast<int>(step)));
      const std::string path = dir.File("m.afl");
      fs::remove(path);
      if (exists) dir.Write("m.afl", "old\r\n");
      const auto before = Snapshot(dir.Path());
      quillet::plat::InjectFileReplaceFailure(step, kDiskFull);
      EXPECT_FALSE(Replace(path, "new content\r\n"));
      quillet::plat::InjectFileReplaceFailure(FileReplaceStep::kNone, 0);
      EXPECT_EQ(error.step, step);
      EXPECT_EQ(error.code, kDiskFull);
      EXPECT_FALSE(quillet::plat::SystemErrorReason(error.code).empty());
      EXPECT_EQ(Snapshot(dir.Path()), before);
    }
  }
}

TEST_F(FileReplaceTest, RefusesReadOnlyFilesAndFolders) {
  const std::string path = dir.Write("m.afl", "old\r\n");
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_FALSE(Replace(path, "new\r\n"));
  EXPECT_EQ(error.step, FileReplaceStep::kCheck);
  EXPECT_EQ(ReadBytes(path), "old\r\n");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);

  fs::create_directory(dir.File("folder.afl"));
  EXPECT_FALSE(Replace(dir.File("folder.afl"), "new\r\n"));
  EXPECT_EQ(error.step, FileReplaceStep::kCheck);
  EXPECT_TRUE(fs::is_directory(dir.File("folder.afl")));

  EXPECT_FALSE(Replace(dir.File("no-such-folder/m.afl"), "new\r\n"));
  EXPECT_FALSE(fs::exists(dir.File("no-such-folder")));
}

TEST_F(FileReplaceTest, ReadOnlyFolderRefusesTheNewFile) {
  const std::string folder = dir.File("ro");
  fs::create_directory(folder);
  const std::string path = dir.Write("ro/m.afl", "old\r\n");
  fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  {
    std::FILE* probe = std::fopen((folder + "/probe").c_str(), "wb");
    if (probe != nullptr) {
      std::fclose(probe);
      fs::remove(folder + "/probe");
      GTEST_SKIP() << "this process may create files in a read-only folder (it runs as an "
                      "administrator, or the file system ignores folder permissions); the "
                      "injected failure at kCreate covers this";
    }
  }
  EXPECT_FALSE(Replace(path, "new\r\n"));
  EXPECT_EQ(error.step, FileReplaceStep::kCreate);
  EXPECT_EQ(ReadBytes(path), "old\r\n");
}

TEST_F(FileReplaceTest, KeepsPermissionBitsOrAttributes) {
  const std::string path = dir.Write("m.afl", "old\r\n");
#ifdef _WIN32
  // Windows keeps attributes instead; the hidden one stands for them.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
  if (!(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_HIDDEN))
    GTEST_SKIP() << "this file system keeps no hidden attribute";
  ASSERT_TRUE(Replace(path, "new\r\n"));
  EXPECT_NE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(ReadBytes(path), "new\r\n");
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
#else
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                         fs::perms::others_exec;
  fs::permissions(path, mode);
  ASSERT_TRUE(Replace(path, "new\r\n"));
  EXPECT_EQ(fs::status(path).permissions(), mode);
  EXPECT_EQ(ReadBytes(path), "new\r\n");
#endif
}

TEST_F(FileReplaceTest, ReplacesALinksTargetAndKeepsTheLink) {
  if (!kPosix) GTEST_SKIP() << "symbolic links need a privilege on Windows";
  fs::create_directory(dir.File("real"));
  const std::string target = dir.Write("real/m.afl", "old\r\n");
  fs::create_symlink("real/m.afl", dir.File("hop.afl"));       // relative
  fs::create_symlink(dir.File("hop.afl"), dir.File("m.afl"));  // absolute, to a link
  ASSERT_TRUE(Replace(dir.File("m.afl"), "new\r\n"));
  EXPECT_TRUE(fs::is_symlink(dir.File("m.afl")));
  EXPECT_TRUE(fs::is_symlink(dir.File("hop.afl")));
  EXPECT_EQ(ReadBytes(target), "new\r\n");
  EXPECT_EQ(error.path, "");

  // A link whose target does not exist yet gets it.
  fs::create_symlink("real/later.afl", dir.File("later.afl"));
  ASSERT_TRUE(Replace(dir.File("later.afl"), "made\r\n"));
  EXPECT_TRUE(fs::is_symlink(dir.File("later.afl")));
  EXPECT_EQ(ReadBytes(dir.File("real/later.afl")), "made\r\n");

  // A loop is refused.
  fs::create_symlink(dir.File("loop2.afl"), dir.File("loop1.afl"));
  fs::create_symlink(dir.File("loop1.afl"), dir.File("loop2.afl"));
  EXPECT_FALSE(Replace(dir.File("loop1.afl"), "x"));
  EXPECT_EQ(error.step, FileReplaceStep::kCheck);
}

}  // namespace
