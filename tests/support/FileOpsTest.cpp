// MakeDirPath, ToForwardSlashes and FileCopy.
#include "support/FileOps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Folders.h"
#include "tests/common/TestDir.h"

namespace {

namespace fs = std::filesystem;
using quillet::test::ReadBytes;
using quillet::test::TestDir;

// ---- MakeDirPath ----------------------------------------------------------------

struct MakeCase {
  // Relative to the test's own folder; the loop joins it with dir.File before the call.
  const char* path;  // below the test's folder
  // Nonzero treats the last component as a file name, which is not made. For example, "a/b/c.txt"
  // with 1 makes a and a/b but not c.txt.
  int parentsOnly;
  // 0 on success and -1 on failure, for example when a component along the path is an existing
  // file.
  int expected;
  // Each entry must be a folder afterwards. Each notMade entry must not exist in any form.
  std::vector<const char*> made;
  std::vector<const char*> notMade;
};

TEST(MakeDirPathTest, MakesTheFoldersAlongThePath) {
  const MakeCase cases[] = {
      {"a/b/c.txt", 1, 0, {"a", "a/b"}, {"a/b/c.txt"}},
      {"a\\b", 0, 0, {"a", "a/b"}, {}},
      {"x/y/z", 0, 0, {"x", "x/y", "x/y/z"}, {}},
      {"x/y/z/", 0, 0, {"x/y/z"}, {}},
      {"name", 1, 0, {}, {"name"}},
      {"existing/more", 0, 0, {"existing/more"}, {}},
      {"file.txt/sub", 0, -1, {}, {"file.txt/sub"}},
      {"file.txt/sub/leaf.txt", 1, -1, {}, {"file.txt/sub"}},
  };
  for (const MakeCase& c : cases) {
    SCOPED_TRACE(c.path);
    // A new TestDir per case, so no case sees folders that an earlier one made.
    TestDir dir;
    // Lets "existing/more" show that an existing folder along the path is passed over rather than
    // reported.
    fs::create_directory(dir.File("existing"));
    // A plain file in the middle of a path makes MakeDirPath return -1, and nothing below it is
    // created.
    dir.Write("file.txt", "a file, no folder");
    EXPECT_EQ(MakeDirPath(dir.File(c.path).c_str(), c.parentsOnly), c.expected);
    for (const char* made : c.made) EXPECT_TRUE(fs::is_directory(dir.File(made))) << made;
    for (const char* notMade : c.notMade) EXPECT_FALSE(fs::exists(dir.File(notMade))) << notMade;
  }
}

// At exactly kMakeDirPathMax characters the call succeeds. One character more returns -1 before
// even "sub" is made.
TEST(MakeDirPathTest, PathLengthIsLimited) {
  TestDir dir;
  std::string folder = dir.File("sub");
  const struct {
    std::size_t length;
    int expected;
    bool made;
  } cases[] = {{static_cast<std::size_t>(kMakeDirPathMax), 0, true},
               {static_cast<std::size_t>(kMakeDirPathMax) + 1, -1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    // Without this, the folder made by the first case would still be there and the second case's
    // made == false check would fail.
    fs::remove_all(folder);
    // The last component is a file name and is not made.
    std::string path = folder + "/" + std::string(c.length - folder.size() - 1, 'n');
    // ASSERT ends the test if the temporary folder is already too long to build a path of this
    // length.
    ASSERT_EQ(path.size(), c.length);
    EXPECT_EQ(MakeDirPath(path.c_str(), 1), c.expected);
    EXPECT_EQ(fs::is_directory(folder), c.made);
  }
  // A null path is refused with -1.
  EXPECT_EQ(MakeDirPath(nullptr, 0), -1);
}

#ifndef _WIN32
TEST(MakeDirPathTest, FileInTheRootFolderNeedsNothingMade) {
  // Under "/" there is no parent to make, so the call returns 0 and does not create the file.
  EXPECT_EQ(MakeDirPath("/quillet-no-such-file.txt", 1), 0);
  EXPECT_FALSE(fs::exists("/quillet-no-such-file.txt"));
}
#endif

// ---- ToForwardSlashes -------------------------------------------------------------

TEST(ToForwardSlashesTest, NormalisesInPlace) {
  // Per the cases, backslashes become '/', runs of '/' collapse, and trailing separators are
  // dropped unless the path is only "/". A doubled backslash stays as it is.
  const struct {
    const char* path;
    const char* expected;
  } cases[] = {
      {"C:\\x\\y\\", "C:/x/y"},
      {"\\\\server\\share\\dir", "\\\\server/share/dir"},
      {"a\\\\\\b", "a\\\\/b"},  // a pair, then a single one
      {"a/b///", "a/b"},
      {"/", "/"},
      {"//", "/"},
      {"", ""},
      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text = c.path;
    // The function writes into its argument, so each case gets its own writable, nul-terminated
    // copy.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    ToForwardSlashes(buffer.data());
    EXPECT_STREQ(buffer.data(), c.expected);
  }
  // Null must be accepted; the test only requires that this returns.
  ToForwardSlashes(nullptr);
}

// ---- FileCopy -------------------------------------------------------------------

std::string Bytes(std::size_t count) {
  std::string bytes(count, '\0');
  // The i / 251 term makes the bytes not repeat every 256. For example, i = 251 gives (1757 + 1) &
  // 0xFF = 222.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

struct CopyCase {
  const char* name;
  std::function<void(const TestDir&)> prepare;
  const char* source;
  const char* target;
  int expected;
  std::function<void(const TestDir&)> check;
};

TEST(FileCopyTest, CopiesOrTellsWhyNot) {
  const std::string data = Bytes(150000);  // more than two copy buffers
  auto source = [&](const TestDir& d) { d.Write("src.bin", data); };
  const CopyCase cases[] = {
      {"copies byte for byte", source, "src.bin", "dst.bin", kFileCopyDone,
       [&](const TestDir& d) { EXPECT_EQ(ReadBytes(d.File("dst.bin")), data); }},
      {"replaces the target",
       [&](const TestDir& d) {
         source(d);
         // A target larger than the source (200000 against 150000 bytes) shows that the copy
         // truncates it instead of writing over its start.
         d.Write("dst.bin", std::string(200000, 'o'));
       },
       "src.bin", "dst.bin", kFileCopyDone,
       [&](const TestDir& d) { EXPECT_EQ(ReadBytes(d.File("dst.bin")), data); }},
      {"empty source", [](const TestDir& d) { d.Write("src.bin", ""); }, "src.bin", "dst.bin",
       kFileCopyDone, [](const TestDir& d) { EXPECT_TRUE(fs::exists(d.File("dst.bin"))); }},
      {"missing source keeps the target", [](const TestDir& d) { d.Write("dst.bin", "kept"); },
       "nothing.bin", "dst.bin", kFileCopyNoSource,
       [](const TestDir& d) { EXPECT_EQ(ReadBytes(d.File("dst.bin")), "kept"); }},
      {"target is a folder",
       [&](const TestDir& d) {
         source(d);
         // A folder with content in it: FileCopy reports kFileCopyTargetNotDeleted and leaves the
         // folder and its content alone.
         fs::create_directories(d.File("dst.bin/inner"));
       },
       "src.bin", "dst.bin", kFileCopyTargetNotDeleted,
       [](const TestDir& d) { EXPECT_TRUE(fs::is_directory(d.File("dst.bin/inner"))); }},
      {"source is a folder", [](const TestDir& d) { fs::create_directory(d.File("srcdir")); },
       "srcdir", "dst.bin", kFileCopyCannotRead,
       [](const TestDir& d) { EXPECT_FALSE(fs::exists(d.File("dst.bin"))); }},
      {"target folder missing", source, "src.bin", "no/dst.bin", kFileCopyCannotOpenTarget,
       [](const TestDir& d) { EXPECT_FALSE(fs::exists(d.File("no"))); }},
      {"same name", source, "src.bin", "src.bin", kFileCopyDone,
       [&](const TestDir& d) { EXPECT_EQ(ReadBytes(d.File("src.bin")), data); }},
      {"same file by another path", source, "src.bin", "./src.bin", kFileCopyDone,
       [&](const TestDir& d) { EXPECT_EQ(ReadBytes(d.File("src.bin")), data); }},
      {"same name in another case", source, "src.bin", "SRC.BIN", kFileCopyDone,
       [&](const TestDir& d) {
         EXPECT_EQ(ReadBytes(d.File("src.bin")), data);
         // Where case tells names apart, SRC.BIN is another file, and a copy.
         if (!quillet::plat::kFileNamesIgnoreCase) {
           EXPECT_EQ(ReadBytes(d.File("SRC.BIN")), data);
         }
       }},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestDir dir;
    c.prepare(dir);
    // A target beginning with '.' is joined to dir.Path() by hand. The result differs in text from
    // the source path but names the same file.
    std::string from = dir.File(c.source),
                to = c.target[0] == '.' ? dir.Path() + "/" + c.target : dir.File(c.target);
    EXPECT_EQ(FileCopy(from.c_str(), to.c_str()), c.expected);
    // Runs on the same folder after the call, so it sees what FileCopy left behind.
    c.check(dir);
  }
}

#ifndef _WIN32
TEST(FileCopyTest, UnreadableSourceIsReported) {
  TestDir dir;
  std::string source = dir.Write("src.bin", "secret");
  fs::permissions(source, fs::perms::none, fs::perm_options::replace);
  // With rights that pass over permissions the file still opens, and the expected failure cannot
  // occur.
  if (std::FILE* f = std::fopen(source.c_str(), "rb")) {
    std::fclose(f);
    GTEST_SKIP() << "this process may read unreadable files";
  }
  EXPECT_EQ(FileCopy(source.c_str(), dir.File("dst.bin").c_str()), kFileCopyCannotRead);
  // A failed read must not leave a target file behind.
  EXPECT_FALSE(fs::exists(dir.File("dst.bin")));
}
#endif

}  // namespace
