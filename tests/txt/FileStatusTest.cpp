// File-status and delete helpers.
#include "txt/FileStatus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/FileSystem.h"
#include "tests/common/TestDir.h"

namespace fs = std::filesystem;
using quillet::test::ReadBytes;
using quillet::test::TempDirTest;

namespace {

class StatFileSizeTest : public TempDirTest {};

TEST_F(StatFileSizeTest, GivesTheSizeOrWhyThereIsNone) {
  // "ab\r\nc" is five bytes, the \r\n counting as two, so the size is read from the file as
  // stored.
  dir.Write("empty", "");
  dir.Write("five", "ab\r\nc");
  fs::create_directory(dir.File("folder"));
  struct SizeCase {
    const char* name;
    std::string path;
    int expected;
  };
  // A folder reports 0, a missing file or folder reports -1, and an empty path reports -2, a code
  // of its own.
  const SizeCase cases[] = {
      {"empty file", dir.File("empty"), 0},
      {"5 bytes", dir.File("five"), 5},
      {"folder", dir.File("folder"), 0},
      {"missing", dir.File("missing"), -1},
      {"in a missing folder", dir.File("no/such"), -1},
      {"empty path", "", -2},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StatFileSize(c.path.c_str()), c.expected);
  }
  // A null path is treated like the empty one.
  EXPECT_EQ(StatFileSize(nullptr), -2);
}

TEST_F(StatFileSizeTest, SizeBeyondTheIntRangeIsTheLargestInt) {
  const std::string path = dir.Write("huge.bin", "");
  std::error_code error;
  // 3 << 30 is 3221225472 bytes, beyond INT_MAX (2147483647), so StatFileSize must clamp the
  // result rather than wrap it to a negative int.
  fs::resize_file(path, 3ull << 30, error);  // sparse where the file system allows
  // Skipped rather than failed where the file system or the free space cannot hold such a file.
  if (error) GTEST_SKIP() << "no 3 GB file here: " << error.message();
  EXPECT_EQ(StatFileSize(path.c_str()), INT_MAX);
  // Exactly INT_MAX and INT_MAX - 1 bytes come back unchanged, which shows the clamp starts only
  // above the int range.
  fs::resize_file(path, static_cast<std::uintmax_t>(INT_MAX), error);
  ASSERT_FALSE(error);
  EXPECT_EQ(StatFileSize(path.c_str()), INT_MAX);
  fs::resize_file(path, static_cast<std::uintmax_t>(INT_MAX) - 1, error);
  ASSERT_FALSE(error);
  EXPECT_EQ(StatFileSize(path.c_str()), INT_MAX - 1);
}

// ---- Modification times ----------------------------------------------------------------

class StatFileTimeTest : public TempDirTest {
 protected:
  // Sets the file's modification time `offset` from now. false when the
  // file system cannot hold that time (it fails or keeps another one).
  static bool SetModified(const std::string& path, fs::file_time_type::duration offset) {
    const fs::file_time_type wanted = fs::file_time_type::clock::now() + offset;
    std::error_code error;
    // Any error from setting the time means this file system cannot take it.
    fs::last_write_time(path, wanted, error);
    if (error) return false;
    const auto kept = fs::last_write_time(path, error);
    // Reading the time back catches file systems that store a different time without an error. Two
    // seconds of slack allow for coarser stored resolution.
    return !error && std::chrono::abs(kept - wanted) < std::chrono::seconds(2);
  }
};

TEST_F(StatFileTimeTest, GivesTheModificationTimeInSecondsSince1970) {
  using std::chrono::hours;
  using std::chrono::seconds;
  const std::string older = dir.Write("older", "x");
  const std::string newer = dir.Write("newer", "x");
  // std::time is read before the times are set, in the same seconds-since-epoch scale StatFileTime
  // is compared in.
  const std::time_t now = std::time(nullptr);
  // Both files are ten days back; the older one is 1000 seconds further.
  ASSERT_TRUE(SetModified(older, -hours(240) - seconds(1000)));
  ASSERT_TRUE(SetModified(newer, -hours(240)));
  const int olderTime = StatFileTime(older.c_str());
  const int newerTime = StatFileTime(newer.c_str());
  // One second of slack covers the clock advancing between the two SetModified calls.
  EXPECT_NEAR(newerTime - olderTime, 1000, 1);
  // Ten days back from the same clock, whatever the time zone.
  EXPECT_NEAR(static_cast<double>(newerTime), static_cast<double>(now - 240 * 3600), 5.0);
}

TEST_F(StatFileTimeTest, TimesOutsideTheIntRangeAreKeptInIt) {
  using std::chrono::hours;
  // A year of 8760 hours ignores leap days. That is close enough: 40 years ahead passes the
  // largest int second count, and 70 years back lands before the epoch.
  const hours year(24 * 365);
  struct RangeCase {
    const char* name;
    fs::file_time_type::duration offset;
    int expected;
  };
  const RangeCase cases[] = {
      {"after 2038", 40 * year, INT_MAX},
      {"before 1970", -70 * year, 0},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("t", "x");
    // A case the file system cannot hold is reported and skipped rather than failed, since the
    // clamp cannot be reached there.
    if (!SetModified(path, c.offset)) {
      std::cout << "the file system cannot hold the time " << c.name << "\n";
      continue;
    }
    // A time past the int range reads as INT_MAX, and one before the epoch reads as 0 instead of a
    // negative count.
    EXPECT_EQ(StatFileTime(path.c_str()), c.expected);
  }
}

TEST_F(StatFileTimeTest, NoInformationGivesMinusOne) {
  // Unlike StatFileSize, StatFileTime gives one value, -1, for a missing file, a missing folder,
  // an empty path and a null path alike.
  EXPECT_EQ(StatFileTime(dir.File("missing").c_str()), -1);
  EXPECT_EQ(StatFileTime(dir.File("no/such").c_str()), -1);
  EXPECT_EQ(StatFileTime(""), -1);
  EXPECT_EQ(StatFileTime(nullptr), -1);
}

// A path whose last component is NUL (any case) gives 0 whenever the file
// system reports anything for it, on every platform; only the file system
// decides whether it does (the device on Windows, a plain file elsewhere).
TEST_F(StatFileTimeTest, TheNulDeviceNameGivesZeroWhenReported) {
  // Both separators are tried. The POSIX test below expects "a\\nul" to count as ending in nul, so
  // a backslash also ends a component for this check.
  const std::string nulPaths[] = {dir.File("nul"),      dir.File("NUL"), dir.File("Nul"),
                                  dir.Path() + "\\nul", "nul",           "NUL"};
  for (const std::string& path : nulPaths) {
    SCOPED_TRACE(path);
    quillet::plat::FileInfo info;
    // The expected value follows whatever StatPath reports, so this holds whether or not the name
    // is a device on this platform.
    const bool reported = quillet::plat::StatPath(path.c_str(), info);
    EXPECT_EQ(StatFileTime(path.c_str()), reported ? 0 : -1);
  }
  // Only the whole last component counts ("nul.txt" would be the device on
  // Windows, so it is not among these ordinary names).
  const std::string notNul[] = {dir.Write("xnul", "x"), dir.Write("nulx", "x"),
                                dir.Write("a.nul", "x")};
  for (const std::string& path : notNul) {
    SCOPED_TRACE(path);
    // These files were just written, so their real times are positive, unlike the 0 given for a
    // nul name.
    EXPECT_GT(StatFileTime(path.c_str()), 0);
  }
}

#ifndef _WIN32
// Where NUL is no device, a folder holds no such name until a file takes it.
TEST_F(StatFileTimeTest, OnPosixNulIsAnOrdinaryName) {
  // Before any file takes the name, nothing is reported and the result is -1.
  EXPECT_EQ(StatFileTime(dir.File("nul").c_str()), -1);
  EXPECT_EQ(StatFileTime(dir.File("NUL").c_str()), -1);
  const std::string cases[] = {dir.Write("nul", "x"), dir.Write("NUL", "x"),
                               dir.Write("a\\nul", "x")};
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(StatFileSize(path.c_str()), 1);  // reported
    // The file exists and reports one byte, yet its time still reads 0, the value given for the
    // device name.
    EXPECT_EQ(StatFileTime(path.c_str()), 0);
  }
}
#endif

// ---- Deleting ---------------------------------------------------------------------------

class DeleteFileIfPresentTest : public TempDirTest {
 protected:
  static void MakeReadOnly(const std::string& path) {
    // Removing every write bit makes the file read-only for every class of user.
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  static bool IsReadOnly(const std::string& path) {
    // Only the owner's write bit is consulted, which MakeReadOnly always clears.
    return (fs::status(path).permissions() & fs::perms::owner_write) == fs::perms::none;
  }
};

TEST_F(DeleteFileIfPresentTest, DeletesFilesAndTellsWhatHappened) {
  enum class Kind { Missing, File, ReadOnlyFile, Folder };
  struct DeleteCase {
    const char* name;
    Kind kind;
    // Passed straight to DeleteFileIfPresent; the cases show that only 1 clears a read-only mark
    // and 2 does not.
    int clearReadOnly;
    bool deleted;  // expected: 0 and the file is gone
  };
  const DeleteCase cases[] = {
      {"file", Kind::File, 0, true},
      {"file, clearing", Kind::File, 1, true},
      {"read-only file, clearing", Kind::ReadOnlyFile, 1, true},
      {"read-only file, only flag 1 clears", Kind::ReadOnlyFile, 2, false},
      {"read-only file, kept", Kind::ReadOnlyFile, 0, false},
      {"folder", Kind::Folder, 0, false},
      {"folder, clearing", Kind::Folder, 1, false},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("victim");
    if (c.kind == Kind::Folder) {
      fs::create_directory(path);
    } else {
      // Known content lets a failed delete be checked for leaving the file unchanged.
      dir.Write("victim", "strategy");
      if (c.kind == Kind::ReadOnlyFile) MakeReadOnly(path);
    }
    const int result = DeleteFileIfPresent(path.c_str(), c.clearReadOnly);
    if (c.deleted) {
      EXPECT_EQ(result, 0);
      // symlink_status does not follow links, so the check means the name itself is gone.
      EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    } else {
      EXPECT_LT(result, 0);  // minus the system's error code
      EXPECT_TRUE(fs::exists(path));
      if (c.kind != Kind::Folder) {
        EXPECT_EQ(ReadBytes(path), "strategy");
        // Every non-folder case that reaches here is a read-only file, so this checks that a
        // refused delete also leaves the read-only mark in place.
        EXPECT_TRUE(IsReadOnly(path));
      }
    }
    std::error_code ignored;
    // Write permission is restored first so that remove_all can take a read-only file. Errors are
    // ignored because the path may already be gone.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path, ignored);
  }
}

TEST_F(DeleteFileIfPresentTest, NothingThereGivesOne) {
  // A missing file, a missing folder and an empty path all give 1, whichever flag is passed.
  const std::string paths[] = {dir.File("missing"), dir.File("no/such/file"), ""};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(DeleteFileIfPresent(path.c_str(), 0), 1);
    EXPECT_EQ(DeleteFileIfPresent(path.c_str(), 1), 1);
  }
  EXPECT_EQ(DeleteFileIfPresent(nullptr, 1), 1);
}

#ifndef _WIN32
// A link is deleted as a name; its target is neither deleted nor changed.
TEST_F(DeleteFileIfPresentTest, SymbolicLinksGoTheirTargetsStay) {
  struct LinkCase {
    const char* name;
    bool targetExists;
    bool targetReadOnly;
    int clearReadOnly;
  };
  const LinkCase cases[] = {
      {"dangling link", false, false, 0},
      {"link to a file", true, false, 0},
      {"link to a read-only file", true, true, 0},
      {"link to a read-only file, clearing", true, true, 1},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = dir.File("target");
    const std::string link = dir.File("link");
    if (c.targetExists) dir.Write("target", "kept");
    if (c.targetReadOnly) MakeReadOnly(target);
    // create_symlink succeeds without a target, which makes the dangling case.
    fs::create_symlink(target, link);
    // 0 in every case, including a read-only target with flag 0, since only the link's own name is
    // removed.
    EXPECT_EQ(DeleteFileIfPresent(link.c_str(), c.clearReadOnly), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_EQ(fs::exists(target), c.targetExists);
    if (c.targetExists) {
      EXPECT_EQ(ReadBytes(target), "kept");
      // Even with flag 1, the read-only mark on the target stays as it was.
      EXPECT_EQ(IsReadOnly(target), c.targetReadOnly);
    }
    std::error_code ignored;
    fs::permissions(target, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove(target, ignored);
  }
}
#endif

}  // namespace
