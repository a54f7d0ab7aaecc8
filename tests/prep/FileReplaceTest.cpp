// Replacing a file through a new file beside it: content, permissions,
// links, refusals, and the target intact after a failure at any step.
#include "platform/FileReplace.h"
#include "platform/SysError.h"

#include "platform/FileIdentity.h"
#include "platform/RewriteState.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h:
#include <sddl.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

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
using quillet::plat::RecoverInterruptedRewrite;
using quillet::plat::ReplaceFileContent;
using quillet::plat::RewriteState;
using quillet::test::ReadBytes;
using quillet::test::Snapshot;

using quillet::test::kDiskFull;
using quillet::test::kPosix;

#ifdef _WIN32
constexpr int kOwnerRefused = 1307;  ///< ERROR_INVALID_OWNER
#else
constexpr int kOwnerRefused = EPERM;
#endif

// The hidden names a rewrite in place keeps beside m.afl: its kept copy of
// the old content and its new file (of a process that no longer runs).
std::string KeptCopyName() { return kPosix ? ".m.afl.Ab3dE9.old" : ".m.afl.4242-0.old"; }
std::string NewFileName() { return kPosix ? ".m.afl.Ab3dE9.tmp" : ".m.afl.4242-0.tmp"; }

class FileReplaceTest : public quillet::test::TempDirTest {
 protected:
  void TearDown() override { quillet::plat::InjectFileReplaceFailure(FileReplaceStep::kNone, 0); }

  // Whether path is still the file (device and file number) `before` was.
  static bool SameFileAs(const std::string& path, const FileVersion& before) {
    FileVersion now;
    return quillet::plat::ReadFileVersion(path.c_str(), now) && now.device == before.device &&
           now.file == before.file;
  }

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

namespace {

// ---- A target whose owner or attributes a new file cannot take on ----------

// The target is rewritten in place: the same file, the new content, nothing
// left beside it.
TEST_F(FileReplaceTest, AnOwnerThatCannotBeGivenRewritesTheFileInPlace) {
  const std::string path = dir.Write("m.afl", "old text, longer than the new one\r\n");
  FileVersion before;
  ASSERT_TRUE(quillet::plat::ReadFileVersion(path.c_str(), before));
  for (const char* text : {"new\r\n", "a new text, longer than the old one was\r\n", ""}) {
    SCOPED_TRACE(text);
    quillet::plat::InjectFileReplaceFailure(FileReplaceStep::kCarry, kOwnerRefused);
    ASSERT_TRUE(Replace(path, text)) << error.code;
    EXPECT_EQ(ReadBytes(path), text);
    EXPECT_TRUE(SameFileAs(path, before));
    EXPECT_EQ(Snapshot(dir.Path()).size(), 1u);
  }
}

// Every step of the rewrite in place can fail; the old text is never lost:
// it stays in the target, or whole in the kept copy, which the next
// replacement settles.
TEST_F(FileReplaceTest, ARewriteInPlaceThatFailsKeepsTheOldText) {
  const struct {
    const char* what;
    std::initializer_list<FileReplaceStep> steps;
    bool replaced;
    FileReplaceStep step;
    bool copyKept;
  } cases[] = {
      {"the copy cannot be made", {FileReplaceStep::kKeepCopy}, false, FileReplaceStep::kKeepCopy,
       false},
      {"the rewrite fails", {FileReplaceStep::kRewrite}, false, FileReplaceStep::kRewrite, false},
      {"the rewrite and the putting back fail",
       {FileReplaceStep::kRewrite, FileReplaceStep::kRestore}, false, FileReplaceStep::kRestore,
       true},
      {"the copy cannot be removed", {FileReplaceStep::kRemoveCopy}, true, FileReplaceStep::kNone,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.Write("m.afl", "old\r\n");
    const auto before = Snapshot(dir.Path());
    std::vector<FileReplaceStep> steps{FileReplaceStep::kCarry};
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    quillet::plat::InjectFileReplaceFailures(steps, kDiskFull);
    EXPECT_EQ(Replace(path, "new\r\n"), c.replaced);
    quillet::plat::InjectFileReplaceFailure(FileReplaceStep::kNone, 0);
    EXPECT_EQ(ReadBytes(path), c.replaced ? "new\r\n" : "old\r\n");
    if (!c.replaced) {
      EXPECT_EQ(error.step, c.step);
      EXPECT_EQ(error.code, kDiskFull);
    }
    if (c.copyKept) {
      // The copy holds the old text whole, beside the new file of its rewrite.
      EXPECT_EQ(Snapshot(dir.Path()).size(), 3u);
      if (!c.replaced) {
        EXPECT_EQ(ReadBytes(error.keptCopy), "old\r\n");
      }
      // The next replacement settles it first.
      ASSERT_TRUE(Replace(path, "newer\r\n")) << error.code;
      EXPECT_EQ(ReadBytes(path), "newer\r\n");
      EXPECT_EQ(Snapshot(dir.Path()).size(), 1u);
    } else {
      EXPECT_EQ(Snapshot(dir.Path()), before);
    }
  }
}

// Rewritten in place, a file with other names would change under them too:
// it is refused instead.
TEST_F(FileReplaceTest, ARewriteInPlaceRefusesAFileWithOtherNames) {
  const std::string path = dir.Write("m.afl", "old\r\n");
  std::error_code linked;
  fs::create_hard_link(path, dir.File("other.afl"), linked);
  if (linked) GTEST_SKIP() << "no hard links here: " << linked.message();
  quillet::plat::InjectFileReplaceFailure(FileReplaceStep::kCarry, kOwnerRefused);
  EXPECT_FALSE(Replace(path, "new\r\n"));
  EXPECT_EQ(error.refusal, FileReplaceRefusal::kNotKept);
  EXPECT_EQ(error.links, 2);
  EXPECT_EQ(ReadBytes(path), "old\r\n");
  EXPECT_EQ(ReadBytes(dir.File("other.afl")), "old\r\n");
  EXPECT_EQ(Snapshot(dir.Path()).size(), 2u);
}

// ---- What an interrupted rewrite in place left --------------------------------

TEST(RewriteStateTest, TellsWhatARewriteCanHaveLeft) {
  const std::string_view old = "Buy = Cross(a, b);\r\n";
  const std::string_view longer = "Buy = Cross(a, b);\r\n//DRAV_START\r\n";
  const std::string_view shorter = "Buy = 1;\r\n";
  const struct {
    std::string_view now;
    std::string_view fresh;
    bool known;
    RewriteState state;
  } cases[] = {
      {old, longer, true, RewriteState::kOld},
      {longer, longer, true, RewriteState::kNew},
      {old, longer, false, RewriteState::kOld},
      {longer, longer, false, RewriteState::kOther},  // the new content is unknown
      // Written part of the way over a longer old content (not yet cut).
      {"Buy = 1;\r\ns(a, b);\r\n", shorter, true, RewriteState::kBetween},
      // Grown past the old end, not yet to the new one.
      {"Buy = Cross(a, b);\r\n//DRAV", longer, true, RewriteState::kBetween},
      // Grown, and the new bytes not yet on the disk.
      {std::string_view("Buy = Cross(a, b);\r\n\0\0\0", 23), longer, true, RewriteState::kBetween},
      // Anything else is someone else's.
      {"Buy = Cross(a, c);\r\n", longer, true, RewriteState::kOther},
      {"Buy", shorter, true, RewriteState::kOther},  // shorter than either
      {"Buy = 1;\r\ns(a, b);\r\nmore", shorter, true, RewriteState::kOther},  // longer than either
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.now));
    EXPECT_EQ(quillet::plat::ClassifyRewrite(c.now, old, c.known ? &c.fresh : nullptr), c.state);
  }
}

// The next replacement (or a preparation, before it reads the module)
// settles the copy of a rewrite whose process was killed: the old text is
// put back where the rewrite stopped part of the way, nothing is touched
// where the target changed since.
TEST_F(FileReplaceTest, WhatAKilledRewriteLeftIsSettled) {
  const std::string old = "old text of the module\r\n";
  const std::string fresh = "new\r\n";
  const struct {
    const char* what;
    std::string target;
    bool withNewFile;
    bool settled;
    std::string after;
    bool restored;
  } cases[] = {
      {"not yet begun", old, true, true, old, false},
      {"complete", fresh, true, true, fresh, false},
      {"stopped on the way", "new\r\next of the module\r\n", true, true, old, true},
      {"changed since", "the user's own edit\r\n", true, false, "the user's own edit\r\n", false},
      {"the new file gone", "new\r\next of the module\r\n", false, false,
       "new\r\next of the module\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : Snapshot(dir.Path())) fs::remove(dir.File(entry.first));
    const std::string path = dir.Write("m.afl", c.target);
    const std::string copy = dir.Write(KeptCopyName(), old);
    if (c.withNewFile) dir.Write(NewFileName(), fresh);
    bool restored = false;
    EXPECT_EQ(RecoverInterruptedRewrite(path.c_str(), error, &restored), c.settled);
    EXPECT_EQ(restored, c.restored);
    EXPECT_EQ(ReadBytes(path), c.after);
    if (c.settled) {
      EXPECT_EQ(Snapshot(dir.Path()).size(), 1u);
      continue;
    }
    EXPECT_EQ(error.refusal, FileReplaceRefusal::kKeptCopy);
    EXPECT_TRUE(quillet::plat::SameFile(error.keptCopy.c_str(), copy.c_str())) << error.keptCopy;
    EXPECT_EQ(ReadBytes(copy), old);
    // A replacement is refused too, and leaves everything as it is.
    const auto before = Snapshot(dir.Path());
    EXPECT_FALSE(Replace(path, "prepared\r\n"));
    EXPECT_EQ(error.refusal, FileReplaceRefusal::kKeptCopy);
    EXPECT_EQ(Snapshot(dir.Path()), before);
  }
}

// A replacement settles first, then writes its own text.
TEST_F(FileReplaceTest, AReplacementPutsTheOldTextBackFirst) {
  const std::string path = dir.Write("m.afl", "new\r\next of the module\r\n");
  dir.Write(KeptCopyName(), "old text of the module\r\n");
  dir.Write(NewFileName(), "new\r\n");
  FileVersion read;
  ASSERT_TRUE(quillet::plat::ReadFileVersion(path.c_str(), read));
  // Read before the old text was put back: that version is gone.
  FileReplaceOptions options;
  options.expected = &read;
  EXPECT_FALSE(Replace(path, "prepared\r\n", options));
  EXPECT_EQ(error.refusal, FileReplaceRefusal::kChanged);
  EXPECT_EQ(ReadBytes(path), "old text of the module\r\n");
  EXPECT_EQ(Snapshot(dir.Path()).size(), 1u);
  ASSERT_TRUE(Replace(path, "prepared\r\n"));
  EXPECT_EQ(ReadBytes(path), "prepared\r\n");
}

// The copy of a rewrite that still runs is its own: nothing is settled.
TEST_F(FileReplaceTest, TheCopyOfARunningRewriteIsLeftToIt) {
  const std::string path = dir.Write("m.afl", "new\r\next of the module\r\n");
#ifdef _WIN32
  // A copy this process holds open: its rewrite runs.
  const std::string stem = ".m.afl." + std::to_string(GetCurrentProcessId()) + "-90";
  const std::string copy = dir.Write(stem + ".old", "old text of the module\r\n");
  dir.Write(stem + ".tmp", "new\r\n");
  HANDLE held = CreateFileW(quillet::test::FsPath(copy).wstring().c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
#else
  const std::string copy = dir.Write(KeptCopyName(), "old text of the module\r\n");
  dir.Write(NewFileName(), "new\r\n");
  const int held = open(copy.c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
#endif
  bool restored = true;
  EXPECT_TRUE(RecoverInterruptedRewrite(path.c_str(), error, &restored));
  EXPECT_FALSE(restored);
  EXPECT_EQ(ReadBytes(path), "new\r\next of the module\r\n");
  EXPECT_EQ(ReadBytes(copy), "old text of the module\r\n");
  EXPECT_EQ(Snapshot(dir.Path()).size(), 3u);
#ifdef _WIN32
  CloseHandle(held);
#else
  close(held);
#endif
}

// ---- What a replaced file keeps besides its content ---------------------------

#ifndef _WIN32

// The extended attributes of a file, by name.
std::map<std::string, std::string> Attributes(const std::string& path) {
  std::map<std::string, std::string> found;
  char names[4096];
  const ssize_t size = llistxattr(path.c_str(), names, sizeof names);
  for (ssize_t at = 0; at < size;) {
    const std::string name = names + at;
    at += static_cast<ssize_t>(name.size()) + 1;
    char value[4096];
    const ssize_t n = lgetxattr(path.c_str(), name.c_str(), value, sizeof value);
    if (n >= 0) found[name] = std::string(value, static_cast<std::size_t>(n));
  }
  return found;
}

// A POSIX ACL as the system keeps it in system.posix_acl_access (and
// _default): the owner, one named user, the owning group, the mask and the
// others, in that order.
std::string Acl(unsigned namedUser, unsigned userBits, unsigned groupBits, unsigned otherBits) {
  std::string acl;
  auto put = [&acl](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) acl += static_cast<char>((value >> (8 * i)) & 0xff);
  };
  auto entry = [&put](unsigned tag, unsigned perm, std::uint32_t id) {
    put(tag, 2);
    put(perm, 2);
    put(id, 4);
  };
  put(2, 4);  // version
  entry(0x01, userBits, 0xffffffffu);
  entry(0x02, 6, namedUser);
  entry(0x04, groupBits, 0xffffffffu);
  entry(0x10, 6, 0xffffffffu);  // mask
  entry(0x20, otherBits, 0xffffffffu);
  return acl;
}

// A shared module: another user's note on it and an ACL entry for a team
// member must survive a replacement, and an ACL the folder hands to new
// files must not be added to a file that had none.
TEST_F(FileReplaceTest, KeepsExtendedAttributesAndAcls) {
  const std::string path = dir.Write("m.afl", "old\r\n");
  chmod(path.c_str(), 0664);
  if (lsetxattr(path.c_str(), "user.note", "reviewed", 8, 0) != 0)
    GTEST_SKIP() << "this file system keeps no user attributes: " << std::strerror(errno);
  const std::string acl = Acl(1234, 6, 6, 4);
  if (lsetxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
    GTEST_SKIP() << "this file system keeps no ACLs: " << std::strerror(errno);
  const auto kept = Attributes(path);
  ASSERT_EQ(kept.size(), 2u);
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "rewritten in place" : "through a new file");
    if (inPlace) quillet::plat::InjectFileReplaceFailure(FileReplaceStep::kCarry, kOwnerRefused);
    ASSERT_TRUE(Replace(path, inPlace ? "newer\r\n" : "new\r\n"));
    EXPECT_EQ(Attributes(path), kept);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
  }

  // The folder's default ACL goes to new files; the target had no ACL.
  const std::string folderAcl = Acl(4321, 7, 5, 5);
  ASSERT_EQ(lsetxattr(dir.Path().c_str(), "system.posix_acl_default", folderAcl.data(),
                      folderAcl.size(), 0),
            0);
  const std::string plain = dir.File("plain.afl");
  {
    // Made before the folder's default ACL counts: written by hand here.
    ASSERT_EQ(lremovexattr(dir.Path().c_str(), "system.posix_acl_default"), 0);
    dir.Write("plain.afl", "old\r\n");
    chmod(plain.c_str(), 0644);
    ASSERT_EQ(lsetxattr(dir.Path().c_str(), "system.posix_acl_default", folderAcl.data(),
                        folderAcl.size(), 0),
              0);
  }
  ASSERT_TRUE(Attributes(plain).empty());
  ASSERT_TRUE(Replace(plain, "new\r\n"));
  EXPECT_TRUE(Attributes(plain).empty());
  struct stat st;
  ASSERT_EQ(stat(plain.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

#endif

#ifdef _WIN32

// The DACL of a file as text (SDDL), its protection included; '' when it
// cannot be read.
std::string DaclText(const std::string& path) {
  const std::wstring wide = quillet::test::FsPath(path).wstring();
  DWORD needed = 0;
  GetFileSecurityW(wide.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
  std::vector<char> descriptor(needed + 1);
  if (needed == 0 || !GetFileSecurityW(wide.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(),
                                       needed, &needed))
    return "";
  LPWSTR text = nullptr;
  if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(
          descriptor.data(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr))
    return "";
  std::string narrow;
  for (const wchar_t* c = text; *c != 0; ++c) narrow += static_cast<char>(*c);
  LocalFree(text);
  return narrow;
}

// A shared module's own DACL (protected: none inherited from its folder),
// its attributes and a named stream another program keeps on it survive a
// replacement, through a new file and rewritten in place.
TEST_F(FileReplaceTest, KeepsTheDaclAttributesAndNamedStreams) {
  const std::string path = dir.Write("m.afl", "old\r\n");
  const std::wstring wide = quillet::test::FsPath(path).wstring();
  // Everyone may change it (a new file lets others only read). Windows
  // keeps the DACL as given; Wine keeps what its host's permission bits can
  // hold of it, which this DACL's difference is part of.
  const std::string before = DaclText(path);
  PSECURITY_DESCRIPTOR own = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
      L"D:P(A;;FA;;;WD)(A;;FA;;;SY)(A;;FA;;;BA)", SDDL_REVISION_1, &own, nullptr));
  const bool set = SetFileSecurityW(wide.c_str(), DACL_SECURITY_INFORMATION, own) != 0;
  LocalFree(own);
  const std::string dacl = DaclText(path);
  if (!set || dacl == before) GTEST_SKIP() << "this file system keeps no DACL of a file's own";
  std::printf("the module's DACL: %s\n", dacl.c_str());
  ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  // A named stream, where the file system keeps them (Wine keeps none).
  HANDLE note = CreateFileW((wide + L":note").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  bool streams = false;
  if (note != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(note, "reviewed", 8, &written, nullptr);
    CloseHandle(note);
    WIN32_FIND_STREAM_DATA found;
    HANDLE search = FindFirstStreamW(wide.c_str(), FindStreamInfoStandard, &found, 0);
    if (search != INVALID_HANDLE_VALUE) {
      do streams = streams || std::wcscmp(found.cStreamName, L":note:$DATA") == 0;
      while (FindNextStreamW(search, &found));
      FindClose(search);
    }
  }
  if (!streams) {
    // Under Wine a name with a colon may have become a file of its own.
    for (const auto& entry : Snapshot(dir.Path()))
      if (entry.first != "m.afl") fs::remove(dir.File(entry.first));
    std::printf("named streams not shown: this system keeps none\n");
  }
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "rewritten in place" : "through a new file");
    if (inPlace) quillet::plat::InjectFileReplaceFailure(FileReplaceStep::kCarry, kOwnerRefused);
    ASSERT_TRUE(Replace(path, inPlace ? "newer\r\n" : "new\r\n")) << error.code;
    EXPECT_EQ(ReadBytes(path), inPlace ? "newer\r\n" : "new\r\n");
    EXPECT_EQ(DaclText(path), dacl);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_ARCHIVE, 0u);
    if (streams) {
      EXPECT_EQ(ReadBytes(path + ":note"), "reviewed");
    }
    EXPECT_EQ(Snapshot(dir.Path()).size(), 1u);
  }
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
}

#endif

}  // namespace
