// A module named on the command line becomes the path the system opens for
// it: an absolute path with forward slashes, the form the module catalogue
// gives, with ".." taken as the system takes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/cli/ModuleArgument.h"
#include "platform/FileIdentity.h"
#include "tests/common/TestDir.h"

namespace {

namespace fs = std::filesystem;
using namespace quillet::cli;

#ifdef _WIN32
constexpr bool kPosix = false;
#else
constexpr bool kPosix = true;
#endif

struct Case {
  const char* argument;
  const char* currentFolder;
  bool windowsPaths;
  const char* path;
};

TEST(ModuleArgumentTest, MakesAbsoluteForwardSlashPaths) {
  const Case cases[] = {
      // POSIX: joined only; ".", ".." and doubled separators are the file
      // system's to take (ModuleToPrepare).
      {"m.afl", "/home/u/f", false, "/home/u/f/m.afl"},
      {"./Custom/../m.afl", "/home/u/f", false, "/home/u/f/./Custom/../m.afl"},
      {"/opt/f//x/./m.afl", "/home", false, "/opt/f//x/./m.afl"},
      {"a\\b.afl", "/home", false, "/home/a\\b.afl"},  // a name character on POSIX
      {"m.afl", "/", false, "/m.afl"},
      {"m.afl/", "/home", false, "/home/m.afl/"},
      {"m.afl", "C:\\AB\\Formulas", true, "C:/AB/Formulas/m.afl"},
      {"Custom\\RSICross.afl", "C:\\AB\\Formulas", true, "C:/AB/Formulas/Custom/RSICross.afl"},
      {"D:\\F\\m.afl", "C:\\AB", true, "D:/F/m.afl"},
      {"d:/F/../G/m.afl", "C:\\AB", true, "d:/G/m.afl"},
      {"\\F\\m.afl", "C:\\AB", true, "C:/F/m.afl"},
      {"C:m.afl", "C:\\AB", true, "C:/AB/m.afl"},
      {"\\\\server\\share\\m.afl", "C:\\AB", true, "//server/share/m.afl"},
      {"..\\..\\..\\m.afl", "C:\\AB", true, "C:/m.afl"},
      {"Z:/work/examples/m.afl", "C:\\users", true, "Z:/work/examples/m.afl"},
      // Windows takes a part without the dots and blanks that end it;
      // POSIX names keep them.
      {"m.afl.", "C:\\AB", true, "C:/AB/m.afl"},
      {"m.afl . ", "C:\\AB", true, "C:/AB/m.afl"},
      {"Custom. \\m.afl", "C:\\AB", true, "C:/AB/Custom/m.afl"},
      {"...\\m.afl", "C:\\AB", true, "C:/AB/m.afl"},
      {"..\\x.\\..\\m.afl", "C:\\AB\\F", true, "C:/AB/m.afl"},
      {"m.afl.", "/home", false, "/home/m.afl."},
      {"m.afl ", "/home", false, "/home/m.afl "},
      // The \\?\ and \\.\ forms name the file of the path after them.
      {"\\\\?\\C:\\F\\m.afl", "D:\\", true, "C:/F/m.afl"},
      {"\\\\.\\Z:\\F\\m.afl", "D:\\", true, "Z:/F/m.afl"},
      {"//?/C:/F/m.afl", "D:\\", true, "C:/F/m.afl"},
      {"\\\\?\\UNC\\server\\share\\m.afl", "D:\\", true, "//server/share/m.afl"},
      {"//?/C:/F/m.afl", "/home", false, "//?/C:/F/m.afl"},
      // A separator at the end stays: the system takes the path for a folder.
      {"m.afl\\", "C:\\AB", true, "C:/AB/m.afl/"},
      {"Custom/", "C:\\AB", true, "C:/AB/Custom/"},
      {"Custom\\..\\", "C:\\AB", true, "C:/AB/"},
      {"C:\\", "D:\\", true, "C:/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(AbsoluteModulePath(c.argument, c.currentFolder, c.windowsPaths), c.path);
  }
}

// ---- Resolved as the system resolves it ---------------------------------------------------------

// A tree in the current folder: m.afl, real/m.afl, the folder real/sub/x,
// lnk -> real/sub, lnk2 -> lnk, abs -> real/sub by its absolute path,
// loop -> loop and modlink.afl -> m.afl.
class ResolvedArgumentTest : public quillet::test::TempDirTest {
 protected:
  void SetUp() override {
    dir.Write("m.afl", "m");
    fs::create_directories(quillet::test::FsPath(dir.File("real/sub/x")));
    dir.Write("real/m.afl", "real");
    links_ = quillet::test::MakeSymbolicLink("real/sub", dir.File("lnk")) &&
             quillet::test::MakeSymbolicLink("lnk", dir.File("lnk2")) &&
             quillet::test::MakeSymbolicLink("loop", dir.File("loop")) &&
             quillet::test::MakeSymbolicLink("m.afl", dir.File("modlink.afl"));
    // The host's link to an absolute host path; under Wine the test's own
    // paths are not the host's.
    absolute_ = kPosix && quillet::test::MakeSymbolicLink(dir.File("real/sub"), dir.File("abs"));
  }

  // The path expected for a row: "=" the argument's absolute form as given
  // (the system refuses it: opening it fails and names it); "." the current
  // folder; else a path below it.
  std::string Expected(const std::string& argument, const std::string& expected) const {
    if (expected == "=") return AbsoluteModulePath(argument, dir.Path(), !kPosix);
    return expected == "." ? dir.Path() : dir.File(expected);
  }

  bool links_ = false;
  bool absolute_ = false;
};

struct ResolveCase {
  const char* argument;
  const char* posix;    // what POSIX opens (see Expected)
  const char* windows;  // what Windows opens: ".." is taken back by name before anything opens
};

// The path prepared, recorded and replaced is the one the system opens: on
// POSIX a ".." after a link leads to the parent of the link's target, and a
// path the system refuses (a ".." after a missing folder or a file, a
// trailing separator after a file) is refused too.
TEST_F(ResolvedArgumentTest, ModuleIsThePathTheSystemOpens) {
  if (!links_) GTEST_SKIP() << "no symbolic link can be made here";
  const ResolveCase cases[] = {
      {"m.afl", "m.afl", "m.afl"},
      {"lnk/../m.afl", "real/m.afl", "m.afl"},
      {"lnk2/../m.afl", "real/m.afl", "m.afl"},
      {"lnk/x/../../m.afl", "real/m.afl", "m.afl"},
      {"real/sub/../m.afl", "real/m.afl", "real/m.afl"},
      {"./real//m.afl", "real/m.afl", "real/m.afl"},
      {"lnk/m.afl", "lnk/m.afl", "lnk/m.afl"},        // a link that no ".." follows stays
      {"modlink.afl", "modlink.afl", "modlink.afl"},  // a link to the module stays the link
      {"real/sub/", "real/sub", "real/sub"},
      {"lnk/..", "real", "."},
      {"nonexist/../m.afl", "=", "m.afl"},
      {"m.afl/", "=", "="},
      {"m.afl/.", "=", "m.afl"},
      {"m.afl/../m.afl", "=", "m.afl"},
      {"loop/../m.afl", "=", "m.afl"},
  };
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(ModuleToPrepare(c.argument, dir.Path(), !kPosix),
              Expected(c.argument, kPosix ? c.posix : c.windows));
  }
  if (absolute_) {
    EXPECT_EQ(ModuleToPrepare("abs/../m.afl", dir.Path(), false), dir.File("real/m.afl"));
  }
}

// --assume-filename names a module that need not exist: what exists is
// resolved as the system resolves it, a ".." after what does not takes it
// back by name.
TEST_F(ResolvedArgumentTest, AssumedNameIsResolvedAsFarAsItExists) {
  if (!links_) GTEST_SKIP() << "no symbolic link can be made here";
  const ResolveCase cases[] = {
      {"q.afl", "q.afl", "q.afl"},
      {"lnk/../q.afl", "real/q.afl", "q.afl"},
      {"lnk/../nonexist/../q.afl", "real/q.afl", "q.afl"},
      {"nonexist/../q.afl", "q.afl", "q.afl"},
      {"m.afl/../q.afl", "q.afl", "q.afl"},
      {"new/q.afl/", "new/q.afl", "new/q.afl"},
  };
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(AssumedModulePath(c.argument, dir.Path(), !kPosix),
              Expected(c.argument, kPosix ? c.posix : c.windows));
  }
}

// --base: the folder the system lists for it, or the system's reason why it
// cannot, with the folder as given.
TEST_F(ResolvedArgumentTest, BaseFolderIsTheFolderTheSystemLists) {
  if (!links_) GTEST_SKIP() << "no symbolic link can be made here";
  const struct {
    const char* argument;
    const char* posix;  // "=": refused, the folder as given
    const char* windows;
  } cases[] = {
      {"real", "real", "real"},
      {"real/sub/", "real/sub", "real/sub"},
      {"lnk", "lnk", "lnk"},
      {"lnk/..", "real", "."},
      {"nothere", "nothere", "nothere"},  // missing: said by the listing, as before
      {"nonexist/..", "=", "."},
      {"m.afl/..", "=", "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    const char* expected = kPosix ? c.posix : c.windows;
    std::string folder;
    const int error = BaseFolderPath(c.argument, dir.Path(), !kPosix, folder);
    EXPECT_EQ(error != 0, std::string(expected) == "=");
    EXPECT_EQ(folder, Expected(c.argument, expected));
  }
}

}  // namespace
