// CTxt file names: path parts, separator forms, derived names, the
// executable's own name and numbered file names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/TestDir.h"
#include "txt/CTxt.h"
#include "txt/FileStatus.h"
#include "txt/PathParts.h"

namespace fs = std::filesystem;

namespace {

// The object's characters by its length; "<null>" without buffer.
std::string Text(const CTxt& t) {
  // Uses GetLength so NULs count. "<null>" marks an object without a buffer.
  return t.GetData() != nullptr ? std::string(t.GetData(), static_cast<std::size_t>(t.GetLength()))
                                : "<null>";
}

// The plain text, "" without buffer.
std::string Plain(const CTxt& t) { return t.GetData() != nullptr ? t.GetData() : ""; }

// ---- Path parts ---------------------------------------------------------------

struct PartCase {
  const char* path;
  int mode;
  const char* expected;
};

// The cases show which part each mode gives: 0 drive, 1 folder, 2 name, 3 extension without its
// dot, 4 drive and folder, 5 name with extension, 6 the whole path without its extension, 7 the
// whole path. Any other mode, -1 included, gives "".
TEST(GetFileTxt, SelectsThePartsOfEachMode) {
  const char* const kModule = "C:/AmiBroker/Formulas/RSICross.afl";
  const PartCase cases[] = {
      {kModule, 0, "C:"},
      {kModule, 1, "/AmiBroker/Formulas/"},
      {kModule, 2, "RSICross"},
      {kModule, 3, "afl"},
      {kModule, 4, "C:/AmiBroker/Formulas/"},
      {kModule, 5, "RSICross.afl"},
      {kModule, 6, "C:/AmiBroker/Formulas/RSICross"},
      {kModule, 7, kModule},
      {kModule, 8, ""},
      {kModule, 9, ""},
      {kModule, -1, ""},
      // the extension is cut at the last dot, and only a dot after the folder counts
      {"archive.tar.gz", 3, "gz"},
      {"archive.tar.gz", 2, "archive.tar"},
      {"README", 3, ""},
      {"README", 2, "README"},
      {"dir.x/file", 3, ""},
      {"dir.x/file", 2, "file"},
      {"dir.x/file", 1, "dir.x/"},
      // both separators end the folder; the last one counts
      {"C:\\Data\\x.csv", 1, "\\Data\\"},
      {"a/b\\c/d.txt", 1, "a/b\\c/"},
      {"\\\\server\\share\\f.txt", 4, "\\\\server\\share\\"},
      // a drive only when the second character is ':'
      {"C:file.txt", 0, "C:"},
      {"C:file.txt", 5, "file.txt"},
      {"x:", 0, "x:"},
      {"/home/u/f.afl", 0, ""},
      {"ab:c", 0, ""},
      {"C", 0, ""},
      // names made of the extension alone, and a path that ends in a folder
      {".bashrc", 2, ""},
      {".bashrc", 3, "bashrc"},
      {"file.", 3, ""},
      {"file.", 5, "file."},
      {"C:/Data/", 5, ""},
      {"C:/Data/", 4, "C:/Data/"},
      {"", 7, ""},
  };
  for (const PartCase& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " mode " + std::to_string(c.mode));
    CTxt path(c.path);
    CTxt out("previous text");
    // The return is the part's length, and out's previous text is replaced by the part.
    EXPECT_EQ(path.GetFileTxt(c.mode, out), static_cast<int>(std::string(c.expected).size()));
    EXPECT_EQ(Plain(out), c.expected);
    EXPECT_EQ(Text(path), c.path);  // the path itself is unchanged
  }
}

// Drive, folder and name-with-extension join back to the input. For example, "C:/a.b/c.d.e" splits
// as "C:" + "/a.b/" + "c.d.e"; a path that is only a drive or only a folder leaves the other parts
// empty.
TEST(GetFileTxt, TheFourPartsPutTogetherGiveThePathBack) {
  const char* const paths[] = {"C:/a.b/c.d.e", "\\\\srv\\x\\y", "noext", ".dot", "C:", "/", "a/b/"};
  for (const char* p : paths) {
    SCOPED_TRACE(p);
    CTxt path(p), drive, folder, name;
    path.GetFileTxt(0, drive);
    path.GetFileTxt(1, folder);
    path.GetFileTxt(5, name);
    EXPECT_EQ(Plain(drive) + Plain(folder) + Plain(name), p);
  }
}

TEST(GetFileTxt, WithoutBufferOrIntoItselfGivesTheRightText) {
  CTxt none, out("x");
  // With no buffer the source is treated as "": out becomes empty and the source stays without a
  // buffer.
  EXPECT_EQ(none.GetFileTxt(7, out), 0);
  EXPECT_EQ(Plain(out), "");
  EXPECT_EQ(none.GetData(), nullptr);

  CTxt self("C:/d/name.ext");
  // The output may be the source object itself. The part is taken before the text is replaced; 4
  // is the length of "name".
  EXPECT_EQ(self.GetFileTxt(2, self), 4);
  EXPECT_EQ(Text(self), "name");
}

// Folder, name and extension are cut to kMaxPathPart characters (the
// extension with its dot), the drive is never longer than kMaxDrive.
TEST(GetFileTxt, PartsAreCutAtTheSplittersLimits) {
  const int limit = CTxt::kMaxPathPart;
  struct LimitCase {
    std::string path;
    int mode;
    std::string expected;
  };
  // This folder is exactly limit characters long with both slashes (1 + (limit - 2) + 1), so it is
  // kept. The next one is limit + 1 long and is cut to its first limit characters, which drops the
  // closing '/'.
  const std::string folder255 = "/" + std::string(limit - 2, 'f') + "/";
  const std::string folder256 = "/" + std::string(limit - 1, 'f') + "/";
  const std::string name255(limit, 'n');
  // The extension counts with its dot. ext255 is limit characters long with the dot, so it fits
  // and mode 3 gives limit - 1. ext256 is cut to limit characters with the dot, so mode 3 gives
  // limit - 1 of its 'e's.
  const std::string ext255 = "." + std::string(limit - 1, 'e');
  const std::string ext256 = "." + std::string(limit, 'e');
  const LimitCase cases[] = {
      {"C:" + folder255 + "a.b", 1, folder255},
      {"C:" + folder256 + "a.b", 1, folder256.substr(0, limit)},
      {"C:" + folder256 + "a.b", 5, "a.b"},
      {"C:" + folder256 + "a.b", 7, "C:" + folder256.substr(0, limit) + "a.b"},
      {name255 + ".x", 2, name255},
      {name255 + "N.x", 2, name255},
      {"a" + ext255, 3, ext255.substr(1)},
      {"a" + ext256, 3, ext256.substr(1, limit - 1)},
      {"a" + ext256, 5, "a" + ext256.substr(0, limit)},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.path.size()) + " mode " + std::to_string(c.mode));
    CTxt path(c.path.c_str()), out;
    EXPECT_EQ(path.GetFileTxt(c.mode, out), static_cast<int>(c.expected.size()));
    EXPECT_EQ(Plain(out), c.expected);
  }
}

// ---- Comparing ---------------------------------------------------------------------

TEST(IsSameFileTxt, ComparesTheSelectedPartsWithoutRegardToCase) {
  struct SameCase {
    const char* path;
    const char* other;
    int mode;
    int expected;
    const char* pathAfter;
  };
  // Mode 7 first turns this object's path into the '/' form, as the pathAfter column shows. The
  // other path may use either separator and may end in one. The other modes compare only their
  // part and leave the object unchanged. Mode 9 selects nothing, and two empty parts are equal.
  const SameCase cases[] = {
      {"C:\\X\\A.AFL", "c:/x/a.afl", 7, 1, "C:/X/A.AFL"},
      {"C:\\X\\A.AFL", "c:\\x\\a.afl\\", 7, 1, "C:/X/A.AFL"},
      {"C:/X/A.AFL", "c:/x/b.afl", 7, 0, "C:/X/A.AFL"},
      {"C:/X/A.AFL", "c:/x/a.af", 7, 0, "C:/X/A.AFL"},
      {"C:\\X\\A.AFL", "D:/y/a.afl", 5, 1, "C:\\X\\A.AFL"},  // other modes leave the path as it is
      {"C:/X/A.AFL", "D:/y/a.txt", 2, 1, "C:/X/A.AFL"},
      {"C:/X/A.AFL", "C:/X/A.txt", 3, 0, "C:/X/A.AFL"},
      {"C:/X/A.AFL", "c:/other.afl", 0, 1, "C:/X/A.AFL"},
      {"C:/X/A.AFL", "E:/x/z", 1, 1, "C:/X/A.AFL"},
      {"a", "b", 9, 1, "a"},  // a mode that selects nothing: '' equals ''
  };
  for (const SameCase& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " vs " + c.other + " mode " + std::to_string(c.mode));
    CTxt path(c.path);
    EXPECT_EQ(path.IsSameFileTxt(c.other, c.mode), c.expected);
    EXPECT_EQ(Text(path), c.pathAfter);
  }
}

TEST(IsSameFileTxt, NullOtherIsDifferentAndLongPathsAreComparedWhole) {
  CTxt path("C:/X/A.AFL");
  // A null other path is never the same, even in mode 9 where two empty parts would otherwise
  // match.
  EXPECT_EQ(path.IsSameFileTxt(nullptr, 7), 0);
  EXPECT_EQ(path.IsSameFileTxt(nullptr, 9), 0);

  // Two folders that differ only after the splitter's part limit.
  const std::string common(CTxt::kMaxPathPart + 10, 'f');
  CTxt one(("/" + common + "1/m.afl").c_str());
  EXPECT_EQ(one.IsSameFileTxt(("/" + common + "2/m.afl").c_str(), 7), 0);
  EXPECT_EQ(one.IsSameFileTxt(("/" + common + "1/M.AFL").c_str(), 7), 1);

  // The other path may be this object's own text.
  CTxt self("C:\\Dir\\File.txt");
  // The object's own text as the other path: the object is rewritten to the '/' form, and the
  // comparison still finds the two equal.
  EXPECT_EQ(self.IsSameFileTxt(self.GetData(), 7), 1);
  EXPECT_EQ(Text(self), "C:/Dir/File.txt");
}

// ---- Separator forms ---------------------------------------------------------------

struct FormCase {
  const char* before;
  const char* after;
};

TEST(MakeFn, GivesTheForwardSlashFormWithoutTrailingSlashes) {
  // A single backslash turns into '/' and trailing single separators are removed, so "/" becomes
  // "". A doubled backslash stays as it is, both at the start and inside or at the end; in
  // "a\\\\\\b", the pair stays and the third turns into '/'.
  const FormCase cases[] = {
      {"C:\\Data\\x\\", "C:/Data/x"},
      {"\\\\server\\share\\dir", "\\\\server/share/dir"},
      {"C:/", "C:"},
      {"C:\\", "C:"},
      {"dir//", "dir"},
      {"/", ""},
      {"a\\\\\\b", "a\\\\/b"},  // a pair stays, the single one after it turns
      {"a\\b\\\\", "a/b\\\\"},  // a trailing pair stays too
      {"plain", "plain"},
      {"", ""},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.before);
    CTxt path(c.before);
    path.MakeFn();
    EXPECT_EQ(Text(path), c.after);
    EXPECT_EQ(path.GetLength(), static_cast<int>(std::string(c.after).size()));
  }
  CTxt none;
  // An object without a buffer stays without one and gets no empty buffer.
  none.MakeFn();
  EXPECT_EQ(none.GetData(), nullptr);
}

TEST(MakeFnDOS, GivesTheBackslashFormWithoutTrailingSeparators) {
  // Every '/' turns into '\', and trailing separators of either kind are removed, doubled ones
  // included; "//" becomes "".
  const FormCase cases[] = {
      {"C:/Data/x/", "C:\\Data\\x"},
      {"\\\\server/share/", "\\\\server\\share"},
      {"C:/", "C:"},
      {"C:\\Data\\\\", "C:\\Data"},
      {"a/b\\", "a\\b"},
      {"//", ""},
      {"plain", "plain"},
      {"", ""},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.before);
    CTxt path(c.before);
    path.MakeFnDOS();
    EXPECT_EQ(Text(path), c.after);
  }
  CTxt none;
  none.MakeFnDOS();
  EXPECT_EQ(none.GetData(), nullptr);
}

// ---- Derived names -------------------------------------------------------------------

TEST(MakeFileName, PutsTheNewNameIntoThePathsFolder) {
  struct NameCase {
    const char* path;
    const char* name;
    const char* extension;
    const char* expected;
  };
  // The new name keeps the path's drive and folder. A null extension keeps the old one, a given
  // one replaces it and "" drops it together with the dot. A '/' is always put before the name:
  // "old.txt" gives "/new.csv", and the folder "\d\" becomes "/d/" followed by another '/'. A null
  // name leaves only the extension.
  const NameCase cases[] = {
      {"C:/d/old.txt", "new", nullptr, "C:/d/new.txt"},
      {"C:/d/old.txt", "new", "csv", "C:/d/new.csv"},
      {"old.txt", "new", "csv", "/new.csv"},
      {"C:\\d\\old.txt", "new", nullptr, "C:/d//new.txt"},
      {"C:old.txt", "new", nullptr, "C:/new.txt"},
      {"/d/old", "new", nullptr, "/d/new"},  // no extension: no dot either
      {"/d/old.txt", "new", "", "/d/new"},
      {"/d/old.txt", nullptr, "csv", "/d/.csv"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " + " + (c.name ? c.name : "<null>"));
    CTxt path(c.path);
    // MakeFileName returns 0 in every case shown, so the result is read from the text, not from
    // the return.
    EXPECT_EQ(path.MakeFileName(c.name, c.extension), 0);
    EXPECT_EQ(Text(path), c.expected);
  }
}

TEST(MakeFileExt, ChangesTheExtensionOnlyWhenItDiffers) {
  struct ExtCase {
    const char* path;
    const char* extension;
    int result;
    const char* expected;
  };
  // The return is 1 with the path unchanged when the extension already matches, ignoring case, or
  // when there is none to set or remove. Otherwise it is 0 and the extension after the last dot in
  // the name is replaced. A dot in the folder does not count, so "C:/d.x/a" gains ".csv".
  const ExtCase cases[] = {
      {"a.txt", "TXT", 1, "a.txt"},
      {"a.txt", "csv", 0, "a.csv"},
      {"a", "csv", 0, "a.csv"},
      {"C:/d.x/a", "csv", 0, "C:/d.x/a.csv"},
      {"C:/d/a.tar.gz", "zip", 0, "C:/d/a.tar.zip"},
      {"a", "", 1, "a"},
      {"a", nullptr, 1, "a"},
      {"a.txt", "", 0, "a"},
  };
  for (const ExtCase& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " to " + (c.extension ? c.extension : "<null>"));
    CTxt path(c.path);
    EXPECT_EQ(path.MakeFileExt(c.extension), c.result);
    EXPECT_EQ(Text(path), c.expected);
  }
}

TEST(InsertAndAddToFn, PutTheTextBeforeOrAfterTheName) {
  struct FnCase {
    bool add;
    const char* path;
    const char* text;
    int withDash;
    const char* expected;
  };
  // AddToFn puts the text after the name and before the extension, and InsertToFn puts it before
  // the name. Any nonzero withDash, 7 included, adds '-' between them. The extension is only the
  // part after the last dot, so "x.tar.gz" becomes "x.tar-v2.gz". Separators are left as they are,
  // a null text changes nothing, and an empty path gives "-BT".
  const FnCase cases[] = {
      {true, "C:/F/RSICross.afl", "BT", 1, "C:/F/RSICross-BT.afl"},
      {true, "C:/F/RSICross.afl", "BT", 0, "C:/F/RSICrossBT.afl"},
      {true, "C:/F/RSICross.afl", "BT", 7, "C:/F/RSICross-BT.afl"},
      {false, "C:/F/RSICross.afl", "BT", 1, "C:/F/BT-RSICross.afl"},
      {false, "C:/F/RSICross.afl", "BT", 0, "C:/F/BTRSICross.afl"},
      {true, "C:\\F.d\\x", "BT", 1, "C:\\F.d\\x-BT"},
      {false, "x.tar.gz", "v2", 1, "v2-x.tar.gz"},
      {true, "x.tar.gz", "v2", 1, "x.tar-v2.gz"},
      {true, "C:/F/a.afl", nullptr, 0, "C:/F/a.afl"},
      {true, "", "BT", 1, "-BT"},
  };
  for (const FnCase& c : cases) {
    SCOPED_TRACE(std::string(c.add ? "add " : "insert ") + c.path);
    CTxt path(c.path);
    const int result =
        c.add ? path.AddToFn(c.text, c.withDash) : path.InsertToFn(c.text, c.withDash);
    EXPECT_EQ(Text(path), c.expected);
    // The return is the new length of the path.
    EXPECT_EQ(result, static_cast<int>(std::string(c.expected).size()));
  }
}

// A path whose folder is longer than the part limit keeps all of it when a
// name is derived from it: a cut folder would name another place.
TEST(DerivedNames, KeepLongFoldersWhole) {
  // The folder is kMaxPathPart + 42 characters long with its slashes, well past the part limit.
  // All four functions must keep it whole although GetFileTxt would cut it.
  const std::string folder = "/" + std::string(CTxt::kMaxPathPart + 40, 'f') + "/";
  CTxt added((folder + "m.afl").c_str());
  added.AddToFn("BT", 1);
  EXPECT_EQ(Text(added), folder + "m-BT.afl");

  CTxt inserted((folder + "m.afl").c_str());
  inserted.InsertToFn("BT", 1);
  EXPECT_EQ(Text(inserted), folder + "BT-m.afl");

  CTxt renamed((folder + "m.afl").c_str());
  renamed.MakeFileName("n", nullptr);
  EXPECT_EQ(Text(renamed), folder + "n.afl");

  CTxt reext((folder + "m.afl").c_str());
  reext.MakeFileExt("txt");
  EXPECT_EQ(Text(reext), folder + "m.txt");
}

TEST(DerivedNames, ArgumentsMayBeTheObjectsOwnText) {
  CTxt path("C:/F/ab.afl");
  // The object's own text is the added text. The whole original path is taken before the change,
  // so it appears between the dash and ".afl".
  path.AddToFn(path.GetData(), 1);
  EXPECT_EQ(Text(path), "C:/F/ab-C:/F/ab.afl.afl");

  CTxt named("C:/F/ab.afl");
  // The name "ab.afl" brings its own ".afl", and the null extension keeps the old "afl" as well,
  // hence ".afl.afl".
  named.MakeFileName(named.GetData() + 5, nullptr);  // "ab.afl"
  EXPECT_EQ(Text(named), "C:/F/ab.afl.afl");
}

TEST(AppendFileLocation, AppendsTheFilledFormat) {
  struct LocationCase {
    const char* text;
    const char* path;
    int line;
    const char* format;
    const char* expected;
  };
  // Without a format, "\r\n(File=%s, Line=%d)" is appended, as the cases show. A given format
  // replaces it with the same %s and %d order. A null path prints as empty, and the return is the
  // new length.
  const LocationCase cases[] = {
      {"Bad value", "C:/m.afl", 12, nullptr, "Bad value\r\n(File=C:/m.afl, Line=12)"},
      {"", "m.afl", 0, nullptr, "\r\n(File=m.afl, Line=0)"},
      {"E", "m.afl", 7, " at %s:%d", "E at m.afl:7"},
      {"E", nullptr, 3, nullptr, "E\r\n(File=, Line=3)"},
  };
  for (const LocationCase& c : cases) {
    SCOPED_TRACE(c.expected);
    CTxt text(c.text);
    EXPECT_EQ(text.AppendFileLocation(c.path, c.line, c.format),
              static_cast<int>(std::string(c.expected).size()));
    EXPECT_EQ(Text(text), c.expected);
  }
}

// ---- The executable's own name ---------------------------------------------------

TEST(GetExeName, NamesThisTestProgram) {
#ifdef _WIN32
  const std::string expectedName = "quillet_txt_tests.exe";
#else
  const std::string expectedName = "quillet_txt_tests";
#endif
  CTxt whole, name, folder;
  // The modes have the same meanings as in GetFileTxt: 7 whole, 5 name with extension, 4 drive and
  // folder.
  CTxt::GetExeName(whole, 7);
  CTxt::GetExeName(name, 5);
  CTxt::GetExeName(folder, 4);
  EXPECT_EQ(Plain(name), expectedName);
  EXPECT_EQ(Plain(folder) + Plain(name), Plain(whole));
  EXPECT_EQ(Plain(whole).find('\\'), std::string::npos);  // '/' form
  EXPECT_TRUE(fs::is_directory(Plain(folder)));
}

TEST(GetExeName, ReleaseFolderRule) {
  // The first "/Release/" is removed, with the "R" in either case; "Releases" and other folder
  // names do not count. An occurrence at position 0 is not removed, and then no later one is
  // either. A final "Release" without a '/' after it stays.
  const FormCase cases[] = {
      {"C:/Work/Release/prog.exe", "C:/Work/prog.exe"},
      {"C:/Work/release/prog.exe", "C:/Work/prog.exe"},
      {"C:/A/Release/B/Release/p", "C:/A/B/Release/p"},  // only the first occurrence
      {"/Release/prog", "/Release/prog"},                // not at position 0
      {"/Release/x/Release/prog", "/Release/x/Release/prog"},
      {"C:/Work/Releases/prog.exe", "C:/Work/Releases/prog.exe"},
      {"C:/Work/Debug/prog.exe", "C:/Work/Debug/prog.exe"},  // only this folder name
      {"C:/Work/Release", "C:/Work/Release"},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.before);
    std::string path = c.before;
    quillet::RemoveReleaseFolder(path);
    EXPECT_EQ(path, c.after);
  }
}

// ---- Numbered file names ------------------------------------------------------------

class GetNextFileTest : public quillet::test::TempDirTest {};

TEST_F(GetNextFileTest, TakesTheFirstFreeNumber) {
  struct NextCase {
    std::vector<std::string> files;    // made before the call
    std::vector<std::string> folders;  // made before the call
    const char* templ;
    int expected;
    const char* name;
  };
  std::vector<std::string> n01to99;
  // This takes every two-digit number from 01 to 99, so the next one, 100, is wider than the
  // placeholder and is not cut.
  for (int i = 1; i <= 99; ++i) n01to99.push_back((i < 10 ? "n0" : "n") + std::to_string(i));
  // The first run of two or more '%' is the placeholder; a single '%' stays literal. The run is
  // replaced by the lowest free number from 1, zero-padded to the run's width: "log%%%.txt" gives
  // "log001.txt". The return is that number, and files and folders both take a number. Later runs
  // stay literal.
  const NextCase cases[] = {
      {{"out01.txt", "out02.txt"}, {}, "out%%.txt", 3, "out03.txt"},
      {{}, {}, "log%%%.txt", 1, "log001.txt"},
      {{"g01", "g03"}, {}, "g%%", 2, "g02"},
      {{}, {"run01"}, "run%%", 2, "run02"},     // a folder takes its name too
      {n01to99, {}, "n%%", 100, "n100"},        // more digits than the placeholder
      {{"a01b%%"}, {}, "a%%b%%", 2, "a02b%%"},  // only the first run counts
      {{}, {}, "p%c%%", 1, "p%c01"},
  };
  for (const NextCase& c : cases) {
    SCOPED_TRACE(c.templ);
    // Each case gets a fresh folder, so names from earlier cases do not take numbers.
    quillet::test::TestDir here;
    for (const std::string& f : c.files) here.Write(f, "x");
    for (const std::string& d : c.folders) fs::create_directory(here.File(d));
    CTxt name("previous");
    EXPECT_EQ(name.GetNextFile(here.File(c.templ).c_str()), c.expected);
    EXPECT_EQ(Text(name), here.File(c.name));
  }
}

TEST_F(GetNextFileTest, WithoutPlaceholderGivesTheMessage) {
  // Without a run of at least two '%', the return is -1 and the text becomes the message with the
  // template appended.
  const FormCase cases[] = {
      {"out%.txt", "Missing Sequence Placeholder (%) in: out%.txt"},
      {"plain.txt", "Missing Sequence Placeholder (%) in: plain.txt"},
      {"", "Missing Sequence Placeholder (%) in: "},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.before);
    CTxt name("previous");
    EXPECT_EQ(name.GetNextFile(c.before), -1);
    EXPECT_EQ(Text(name), c.after);
  }
  CTxt name;
  // A null template gives the same message with an empty template.
  EXPECT_EQ(name.GetNextFile(nullptr), -1);
  EXPECT_EQ(Text(name), "Missing Sequence Placeholder (%) in: ");
}

TEST_F(GetNextFileTest, TemplateMayBeTheObjectsOwnText) {
  dir.Write("t01", "x");
  CTxt name(dir.File("t%%").c_str());
  // The template is the object's own text. It is read before the object is replaced by the chosen
  // name.
  EXPECT_EQ(name.GetNextFile(name.GetData()), 2);
  EXPECT_EQ(Text(name), dir.File("t02"));
}

#ifndef _WIN32
TEST_F(GetNextFileTest, ADanglingLinkTakesItsName) {
  // The link points at nothing, yet its number is taken: a name counts as used by itself, whether
  // or not anything exists behind it.
  fs::create_symlink(dir.File("gone"), dir.File("s01"));
  CTxt name;
  EXPECT_EQ(name.GetNextFile(dir.File("s%%").c_str()), 2);
  EXPECT_EQ(Text(name), dir.File("s02"));
}
#endif

}  // namespace
