// The operating-system layer where its backends differ: system error codes
// and texts, the executable's path, string resources, the system's message
// formatter and the file-system calls. The same tables run natively and, in
// the Windows build, under Wine, so both backends answer them alike.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/Directory.h"
#include "platform/FileIdentity.h"
#include "platform/FileReplace.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Memory.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/ReadOnlyFile.h"
#include "platform/Resources.h"
#include "platform/SysError.h"
#include "tests/common/TestDir.h"
#include "txt/CObject.h"
#include "txt/CTxt.h"
#include "txt/CTxtArray.h"
#include "txt/ResourceIds.h"
#include "txt/TextHelpers.h"

namespace plat = quillet::plat;
namespace fs = std::filesystem;
using quillet::test::ReadBytes;
using quillet::test::TempDirTest;

namespace {

std::string Text(const CTxt& t) {
  return t.GetData() ? std::string(t.GetData(), t.GetLength()) : "<null>";
}

std::string Backslashed(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// ---- System error codes and texts ------------------------------------------

class SystemError : public TempDirTest {};

TEST_F(SystemError, LastErrorRoundTripsAndFollowsFailedCalls) {
  for (int code : {0, 2, 5, 87}) {
    plat::SetLastSystemError(code);
    EXPECT_EQ(plat::LastSystemError(), code);
  }
  plat::SetLastSystemError(0);
  int code = plat::RemoveFile(dir.File("missing.txt").c_str());
  EXPECT_NE(code, 0);
  EXPECT_EQ(plat::LastSystemError(), code);
}

struct SysErrCase {
  const char* name;
  int code;         // -1: the code of a missing file
  const char* has;  // a word the text contains (any case); null: the text is empty
};

// Windows words its messages with a closing CR LF; neither system has a
// message for a code it does not know, and POSIX has none for 0.
const SysErrCase kSysErrCases[] = {
    {"MissingFile", -1, "file"},
    {"UnknownCode", 0x2000FFFF, nullptr},
#ifdef _WIN32
    {"Success", 0, ""},
#else
    {"NoError", 0, nullptr},
#endif
};

class SystemErrorText : public TempDirTest, public ::testing::WithParamInterface<SysErrCase> {};

TEST_P(SystemErrorText, GetSysErrMsgWordsTheLastErrorAsTheSystemDoes) {
  const SysErrCase& c = GetParam();
  int code = c.code < 0 ? plat::RemoveFile(dir.File("missing").c_str()) : c.code;
  CTxt message("previous text");
  plat::SetLastSystemError(code);
  int length = message.GetSysErrMsg();
  EXPECT_EQ(length, message.GetLength());
  EXPECT_EQ(plat::SystemErrorText(code), c.has ? Text(message) : "");
  if (c.has == nullptr) {
    EXPECT_EQ(length, 0);
    EXPECT_EQ(message.GetData(), nullptr);  // the previous text is released
    return;
  }
  EXPECT_GT(length, 0);
  EXPECT_LE(length, CTxt::kMaxSysErrMsg);
  EXPECT_GE(StrFindNoCase(message, c.has), 0) << Text(message);
  EXPECT_EQ(EndsWith(Text(message), "\r\n"), kWindows) << Text(message);
}

INSTANTIATE_TEST_SUITE_P(Table, SystemErrorText, ::testing::ValuesIn(kSysErrCases),
                         [](const ::testing::TestParamInfo<SysErrCase>& info) {
                           return info.param.name;
                         });

// The runtime's error codes are worded as the system words its own errors:
// on Windows in Windows' words, as its programs say them.
TEST_F(SystemError, RuntimeTextOfAFailedOpenIsTheSystemsOwn) {
  errno = 0;
  std::FILE* file = std::fopen(dir.File("missing/none.txt").c_str(), "rb");
  ASSERT_EQ(file, nullptr);
  EXPECT_EQ(plat::LastRuntimeError(), ENOENT);
  const struct {
    int code;
    const char* posix;
    int windowsCode;  ///< "The system cannot find the file specified." and so on
  } cases[] = {
      {plat::LastRuntimeError(), "No such file or directory", 2},  // ERROR_FILE_NOT_FOUND
      {EACCES, "Permission denied", 5},                            // ERROR_ACCESS_DENIED
      {ENOSPC, "No space left on device", 112},                    // ERROR_DISK_FULL
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string text = plat::RuntimeErrorText(c.code);
    if (!kWindows) {
      EXPECT_EQ(text, c.posix);
      continue;
    }
    // The system's text, as FormatMessage gives it, without its line end
    // (Wine words some of them in its own way: "File not found.").
    EXPECT_EQ(text, plat::SystemErrorReason(c.windowsCode));
    EXPECT_NE(text, c.posix);
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
  }
}

// ---- The executable's path -------------------------------------------------

TEST(ExecutablePath, IsThisTestProgramsFullPath) {
  std::string path = plat::ExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_LE(path.size(), static_cast<std::size_t>(plat::kMaxExePath));
  fs::path exe(path);
  EXPECT_TRUE(exe.is_absolute()) << path;
  EXPECT_TRUE(fs::is_regular_file(exe)) << path;
  EXPECT_EQ(exe.stem().string(), "quillet_txt_tests");
  EXPECT_EQ(StrCompareNoCase(exe.extension().string().c_str(), kWindows ? ".exe" : "", 1), 0);
}

// ---- String resources ------------------------------------------------------

struct ResourceCase {
  const char* symbol;
  unsigned int id;
  const char* text;
};

const ResourceCase kResources[] = {
#define QUILLET_STRING(symbol, id, text) {#symbol, id, text},
#include "txt/StringTable.def"
#undef QUILLET_STRING
};

class StringResource : public ::testing::TestWithParam<ResourceCase> {};

TEST_P(StringResource, LoadsTheTableText) {
  std::string text = "stale";
  EXPECT_TRUE(plat::LoadStringResource(GetParam().id, text));
  EXPECT_EQ(text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, StringResource, ::testing::ValuesIn(kResources),
                         [](const ::testing::TestParamInfo<ResourceCase>& info) {
                           return info.param.symbol;
                         });

TEST(StringResourceMissing, GivesFalseAndEmptyText) {
  std::string text = "stale";
  EXPECT_FALSE(plat::LoadStringResource(65000, text));
  EXPECT_EQ(text, "");
}

TEST(FormatByResource, UsesTheResourceAsPrintfFormat) {
  CTxt t;
  EXPECT_EQ(t.Format(IDS_CANNOT_OPEN, "a.afl", "No such file or directory"), 45);
  EXPECT_EQ(Text(t), "Cannot open a.afl (No such file or directory)");
  t.Format(IDS_SAVED_LINES, 3, "x.csv");
  EXPECT_EQ(Text(t), "Saved 3 lines to x.csv");
  t.Format(IDS_APP_TITLE);
  EXPECT_EQ(Text(t), "AmiBroker Module Preparation");
  EXPECT_EQ(t.Format(65000u, 1, 2), 0);  // no such resource: ''
  EXPECT_EQ(Text(t), "");
}

// ---- The system's message formatter ----------------------------------------

struct MessageCase {
  const char* name;
  std::function<void(CTxt&)> format;
  const char* expected;  // null: the formatter fails
};

const MessageCase kMessages[] = {
    {"PlainInsert", [](CTxt& t) { t.FormatMessageA("Open %1 now", "a.afl"); }, "Open a.afl now"},
    {"IntegerInsert", [](CTxt& t) { t.FormatMessageA("%1!d! inputs", 42); }, "42 inputs"},
    {"NegativeInteger", [](CTxt& t) { t.FormatMessageA("%1!d!", -7); }, "-7"},
    {"PercentSign", [](CTxt& t) { t.FormatMessageA("100%% of %1", "x"); }, "100% of x"},
    {"InsertsOutOfOrder", [](CTxt& t) { t.FormatMessageA("%2 before %1", "a", "b"); },
     "b before a"},
    {"SameInsertTwice", [](CTxt& t) { t.FormatMessageA("%1=%1", "v"); }, "v=v"},
    {"MixedKinds", [](CTxt& t) { t.FormatMessageA("%1!s!:%2!d!:%3", "f", 9, "z"); }, "f:9:z"},
    {"Width", [](CTxt& t) { t.FormatMessageA("[%1!5d!][%2!-4s!]", 42, "ab"); }, "[   42][ab  ]"},
    {"Hex", [](CTxt& t) { t.FormatMessageA("%1!x!/%1!X!", 255); }, "ff/FF"},
    {"Character", [](CTxt& t) { t.FormatMessageA("%1!c!", 'Q'); }, "Q"},
    {"LongLong", [](CTxt& t) { t.FormatMessageA("%1!lld!", 1234567890123LL); }, "1234567890123"},
    {"I64Prefix", [](CTxt& t) { t.FormatMessageA("%1!I64d!", -1234567890123LL); },
     "-1234567890123"},
    {"LineBreakAndTab", [](CTxt& t) { t.FormatMessageA("a%nb%tc"); }, "a\r\nb\tc"},
    {"EscapedPunctuation", [](CTxt& t) { t.FormatMessageA("%. %! x"); }, ". ! x"},
    {"StopsAtPercentZero", [](CTxt& t) { t.FormatMessageA("kept%0dropped"); }, "kept"},
    {"TextWithoutInserts", [](CTxt& t) { t.FormatMessageA("plain text"); }, "plain text"},
    // A printf resource through the message formatter: '%s' is not an insert.
    {"ByResourceId", [](CTxt& t) { t.FormatMessageA(IDS_CANNOT_OPEN, "a", "b"); },
     "Cannot open s (s)"},
    {"EmptyFormat", [](CTxt& t) { t.FormatMessageA(""); }, nullptr},
    {"EmptyResult", [](CTxt& t) { t.FormatMessageA("%0"); }, nullptr},
    {"TrailingPercent", [](CTxt& t) { t.FormatMessageA("abc%"); }, nullptr},
    {"UnclosedConversion", [](CTxt& t) { t.FormatMessageA("%1!d", 5); }, nullptr},
    {"MissingResource", [](CTxt& t) { t.FormatMessageA(65000u); }, nullptr},
#ifndef _WIN32
    // The system formatter has no floating-point conversions; ours refuses them.
    {"FloatingInsert", [](CTxt& t) { t.FormatMessageA("%1!f!", 1.5); }, nullptr},
#endif
};

class MessageFormatter : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageFormatter, FormatsLikeTheWindowsFormatter) {
  const MessageCase& c = GetParam();
  CTxt t("before");
  if (c.expected != nullptr) {
    c.format(t);
    EXPECT_EQ(Text(t), c.expected);
    EXPECT_EQ(t.GetLength(), static_cast<int>(std::string(c.expected).size()));
    return;
  }
  try {
    c.format(t);
    ADD_FAILURE() << "no exception; result '" << Text(t) << "'";
  } catch (CMemoryException* e) {
    EXPECT_TRUE(e->IsKindOf(&CMemoryException::classCMemoryException));
    e->Delete();
  }
  EXPECT_EQ(Text(t), "before");  // unchanged on failure
}

INSTANTIATE_TEST_SUITE_P(Table, MessageFormatter, ::testing::ValuesIn(kMessages),
                         [](const ::testing::TestParamInfo<MessageCase>& info) {
                           return info.param.name;
                         });

// ---- Files -----------------------------------------------------------------

class FileLayer : public TempDirTest {};

TEST_F(FileLayer, StatReportsFilesAndFolders) {
  std::time_t before = std::time(nullptr);
  std::string file = dir.Write("five.txt", "12345");
  plat::FileInfo info;
  ASSERT_TRUE(plat::StatPath(file.c_str(), info));
  EXPECT_FALSE(info.isDirectory);
  EXPECT_FALSE(info.isReadOnly);
  EXPECT_EQ(info.size, 5);
  // Seconds since 1970 on every backend (not 1601, not local time): the file
  // was written just now.
  EXPECT_LE(std::llabs(info.modified - before), 120);
  EXPECT_LE(std::llabs(info.created - before), 120);
  EXPECT_LE(std::llabs(info.accessed - before), 120);

  for (const std::string& folder : {dir.Path(), dir.Path() + "/"}) {
    plat::FileInfo folderInfo;
    ASSERT_TRUE(plat::StatPath(folder.c_str(), folderInfo)) << folder;
    EXPECT_TRUE(folderInfo.isDirectory);
    EXPECT_EQ(folderInfo.size, 0);
    EXPECT_TRUE(plat::PathExists(folder.c_str()));
  }
}

TEST_F(FileLayer, MissingPathGivesFalseAndLeavesTheReason) {
  plat::FileInfo info;
  plat::SetLastSystemError(0);
  EXPECT_FALSE(plat::StatPath(dir.File("absent.txt").c_str(), info));
  EXPECT_NE(plat::LastSystemError(), 0);
  EXPECT_FALSE(plat::PathExists(dir.File("absent.txt").c_str()));
  EXPECT_FALSE(plat::StatPath(nullptr, info));
  EXPECT_FALSE(plat::PathExists(nullptr));
}

TEST_F(FileLayer, ReadOnlyFileIsClearedThenRemoved) {
  std::string file = dir.Write("locked.txt", "x");
  fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  plat::FileInfo info;
  ASSERT_TRUE(plat::StatPath(file.c_str(), info));
  EXPECT_TRUE(info.isReadOnly);
  if (kWindows) {
    // Windows refuses to delete a read-only file; that is why callers clear it first.
    EXPECT_NE(plat::RemoveFile(file.c_str()), 0);
    EXPECT_TRUE(plat::PathExists(file.c_str()));
  }
  EXPECT_EQ(plat::ClearReadOnly(file.c_str()), 0);
  ASSERT_TRUE(plat::StatPath(file.c_str(), info));
  EXPECT_FALSE(info.isReadOnly);
  EXPECT_EQ(plat::RemoveFile(file.c_str()), 0);
  EXPECT_FALSE(plat::PathExists(file.c_str()));
  EXPECT_NE(plat::ClearReadOnly(file.c_str()), 0);  // gone now
}

TEST_F(FileLayer, CommitWritesThroughTheStreamBuffer) {
  std::string path = dir.File("commit.txt");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("line\r\n", file);
  EXPECT_EQ(plat::CommitFile(file), 0);
  EXPECT_EQ(ReadBytes(path), "line\r\n");  // on disk while the stream is open
  std::fclose(file);
}

TEST_F(FileLayer, UnbufferedReadAndWriteKeepEveryByte) {
  // LF, CR LF, Ctrl-Z and NUL: a text-mode descriptor would change them.
  const std::string bytes(
      "a\nb\r\nc\x1a"
      "d\0e",
      10);
  std::string path = dir.File("raw.bin");
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(plat::WriteUnbuffered(out, bytes.data(), bytes.size()), 10);
  std::fclose(out);
  EXPECT_EQ(ReadBytes(path), bytes);

  std::FILE* in = std::fopen(path.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  char buffer[16] = {};
  EXPECT_EQ(plat::ReadUnbuffered(in, buffer, 4), 4);
  EXPECT_EQ(plat::ReadUnbuffered(in, buffer + 4, sizeof buffer - 4), 6);  // short at the end
  EXPECT_EQ(std::string(buffer, 10), bytes);
  EXPECT_EQ(plat::ReadUnbuffered(in, buffer, 4), 0);
  std::fclose(in);
}

// ---- Names as the system has them --------------------------------------------

using quillet::test::FsPath;

// The names a folder search gives for a pattern.
std::vector<std::string> Found(const std::string& search) {
  std::vector<std::string> names;
  plat::DirSearch dirSearch;
  for (bool more = dirSearch.Open(search.c_str()); more; more = dirSearch.Next())
    names.push_back(dirSearch.Name());
  return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (n == name) return true;
  return false;
}

// A name outside the ANSI code page is that file's name at every service:
// never its best fit (omegaΩ is not omegaO).
TEST_F(FileLayer, NamesOutsideTheAnsiCodePageAreExact) {
  const std::string omega = dir.Write(u8"omega\u03A9.afl", "omega");
  const std::string bestFit = dir.Write("omegaO.afl", "O");
  std::FILE* stream = plat::OpenFileStream(omega.c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  char bytes[8] = {};
  EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, stream), 5u);
  std::fclose(stream);
  EXPECT_EQ(std::string(bytes, 5), "omega");

  plat::FileInfo info;
  ASSERT_TRUE(plat::StatPath(omega.c_str(), info));
  EXPECT_EQ(info.size, 5);
  EXPECT_FALSE(plat::SameFile(omega.c_str(), bestFit.c_str()));
  EXPECT_TRUE(Has(Found(dir.File("*.afl")), u8"omega\u03A9.afl"));
  std::string name;
  ASSERT_TRUE(plat::SystemFileName(omega.c_str(), name));
  EXPECT_EQ(name, kWindows ? Backslashed(omega) : omega);

  CTxt text;
  EXPECT_EQ(text.LoadFromFile(omega.c_str()), 5);
  plat::FileReplaceError error;
  ASSERT_TRUE(plat::ReplaceFileContent(omega.c_str(), "new", 3, error));
  EXPECT_EQ(ReadBytes(omega), "new");
  EXPECT_EQ(ReadBytes(bestFit), "O");
  EXPECT_EQ(plat::RemoveFile(omega.c_str()), 0);
  EXPECT_TRUE(plat::PathExists(bestFit.c_str()));
}

// Paths longer than the old limit of 260 characters: every service works
// on them (on Windows through their \\?\ form).
TEST_F(FileLayer, PathsBeyondTheOldLimitWork) {
  std::string folder = dir.Path();
  for (char c = 'a'; c < 'f'; ++c) {
    folder += "/" + std::string(60, c);
    ASSERT_EQ(plat::MakeFolder(folder.c_str()), 0) << folder.size();
  }
  const std::string path = folder + "/m.afl";
  ASSERT_GT(path.size(), 320u);
  EXPECT_TRUE(plat::IsFolder(folder.c_str()));
  EXPECT_TRUE(plat::IsFolderWritable(folder.c_str()));
  CTxt text("first");
  EXPECT_EQ(text.SaveToFile(path.c_str(), 0), 5);
  EXPECT_EQ(text.LoadFromFile(path.c_str()), 5);
  plat::FileInfo info;
  ASSERT_TRUE(plat::StatPath(path.c_str(), info));
  EXPECT_EQ(info.size, 5);
  plat::FileVersion version;
  EXPECT_TRUE(plat::ReadFileVersion(path.c_str(), version));
  plat::FileReplaceOptions options;
  options.expected = &version;
  plat::FileReplaceError error;
  ASSERT_TRUE(plat::ReplaceFileContent(path.c_str(), "second", 6, error, options))
      << plat::SystemErrorReason(error.code);
  plat::ReadOnlyFile file;
  ASSERT_TRUE(file.Open(path.c_str()));
  char bytes[8] = {};
  EXPECT_EQ(file.ReadSome(bytes, sizeof bytes), 6);
  file.Close();
  EXPECT_EQ(Found(folder + "/*.afl"), std::vector<std::string>{"m.afl"});
  std::string name;
  EXPECT_TRUE(plat::SystemFileName(path.c_str(), name));
  EXPECT_EQ(plat::RemoveFile(path.c_str()), 0);
  EXPECT_FALSE(plat::PathExists(path.c_str()));
}

// Windows takes the names COM1, AUX, NUL... in every folder for devices; a
// device or a pipe is no file, and reading it could wait for ever.
TEST_F(FileLayer, DevicesAreNoFiles) {
  if (!kWindows) GTEST_SKIP() << "device names in every folder are a Windows matter";
  for (const std::string& device :
       {std::string("NUL"), std::string("COM1"), dir.File("aux.afl"), dir.File("nul.txt")}) {
    SCOPED_TRACE(device);
    errno = 0;
    EXPECT_EQ(plat::OpenFileStream(device.c_str(), "rb"), nullptr);
    EXPECT_EQ(errno, plat::kNotRegularFileError);
    plat::ReadOnlyFile file;
    EXPECT_FALSE(file.Open(device.c_str()));
    CTxt text;
    EXPECT_EQ(text.LoadFromFile(device.c_str()), -1);
    EXPECT_EQ(Text(text), "Cannot open '" + device + "' (Not a regular file)");
    plat::FileReplaceError error;
    EXPECT_FALSE(plat::ReplaceFileContent(device.c_str(), "x", 1, error));
    EXPECT_EQ(error.step, plat::FileReplaceStep::kCheck);
    EXPECT_EQ(error.code, plat::kNotRegularFileError);
  }
}

// A full disk found only when the last bytes go out (at the close) is a
// failed write, with the system's reason, for every writer. Under Wine the
// host's /dev/full stands for a full disk; Wine's runtime then reports
// success from fclose, so the stream's last write is checked on its own.
TEST_F(FileLayer, AFullDiskIsAFailedWrite) {
  const std::string full = kWindows ? "Z:/dev/full" : "/dev/full";
  std::FILE* stream = std::fopen(full.c_str(), "wb");
  if (stream == nullptr) GTEST_SKIP() << "needs /dev/full";
  std::fputs("x", stream);
  EXPECT_EQ(plat::CloseFileStream(stream), ENOSPC);
  // Windows: the writers refuse a device before writing (DevicesAreNoFiles).
  if (kWindows) return;
  const std::string reason = "(No space left on device)";
  CTxt text("three");
  EXPECT_EQ(text.SaveToFile(full.c_str(), 0), -1);
  EXPECT_TRUE(EndsWith(Text(text), reason)) << Text(text);
  text = "three";
  EXPECT_EQ(text.SaveToFileCommit(full.c_str(), 0), -1);  // the commit's reason: the system's
  EXPECT_TRUE(EndsWith(Text(text), reason)) << Text(text);
  CTxtArray lines;
  lines.Add("one");
  CTxt message;
  EXPECT_EQ(lines.SaveToFile(full.c_str(), message, 0, 0), -1);
  EXPECT_TRUE(EndsWith(Text(message), reason)) << Text(message);
}

// The name the system keeps for a file, whatever spelling named it.
TEST_F(FileLayer, SystemFileNameIsTheRealName) {
  const std::string path = dir.Write("Module.afl", "x");
  std::string name;
  EXPECT_FALSE(plat::SystemFileName(dir.File("missing.afl").c_str(), name));
  EXPECT_EQ(name, "");
  if (!kWindows) {
    ASSERT_TRUE(plat::SystemFileName(path.c_str(), name));
    EXPECT_EQ(name, path);
    return;
  }
  std::vector<std::string> spellings = {
      dir.File("MODULE.AFL"), dir.File("module.afl."), dir.File("./x/../Module.afl "),
      "\\\\?\\" + Backslashed(path), "\\\\.\\" + Backslashed(path)};
#ifdef _WIN32
  wchar_t shortName[1024];
  const DWORD n = GetShortPathNameW(FsPath(path).wstring().c_str(), shortName, 1024);
  if (n > 0 && n < 1024) spellings.push_back(fs::path(std::wstring(shortName, n)).u8string());
#endif
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    ASSERT_TRUE(plat::SystemFileName(spelling.c_str(), name));
    EXPECT_EQ(name, Backslashed(path));
  }
  if (quillet::test::MakeSymbolicLink("Module.afl", dir.File("Link.afl"))) {
    ASSERT_TRUE(plat::SystemFileName(dir.File("LINK.afl").c_str(), name));
    EXPECT_EQ(name, Backslashed(dir.File("Link.afl")));  // the link's own name
  }
  EXPECT_FALSE(plat::SystemFileName(dir.File("*.afl").c_str(), name));
}

// A settings file in the ANSI code page (the profile functions' own form)
// is read in UTF-8, and a text it cannot hold exactly is never written as
// its best fit: the file becomes UTF-16 first (its byte-order mark, every
// value kept, replaced whole), or, when that cannot be written, stays as
// it was and the write fails.
TEST_F(FileLayer, SettingsInTheAnsiCodePageStayExact) {
  if (!kWindows) GTEST_SKIP() << "the system's profile functions are Windows'";
#ifdef _WIN32
  if (GetACP() != 1252) GTEST_SKIP() << "the cases are written for code page 1252";
  const std::string ansi = "[S]\r\nk=Jos\xE9.afl\r\n[T]\r\nj=Zo\xEB\r\n";
  const std::string ini = dir.Write("q.ini", ansi);
  char value[100];
  EXPECT_EQ(plat::ReadProfileValue("S", "k", "", value, sizeof value, ini.c_str()), 9);
  EXPECT_EQ(std::string(value), u8"Jos\u00E9.afl");

  plat::InjectFileReplaceFailure(plat::FileReplaceStep::kMove, ERROR_ACCESS_DENIED, ini);
  EXPECT_FALSE(plat::WriteProfileValue("S", "k", u8"omega\u03A9.afl", ini.c_str()));
  plat::InjectFileReplaceFailure(plat::FileReplaceStep::kNone, 0);
  EXPECT_EQ(plat::LastSystemError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ReadBytes(ini), ansi);

  EXPECT_TRUE(plat::WriteProfileValue("S", "k", u8"omega\u03A9.afl", ini.c_str()));
  EXPECT_EQ(ReadBytes(ini).substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(plat::ReadProfileValue("S", "k", "", value, sizeof value, ini.c_str()), 11);
  EXPECT_EQ(std::string(value), u8"omega\u03A9.afl");
  EXPECT_EQ(plat::ReadProfileValue("T", "j", "", value, sizeof value, ini.c_str()), 4);
  EXPECT_EQ(std::string(value), u8"Zo\u00EB");

  EXPECT_TRUE(plat::WriteProfileValue("S", "k", u8"Zo\u00EB.afl", ini.c_str()));
  EXPECT_EQ(ReadBytes(ini).substr(0, 2), "\xFF\xFE");  // UTF-16 it stays
  EXPECT_EQ(plat::ReadProfileValue("S", "k", "", value, sizeof value, ini.c_str()), 8);
  EXPECT_EQ(std::string(value), u8"Zo\u00EB.afl");
  // Cut to the buffer without splitting a character.
  EXPECT_EQ(plat::ReadProfileValue("S", "k", "", value, 4, ini.c_str()), 2);
  EXPECT_EQ(std::string(value), "Zo");
#endif
}

}  // namespace

// Asking for a block's pages ahead keeps what the block holds, at its
// unaligned ends too, for blocks above and below the size it acts on and
// one that spans whole 2 MiB large pages.
TEST(PlatformMemory, PrefaultKeepsTheBlocksContent) {
  for (const std::size_t bytes :
       {plat::kPrefaultMinimum - 1, plat::kPrefaultMinimum + 4097, (std::size_t{5} << 20) + 4097}) {
    std::vector<char> block(bytes + 1);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>('a' + i % 23);
    const std::vector<char> before = block;
    plat::PrefaultBlock(block.data() + 1, bytes);  // an unaligned start
    plat::PrefaultBlock(nullptr, bytes);
    EXPECT_EQ(block, before) << bytes;
  }
}
