// Folder listings of the line list: the LoadFromDir family, LoadFromFilesFromTree,
// the entry styles, their trace lines, links and unreadable folders, a large
// tree, and SaveToNextFile. Every test builds its small tree in its own
// temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "tests/common/TestDir.h"
#include "tests/support/FreshState.h"
#include "txt/CTxt.h"
#include "txt/CTxtArray.h"
#include "txt/FileStatus.h"

namespace fs = std::filesystem;
using quillet::test::ReadBytes;
using quillet::test::TempDirTest;

namespace {

using Lines = std::vector<std::string>;

Lines Items(const CTxtArray& list) {
  Lines items;
  for (int i = 0; i < list.GetSize(); ++i)
    items.push_back(list.GetAtTxt(i) != nullptr ? list.GetAtTxt(i) : "<null>");
  return items;
}

Lines Sorted(Lines lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string Slashed(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

#ifdef _WIN32
std::string Backslashed(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}
#endif

// Builds a tree below root: a name ending in '/' is a folder, any other a
// file holding its own name.
void MakeTree(const std::string& root, const Lines& entries) {
  for (const std::string& e : entries) {
    const std::string path = root + "/" + e;
    if (!e.empty() && e.back() == '/') {
      fs::create_directories(path);
    } else {
      fs::create_directories(fs::path(path).parent_path());
      std::FILE* f = std::fopen(path.c_str(), "wb");
      ASSERT_NE(f, nullptr) << path;
      std::fputs(e.c_str(), f);
      std::fclose(f);
    }
  }
}

// Every item prefixed with root + '/'.
Lines Under(const std::string& root, const Lines& relative) {
  Lines full;
  for (const std::string& r : relative) full.push_back(root + "/" + r);
  return full;
}

// A temporary folder in which a test builds trees of its own.
class DirTreeTest : public TempDirTest {};

// The base folder of the listings: B with a.AFL, x.txt and S/b.afl.
class DirListTest : public TempDirTest {
 protected:
  void SetUp() override { MakeTree(dir.Path(), {"B/a.AFL", "B/x.txt", "B/S/b.afl"}); }
  std::string Base() const { return dir.File("B"); }
  Lines InBase(const Lines& relative) const { return Under(Base(), relative); }
};

// ---- What the LoadFromDir arguments select ---------------------------------------------------

struct SelectCase {
  const char* name;
  int desc;
  int file;
  const char* path;  // null: no pattern
  Lines expected;    // below B, in sorted order
};

TEST_F(DirListTest, ArgumentsSelectTheEntriesInSortedOrder) {
  const SelectCase cases[] = {
      {"extension filter, descending: files only", 1, 0, "!AFL", {"a.AFL", "S/b.afl"}},
      {"extension filter in lower case", 1, 0, "!afl", {"a.AFL", "S/b.afl"}},
      {"extension filter, this folder only", 0, 0, "!AFL", {"a.AFL"}},
      {"no pattern: folders too, sorted among the files",
       1,
       0,
       nullptr,
       {"a.AFL", "S", "S/b.afl", "x.txt"}},
      {"empty pattern lists like none", 1, 0, "", {"a.AFL", "S", "S/b.afl", "x.txt"}},
      {"no pattern, this folder only", 0, 0, nullptr, {"a.AFL", "S", "x.txt"}},
      {"files only: S neither listed nor entered", 1, 1, nullptr, {"a.AFL", "x.txt"}},
      {"files only with a filter", 1, 1, "!txt", {"x.txt"}},
      {"wildcard: S does not match, so is not entered", 1, 0, "*.afl", {"a.AFL"}},
      {"wildcard in upper case matches any case", 1, 0, "*.AFL", {"a.AFL"}},
      {"single-character wildcard", 1, 0, "?.afl", {"a.AFL"}},
      {"wildcard matching the folder enters it with the same pattern", 1, 0, "S", {"S"}},
      {"every name", 1, 0, "*", {"a.AFL", "S", "S/b.afl", "x.txt"}},
      {"a pattern matching nothing", 1, 0, "*.none", {}},
      // The search looks into S, but its names are taken as names in B,
      // where there is no b.afl.
      {"a pattern reaching into a subfolder", 1, 0, "S/*.afl", {}},
      {"a filter matching nothing", 1, 0, "!none", {}},
      {"Desc other than 1 does not descend", 2, 0, nullptr, {"a.AFL", "S", "x.txt"}},
      {"File other than 1 lists folders", 1, 2, nullptr, {"a.AFL", "S", "S/b.afl", "x.txt"}},
  };
  for (const SelectCase& c : cases) {
    SCOPED_TRACE(c.name);
    CTxtArray list;
    EXPECT_EQ(list.LoadFromDir(Base().c_str(), c.desc, c.file, c.path, 0, 0),
              static_cast<int>(c.expected.size()));
    EXPECT_EQ(Items(list), InBase(c.expected));
  }
}

// Extensions are taken as file names split: after the last dot of the name.
TEST_F(DirTreeTest, ExtensionFilterTakesTheLastDotOfTheName) {
  MakeTree(dir.Path(), {"T/archive.tar.gz", "T/README", "T/x.afl.bak", "T/y.afl/in.afl",
                        "T/dir.x/file", "T/.afl", "T/z.AfL"});
  const std::string root = dir.File("T");
  const struct {
    const char* filter;
    Lines expected;
  } cases[] = {
      // A folder named y.afl is no module, but what it holds is searched.
      {"!afl", {".afl", "y.afl/in.afl", "z.AfL"}},
      {"!gz", {"archive.tar.gz"}},
      {"!tar.gz", {}},
      {"!bak", {"x.afl.bak"}},
      // '!' alone keeps the files without extension.
      {"!", {"dir.x/file", "README"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    CTxtArray list;
    EXPECT_EQ(list.LoadFromDir(root.c_str(), 1, 0, c.filter, 0, 0),
              static_cast<int>(c.expected.size()));
    EXPECT_EQ(Items(list), Under(root, c.expected));
  }
}

// ---- Appending, sorting and levels ------------------------------------------------------------

TEST_F(DirListTest, SecondListingAppendsAndTheSortCoversTheWholeList) {
  CTxtArray list;
  list.Add("~last");
  list.Add("!first");
  EXPECT_EQ(list.LoadFromDir(Base().c_str(), 1, 0, "!AFL", 0, 0), 4);
  EXPECT_EQ(list.LoadFromDir(Base().c_str(), 1, 0, "!AFL", 0, 0), 6);
  // The items that were there before are sorted too; each path sits next to
  // its twin.
  const std::string a = Base() + "/a.AFL", b = Base() + "/S/b.afl";
  EXPECT_EQ(Items(list), (Lines{"!first", a, a, b, b, "~last"}));
}

TEST_F(DirListTest, OnlyLevelZeroSorts) {
  const struct {
    const char* name;
    int nLev;
    bool noSort;  // LoadFromDirNoSort instead of LoadFromDir
    bool sorted;
  } cases[] = {
      {"LoadFromDir at level 0", 0, false, true},
      {"LoadFromDir at level 1", 1, false, false},
      {"LoadFromDirNoSort at level 0", 0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTxtArray list;
    list.Add("zzz");  // stays first unless the list is sorted
    const int n = c.noSort ? list.LoadFromDirNoSort(Base().c_str(), 1, 0, nullptr, c.nLev, 0)
                           : list.LoadFromDir(Base().c_str(), 1, 0, nullptr, c.nLev, 0);
    EXPECT_EQ(n, 5);
    Lines items = Items(list);
    EXPECT_EQ(items.front() == "zzz", !c.sorted);
    EXPECT_EQ(Sorted(items), Sorted(Lines{"zzz", Base() + "/S", Base() + "/S/b.afl",
                                          Base() + "/a.AFL", Base() + "/x.txt"}));
    if (!c.sorted) {
      // Whatever order the system delivers, a folder follows its contents.
      const auto folder = std::find(items.begin(), items.end(), Base() + "/S");
      const auto inside = std::find(items.begin(), items.end(), Base() + "/S/b.afl");
      EXPECT_LT(inside, folder);
    }
  }
}

TEST_F(DirListTest, FoldersThatCannotBeListedAddNothing) {
  const std::string file = Base() + "/a.AFL";
  const std::string missing = Base() + "/missing";
  const struct {
    const char* name;
    const char* dir;
  } cases[] = {
      {"missing relative folder", "no/such/folder"},
      {"missing folder below the base", missing.c_str()},
      {"a file, not a folder", file.c_str()},
      {"null", nullptr},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const char* d = c.dir;
    CTxtArray list;
    list.Add("kept");
    EXPECT_EQ(list.LoadFromDir(d, 1, 0, nullptr, 0, 0), 1);
    EXPECT_EQ(list.LoadFromFilesFromTree(d, nullptr, 0, 0, 1), 1);
    EXPECT_EQ(list.LoadFromDirSortTimeStyle(3, d, 1, 0, nullptr, 0, 0), 1);
    EXPECT_EQ(Items(list), Lines{"kept"});
  }
}

// ---- How Dir is written ----------------------------------------------------------------------

TEST_F(DirListTest, TrailingSeparatorIsNotDoubled) {
  Lines dirs = {Base() + "/"};
#ifdef _WIN32
  dirs.push_back(Base() + "\\");
  dirs.push_back(Backslashed(Base()) + "\\");
#endif
  for (const std::string& d : dirs) {
    SCOPED_TRACE(d);
    CTxtArray list;
    EXPECT_EQ(list.LoadFromDir(d.c_str(), 1, 0, "!AFL", 0, 0), 2);
    EXPECT_EQ(Items(list), InBase({"a.AFL", "S/b.afl"}));
    CTxtArray tree;
    EXPECT_EQ(tree.LoadFromFilesFromTree(d.c_str(), "afl", 0, 0, 1), 2);
    EXPECT_EQ(Sorted(Items(tree)), Sorted(InBase({"a.AFL", "S/b.afl"})));
  }
}

// Files are normalised with MakeFn, folders keep Dir as it was given. On
// Windows the backslashes separate folders; elsewhere a backslash belongs to
// a name, and the folder "F\G" is listed by that name.
TEST_F(DirTreeTest, FolderEntriesKeepDirAsGivenFileEntriesUseSlashes) {
#ifdef _WIN32
  MakeTree(dir.Path(), {"F/G/a.afl", "F/G/S/b.afl"});
  const std::string given = Backslashed(dir.File("F/G"));
#else
  MakeTree(dir.Path(), {"F\\G/a.afl", "F\\G/S/b.afl"});
  const std::string given = dir.File("F\\G");
#endif
  CTxtArray list;
  EXPECT_EQ(list.LoadFromDir(given.c_str(), 1, 0, nullptr, 0, 0), 3);
  EXPECT_EQ(Sorted(Items(list)),
            Sorted({Slashed(given) + "/a.afl", given + "/S", Slashed(given) + "/S/b.afl"}));
}

// ---- Entry styles ------------------------------------------------------------------------------

// Sets the file's last write to `seconds` since 1970 UTC and `ms`
// milliseconds, or as near as the platform keeps it. false when the file
// system does not keep that second.
bool SetWritten(const std::string& path, long long seconds, int ms) {
  using namespace std::chrono;
  const auto fileNow =
      duration_cast<nanoseconds>(fs::file_time_type::clock::now().time_since_epoch());
  const auto sysNow = duration_cast<nanoseconds>(system_clock::now().time_since_epoch());
  const auto epochGap = round<std::chrono::seconds>(fileNow - sysNow);
  const fs::file_time_type when{duration_cast<fs::file_time_type::duration>(
      std::chrono::seconds(seconds) + milliseconds(ms) + epochGap)};
  std::error_code error;
  fs::last_write_time(path, when, error);
  return !error && StatFileTime(path.c_str()) == seconds;
}

// Milliseconds of the last write as the file system kept them.
int KeptMilliseconds(const std::string& path) {
  using namespace std::chrono;
  const long long ms =
      duration_cast<milliseconds>(fs::last_write_time(path).time_since_epoch()).count();
  return static_cast<int>(((ms % 1000) + 1000) % 1000);
}

// "YYYYMMDD|HHMMSS" of a UTC moment in local time, as the C library gives it.
std::string LocalStamp(long long seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d|%H%M%S", std::localtime(&t));
  return text;
}

constexpr char kLocalEntry[] = R"(^(\d{8}\|\d{6})\.(\d{3})\|(.*)$)";

TEST_F(DirListTest, LocalTimeEntriesCarryTheFilesTimeToTheMillisecond) {
  const std::string path = Base() + "/x.txt";
  const long long recent = static_cast<long long>(std::time(nullptr)) - 5;
  ASSERT_TRUE(SetWritten(path, recent, 456));
  quillet::plat::FileInfo info;
  ASSERT_TRUE(quillet::plat::StatPath(path.c_str(), info));
  const struct {
    int style;
    long long seconds;
    int ms;  // -1: not known here
  } cases[] = {
      {2, recent, KeptMilliseconds(path)},
      {1, info.created, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    CTxtArray list;
    EXPECT_EQ(list.LoadFromDirSortTimeStyle(c.style, Base().c_str(), 0, 1, "!txt", 0, 0), 1);
    EXPECT_EQ(list.listStyle, c.style);
    std::smatch m;
    const std::string entry = Items(list).at(0);
    ASSERT_TRUE(std::regex_match(entry, m, std::regex(kLocalEntry))) << entry;
    EXPECT_EQ(m[1], LocalStamp(c.seconds));
    if (c.ms >= 0) {
      EXPECT_EQ(std::stoi(m[2]), c.ms);
    }
    EXPECT_EQ(m[3], path);
  }
}

TEST_F(DirListTest, SecondsEntriesAreNineDigitsAtLeast) {
  const std::string path = Base() + "/x.txt";
  const struct {
    long long seconds;
    const char* expected;
  } cases[] = {
      {1275733304, "1275733304|"},  // 2010-06-05: ten digits
      {123, "000000123|"},
      {0, "000000000|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    if (!SetWritten(path, c.seconds, 0)) {
      std::cout << "[ SKIPPED  ] the file system does not keep " << c.seconds << "\n";
      continue;
    }
    CTxtArray list;
    EXPECT_EQ(list.LoadFromDirSortTimeStyle(3, Base().c_str(), 0, 0, "!txt", 0, 0), 1);
    EXPECT_EQ(Items(list), Lines{c.expected + path});
  }
}

TEST_F(DirListTest, TimeStylesSortOldestFirstAndFoldersStayPlain) {
  MakeTree(dir.Path(), {"T/a.txt", "T/b.txt", "T/c.txt", "T/Sub/"});
  const std::string root = dir.File("T");
  const long long now = static_cast<long long>(std::time(nullptr));
  ASSERT_TRUE(SetWritten(root + "/a.txt", now - 10, 0));         // newest
  ASSERT_TRUE(SetWritten(root + "/b.txt", now - 3 * 86400, 0));  // oldest
  ASSERT_TRUE(SetWritten(root + "/c.txt", now - 86400, 500));    // between
  for (int style : {2, 3}) {
    SCOPED_TRACE(style);
    CTxtArray list;
    EXPECT_EQ(list.LoadFromDirSortTimeStyle(style, root.c_str(), 0, 0, nullptr, 0, 0), 4);
    Lines items = Items(list);
    const auto folder = std::find(items.begin(), items.end(), root + "/Sub");
    ASSERT_NE(folder, items.end());
    items.erase(folder);
    ASSERT_EQ(items.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      const std::string expected = "|" + root + "/" + "bca"[i] + ".txt";
      EXPECT_EQ(items[i].substr(items[i].size() - expected.size()), expected);
    }
  }
}

TEST_F(DirListTest, TheStyleStaysForLaterListings) {
  const std::regex stamped(kLocalEntry);
  CTxtArray list;
  list.LoadFromDirSortTime(Base().c_str(), 0, 1, "!AFL", 0, 0);
  EXPECT_EQ(list.listStyle, 1);
  list.LoadFromDir(Base().c_str(), 1, 0, "!AFL", 0, 0);
  list.LoadFromFilesFromTree(Base().c_str(), "txt", 0, 0, 1);
  ASSERT_EQ(list.GetSize(), 4);
  for (const std::string& item : Items(list)) EXPECT_TRUE(std::regex_match(item, stamped)) << item;

  // A style outside 1..3 lists plain paths.
  CTxtArray plain;
  plain.LoadFromDirSortTimeStyle(7, Base().c_str(), 0, 1, nullptr, 0, 0);
  EXPECT_EQ(Items(plain), InBase({"a.AFL", "x.txt"}));
}

TEST_F(DirListTest, FilesThatCannotBeReadAreLeftOutOfLocalTimeStylesOnly) {
  const std::string path = Base() + "/x.txt";
  fs::permissions(path, fs::perms::none);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f != nullptr) {
    std::fclose(f);
    GTEST_SKIP() << "this process reads files without read permission (root, or Windows)";
  }
  for (int style : {0, 1, 2, 3}) {
    SCOPED_TRACE(style);
    CTxtArray list;
    const int expected = (style == 1 || style == 2) ? 1 : 2;
    EXPECT_EQ(list.LoadFromDirSortTimeStyle(style, Base().c_str(), 0, 1, nullptr, 0, 0), expected);
  }
}

// ---- LoadFromFilesFromTree ---------------------------------------------------------------------

TEST_F(DirListTest, TreeListsFilesOfTheExtensionNeverFolders) {
  const struct {
    const char* ext;
    int recurse;
    Lines expected;
  } cases[] = {
      {"AFL", 1, {"S/b.afl", "a.AFL"}},
      {"afl", 0, {"a.AFL"}},
      {nullptr, 1, {"S/b.afl", "a.AFL", "x.txt"}},
      {"", 0, {"a.AFL", "x.txt"}},
      {"!AFL", 1, {}},  // no pattern syntax here: the extension itself
      {"none", 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ext ? c.ext : "(null)");
    CTxtArray list;
    list.Add("kept");
    EXPECT_EQ(list.LoadFromFilesFromTree(Base().c_str(), c.ext, 0, 0, c.recurse),
              static_cast<int>(c.expected.size()) + 1);
    Lines items = Items(list);
    EXPECT_EQ(items.front(), "kept");  // never sorted
    items.erase(items.begin());
    EXPECT_EQ(Sorted(items), Sorted(InBase(c.expected)));
  }
}

// ---- Trace lines
// ---------------------------------------------------------------------------------

class DirListTraceTest : public quillet::test::FreshStateTest {
 protected:
  void SetUp() override {
    FreshStateTest::SetUp();
    MakeTree(dir.Path(), {"B/a.AFL", "B/x.txt", "B/S/b.afl"});
  }
  std::string Base() const { return dir.File("B"); }

  // The texts of the log's lines of `source`, with the search handle and
  // first entry of the search lines replaced by "<h>" and "<first>" once
  // the name is seen to be one the folder holds.
  Lines Traces(const char* source) const {
    Lines texts;
    if (!GetLogStatus().open) return texts;
    LogWriteLine(kLogFlushCommand, nullptr, 0);
    const std::string bytes = ReadBytes(GetLogStatus().path);
    const std::string column = (std::string(source) + std::string(16, ' ')).substr(0, 16) + "|";
    const std::regex search(R"(^(.*, hFindFn=)[^,]*, File=(.*)$)");
    const std::set<std::string> names = {"", ".", "..", "a.AFL", "x.txt", "S", "b.afl"};
    std::size_t pos = 0, end;
    while ((end = bytes.find("\r\n", pos)) != std::string::npos) {
      const std::string line = bytes.substr(pos, end - pos);
      pos = end + 2;
      if (line.compare(0, column.size(), column) != 0) continue;
      EXPECT_EQ(line[36], 'a') << line;  // level 1
      std::string text = line.substr(38);
      std::smatch m;
      if (std::regex_match(text, m, search)) {
        EXPECT_EQ(names.count(m[2]), 1u) << text;
        text = m[1].str() + "<h>, File=<first>";
      }
      texts.push_back(text);
    }
    return texts;
  }
};

TEST_F(DirListTraceTest, LoadFromDirTracesCallsFilesAndTheSort) {
  const std::string b = Base(), s = Base() + "/S";
  const Lines calls = {
      "Dir=" + b + ", Desc=1, File=0, Path=!AFL, nLev=0",
      "Dir=" + b + ", Desc=1, File=0, Path=" + b + "/*, nLev=0, hFindFn=<h>, File=<first>",
      "Dir=" + s + ", Desc=1, File=0, Path=!AFL, nLev=1",
      "Dir=" + s + ", Desc=1, File=0, Path=" + s + "/*, nLev=1, hFindFn=<h>, File=<first>",
      "Dir=" + b + ", nLev=0, Found File=" + b + "/a.AFL",
      "Dir=" + s + ", nLev=1, Found File=" + s + "/b.afl",
  };
  const Lines looked = {
      "Dir=" + b + ", nLev=0, File=" + b + "/a.AFL",
      "Dir=" + b + ", nLev=0, File=" + b + "/x.txt",
      "Dir=" + b + ", nLev=0, File=" + s,
      "Dir=" + s + ", nLev=1, File=" + s + "/b.afl",
  };
  const Lines sort = {
      "Dir=" + b + ", Desc=1, File=0, Path=!AFL, nLev=0, Sort 2 Files",
      "Dir=" + b + ", Desc=1, File=0, Path=!AFL, nLev=0, Sort 2 Files - Completed",
  };
  for (int logLevel : {1, 2}) {
    SCOPED_TRACE(logLevel);
    const std::size_t before = Traces("LoadFromDir").size();
    CTxtArray list;
    EXPECT_EQ(list.LoadFromDir(b.c_str(), 1, 0, "!AFL", 0, logLevel), 2);
    Lines lines = Traces("LoadFromDir");
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before));
    // The order within a folder is the system's; the sort lines come last.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Lines(lines.end() - 2, lines.end()), sort);
    Lines expected = calls;
    expected.insert(expected.end(), sort.begin(), sort.end());
    if (logLevel == 2) expected.insert(expected.end(), looked.begin(), looked.end());
    EXPECT_EQ(Sorted(lines), Sorted(expected));
  }
}

TEST_F(DirListTraceTest, LevelZeroAndTheSortTimeListingsTraceOnlyWhatTheyShould) {
  CTxtArray list;
  list.LoadFromDir(Base().c_str(), 1, 0, nullptr, 0, 0);
  list.LoadFromFilesFromTree(Base().c_str(), nullptr, 0, 0, 1);
  EXPECT_FALSE(GetLogStatus().decided);  // nothing was handed to the log at all

  const std::string b = Base();
  list.LoadFromDirSortTime(b.c_str(), 1, 0, "!AFL", 0, 1);
  list.LoadFromDirSortTimeStyle(3, b.c_str(), 1, 0, "!AFL", 1, 1);  // level 1: no sort, no lines
  EXPECT_EQ(Traces("LoadFromDir"),
            (Lines{"Dir=" + b + ", Desc=1, File=0, Path=!AFL, nLev=0, Sort 9 Files",
                   "Dir=" + b + ", Desc=1, File=0, Path=!AFL, nLev=0, Sort 9 Files - Completed"}));
}

TEST_F(DirListTraceTest, TreeTracesUnderItsOwnSource) {
  const std::string b = Base(), s = Base() + "/S";
  CTxtArray list;
  EXPECT_EQ(list.LoadFromFilesFromTree(b.c_str(), "afl", 0, 2, 1), 2);
  EXPECT_EQ(Sorted(Traces("LoadFromTree")),
            Sorted({
                "Dir=" + b + ", Ext=afl, nLev=0",
                "Dir=" + b + ", Path=" + b + "/*, nLev=0, hFindFn=<h>, File=<first>",
                "Dir=" + s + ", Ext=afl, nLev=1",
                "Dir=" + s + ", Path=" + s + "/*, nLev=1, hFindFn=<h>, File=<first>",
                "Dir=" + b + ", nLev=0, File=" + b + "/a.AFL",
                "Dir=" + b + ", nLev=0, File=" + b + "/x.txt",
                "Dir=" + b + ", nLev=0, File=" + s,
                "Dir=" + s + ", nLev=1, File=" + s + "/b.afl",
                "Dir=" + b + ", nLev=0, Found File=" + b + "/a.AFL",
                "Dir=" + s + ", nLev=1, Found File=" + s + "/b.afl",
            }));
  EXPECT_TRUE(Traces("LoadFromDir").empty());
}

TEST_F(DirListTraceTest, MissingFolderIsTracedWithAnEmptyFirstEntry) {
  const std::string missing = dir.File("missing");
  CTxtArray list;
  EXPECT_EQ(list.LoadFromDirNoSort(missing.c_str(), 1, 0, nullptr, 0, 1), 0);
  EXPECT_EQ(list.LoadFromDirNoSort(nullptr, 1, 0, nullptr, 0, 1), 0);
  EXPECT_EQ(Traces("LoadFromDir"),
            (Lines{"Dir=" + missing + ", Desc=1, File=0, Path=(null), nLev=0",
                   "Dir=" + missing + ", Desc=1, File=0, Path=" + missing +
                       "/*, nLev=0, hFindFn=<h>, File=<first>",
                   "Dir=(null), Desc=1, File=0, Path=(null), nLev=0"}));
}

// ---- Links and unreadable folders ---------------------------------------------------------------

#ifndef _WIN32

void Link(const std::string& target, const std::string& at) {
  fs::create_directory_symlink(target, at);
}

struct LinkCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> links;  // target, link (below T)
  Lines files;                                             // extra entries below T
  Lines expected;                                          // below T, sorted
};

// A link to a folder is followed like the folder itself, but each folder is
// read once: reached again (through a loop, or a second link to it), it is
// listed where it is reached and not entered. A folder reached by several
// paths is read under the first of them in the listing's order, where '/'
// follows a folder's name ("S.x/" comes before "S/").
TEST_F(DirTreeTest, LinksAreFollowedAndEachFolderIsReadOnce) {
  const LinkCase cases[] = {
      {"link to an ancestor", {{"..", "S/up"}}, {}, {"a.afl", "S", "S/b.afl", "S/up"}},
      {"link to the folder itself", {{".", "self"}}, {}, {"a.afl", "S", "S/b.afl", "self"}},
      {"two folders linking to each other",
       {{"../Y", "X/toY"}, {"../X", "Y/toX"}},
       {"X/", "Y/"},
       {"a.afl", "S", "S/b.afl", "X", "X/toY", "X/toY/toX", "Y"}},
      {"a link before the folder names it", {{"S", "L"}}, {}, {"a.afl", "L", "L/b.afl", "S"}},
      {"a link after the folder does not", {{"S", "Z"}}, {}, {"a.afl", "S", "S/b.afl", "Z"}},
      {"a link whose name goes on before '/' names it",
       {{"S", "S.x"}},
       {},
       {"a.afl", "S", "S.x", "S.x/b.afl"}},
      {"two links to a folder outside the tree",
       {{"../Outside", "Out2"}, {"../Outside", "Out1"}},
       {},
       {"a.afl", "Out1", "Out1/o.afl", "Out2", "S", "S/b.afl"}},
      {"link to a file is a file",
       {{"S/b.afl", "lnk.afl"}},
       {},
       {"a.afl", "lnk.afl", "S", "S/b.afl"}},
      {"dangling link has no status", {{"gone", "dangling"}}, {}, {"a.afl", "S", "S/b.afl"}},
      {"link to itself has no status", {{"me", "me"}}, {}, {"a.afl", "S", "S/b.afl"}},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base = dir.File(std::string("case-") + std::to_string(&c - cases));
    const std::string root = base + "/T";
    MakeTree(base, {"T/a.afl", "T/S/b.afl", "Outside/o.afl"});
    for (const std::string& e : c.files) MakeTree(root, {e});
    for (const auto& [target, link] : c.links) Link(target, root + "/" + link);

    CTxtArray list;
    EXPECT_EQ(list.LoadFromDir(root.c_str(), 1, 0, nullptr, 0, 0),
              static_cast<int>(c.expected.size()));
    EXPECT_EQ(Items(list), Under(root, c.expected));

    // The unsorted walks read each folder once too, under the first path
    // in the search's order.
    Lines names;
    for (const std::string& e : c.expected)
      if (e.size() > 4 && e.compare(e.size() - 4, 4, ".afl") == 0)
        names.push_back(fs::path(e).filename().string());
    for (const bool tree : {true, false}) {
      CTxtArray walk;
      if (tree)
        walk.LoadFromFilesFromTree(root.c_str(), "afl", 0, 0, 1);
      else
        walk.LoadFromDirNoSort(root.c_str(), 1, 0, "!afl", 0, 0);
      Lines found;
      for (const std::string& path : Items(walk))
        found.push_back(fs::path(path).filename().string());
      EXPECT_EQ(Sorted(found), Sorted(names)) << (tree ? "tree" : "unsorted");
    }
  }
}

TEST_F(DirTreeTest, UnreadableFolderIsListedButItsContentsAreSkipped) {
  MakeTree(dir.Path(), {"B/a.afl", "B/S/b.afl", "B/S/Deep/c.afl"});
  const std::string locked = dir.File("B/S");
  fs::permissions(locked, fs::perms::none);
  std::error_code error;
  fs::directory_iterator probe(locked, error);
  if (!error) {
    fs::permissions(locked, fs::perms::owner_all);
    GTEST_SKIP() << "this process reads folders without read permission (root)";
  }
  const std::string base = dir.File("B");
  CTxtArray list;
  EXPECT_EQ(list.LoadFromDir(base.c_str(), 1, 0, nullptr, 0, 0), 2);
  EXPECT_EQ(Items(list), Under(base, {"a.afl", "S"}));
  CTxtArray tree;
  EXPECT_EQ(tree.LoadFromFilesFromTree(base.c_str(), nullptr, 0, 0, 1), 1);
  fs::permissions(locked, fs::perms::owner_all);
}

#endif  // _WIN32

// Sixteen levels, each a folder L and a link x to it: 65,536 paths lead to
// the one file at the bottom. Each folder is read once, so the file is
// listed once, under L/L/.../L, the first path in the listing's order.
TEST_F(DirTreeTest, EachFolderIsReadOnceHoweverManyPathsLeadToIt) {
  constexpr int kLevels = 16;
  const std::string root = dir.File("T");
  std::string level = root, below;
  Lines all;
  quillet::test::SymbolicLinks links;
  for (int i = 0; i < kLevels; ++i) {
    links.push_back({"L", below + "x"});
    all.push_back(level + "/L");
    all.push_back(level + "/x");
    level += "/L";
    below += "L/";
  }
  fs::create_directories(quillet::test::FsPath(level));
  if (!quillet::test::MakeSymbolicLinks(root, links))
    GTEST_SKIP() << "no symbolic link can be made here";
  dir.Write(level.substr(dir.Path().size() + 1) + "/m.afl", "m");
  all.push_back(level + "/m.afl");

  CTxtArray modules;
  EXPECT_EQ(modules.LoadFromDir(root.c_str(), 1, 0, "!AFL", 0, 0), 1);
  EXPECT_EQ(Items(modules), Lines{level + "/m.afl"});
  CTxtArray everything;
  EXPECT_EQ(everything.LoadFromDir(root.c_str(), 1, 0, nullptr, 0, 0), 2 * kLevels + 1);
  EXPECT_EQ(Items(everything), Sorted(all));
  CTxtArray tree;
  EXPECT_EQ(tree.LoadFromFilesFromTree(root.c_str(), nullptr, 0, 0, 1), 1);
}

// /proc (whose processes' root folders lead back into the whole file
// system), /sys and /dev are never read, through a link or named
// themselves: a link to one is listed as a folder and not entered. (Wine
// shows no link to /proc, /sys or /dev themselves at all.)
TEST_F(DirTreeTest, TheSystemsOwnFoldersAreNeverRead) {
  const std::string root = dir.File("T");
  MakeTree(dir.Path(), {"T/a.afl"});
  const quillet::test::SymbolicLinks links = {{"/dev", "todev"},
                                              {"/proc", "toproc"},
                                              {"/proc/self", "toprocself"},
                                              {"/sys", "tosys"},
                                              {"/sys/kernel", "tosyskernel"}};
  if (!quillet::test::MakeSymbolicLinks(root, links) ||
      !quillet::plat::PathExists((root + "/toprocself/root").c_str()))
    GTEST_SKIP() << "no /proc to link to here";
  Lines linked;
  for (const auto& [target, link] : links)
    if (quillet::plat::PathExists((root + "/" + link + "/.").c_str()))
      linked.push_back(root + "/" + link);

  CTxtArray list;
  list.LoadFromDir(root.c_str(), 1, 0, nullptr, 0, 0);
  for (const std::string& item : Items(list))
    EXPECT_TRUE(item == root + "/a.afl" || std::count(linked.begin(), linked.end(), item) == 1)
        << item;
#ifndef _WIN32
  Lines expected = linked;
  expected.insert(expected.begin(), root + "/a.afl");
  EXPECT_EQ(Items(list), expected);
#endif
  CTxtArray tree;
  EXPECT_EQ(tree.LoadFromFilesFromTree(root.c_str(), nullptr, 0, 0, 1), 1);
  for (const std::string& link : linked) {
    SCOPED_TRACE(link);
    CTxtArray named;
    EXPECT_EQ(named.LoadFromDir(link.c_str(), 1, 0, nullptr, 0, 0), 0);
  }
}

// ---- A large tree
// ---------------------------------------------------------------------------------

// 100 folders of 100 files, names in mixed case so that only a sort that
// folds case gives the order built here.
TEST_F(DirTreeTest, TenThousandFilesAreAllListedInOrder) {
  constexpr int kFolders = 100, kFiles = 100;
  const std::string root = dir.File("Big");
  Lines expected, modules;
  char name[64];
  for (int d = 0; d < kFolders; ++d) {
    std::snprintf(name, sizeof name, "%s%03d", d % 2 ? "dir" : "DIR", d);
    const std::string folder = root + "/" + name;
    fs::create_directories(folder);
    expected.push_back(folder);
    for (int f = 0; f < kFiles; ++f) {
      if (f % 2)
        std::snprintf(name, sizeof name, "m%04d.afl", f);
      else
        std::snprintf(name, sizeof name, "M%04d.%s", f, f % 4 ? "AFL" : "txt");
      const std::string path = folder + "/" + name;
      std::FILE* file = std::fopen(path.c_str(), "wb");
      ASSERT_NE(file, nullptr) << path;
      std::fclose(file);
      expected.push_back(path);
      if (f % 4 != 0) modules.push_back(path);
    }
  }
  CTxtArray list;
  EXPECT_EQ(list.LoadFromDir(root.c_str(), 1, 0, nullptr, 0, 0), kFolders * (kFiles + 1));
  EXPECT_TRUE(Items(list) == expected) << "the listing is not in the expected order";

  CTxtArray afl;
  EXPECT_EQ(afl.LoadFromDir(root.c_str(), 1, 0, "!AFL", 0, 0), static_cast<int>(modules.size()));
  EXPECT_TRUE(Items(afl) == modules) << "the module listing is not in the expected order";
}

// ---- SaveToNextFile
// ------------------------------------------------------------------------------

TEST_F(DirTreeTest, SaveToNextFileTakesTheNextFreeNumber) {
  dir.Write("list01.txt", "old");
  const struct {
    const char* name;
    Lines items;
    std::string templ;
    int result;
    std::string message;
    std::string file;  // written, "" for none
    std::string bytes;
  } cases[] = {
      {"two lines",
       {"a", "b"},
       dir.File("list%%.txt"),
       0,
       "Saved 2 lines to " + dir.File("list02.txt"),
       dir.File("list02.txt"),
       "a\r\nb\r\n"},
      {"next time the next number",
       {"c"},
       dir.File("list%%.txt"),
       0,
       "Saved 1 line to " + dir.File("list03.txt"),
       dir.File("list03.txt"),
       "c\r\n"},
      {"wider placeholder",
       {},
       dir.File("log%%%.txt"),
       0,
       "Saved 0 line to " + dir.File("log001.txt"),
       dir.File("log001.txt"),
       ""},
      {"no placeholder",
       {"a"},
       dir.File("list.txt"),
       CTxtArray::kNoSequencePlaceholder,
       "Missing Sequence Placeholder (%) in: " + dir.File("list.txt"),
       "",
       ""},
      {"single percent",
       {"a"},
       dir.File("list%.txt"),
       -10,
       "Missing Sequence Placeholder (%) in: " + dir.File("list%.txt"),
       "",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTxtArray list;
    for (const std::string& item : c.items) list.Add(item.c_str());
    CTxt message;
    EXPECT_EQ(list.SaveToNextFile(c.templ.c_str(), message), c.result);
    EXPECT_STREQ(message, c.message.c_str());
    if (!c.file.empty()) {
      EXPECT_EQ(ReadBytes(c.file), c.bytes);
    }
  }
  EXPECT_FALSE(fs::exists(dir.File("list.txt")));
  EXPECT_EQ(ReadBytes(dir.File("list01.txt")), "old");
}

TEST_F(DirTreeTest, SaveToNextFileReportsAFolderItCannotWriteIn) {
  CTxtArray list;
  list.Add("a");
  CTxt message;
  const std::string templ = dir.File("missing/list%%.txt");
  EXPECT_EQ(list.SaveToNextFile(templ.c_str(), message), -1);
  const std::string text = message.GetData();
  const std::string start = "Cannot open " + dir.File("missing/list01.txt") + " (";
  EXPECT_EQ(text.substr(0, start.size()), start);
  EXPECT_EQ(text.back(), ')');
}

}  // namespace
