// The settings store: program home, settings file path, reads, writes and
// flags.
#include "support/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/WindowSettings.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "support/IniFile.h"
#include "support/Log.h"
#include "tests/support/FreshState.h"
#include "tests/support/Utf16Text.h"
#include "txt/CTxt.h"

namespace {

// The program's own keys serve as everyday examples of keys and flags.
using quillet::app::kDefaultShowFile;
using quillet::app::kDefaultStayOnTop;
using quillet::app::kKeyShowFile;
using quillet::app::kKeyStayOnTop;
using quillet::app::kKeyStayOnTopWritten;
using quillet::prep::kKeyLastFile;
using quillet::prep::kSectionQuillet;

namespace fs = std::filesystem;
using quillet::test::ReadBytes;
using quillet::test::SetEnv;

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
 public:
  // The old value is copied into old_ before SetEnv runs, because the pointer getenv returns need
  // not stay valid once the environment changes; had_ keeps "unset" apart from "set to empty",
  // which old_ alone could not show.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    SetEnv(name, value);
  }
  // A variable that was unset before is passed null, which the XDG cases below also use to mean
  // "unset", so the variable is removed again rather than left empty.
  ~ScopedEnv() { SetEnv(name_.c_str(), had_ ? old_.c_str() : nullptr); }

 private:
  std::string name_, old_;
  bool had_ = false;
};

// Turns GetHomeDir's C buffer into a std::string so the tests can compare homes with EXPECT_EQ.
std::string HomeDir() {
  char home[kSettingsPathBuffer];
  GetHomeDir(home);
  return home;
}

// ---- Program home and settings file ---------------------------------------

TEST(HomeDirOfExeTest, CutsBuildFolderAndSeparator) {
  struct Case {
    const char* exe;
    char separator;
    const char* home;
  };
  // The last path part is dropped and, if the folder left at the end is named Debug or Release in
  // any case, that folder goes too, but only one. For example, "C:\B\Release\Debug\Quillet.exe"
  // loses Quillet.exe, then Debug, giving "C:/B/Release". With '\\' as the separator the result
  // uses '/'; with '/' a backslash stays part of a name. An executable at the root, as in
  // "/quillet", leaves an empty home.
  const Case cases[] = {
      {"C:\\Tools\\Quillet\\Release\\Quillet.exe", '\\', "C:/Tools/Quillet"},
      {"C:\\Tools\\Quillet\\Quillet.exe", '\\', "C:/Tools/Quillet"},
      {"C:\\Build\\Debug\\Quillet.exe", '\\', "C:/Build"},
      {"C:\\Build\\dEBUG\\Quillet.exe", '\\', "C:/Build"},
      {"C:\\Build\\RELEASE\\Quillet.exe", '\\', "C:/Build"},
      {"C:\\B\\Debug\\Release\\Quillet.exe", '\\', "C:/B/Debug"},  // Debug is tested first
      {"C:\\B\\Release\\Debug\\Quillet.exe", '\\', "C:/B/Release"},
      {"C:\\MyDebug\\Quillet.exe", '\\', "C:/MyDebug"},  // the ending is a whole folder
      {"C:\\Quillet.exe", '\\', "C:"},
      {"C:Quillet.exe", '\\', "C:"},
      {"C:/Tools/Release/Quillet.exe", '\\',
       "C:/Tools/Release"},  // the test uses the system's separator
      {"/opt/quillet/bin/quillet", '/', "/opt/quillet/bin"},
      {"/opt/quillet/Release/quillet", '/', "/opt/quillet"},
      {"/home/u/src/build/debug/quillet", '/', "/home/u/src/build"},
      {"/opt/a\\b/quillet", '/', "/opt/a\\b"},  // a backslash is a name character here
      {"/quillet", '/', ""},
  };
  // All cases share one test, so SCOPED_TRACE names the path whose expectation failed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exe);
    EXPECT_EQ(HomeDirOfExe(c.exe, c.separator), c.home);
  }
}

TEST(HomeDirOfExeTest, SettingsFileNameLosesBuildEnding) {
  struct Case {
    const char* exe;
    char separator;
    const char* name;
  };
  // The base name loses its folders and last extension, then a trailing Debug or Release in any
  // case: "QuilletRelease.exe" gives "Quillet". "bug.exe" is too short to hold the ending and
  // stays "bug", "Debug.exe" leaves an empty name, and "my.tool.exe" loses only ".exe".
  const Case cases[] = {
      {"C:\\Tools\\Quillet.exe", '\\', "Quillet"},
      {"C:\\Tools\\QuilletRelease.exe", '\\', "Quillet"},
      {"C:\\Tools\\QuilletDebug.exe", '\\', "Quillet"},
      {"C:\\Tools\\Quilletrelease.EXE", '\\', "Quillet"},
      {"C:\\Tools\\QuilletDebugRelease.exe", '\\', "QuilletDebug"},  // Debug is tested first
      {"C:\\Tools\\bug.exe", '\\', "bug"},                           // shorter than the ending
      {"C:\\Tools\\Debug.exe", '\\', ""},
      {"C:\\Tools\\my.tool.exe", '\\', "my.tool"},
      {"/usr/bin/quillet", '/', "quillet"},
      {"/usr/lib/quillet/quillet_support_tests", '/', "quillet_support_tests"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exe);
    EXPECT_EQ(IniBaseNameOfExe(c.exe, c.separator), c.name);
  }
  // ExeBaseName keeps the build ending that IniBaseNameOfExe cuts and drops only the folders and
  // extension.
  EXPECT_EQ(ExeBaseName("C:\\Tools\\QuilletRelease.exe", '\\'), "QuilletRelease");
}

using ProgramHomeTest = quillet::test::FreshStateTest;

// The fresh-state fixture's folder is expected as the home, and the settings file is that home, a
// '/', the executable's settings base name and ".ini".
TEST_F(ProgramHomeTest, HomeVariableNamesTheHome) {
  std::string exe = quillet::plat::ExecutablePath();
  EXPECT_EQ(HomeDir(), dir.Path());
  EXPECT_EQ(IniPath(),
            dir.Path() + "/" + IniBaseNameOfExe(exe, quillet::plat::kDirSeparator) + ".ini");
  char buffer[kSettingsPathBuffer];
  // GetHomeDir and GetIniPath return the number of characters they put in the buffer, which equals
  // the length of the string forms.
  EXPECT_EQ(GetHomeDir(buffer), static_cast<int>(dir.Path().size()));
  EXPECT_EQ(GetIniPath(buffer), static_cast<int>(IniPath().size()));
}

TEST_F(ProgramHomeTest, TrailingSeparatorOfHomeVariableGoes) {
  // A home given with a trailing '/' loses it. ResetSettingsPaths is needed because the paths are
  // computed once and then kept, as the next test shows.
  SetEnv("QUILLET_HOME", (dir.Path() + "/").c_str());
  ResetSettingsPaths();
  EXPECT_EQ(HomeDir(), dir.Path());
}

TEST_F(ProgramHomeTest, PathsAreKeptUntilReset) {
  std::string first = IniPath();
  // Creating a second TestDir changes QUILLET_HOME, yet the kept home and settings path still name
  // the first folder until ResetSettingsPaths recomputes them.
  quillet::test::TestDir other;  // points QUILLET_HOME elsewhere
  EXPECT_EQ(HomeDir(), dir.Path());
  EXPECT_EQ(IniPath(), first);
  ResetSettingsPaths();
  EXPECT_EQ(HomeDir(), other.Path());
  // Drops the kept paths naming other's folder before other is destroyed at the end of the scope.
  ResetSettingsPaths();
}

TEST_F(ProgramHomeTest, WithoutHomeVariableTheExecutablesFolderIsHome) {
  // The fallback folders point into the test's folder, so that nothing can
  // be made outside it.
  ScopedEnv config("XDG_CONFIG_HOME", dir.File("config").c_str());
  ScopedEnv home("HOME", dir.Path().c_str());
  // Passing null unsets QUILLET_HOME, so the home has to come from the executable's location or
  // from the fallback folders redirected above.
  ScopedEnv variable("QUILLET_HOME", nullptr);
  ResetSettingsPaths();
  std::string exe = quillet::plat::ExecutablePath();
  std::string expected = HomeDirOfExe(exe, quillet::plat::kDirSeparator);
  // When the test executable's own folder cannot be written, the expected home becomes the
  // redirected config folder plus "/quillet".
  if (!quillet::plat::IsFolderWritable(expected.c_str()))
    expected = dir.File("config") + "/quillet";
  EXPECT_EQ(HomeDir(), expected);
  // Runs before the ScopedEnv destructors, so no paths computed under these temporary variables
  // are kept once they are restored.
  ResetSettingsPaths();
}

// Where a copy keeps its settings and logs when QUILLET_HOME is not set: an
// installed copy (its installer's marker beside the executable) in the
// user's own folder from its first start, even where it could write beside
// itself; a portable copy beside itself, leaving the user's folder alone.
TEST_F(ProgramHomeTest, AnInstalledCopyKeepsItsFilesInTheUsersFolder) {
  struct Case {
    const char* what;
    const char* exe;     // below the test folder
    const char* marker;  // a file made below the test folder; null: none
    bool userKnown;      // whether the system names the user's folder
    bool inUsersFolder;  // where the home is expected
  };
  // The marker must sit beside the executable and carry the settings base name, so
  // "QuilletRelease.exe" pairs with "Quillet.installed". An installed copy with no user folder
  // known falls back to the executable's home, as a portable copy does.
  const Case cases[] = {
      {"installed", "a/bin/quillet.exe", "a/bin/quillet.installed", true, true},
      {"installed, the console program", "b/bin/quillet.com", "b/bin/quillet.installed", true, true},
      {"installed, a build's name", "c/bin/QuilletRelease.exe", "c/bin/Quillet.installed", true,
       true},
      {"installed, no user's folder", "d/bin/quillet.exe", "d/bin/quillet.installed", false, false},
      {"portable", "e/quillet.exe", nullptr, true, false},
      {"another program's marker", "f/quillet.exe", "f/other.installed", true, false},
      {"a marker in the home, not beside the program", "g/Debug/quillet.exe",
       "g/quillet.installed", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The executable's path as the system reports it.
    std::string exe = dir.File(c.exe);
    // Folders are made while the path still uses '/', before it is switched to the separator that
    // ProgramHomeOfExe is told to use.
    fs::create_directories(quillet::test::FsPath(exe).parent_path());
    for (char& ch : exe)
      if (ch == '/') ch = quillet::plat::kDirSeparator;
    dir.Write(c.exe, "program");
    if (c.marker) dir.Write(c.marker, "");
    // Each case gets its own user folder, so a folder made in one case cannot affect the next.
    // When userKnown is false, an empty string is passed.
    const std::string user =
        c.userKnown ? dir.File(std::string("users/") + c.exe + "/Quillet") : std::string();
    const std::string expected =
        c.inUsersFolder ? user : HomeDirOfExe(exe, quillet::plat::kDirSeparator);
    EXPECT_EQ(ProgramHomeOfExe(exe, quillet::plat::kDirSeparator, user), expected);
    if (c.userKnown) {
      // The user folder exists afterwards only in the cases that chose it, so a portable copy
      // leaves the user's folder uncreated.
      EXPECT_EQ(quillet::plat::IsFolder(user.c_str()), c.inUsersFolder);
    }
  }
  // The marker path is the executable's folder, the settings base name and ".installed", keeping
  // the separator it was given. "QuilletDebug" therefore gives "Quillet.installed".
  EXPECT_EQ(InstalledMarkerOfExe("C:\\Q\\bin\\quillet.exe", '\\'), "C:\\Q\\bin\\quillet.installed");
  EXPECT_EQ(InstalledMarkerOfExe("/opt/q/bin/QuilletDebug", '/'), "/opt/q/bin/Quillet.installed");
}

TEST_F(ProgramHomeTest, PathsHoldAtMost999Characters) {
  struct Case {
    std::size_t length;
    std::size_t expected;
  };
  const Case cases[] = {{998, 998}, {999, 999}, {1000, 999}, {1500, 999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // The home is a '/' and length-1 'h's, so its total length is c.length. At 1500 only the first
    // 999 characters are kept, and the settings path also stays within 999.
    std::string home = "/" + std::string(c.length - 1, 'h');
    SetEnv("QUILLET_HOME", home.c_str());
    ResetSettingsPaths();
    EXPECT_EQ(HomeDir(), home.substr(0, c.expected));
    EXPECT_LE(IniPath().size(), 999u);
  }
  // Points QUILLET_HOME back at the fixture's folder after the long homes.
  SetEnv("QUILLET_HOME", dir.Path().c_str());
}

#ifndef _WIN32
TEST(UserConfigHomeTest, FollowsTheXdgRules) {
  struct Case {
    const char* xdg;  // null: unset
    const char* home;
    const char* expected;
  };
  // An absolute XDG_CONFIG_HOME is used with its trailing '/' dropped. An unset, empty or relative
  // one falls back to HOME/.config. A HOME of "/" gives "/.config/quillet" with no doubled slash,
  // and with both unset the result is empty.
  const Case cases[] = {
      {"/cfg", "/home/u", "/cfg/quillet"},
      {"/cfg/", "/home/u", "/cfg/quillet"},
      {nullptr, "/home/u", "/home/u/.config/quillet"},
      {"", "/home/u", "/home/u/.config/quillet"},
      {"relative/cfg", "/home/u", "/home/u/.config/quillet"},
      {nullptr, "/", "/.config/quillet"},
      {nullptr, nullptr, ""},
  };
  // Saving the current values here means that the SetEnv calls in the loop are undone when the
  // test ends.
  ScopedEnv keepXdg("XDG_CONFIG_HOME", std::getenv("XDG_CONFIG_HOME"));
  ScopedEnv keepHome("HOME", std::getenv("HOME"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    SetEnv("XDG_CONFIG_HOME", c.xdg);
    SetEnv("HOME", c.home);
    EXPECT_EQ(quillet::plat::UserConfigHome(), c.expected);
  }
}
#else
TEST(UserConfigHomeTest, IsQuilletBelowTheUsersApplicationData) {
  // Where an installed program cannot write beside itself (Program Files).
  const std::string home = quillet::plat::UserConfigHome();
  // Ensures the home is longer than "/Quillet" (8 characters), so the substr calls below do not
  // start before the string.
  ASSERT_GT(home.size(), std::string("/Quillet").size());
  EXPECT_EQ(home.substr(home.size() - 8), "/Quillet");
  EXPECT_EQ(home.find('\\'), std::string::npos) << home;
  EXPECT_TRUE(quillet::plat::IsFolder(home.substr(0, home.size() - 8).c_str())) << home;
}
#endif

// ---- Reading and writing ---------------------------------------------------

using SettingsTest = quillet::test::FreshStateTest;

TEST_F(SettingsTest, MissingFileReadsDefaultsAndFirstWriteCreatesIt) {
  CTxt value;
  // ReadSetting returns the length of the value it produced: the default "NOTEPAD" gives 7, and a
  // null default gives "" and 0. Reading never creates the file, while the first write creates it
  // with a section header and CRLF line ends.
  EXPECT_EQ(ReadSetting(kSectionSys, kKeyEditor, kDefaultEditor, value), 7);
  EXPECT_STREQ(value, "NOTEPAD");
  EXPECT_EQ(ReadSetting(kSectionQuillet, kKeyLastFile, nullptr, value), 0);
  EXPECT_STREQ(value, "");
  EXPECT_FALSE(fs::exists(IniPath()));

  WriteSetting(kSectionQuillet, kKeyLastFile, "C:/AB/Formulas/RSICross.afl");
  EXPECT_EQ(ReadBytes(IniPath()), "[QUILLET]\r\nLastFile=C:/AB/Formulas/RSICross.afl\r\n");
  EXPECT_EQ(ReadSetting(kSectionQuillet, kKeyLastFile, nullptr, value), 27);
  EXPECT_STREQ(value, "C:/AB/Formulas/RSICross.afl");
}

// A module path or base folder in any script round-trips through the
// settings file, whatever form the file is in: none yet, one an earlier
// version wrote, or UTF-16 (Windows keeps it so). The file's other values
// read as before, and nothing is reported.
TEST_F(SettingsTest, PathsInAnyScriptRoundTripAndTheOtherValuesStay) {
  const std::string earlier =
      "[QUILLET]\r\nShowFile=NO\r\nABFORMBASE=C:/Formulas\r\n[SYS]\r\nEDITOR=notepad\r\n";
  const struct {
    const char* form;
    std::string bytes;  // '': no file
  } files[] = {
      {"none", ""}, {"earlier version", earlier}, {"UTF-16", quillet::test::Utf16LeFile(earlier)}};
  // Greek, CJK with an accented Latin letter, a character outside the Basic Multilingual Plane (a
  // surrogate pair in UTF-16) with Cyrillic, and plain ASCII.
  const char* const paths[] = {u8"C:/Formulas/omega\u03A9.afl",
                               u8"/home/trader/\u65E5\u672C/caf\u00E9.afl",
                               u8"D:/\U0001F4C8 charts/\u0416.afl", "C:/AB/RSICross.afl"};
  for (const auto& file : files) {
    for (const char* path : paths) {
      SCOPED_TRACE(std::string(file.form) + ": " + path);
      fs::remove(IniPath());
      // dir.Write takes a name relative to the test folder, where IniPath lies, so only the file
      // name is passed.
      if (!file.bytes.empty()) dir.Write(fs::path(IniPath()).filename().string(), file.bytes);
      WriteSetting(kSectionQuillet, kKeyLastFile, path);
      WriteSetting(kSectionQuillet, "ABFORMBASE", path);
      // TakeSettingsWriteFailure hands back the pending report and clears it, and an empty string
      // means none.
      EXPECT_EQ(TakeSettingsWriteFailure(), "");
      CTxt value;
      ReadSetting(kSectionQuillet, kKeyLastFile, "", value);
      EXPECT_STREQ(value, path);
      ReadSetting(kSectionQuillet, "ABFORMBASE", "", value);
      EXPECT_STREQ(value, path);
      // The untouched values are checked only when a file was there: ShowFile=NO still reads 0
      // despite a default of 1, and EDITOR keeps its lowercase text.
      if (file.bytes.empty()) continue;
      EXPECT_EQ(ReadSettingFlag(kSectionQuillet, kKeyShowFile, 1), 0);
      ReadSetting(kSectionSys, kKeyEditor, "", value);
      EXPECT_STREQ(value, "notepad");
    }
  }
}

TEST_F(SettingsTest, ExplicitFileIsUsedInsteadOfTheProgramsOwn) {
  std::string other = dir.File("other.ini");
  // The last argument names another file, so the program's own settings file is neither created
  // nor read, and reading without it falls back to the default.
  WriteSetting("S", "k", "v", other.c_str());
  EXPECT_FALSE(fs::exists(IniPath()));
  CTxt value;
  ReadSetting("S", "k", "d", value, other.c_str());
  EXPECT_STREQ(value, "v");
  ReadSetting("S", "k", "d", value);
  EXPECT_STREQ(value, "d");
}

TEST_F(SettingsTest, ReadsAreCutToTheirBuffers) {
  WriteSetting("S", "long", std::string(1500, 'v').c_str());
  CTxt value;
  // A 1500-character value read into a CTxt is cut to kSettingValueBuffer - 1 characters, which
  // the length check pins at 999.
  EXPECT_EQ(ReadSetting("S", "long", nullptr, value), kSettingValueBuffer - 1);
  EXPECT_EQ(value.GetLength(), 999);
  char small[10];
  // A buffer of 10 holds 9 characters and the terminator, and a default is cut the same way. A
  // size of 0 returns 0.
  EXPECT_EQ(ReadSettingBuf("S", "long", nullptr, small, sizeof small), 9);
  EXPECT_EQ(std::string(small), std::string(9, 'v'));
  EXPECT_EQ(ReadSettingBuf("S", "missing", "default-text", small, sizeof small), 9);
  EXPECT_STREQ(small, "default-t");
  EXPECT_EQ(ReadSettingBuf("S", "long", nullptr, small, 0), 0);
}

TEST_F(SettingsTest, RefusedWritesLeaveTheFileAlone) {
  WriteSetting("S", "k", "old");
  const std::string before = ReadBytes(IniPath());
  struct Case {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
  };
  // A line break in a value, key or section could add lines of its own; the first case would add a
  // [RELEASE] section with WriteLog=NO. Such writes, null arguments and an empty key are all
  // refused, so the file must stay byte for byte as it was.
  const Case cases[] = {
      {"line break in value", "S", "k", "C:/x\r\n[RELEASE]\r\nWriteLog=NO"},
      {"line feed in value", "S", "k", "a\nb"},
      {"line break in key", "S", "k\nj", "v"},
      {"line break in section", "S]\n[T", "k", "v"},
      {"null value", "S", "k", nullptr},
      {"null section", nullptr, "k", "v"},
      {"empty key", "S", "", "v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSetting(c.section, c.key, c.value);
    EXPECT_EQ(ReadBytes(IniPath()), before);
  }
  CTxt value;
  // A read with a null section gives the default.
  ReadSetting(nullptr, "k", "d", value);
  EXPECT_STREQ(value, "d");
}

TEST_F(SettingsTest, ReadOnlySettingsFileKeepsItsValues) {
  WriteSetting("S", "k", "old");
  const std::string before = ReadBytes(IniPath());
  // The test is skipped where a read-only mark does not stop this process from writing.
  if (!quillet::test::MakeReadOnly(IniPath()))
    GTEST_SKIP() << "this process may write read-only files";
  WriteSetting("S", "k", "new");
  WriteSettingFlag("S", "flag", 1);
  EXPECT_EQ(ReadSettingFlag("S", "missing", 1), 1);  // the default, though it cannot be stored
  EXPECT_EQ(ReadBytes(IniPath()), before);
  CTxt value;
  ReadSetting("S", "k", "d", value);
  EXPECT_STREQ(value, "old");
}

// A write the system refuses is not silent: the program learns of it (the
// command line prints it) and the log has it.
TEST_F(SettingsTest, RefusedWriteIsReportedOnce) {
  EXPECT_EQ(TakeSettingsWriteFailure(), "");
  const std::string path = dir.File("no/such/folder/q.ini");
  WriteSetting("S", "k", "v", path.c_str());
  const std::string report = TakeSettingsWriteFailure();
  // The report starts with the fixed text, the path and " (", and ends with ')'. Taking it a
  // second time gives "", so it is reported once.
  EXPECT_EQ(report.rfind("Cannot write the settings file " + path + " (", 0), 0u) << report;
  EXPECT_EQ(report.back(), ')');
  EXPECT_EQ(TakeSettingsWriteFailure(), "");
  // Refused arguments are the caller's mistake, not the system's: no report.
  WriteSetting("S", "k", "line\nbreak", path.c_str());
  EXPECT_EQ(TakeSettingsWriteFailure(), "");
}

TEST_F(SettingsTest, SettingsFileInMissingFolderReadsDefaults) {
  std::string path = dir.File("no/such/folder/q.ini");
  // Writing into a missing folder does not create that folder, and reading there gives the
  // default.
  WriteSetting("S", "k", "v", path.c_str());
  EXPECT_EQ(ReadSettingFlag("S", "flag", 0, path.c_str()), 0);
  EXPECT_FALSE(fs::exists(dir.File("no")));
}

TEST_F(SettingsTest, BadSettingsFilesReadAsDefaults) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Keys outside any section are not found. The binary case has an explicit length of 14 because
  // the embedded '\0' bytes would otherwise end the literal.
  const Case cases[] = {
      {"no sections", "ShowFile=NO\r\nEDITOR=vi\r\n"},
      {"binary bytes", std::string("\0\x01\xff\xfe[\x80]\r\n\0=\0\r\n", 14)},
      {"line of 100,000 characters", "[QUILLET]x" + std::string(100000, 'x')},
      {"section name of 100,000 characters",
       "[" + std::string(100000, 'Q') + "]\r\nShowFile=NO\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cutting the test folder and its '/' off IniPath gives the relative name dir.Write expects.
    dir.Write(IniPath().substr(dir.Path().size() + 1), c.bytes);
    CTxt value;
    ReadSetting(kSectionSys, kKeyEditor, kDefaultEditor, value);
    EXPECT_STREQ(value, "NOTEPAD");
    EXPECT_EQ(ReadSettingFlag(kSectionQuillet, kKeyShowFile, kDefaultShowFile), 1);
#ifndef _WIN32
    // The default was added; what was there before is still there. (The
    // Windows profile functions may lay the whole file out anew.)
    std::string after = ReadBytes(IniPath());
    // The file after the read must begin with the old bytes, so the added default follows what was
    // already there.
    EXPECT_TRUE(after.compare(0, c.bytes.size(), c.bytes) == 0);
#endif
    // With a default of 0 the flag now reads 1, which shows the earlier read stored YES in the
    // file.
    EXPECT_EQ(ReadSettingFlag(kSectionQuillet, kKeyShowFile, 0), 1);
  }
}

// ---- Flags ---------------------------------------------------------------------

struct FlagCase {
  const char* name;
  // storedAfter is the text the key holds once the read is done.
  const char* stored;  // null: the key is missing
  int deflt;
  int expected;
  const char* storedAfter;
};

TEST_F(SettingsTest, FlagsReadAndNormalise) {
  // "YES" or "no" in any case reads as 1 or 0 and stays as written. "True" and "TRUE" read 1 and
  // become "YES", while "1", "false" and an empty value read 0 and become "NO", whatever the
  // default. Blanks and quotes around YES still read 1 and are kept. A missing key gets its
  // default written.
  const FlagCase cases[] = {
      {"YES", "YES", 0, 1, "YES"},
      {"NO", "NO", 1, 0, "NO"},
      {"True is rewritten", "True", 0, 1, "YES"},
      {"TRUE is rewritten", "TRUE", 0, 1, "YES"},
      {"yes stays", "yes", 0, 1, "yes"},
      {"no stays", "no", 1, 0, "no"},
      {"1 is no and rewritten", "1", 1, 0, "NO"},
      {"false is rewritten", "false", 1, 0, "NO"},
      {"blanks and quotes around YES", " \"YES\" ", 0, 1, " \"YES\" "},
      {"missing, default YES", nullptr, 1, 1, "YES"},
      {"missing, default NO", nullptr, 0, 0, "NO"},
      {"empty is no text of YES", "", 1, 0, "NO"},
      {"empty, default NO", "", 0, 0, "NO"},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Neighbouring keys before and after show where the flag lands in the file.
    std::string file = "[S]\r\nbefore=1\r\n";
    if (c.stored) file += std::string("flag=") + c.stored + "\r\n";
    file += "after=1\r\n";
    std::string path = dir.Write("flags.ini", file);
    EXPECT_EQ(ReadSettingFlag("S", "flag", c.deflt, path.c_str()), c.expected);
    // An existing flag is rewritten in its place, and a missing one is added at the end of its
    // section.
    std::string expected =
        c.stored ? "[S]\r\nbefore=1\r\nflag=" + std::string(c.storedAfter) + "\r\nafter=1\r\n"
                 : "[S]\r\nbefore=1\r\nafter=1\r\nflag=" + std::string(c.storedAfter) + "\r\n";
    EXPECT_EQ(ReadBytes(path), expected);
  }
}

TEST_F(SettingsTest, StayOnTopWrittenUnderOtherSpellingIsTheSameKey) {
  // The three key names reach the same entry, and a write keeps the spelling already in the file,
  // "StayOntop".
  dir.Write(IniPath().substr(dir.Path().size() + 1), "[QUILLET]\r\nStayOntop=NO\r\n");
  EXPECT_EQ(ReadSettingFlag(kSectionQuillet, kKeyStayOnTop, kDefaultStayOnTop), 0);
  WriteSettingFlag(kSectionQuillet, kKeyStayOnTopWritten, 1);
  EXPECT_EQ(ReadSettingFlag(kSectionQuillet, kKeyStayOnTop, kDefaultStayOnTop), 1);
  EXPECT_EQ(ReadBytes(IniPath()), "[QUILLET]\r\nStayOntop=YES\r\n");
}

TEST_F(SettingsTest, OverlongFlagTextReadsAsNoAndIsRewritten) {
  // "YES" followed by 100 '!' is not read as YES: it gives 0 despite the default of 1, and the
  // text is replaced by "NO".
  WriteSetting("S", "flag", ("YES" + std::string(100, '!')).c_str());
  EXPECT_EQ(ReadSettingFlag("S", "flag", 1), 0);
  CTxt value;
  ReadSetting("S", "flag", nullptr, value);
  EXPECT_STREQ(value, "NO");
}

TEST_F(SettingsTest, WriteSettingFlagWritesYesOrNo) {
  const struct {
    int flag;
    const char* text;
  } cases[] = {{1, "YES"}, {0, "NO"}, {-7, "YES"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    WriteSettingFlag("S", "f", c.flag);
    CTxt value;
    ReadSetting("S", "f", nullptr, value);
    EXPECT_STREQ(value, c.text);
  }
}

// ---- The defaults of a first run ------------------------------------------

using SettingsFirstRunTest = quillet::test::FreshStateTest;

// What the first line of a log adds to a settings file that lacks its flags.
const std::string kLogDefaults =
    "[RELEASE]\r\nWriteLog=YES\r\n[SYS]\r\nLogFileAppend=YES\r\nLogShowDate=YES\r\n"
    "LogShowTime=YES\r\nLogFileFlushOnEach=NO\r\n";

// The text of every log file below folder.
std::string LogsBelow(const std::string& folder) {
  std::string logs;
  std::error_code error;
  // The error_code overload makes a missing folder give an empty string instead of throwing. Every
  // .log file at any depth is appended.
  for (const auto& entry : fs::recursive_directory_iterator(quillet::test::FsPath(folder), error))
    if (entry.is_regular_file() && entry.path().extension() == ".log")
      logs += ReadBytes(entry.path().u8string());
  return logs;
}

TEST_F(SettingsFirstRunTest, MissingHomeIsMadeAndKeepsEveryDefault) {
  // QUILLET_HOME names a folder that does not exist yet. The first log line creates it, writes the
  // log defaults into a new settings file and puts the log below the home; later writes follow the
  // defaults.
  const std::string home = dir.File("new/home");
  ScopedEnv variable("QUILLET_HOME", home.c_str());
  LogTrace("FirstRun", 0, "first line");
  EXPECT_EQ(TakeSettingsWriteFailure(), "");
  EXPECT_EQ(ReadBytes(IniPath()), kLogDefaults);
  EXPECT_NE(LogsBelow(home).find("first line"), std::string::npos);
  WriteSetting(kSectionQuillet, kKeyLastFile, "m.afl");
  EXPECT_EQ(ReadBytes(IniPath()), kLogDefaults + "[QUILLET]\r\nLastFile=m.afl\r\n");
}

// A home that cannot be made (a file stands where its parent would be) is
// reported, as any write the system refuses.
TEST_F(SettingsFirstRunTest, HomeThatCannotBeMadeIsReported) {
  // A plain file stands where the home's parent folder should be, so the write fails, is reported
  // against IniPath, and leaves that file's contents alone.
  dir.Write("file", "x");
  ScopedEnv variable("QUILLET_HOME", dir.File("file/home").c_str());
  WriteSetting("S", "k", "v");
  const std::string report = TakeSettingsWriteFailure();
  EXPECT_EQ(report.rfind("Cannot write the settings file " + IniPath() + " (", 0), 0u) << report;
  EXPECT_EQ(ReadBytes(dir.File("file")), "x");
}

// The log's flags are read, and every missing or odd one written, in one
// write: a large settings file is read once and rewritten once, and read
// once more as it is after that write.
TEST_F(SettingsFirstRunTest, DefaultsOfTheLogTakeOneWrite) {
  const struct {
    const char* name;
    std::string before, after;
    bool logs;
  } cases[] = {
      {"none", "", kLogDefaults, true},
      {"other settings", "[QUILLET]\r\nShowFile=NO\r\n",
       "[QUILLET]\r\nShowFile=NO\r\n" + kLogDefaults, true},
      {"flags to normalise", "[SYS]\r\nLogShowDate=True\r\nLogShowTime=1\r\n",
       "[SYS]\r\nLogShowDate=YES\r\nLogShowTime=NO\r\nLogFileAppend=YES\r\n"
       "LogFileFlushOnEach=NO\r\n[RELEASE]\r\nWriteLog=YES\r\n",
       true},
      {"every flag there", kLogDefaults, kLogDefaults, true},
      // With logging off the other flags are never read, nor written.
      {"logging off", "[RELEASE]\r\nWriteLog=no\r\n", "[RELEASE]\r\nWriteLog=no\r\n", false},
      {"logging off as 0", "[RELEASE]\r\nWriteLog=0\r\n", "[RELEASE]\r\nWriteLog=NO\r\n", false},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from cleared support state and a new home h0, h1 and so on, so no kept path
    // or log state carries over from the previous case.
    quillet::test::ResetSupportState();
    const std::string home = dir.File("h" + std::to_string(index++));
    fs::create_directory(quillet::test::FsPath(home));
    ScopedEnv variable("QUILLET_HOME", home.c_str());
    if (!c.before.empty()) dir.Write(IniPath().substr(dir.Path().size() + 1), c.before);
    const int reads = IniFileReadCount();
    LogTrace("FirstRun", 0, "first line");
    LogTrace("FirstRun", 0, "second line");
    // Across two log lines the file is read at most twice: once before the single write and once
    // after it.
    EXPECT_LE(IniFileReadCount() - reads, 2);
    EXPECT_EQ(ReadBytes(IniPath()), c.after);
    EXPECT_EQ(LogsBelow(home).find("second line") != std::string::npos, c.logs);
    EXPECT_EQ(TakeSettingsWriteFailure(), "");
  }
  quillet::test::ResetSupportState();
}

// A settings file in UTF-16, in either byte order, gets the defaults in
// UTF-16 too, never a line of bytes among its units.
TEST_F(SettingsFirstRunTest, Utf16SettingsFileGetsItsDefaultsInUtf16) {
  const struct {
    const char* name;
    std::string (*file)(const std::string&);
  } forms[] = {{"low byte first", quillet::test::Utf16LeFile},
               {"high byte first", quillet::test::Utf16BeFile}};
  const std::string before = "[QUILLET]\r\nShowFile=NO\r\n";
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    quillet::test::ResetSupportState();
    dir.Write(IniPath().substr(dir.Path().size() + 1), form.file(before));
    LogTrace("FirstRun", 0, "first line");
    // The defaults are added as UTF-16 units in the file's own byte order, so the whole file
    // equals the UTF-16 form of the old text plus kLogDefaults.
    EXPECT_EQ(ReadBytes(IniPath()), form.file(before + kLogDefaults));
    EXPECT_EQ(ReadSettingFlag(kSectionQuillet, kKeyShowFile, kDefaultShowFile), 0);
    EXPECT_EQ(TakeSettingsWriteFailure(), "");
  }
  quillet::test::ResetSupportState();
}

// Flags read together give what each read alone gives, and store the same
// texts.
TEST_F(SettingsFirstRunTest, FlagsReadTogetherAsEachAlone) {
  const std::string stored = "[S]\r\na=True\r\nb=yes\r\nc=1\r\nd=\r\ne=NO\r\n";
  const SettingFlag flags[] = {{"S", "a", 0}, {"S", "b", 0}, {"S", "c", 1}, {"S", "d", 1},
                               {"S", "e", 1}, {"S", "f", 1}, {"T", "g", 0}};
  // By index: True gives 1, yes gives 1, "1" gives 0, an empty value gives 0 despite a default of
  // 1, NO gives 0, missing f gives its default 1, and g in the missing section T gives its default
  // 0.
  const int expected[] = {1, 1, 0, 0, 0, 1, 0};
  const std::string together = dir.Write("together.ini", stored);
  // Two identical copies let the batch read and the single reads be compared by the bytes each
  // leaves.
  const std::string alone = dir.Write("alone.ini", stored);
  int results[7] = {};
  ReadSettingFlags(flags, 7, results, together.c_str());
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(flags[i].key);
    EXPECT_EQ(results[i], expected[i]);
    EXPECT_EQ(ReadSettingFlag(flags[i].section, flags[i].key, flags[i].deflt, alone.c_str()),
              expected[i]);
  }
  EXPECT_EQ(ReadBytes(together), ReadBytes(alone));
  // f is added to [S], and a new [T] section is made for g=NO.
  EXPECT_EQ(ReadBytes(together),
            "[S]\r\na=YES\r\nb=yes\r\nc=NO\r\nd=NO\r\ne=NO\r\nf=YES\r\n[T]\r\ng=NO\r\n");
}

}  // namespace
