// The profile rules, as one table of cases run against every backend: the
// library's own reader and writer, and the profile store of the platform
// (on Windows the system's functions, which are the reference).
#include "support/IniFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include "platform/Profile.h"
#include "tests/common/TestDir.h"
#include "tests/support/FreshState.h"
#include "tests/support/Utf16Text.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using quillet::test::ReadBytes;

struct IniBackend {
  const char* name;
  int (*read)(const char*, const char*, const char*, char*, int, const char*);
  bool (*write)(const char*, const char*, const char*, const char*);
  bool keepsLayout;  // false: a write may re-lay other lines (blank lines, blanks, line ends)
};

void PrintTo(const IniBackend& backend, std::ostream* os) { *os << backend.name; }

const IniBackend kBackends[] = {
    {"Portable", IniReadString, IniWriteString, true},
#ifdef _WIN32
    // Wine's profile functions rewrite the whole file in their own layout.
    {"System", quillet::plat::ReadProfileValue, quillet::plat::WriteProfileValue, false},
#else
    {"ProfileStore", quillet::plat::ReadProfileValue, quillet::plat::WriteProfileValue, true},
#endif
};

std::string Trimmed(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The file's meaning without its layout: no blank lines, no blanks around
// names and values, one kind of line end.
std::string Layoutless(std::string text) {
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  std::string out, line;
  auto flush = [&]() {
    std::string t = Trimmed(line);
    line.clear();
    if (t.empty()) return;
    std::size_t close = t.rfind(']'), eq = t.find('=');
    if (t[0] == '[' && close != std::string::npos)
      t = "[" + Trimmed(t.substr(1, close - 1)) + "]";
    else if (eq != std::string::npos)
      t = Trimmed(t.substr(0, eq)) + "=" + Trimmed(t.substr(eq + 1));
    out += t + "\n";
  };
  for (char c : text) {
    if (c == '\r' || c == '\n')
      flush();
    else
      line += c;
  }
  flush();
  return out;
}

std::string LongValue() { return std::string(100000, 'x'); }

// ---- Reading --------------------------------------------------------------

const std::string kSample =
    "; settings of the program\r\n"
    "[QUILLET]\r\n"
    "StayOntop=NO\r\n"
    "  Spaced Key  =   spaced value   \r\n"
    "dq=\"  quoted  \"\r\n"
    "sq='single'\r\n"
    "mixed=\"x'\r\n"
    "lonequote=\"\r\n"
    "emptyquotes=\"\"\r\n"
    "inner=\"a\"b\"\r\n"
    "empty=\r\n"
    "novalue\r\n"
    "eq=a=b\r\n"
    "\r\n"
    "[ Other ]\r\n"
    "k=other\r\n"
    "[QUILLET]\r\n"
    "second=hidden\r\n";

struct ReadCase {
  const char* name;
  std::string file;  // its bytes; kNoFile: there is none
  const char* section;
  const char* key;
  const char* deflt;
  int size;
  std::string expected;
};

const std::string kNoFile = "<no file>";

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

std::vector<ReadCase> ReadCases() {
  const std::string longLine = "[S]\r\nlong=" + LongValue() + "\r\nk=after\r\n";
  return {
      {"KeyNameIgnoresCase", kSample, "QUILLET", "StayOnTop", "d", 100, "NO"},
      {"SectionNameIgnoresCase", kSample, "quillet", "STAYONTOP", "d", 100, "NO"},
      {"BlanksAroundNameAndValueDoNotCount", kSample, "QUILLET", "spaced key", "d", 100,
       "spaced value"},
      {"EnclosingDoubleQuotesGoInnerBlanksStay", kSample, "QUILLET", "dq", "d", 100, "  quoted  "},
      {"EnclosingSingleQuotesGo", kSample, "QUILLET", "sq", "d", 100, "single"},
      {"UnmatchedQuotesStay", kSample, "QUILLET", "mixed", "d", 100, "\"x'"},
      {"LoneQuoteStays", kSample, "QUILLET", "lonequote", "d", 100, "\""},
      {"PairOfQuotesIsEmpty", kSample, "QUILLET", "emptyquotes", "d", 100, ""},
      {"OnlyTheEnclosingPairGoes", kSample, "QUILLET", "inner", "d", 100, "a\"b"},
      {"EmptyValueIsNotTheDefault", kSample, "QUILLET", "empty", "d", 100, ""},
      {"LineWithoutEqualsHoldsNoValue", kSample, "QUILLET", "novalue", "d", 100, "d"},
      {"CommentLineHoldsNoValue", kSample, "", "; settings of the program", "d", 100, "d"},
      {"ValueKeepsLaterEquals", kSample, "QUILLET", "eq", "d", 100, "a=b"},
      {"BlanksInsideBracketsDoNotCount", kSample, "Other", "k", "d", 100, "other"},
      {"OnlyFirstSectionOfANameIsSearched", kSample, "QUILLET", "second", "d", 100, "d"},
      {"NextSectionOfTheSameNameIsNotSearched", "[A]\r\nx=1\r\n[a]\r\ny=2\r\n", "A", "y", "d", 100,
       "d"},
      {"MissingKeyGivesDefault", kSample, "QUILLET", "nokey", "fallback", 100, "fallback"},
      {"DefaultLosesTrailingBlanks", kSample, "QUILLET", "nokey", "fallback  ", 100, "fallback"},
      {"NullDefaultGivesEmpty", kSample, "QUILLET", "nokey", nullptr, 100, ""},
      {"MissingSectionGivesDefault", kSample, "NOSUCH", "StayOnTop", "d", 100, "d"},
      {"MissingFileGivesDefault", kNoFile, "QUILLET", "StayOnTop", "d", 100, "d"},
      {"ValueCutToBuffer", kSample, "QUILLET", "Spaced Key", "d", 8, "spaced "},
      {"QuotedValueCutToBuffer", kSample, "QUILLET", "dq", "d", 4, "  q"},
      {"DefaultCutToBuffer", kSample, "QUILLET", "nokey", "fallback", 5, "fall"},
      {"BufferOfOneByte", kSample, "QUILLET", "StayOnTop", "d", 1, ""},
      {"FileWithoutSections", "just a text file\r\nk=v\r\n", "S", "k", "d", 100, "d"},
      {"LinesBeforeFirstSectionHaveEmptyName", "just a text file\r\nk=v\r\n[S]\r\n", "", "k", "d",
       100, "v"},
      {"BinaryBytes", "\x01\x02\xff\xfe\x80 junk\r\n\0\0\0 more\r\n[S]\r\nk=v\x80w\xff\r\n"s, "S",
       "k", "d", 100, "v\x80w\xff"},
      {"LineOf100000Characters", longLine, "S", "k", "d", 100, "after"},
      {"ValueOf100000CharactersCut", longLine, "S", "long", "d", 1000, std::string(999, 'x')},
      {"LineFeedsOnly", "[S]\nk=v\n", "S", "k", "d", 100, "v"},
      {"CarriageReturnsOnly", "[S]\rk=mac\r", "S", "k", "d", 100, "mac"},
      {"ByteOrderMarkPassedOver", "\xEF\xBB\xBF[S]\r\nk=bom\r\n", "S", "k", "d", 100, "bom"},
      {"TabsAreBlanks", "[S]\r\n\tk\t=\tv\t\r\n", "S", "k", "d", 100, "v"},
      {"LastLineWithoutLineEnd", "[S]\r\nk=last", "S", "k", "d", 100, "last"},
      {"EmptyFile", "", "S", "k", "d", 100, "d"},
  };
}

// The text of a file's bytes as the backend gives it: Windows' profile
// functions read a file in the ANSI code page and give its text in UTF-8,
// as every text inside the program; the library's store gives the bytes.
std::string TextAsTheBackendGivesIt(const IniBackend& backend, const std::string& bytes) {
#ifdef _WIN32
  if (backend.read != quillet::plat::ReadProfileValue || bytes.empty()) return bytes;
  const int n =
      MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], n);
  const int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(m), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, &text[0], m, nullptr, nullptr);
  return text;
#else
  (void)backend;
  return bytes;
#endif
}

class IniReadTest : public quillet::test::TempDirTest,
                    public ::testing::WithParamInterface<std::tuple<IniBackend, ReadCase>> {};

TEST_P(IniReadTest, ReadsAsTheProfileFunctionsDo) {
  const IniBackend& backend = std::get<0>(GetParam());
  const ReadCase& c = std::get<1>(GetParam());
  std::string path = c.file == kNoFile ? dir.File("missing.ini") : dir.Write("t.ini", c.file);
  std::vector<char> out(2000, '#');
  int n = backend.read(c.section, c.key, c.deflt, out.data(), c.size, path.c_str());
  const std::string expected = TextAsTheBackendGivesIt(backend, c.expected);
  EXPECT_EQ(n, static_cast<int>(expected.size()));
  EXPECT_EQ(std::string(out.data(), expected.size()), expected);
  EXPECT_EQ(out[expected.size()], '\0');
}

TEST_P(IniReadTest, ReadingLeavesTheFileAsItWas) {
  const IniBackend& backend = std::get<0>(GetParam());
  const ReadCase& c = std::get<1>(GetParam());
  if (c.file == kNoFile) {
    char out[10];
    backend.read(c.section, c.key, c.deflt, out, sizeof out, dir.File("missing.ini").c_str());
    EXPECT_FALSE(fs::exists(dir.File("missing.ini")));
    return;
  }
  std::string path = dir.Write("t.ini", c.file);
  char out[10];
  backend.read(c.section, c.key, c.deflt, out, sizeof out, path.c_str());
  EXPECT_EQ(ReadBytes(path), c.file);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<IniBackend, ReadCase>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Backends, IniReadTest,
                         ::testing::Combine(::testing::ValuesIn(kBackends),
                                            ::testing::ValuesIn(ReadCases())),
                         CaseName);

TEST(IniReadTest, BufferOfNoBytesIsLeftAlone) {
  quillet::test::TestDir dir;
  std::string path = dir.Write("t.ini", kSample);
  for (const IniBackend& backend : kBackends) {
    SCOPED_TRACE(backend.name);
    char out[4] = "##";
    EXPECT_EQ(backend.read("QUILLET", "StayOnTop", "d", out, 0, path.c_str()), 0);
    EXPECT_STREQ(out, "##");
  }
}

// ---- Writing --------------------------------------------------------------

const std::string kLaidOut = "; c\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n";

struct WriteCase {
  const char* name;
  std::string before;  // kNoFile: there is none
  const char* section;
  const char* key;
  const char* value;
  std::string after;     // the whole file afterwards
  std::string readBack;  // the value read afterwards
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

std::vector<WriteCase> WriteCases() {
  const std::string longLine = "[S]\r\nlong=" + LongValue() + "\r\n";
  return {
      {"CreatesFileSectionAndKey", kNoFile, "S", "k", "v", "[S]\r\nk=v\r\n", "v"},
      {"ReplacesValueInPlace", kLaidOut, "A", "X", "new",
       "; c\r\n[A]\r\nx=new\r\n\r\n[B]\r\ny=2\r\n", "new"},
      {"NewKeyFollowsLastLineOfItsSection", kLaidOut, "a", "z", "3",
       "; c\r\n[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n", "3"},
      {"NewKeyInLastSection", kLaidOut, "B", "w", "4", kLaidOut + "w=4\r\n", "4"},
      {"NewSectionAtTheEnd", kLaidOut, "C", "k", "v", kLaidOut + "[C]\r\nk=v\r\n", "v"},
      {"NewSectionAfterLastLineWithoutEnd", "[A]\r\nx=1", "B", "y", "2",
       "[A]\r\nx=1\r\n[B]\r\ny=2\r\n", "2"},
      {"NewKeyAfterHeaderWithoutEnd", "[A]", "A", "x", "1", "[A]\r\nx=1\r\n", "1"},
      {"NewLinesEndLikeTheFile", "[A]\nx=1\n", "A", "y", "2", "[A]\nx=1\ny=2\n", "2"},
      {"KeyKeepsItsSpellingInTheFile", "[QUILLET]\r\nStayOntop=NO\r\n", "quillet", "StayOnTop",
       "YES", "[QUILLET]\r\nStayOntop=YES\r\n", "YES"},
      {"OnlyTheValueIsReplaced", "[A]\r\n  k =  old  \r\n", "A", "k", "new",
       "[A]\r\n  k =  new\r\n", "new"},
      {"ShorterValueShortensTheFile", "[A]\r\nx=a long value\r\ny=2\r\n", "A", "x", "s",
       "[A]\r\nx=s\r\ny=2\r\n", "s"},
      {"EmptyValue", "[A]\r\nx=1\r\n", "A", "x", "", "[A]\r\nx=\r\n", ""},
      {"QuotesWrittenAsGiven", "[A]\r\n", "A", "q", "\"a b\"", "[A]\r\nq=\"a b\"\r\n", "a b"},
      {"FileWithoutSections", "just text\r\n", "S", "k", "v", "just text\r\n[S]\r\nk=v\r\n", "v"},
      {"FirstOfTwoSectionsOfAName", "[A]\r\nx=1\r\n[B]\r\nb=1\r\n[A]\r\ny=2\r\n", "A", "y", "3",
       "[A]\r\nx=1\r\ny=3\r\n[B]\r\nb=1\r\n[A]\r\ny=2\r\n", "3"},
      {"BinaryLinesKept", "\x01\xff junk\r\n[S]\r\nk=1\r\n", "S", "k", "2",
       "\x01\xff junk\r\n[S]\r\nk=2\r\n", "2"},
      {"LineOf100000CharactersKept", longLine + "k=1\r\n", "S", "k", "2", longLine + "k=2\r\n",
       "2"},
      {"ByteOrderMarkKept", "\xEF\xBB\xBF[S]\r\nk=1\r\n", "S", "k", "2",
       "\xEF\xBB\xBF[S]\r\nk=2\r\n", "2"},
      {"SameValueAgain", kLaidOut, "A", "x", "1", kLaidOut, "1"},
  };
}

// Lines end at LF, and after the last LF of a file at CR alone: new lines
// there end with CR alone, since a LF would join the lines before it into
// one (a section appended after "]\r" was written as "]\r[B]" and never
// read back).
TEST(IniWriteStringTest, LinesEndedByCrAloneStayApart) {
  const struct {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    std::string after;
  } cases[] = {
      {"NewSectionAfterALoneCr", "[A]\r\nx=1\n]\r", "B", "y", "[A]\r\nx=1\n]\r[B]\ry=2\r"},
      {"NewKeyInACrOnlyStretch", "[A]\r\nx=1\r\n[B]\ry=1\r", "B", "y2",
       "[A]\r\nx=1\r\n[B]\ry=1\ry2=2\r"},
      {"NewKeyAfterALastLineWithoutEnd", "[A]\r\nx=1\r\n[B]\ry=1", "B", "y2",
       "[A]\r\nx=1\r\n[B]\ry=1\ry2=2\r"},
      {"CrOnlyFile", "[A]\rx=1\r", "C", "k", "[A]\rx=1\r[C]\rk=2\r"},
  };
  for (const auto& c : cases) {
    quillet::test::TestDir dir;
    const std::string path = dir.Write("t.ini", c.before);
    EXPECT_TRUE(IniWriteString(c.section, c.key, "2", path.c_str())) << c.name;
    EXPECT_EQ(ReadBytes(path), c.after) << c.name;
    char out[16] = "";
    IniReadString(c.section, c.key, "missing", out, sizeof out, path.c_str());
    EXPECT_STREQ(out, "2") << c.name;
    IniReadString("A", "x", "missing", out, sizeof out, path.c_str());
    EXPECT_STREQ(out, "1") << c.name;
  }
}

class IniWriteTest : public quillet::test::TempDirTest,
                     public ::testing::WithParamInterface<std::tuple<IniBackend, WriteCase>> {};

TEST_P(IniWriteTest, WritesAsTheProfileFunctionsDo) {
  const IniBackend& backend = std::get<0>(GetParam());
  const WriteCase& c = std::get<1>(GetParam());
  std::string path = c.before == kNoFile ? dir.File("t.ini") : dir.Write("t.ini", c.before);
  EXPECT_TRUE(backend.write(c.section, c.key, c.value, path.c_str()));
  if (backend.keepsLayout)
    EXPECT_EQ(ReadBytes(path), c.after);
  else
    EXPECT_EQ(Layoutless(ReadBytes(path)), Layoutless(c.after));
  char out[200];
  backend.read(c.section, c.key, "<default>", out, sizeof out, path.c_str());
  EXPECT_EQ(std::string(out), c.readBack);
}

std::string WriteCaseName(const ::testing::TestParamInfo<std::tuple<IniBackend, WriteCase>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Backends, IniWriteTest,
                         ::testing::Combine(::testing::ValuesIn(kBackends),
                                            ::testing::ValuesIn(WriteCases())),
                         WriteCaseName);

// ---- UTF-16 files -------------------------------------------------------------

// A settings file in UTF-16 with its byte-order mark (the form Windows'
// profile functions keep for a file that starts with that mark, and the one
// Quillet gives a settings file on Windows when a value needs it) reads on
// every backend, in UTF-8, and stays UTF-16 when a value is written, any
// character kept: a settings file copied between the systems reads alike.
class IniUtf16Test : public quillet::test::TempDirTest,
                     public ::testing::WithParamInterface<IniBackend> {};

// Either byte order: the mark FF FE (low byte first, as Windows writes it)
// or FE FF (high byte first).
struct Utf16Form {
  const char* name;
  const char* mark;
  std::string (*file)(const std::string& utf8);
  std::string (*text)(const std::string& bytes);
};

const Utf16Form kUtf16Forms[] = {
    {"low byte first", "\xFF\xFE", quillet::test::Utf16LeFile, quillet::test::Utf8OfUtf16LeFile},
    {"high byte first", "\xFE\xFF", quillet::test::Utf16BeFile, quillet::test::Utf8OfUtf16BeFile},
};

TEST_P(IniUtf16Test, AUtf16FileReadsInUtf8AndStaysUtf16) {
  const IniBackend& backend = GetParam();
  for (const Utf16Form& form : kUtf16Forms) {
    SCOPED_TRACE(form.name);
    const std::string before =
        u8"[QUILLET]\r\nLastFile=C:/F/omega\u03A9.afl\r\n"
        u8"ABFORMBASE=C:/\u65E5\u672C/caf\u00E9\r\n[SYS]\r\nEDITOR=x\r\n";
    const std::string path = dir.Write("t.ini", form.file(before));
    char out[200];
    backend.read("QUILLET", "LastFile", "", out, sizeof out, path.c_str());
    EXPECT_EQ(std::string(out), u8"C:/F/omega\u03A9.afl");
    backend.read("QUILLET", "ABFORMBASE", "", out, sizeof out, path.c_str());
    EXPECT_EQ(std::string(out), u8"C:/\u65E5\u672C/caf\u00E9");

    const std::string value = u8"D:/\U0001F4C8/\u0416.afl";  // beyond the first 65,536 too
    EXPECT_TRUE(backend.write("QUILLET", "LastFile", value.c_str(), path.c_str()));
    // A key and a section of plain ASCII are added in UTF-16 too.
    EXPECT_TRUE(backend.write("RELEASE", "WriteLog", "YES", path.c_str()));
    const std::string after =
        u8"[QUILLET]\r\nLastFile=D:/\U0001F4C8/\u0416.afl\r\n"
        u8"ABFORMBASE=C:/\u65E5\u672C/caf\u00E9\r\n[SYS]\r\nEDITOR=x\r\n"
        u8"[RELEASE]\r\nWriteLog=YES\r\n";
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.substr(0, 2), form.mark);
    if (backend.keepsLayout)
      EXPECT_EQ(bytes, form.file(after));
    else
      EXPECT_EQ(Layoutless(form.text(bytes)), Layoutless(after));
    backend.read("QUILLET", "LastFile", "", out, sizeof out, path.c_str());
    EXPECT_EQ(std::string(out), value);
    backend.read("SYS", "EDITOR", "", out, sizeof out, path.c_str());
    EXPECT_EQ(std::string(out), "x");
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, IniUtf16Test, ::testing::ValuesIn(kBackends),
                         [](const auto& info) { return std::string(info.param.name); });

// The library's own writer keeps a UTF-16 file exact: a text that is not
// UTF-8 has no UTF-16 form and is refused, and a file whose bytes are no
// whole UTF-16 units is never rewritten.
TEST(IniWriteStringTest, AUtf16FileTakesOnlyWhatItCanHold) {
  quillet::test::TestDir dir;
  const std::string text = quillet::test::Utf16LeFile("[S]\r\nk=1\r\n");
  const std::string path = dir.Write("t.ini", text);
  EXPECT_FALSE(IniWriteString("S", "k", "Jos\xE9", path.c_str()));
  EXPECT_EQ(ReadBytes(path), text);
  const std::string odd = dir.Write("odd.ini", text + "x");
  EXPECT_FALSE(IniWriteString("S", "k", "2", odd.c_str()));
  EXPECT_EQ(ReadBytes(odd), text + "x");
}

// ---- Writes the system refuses ---------------------------------------------

class IniRefusedWriteTest : public quillet::test::TempDirTest,
                            public ::testing::WithParamInterface<IniBackend> {};

TEST_P(IniRefusedWriteTest, MissingFolderMakesNothing) {
  std::string path = dir.File("no/such/t.ini");
  EXPECT_FALSE(GetParam().write("S", "k", "v", path.c_str()));
  EXPECT_FALSE(fs::exists(dir.File("no")));
}

TEST_P(IniRefusedWriteTest, ReadOnlyFileStaysAsItWas) {
  const std::string before = "[A]\r\nx=1\r\n";
  std::string path = dir.Write("t.ini", before);
  if (!quillet::test::MakeReadOnly(path)) GTEST_SKIP() << "this process may write read-only files";
  EXPECT_FALSE(GetParam().write("A", "x", "2", path.c_str()));
  EXPECT_FALSE(GetParam().write("B", "y", "2", path.c_str()));
  EXPECT_EQ(ReadBytes(path), before);
  char out[10];
  GetParam().read("A", "x", "d", out, sizeof out, path.c_str());
  EXPECT_STREQ(out, "1");
}

#ifndef _WIN32
TEST_P(IniRefusedWriteTest, UnreadableFileIsNotOverwritten) {
  std::string path = dir.Write("t.ini", "[A]\r\nx=1\r\n");
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::replace);
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    GTEST_SKIP() << "this process may read unreadable files";
  }
  EXPECT_FALSE(GetParam().write("A", "y", "2", path.c_str()));
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  EXPECT_EQ(ReadBytes(path), "[A]\r\nx=1\r\n");
}
#endif

INSTANTIATE_TEST_SUITE_P(Backends, IniRefusedWriteTest, ::testing::ValuesIn(kBackends),
                         [](const ::testing::TestParamInfo<IniBackend>& info) {
                           return info.param.name;
                         });

// ---- Arguments the library's own writer refuses --------------------------------

TEST(IniWriteStringTest, RefusesWhatWouldReadBackAsSomethingElse) {
  struct Case {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"line feed in value", "A", "x", "2\n[B]\ny=1"},
      {"carriage return in value", "A", "x", "2\r"},
      {"line break in key", "A", "x\ny", "2"},
      {"line break in section", "A]\r\n[B", "x", "2"},
      {"equals sign in key", "A", "x=y", "2"},
      {"key opening a section", "A", "[B]", "2"},
      {"empty section", " ", "x", "2"},
      {"empty key", "A", "", "2"},
      {"null section", nullptr, "x", "2"},
      {"null key", "A", nullptr, "2"},
      {"null value", "A", "x", nullptr},
  };
  quillet::test::TestDir dir;
  const std::string before = "[A]\r\nx=1\r\n";
  std::string path = dir.Write("t.ini", before);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(IniWriteString(c.section, c.key, c.value, path.c_str()));
    EXPECT_EQ(ReadBytes(path), before);
  }
  EXPECT_FALSE(IniWriteString("A", "x", "2", nullptr));
}

// Several values go into the file in one rewrite, each as a write of its
// own would put it; one value that would be refused refuses them all.
TEST(IniWriteStringsTest, AllValuesInOneRewrite) {
  quillet::test::TestDir dir;
  const std::string before = "[A]\r\nx=1\r\n[C]\r\nw=0\r\n";
  const std::string path = dir.Write("t.ini", before);
  const IniValue values[] = {{"A", "x", "2"}, {"A", "y", "3"}, {"B", "z", "4"}, {" c ", "w", "5"}};
  const int reads = IniFileReadCount();
  EXPECT_TRUE(IniWriteStrings(values, 4, path.c_str()));
  EXPECT_EQ(IniFileReadCount(), reads + 1);  // read once, not again between the values
  EXPECT_EQ(ReadBytes(path), "[A]\r\nx=2\r\ny=3\r\n[C]\r\nw=5\r\n[B]\r\nz=4\r\n");

  const std::string written = ReadBytes(path);
  const IniValue refused[] = {{"A", "x", "6"}, {"A", "k", "line\nbreak"}};
  EXPECT_FALSE(IniWriteStrings(refused, 2, path.c_str()));
  EXPECT_FALSE(IniWriteStrings(nullptr, 1, path.c_str()));
  EXPECT_TRUE(IniWriteStrings(values, 0, path.c_str()));
  EXPECT_EQ(ReadBytes(path), written);

  const std::string fresh = dir.File("new.ini");
  EXPECT_TRUE(IniWriteStrings(values, 2, fresh.c_str()));
  EXPECT_EQ(ReadBytes(fresh), "[A]\r\nx=2\r\ny=3\r\n");
}

// A batch puts every value where writing them one by one would, whatever
// the file's layout: line ends, a last line without one, blank lines, a
// section twice, a key written twice, values that begin with blanks.
TEST(IniWriteStringsTest, PlacesValuesAsWritesOneByOne) {
  const char* const files[] = {
      "",
      "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n\r\n",
      "[A]\nx=1\n[b]\ny=2",
      "[A]\rx=1\r[B]\ry=2\r",
      "[A]\r\nx=1\r\n[B]\ry=2\rz",
      "\xEF\xBB\xBFtop=0\r\n[A]\r\n[B]\r\n[A]\r\nx=dup\r\n",
      "[A]\r\nx=  spaced  \r\n",
      "[A]",
  };
  const IniValue values[] = {
      {"A", "x", "9"},  {"A", "new", " lead"}, {"C", "c1", "1"}, {"b", "Y", "8"},
      {"c", "c2", "2"}, {"A", "NEW", "again"}, {"D", "d", ""},   {"C", "C1", " 3"},
      {"A", "x", "10"}, {"B", "z", "7"},
  };
  const int count = sizeof values / sizeof values[0];
  quillet::test::TestDir dir;
  int index = 0;
  for (const char* text : files) {
    SCOPED_TRACE(::testing::PrintToString(std::string(text)));
    const std::string one = dir.File("one" + std::to_string(index));
    const std::string all = dir.File("all" + std::to_string(index++));
    if (*text) {
      dir.Write(fs::path(one).filename().string(), text);
      dir.Write(fs::path(all).filename().string(), text);
    }
    for (const IniValue& v : values)
      ASSERT_TRUE(IniWriteString(v.section, v.key, v.value, one.c_str()));
    ASSERT_TRUE(IniWriteStrings(values, count, all.c_str()));
    EXPECT_EQ(ReadBytes(all), ReadBytes(one));
  }
}

}  // namespace

namespace {

// ---- The library's own reader keeps what it read ---------------------------

TEST(IniCacheTest, ReadsAFileOnceWhileItStaysTheSameVersion) {
  quillet::test::TestDir dir;
  std::string text = "[A]\r\n";
  for (int i = 0; i < 1000; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  const std::string path = dir.Write("big.ini", text);
  char out[32];
  const int before = IniFileReadCount();
  for (int i = 0; i < 50; ++i) {
    IniReadString("A", ("k" + std::to_string(i * 7)).c_str(), "", out, sizeof out, path.c_str());
    EXPECT_EQ(std::string(out), std::to_string(i * 7));
  }
  EXPECT_EQ(IniFileReadCount(), before + 1);

  // Another program changes the file: the next read sees it.
  dir.Write("big.ini", "[A]\r\nk7=seven\r\n");
  IniReadString("A", "k7", "", out, sizeof out, path.c_str());
  EXPECT_STREQ(out, "seven");
  EXPECT_EQ(IniFileReadCount(), before + 2);
  // And its own writes are read back.
  ASSERT_TRUE(IniWriteString("A", "k8", "eight", path.c_str()));
  IniReadString("A", "k8", "", out, sizeof out, path.c_str());
  EXPECT_STREQ(out, "eight");
}

#ifndef _WIN32
// A full disk in the middle of a write: simulated with a limit on the size
// of the files this process may write (RLIMIT_FSIZE), in a child process.
TEST(IniWriteStringTest, AFullDiskNeverCutsTheFile) {
  quillet::test::TestDir dir;
  std::string text = "[A]\r\nx=1\r\n";
  for (int s = 0; s < 20; ++s)
    text += "[S" + std::to_string(s) + "]\r\nkey=value of section " + std::to_string(s) + "\r\n";
  const std::string path = dir.Write("t.ini", text);
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(text.size()), static_cast<rlim_t>(text.size())};
    setrlimit(RLIMIT_FSIZE, &limit);
    // The new key goes into the first section: the whole rest follows it.
    const bool written =
        IniWriteString("A", "added", "a value that makes the file longer", path.c_str());
    _exit(written ? 1 : 0);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write reported success";
  EXPECT_EQ(ReadBytes(path), text);
}
#endif

}  // namespace
