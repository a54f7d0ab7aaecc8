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
using quillet::plat::FileReplaceOptions;
using quillet::plat::FileReplaceRefusal;
using quillet::plat::FileReplaceStep;
using quillet::plat::FileVersion;
using quillet::plat::ReplaceFileContent;
using quillet::test::ReadBytes;
using quillet::test::Snapshot;

using quillet::test::kDiskFull;
using quillet::test::kPosix;

class FileReplaceTest : public quillet::test::TempDirTest {
 protected:
  void TearDown() override { quillet::plat::InjectFileReplaceFailure(FileReplaceStep::kNone, 0); }

  bool Replace(const std::string& path, const std::string& bytes,
               const quillet::plat::FileReplaceOptions& options = {}) {
    return ReplaceFileContent(path.c_str(), bytes.data(), bytes.size(), error, options);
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

// Under Wine the links are the host's (made by its ln): they show no
// attribute of their own, and only reading through them tells where they
// lead.
TEST_F(FileReplaceTest, ReplacesALinksTargetAndKeepsTheLink) {
  fs::create_directory(dir.File("real"));
  const std::string target = dir.Write("real/m.afl", "old\r\n");
  if (!quillet::test::MakeSymbolicLink("real/m.afl", dir.File("hop.afl")))
    GTEST_SKIP() << "no symbolic link can be made here (Windows without the privilege)";
  ASSERT_TRUE(quillet::test::MakeSymbolicLink("hop.afl", dir.File("m.afl")));  // to a link
  ASSERT_TRUE(Replace(dir.File("m.afl"), "new\r\n"));
  if (kPosix) {
    EXPECT_TRUE(fs::is_symlink(dir.File("m.afl")));
    EXPECT_TRUE(fs::is_symlink(dir.File("hop.afl")));
  }
  EXPECT_EQ(ReadBytes(target), "new\r\n");
  EXPECT_EQ(error.path, "");
  // Replaced again through the links: a link replaced by a file would have
  // kept the target's first new text.
  ASSERT_TRUE(Replace(dir.File("m.afl"), "newer\r\n"));
  EXPECT_EQ(ReadBytes(target), "newer\r\n");
  EXPECT_EQ(Snapshot(dir.File("real")).size(), 1u);

  // A link whose target does not exist yet gets it (POSIX; Windows takes a
  // link that leads nowhere for a name of its own and replaces it).
  if (kPosix) {
    ASSERT_TRUE(quillet::test::MakeSymbolicLink("real/later.afl", dir.File("later.afl")));
    ASSERT_TRUE(Replace(dir.File("later.afl"), "made\r\n"));
    EXPECT_TRUE(fs::is_symlink(dir.File("later.afl")));
    EXPECT_EQ(ReadBytes(dir.File("real/later.afl")), "made\r\n");
  }

  // A loop is refused.
  ASSERT_TRUE(quillet::test::MakeSymbolicLink("loop2.afl", dir.File("loop1.afl")));
  ASSERT_TRUE(quillet::test::MakeSymbolicLink("loop1.afl", dir.File("loop2.afl")));
  EXPECT_FALSE(Replace(dir.File("loop1.afl"), "x"));
  EXPECT_EQ(error.step, FileReplaceStep::kCheck);
}

TEST_F(FileReplaceTest, KeepsTheSpecialModeBits) {
  if (!kPosix) GTEST_SKIP() << "set-ID and sticky bits are POSIX matters";
  const std::string path = dir.Write("m.afl", "old\r\n");
  const fs::perms mode = fs::perms::set_gid | fs::perms::owner_all | fs::perms::group_all |
                         fs::perms::others_read | fs::perms::others_exec;  // 2775
  fs::permissions(path, mode);
  if (fs::status(path).permissions() != mode) GTEST_SKIP() << "this file system drops set-gid";
  ASSERT_TRUE(Replace(path, "new\r\n"));
  EXPECT_EQ(fs::status(path).permissions(), mode);
}

// A save by another program between reading a file and replacing it must
// win: the replacement is refused and the other program's file stays.
TEST_F(FileReplaceTest, RefusesATargetThatIsNoLongerTheVersionRead) {
  const struct {
    const char* what;
    void (*save)(const std::string& path, const quillet::test::TestDir& dir);
  } saves[] = {
      {"another file moved over it",
       [](const std::string& path, const quillet::test::TestDir& dir) {
         const std::string other = dir.Write("saved.tmp", "saved\r\n");
         fs::rename(other, path);
       }},
      {"rewritten in place, longer",
       [](const std::string& path, const quillet::test::TestDir&) {
         std::FILE* f = std::fopen(path.c_str(), "r+b");
         ASSERT_NE(f, nullptr);
         std::fputs("saved in place\r\n", f);
         std::fclose(f);
       }},
      {"rewritten in place, same size, time set back",
       [](const std::string& path, const quillet::test::TestDir&) {
         const auto time = fs::last_write_time(path);
         std::FILE* f = std::fopen(path.c_str(), "r+b");
         ASSERT_NE(f, nullptr);
         std::fputs("OLD\r\n", f);
         std::fclose(f);
         fs::last_write_time(path, time);
       }},
  };
  for (const auto& save : saves) {
    SCOPED_TRACE(save.what);
    const std::string path = dir.Write("m.afl", "old\r\n");
    FileVersion read;
    ASSERT_TRUE(quillet::plat::ReadFileVersion(path.c_str(), read));
    save.save(path, dir);
    const std::string saved = ReadBytes(path);
    FileReplaceOptions options;
    options.expected = &read;
    // The time set back: the change time (POSIX: of the status) still tells.
    EXPECT_FALSE(Replace(path, "new\r\n", options));
    EXPECT_EQ(error.refusal, FileReplaceRefusal::kChanged);
    EXPECT_EQ(ReadBytes(path), saved);
    // The version read now is accepted.
    FileVersion now;
    ASSERT_TRUE(quillet::plat::ReadFileVersion(path.c_str(), now));
    options.expected = &now;
    EXPECT_TRUE(Replace(path, "new\r\n", options));
    EXPECT_EQ(ReadBytes(path), "new\r\n");
  }
}

TEST_F(FileReplaceTest, RefusesAFileWithOtherNamesWhenAsked) {
  const std::string path = dir.Write("m.afl", "old\r\n");
  std::error_code linked;
  fs::create_hard_link(path, dir.File("other.afl"), linked);
  if (linked) GTEST_SKIP() << "no hard links here: " << linked.message();
  FileReplaceOptions options;
  options.refuseHardLinks = true;
  EXPECT_FALSE(Replace(path, "new\r\n", options));
  EXPECT_EQ(error.refusal, FileReplaceRefusal::kHardLinks);
  EXPECT_EQ(error.links, 2);
  EXPECT_EQ(ReadBytes(path), "old\r\n");
  EXPECT_EQ(ReadBytes(dir.File("other.afl")), "old\r\n");
}

// A side file's name is replaced whatever stands there: a link planted at
// it (in a shared folder, by another user) must not send the write to the
// file it leads to, nor create that file.
TEST_F(FileReplaceTest, NotFollowingLinksReplacesTheLinkItself) {
  const std::string victim = dir.Write("victim.txt", "precious\r\n");
  if (!quillet::test::MakeSymbolicLink("victim.txt", dir.File("m-BT.afl")))
    GTEST_SKIP() << "no symbolic link can be made here (Windows without the privilege)";
  ASSERT_TRUE(quillet::test::MakeSymbolicLink("nowhere.txt", dir.File("DEVadu.txt")));
  FileReplaceOptions options;
  options.followLinks = false;
  ASSERT_TRUE(Replace(dir.File("m-BT.afl"), "new\r\n", options));
  ASSERT_TRUE(Replace(dir.File("DEVadu.txt"), "copy\r\n", options));
  EXPECT_EQ(ReadBytes(dir.File("m-BT.afl")), "new\r\n");
  EXPECT_EQ(ReadBytes(victim), "precious\r\n");
  EXPECT_EQ(ReadBytes(dir.File("DEVadu.txt")), "copy\r\n");
  EXPECT_FALSE(fs::exists(dir.File("nowhere.txt")));
  // The names are files now: writing them again leaves the victim alone.
  ASSERT_TRUE(Replace(dir.File("m-BT.afl"), "again\r\n", options));
  EXPECT_EQ(ReadBytes(victim), "precious\r\n");
  if (kPosix) {
    EXPECT_FALSE(fs::is_symlink(dir.File("m-BT.afl")));
    EXPECT_FALSE(fs::is_symlink(dir.File("DEVadu.txt")));
  }
}

// New files of replacements killed on the way are removed by the next
// replacement of the same target, unless a live process still holds them.
TEST_F(FileReplaceTest, LeftoversOfKilledReplacementsAreRemoved) {
  const std::string path = dir.Write("m.afl", "old\r\n");
  const std::string stale = kPosix ? ".m.afl.Ab3dE9.tmp" : ".m.afl.4242-0.tmp";
  const std::string other = kPosix ? ".x.afl.Ab3dE9.tmp" : ".x.afl.4242-0.tmp";
  const std::string notOurs = ".m.afl.notours";
  dir.Write(stale, "half");
  dir.Write(other, "half");
  dir.Write(notOurs, "user's");
  ASSERT_TRUE(Replace(path, "new\r\n"));
  EXPECT_FALSE(fs::exists(dir.File(stale)));
  EXPECT_TRUE(fs::exists(dir.File(other)));  // another target's, left for its own next run
  EXPECT_TRUE(fs::exists(dir.File(notOurs)));
  EXPECT_EQ(ReadBytes(path), "new\r\n");
}

// A live replacement's new file is never taken for a leftover: not while it
// is written (held open without sharing), nor between its close and its
// move (its process still runs).
TEST_F(FileReplaceTest, ANewFileOfALiveReplacementIsKept) {
  if (kPosix) GTEST_SKIP() << "POSIX new files have no name, or are locked while they live";
#ifdef _WIN32
  const std::string path = dir.Write("m.afl", "old\r\n");
  const std::string pid = std::to_string(GetCurrentProcessId());
  const std::string closed = dir.Write(".m.afl." + pid + "-90.tmp", "closed, about to be moved");
  const std::string held = dir.Write(".m.afl.4244-0.tmp", "being written");
  HANDLE writing = CreateFileW(quillet::test::FsPath(held).wstring().c_str(), GENERIC_WRITE, 0,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writing, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Replace(path, "new\r\n"));
  CloseHandle(writing);
  EXPECT_EQ(ReadBytes(closed), "closed, about to be moved");
  EXPECT_EQ(ReadBytes(held), "being written");
  EXPECT_EQ(ReadBytes(path), "new\r\n");
#endif
}

}  // namespace
