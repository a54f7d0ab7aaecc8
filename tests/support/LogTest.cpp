// The log writer: the open decision, the line format, the commands and the
// commit policy. The writer's clock is replaced by one the test sets.
#include "support/Log.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Folders.h"
#include "platform/Process.h"
#include "tests/support/FreshState.h"
#include "txt/CTxt.h"

namespace {

namespace fs = std::filesystem;
using quillet::test::ReadBytes;

// The test's clock: 5 June 2010, 10:21:44.123 unless a test moves it.
LogClockReading gNow;

// Tests move time by assigning to gNow; SetUp installs this function as the writer's clock, so
// every entry reads the reading last stored there.
LogClockReading TestClock() { return gNow; }

// calendarSeconds is taken as given and not worked out from the other fields: the line prefix
// shows the fields, while the commit checks compare calendarSeconds, so a test can move one
// without the other.
LogClockReading At(int day, int hour, int minute, int second, int millisecond, long long calendar) {
  LogClockReading r;
  r.year = 2010;
  r.month = 6;
  r.day = day;
  r.hour = hour;
  r.minute = minute;
  r.second = second;
  r.millisecond = millisecond;
  r.calendarSeconds = calendar;
  return r;
}

// The same moment as the fields SetUp gives gNow; the commit tests compare lastCommitTime against
// it.
constexpr long long kStart = 1275733304;  // 2010-06-05 10:21:44 UTC

// Splits on CRLF only. A trailing piece without CRLF becomes a last element, but a final CRLF adds
// no empty one: "a\r\nb" gives {"a","b"} and "a\r\n" gives {"a"}.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t pos = 0, end;
  while ((end = bytes.find("\r\n", pos)) != std::string::npos) {
    lines.push_back(bytes.substr(pos, end - pos));
    pos = end + 2;
  }
  if (pos < bytes.size()) lines.push_back(bytes.substr(pos));
  return lines;
}

// Each test starts from FreshStateTest's state, where the log is not yet decided and no setting
// has been written.
class LogTest : public quillet::test::FreshStateTest {
 protected:
  void SetUp() override {
    FreshStateTest::SetUp();
    // gNow is global and an earlier test may have moved it, so it is reset before the test clock
    // is installed.
    gNow = At(5, 10, 21, 44, 123, kStart);
    SetLogClock(TestClock);
  }

  std::string LogName() const {
    // The day's log file is named after the executable's base name in lower case.
    std::string name = ExeBaseName(quillet::plat::ExecutablePath(), quillet::plat::kDirSeparator);
    // tolower is given an unsigned char value because a negative char would be outside its allowed
    // range.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
  }
  // The default day is the date of kStart, as yymmdd 100605 appears in the lines.
  std::string DayFolder(const char* day = "20100605") const { return dir.Path() + "/logs/" + day; }
  std::string LogPath() const { return DayFolder() + "/" + LogName() + ".log"; }
  std::vector<std::string> LogLines() const { return Lines(ReadBytes(LogPath())); }

  // Flags written before the first entry are what the open decision reads.
  void SetFlag(const char* section, const char* key, int flag) {
    WriteSettingFlag(section, key, flag);
  }

  // A line written directly, with a writable copy of text.
  int Line(const char* source, const std::string& text, int level) {
    // LogWriteLine replaces CR and LF in the caller's buffer (see
    // TextIsReplacedInTheCallersBuffer), so it gets a writable, NUL-ended copy and never the
    // string's own storage.
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    return LogWriteLine(source, copy.data(), level);
  }
};

// ---- The open decision ---------------------------------------------------------

TEST_F(LogTest, FirstEntryOpensTheDaysLogBelowTheHome) {
  // The first LogTrace makes the open decision, writes the opening banner, then this line with
  // level 1 shown as 'a'.
  LogTrace("LoadFromDir", 1, "found %d files", 3);
  EXPECT_TRUE(GetLogStatus().open);
  EXPECT_EQ(GetLogStatus().path, LogPath());
  std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "ACTION-INIT     |100605|10:21:44.123 |====== Opening " + LogPath() + " ======");
  EXPECT_EQ(lines[1], "LoadFromDir     |100605|10:21:44.123a|found 3 files");
  EXPECT_EQ(ReadBytes(LogPath()).substr(ReadBytes(LogPath()).size() - 2), "\r\n");
}

TEST_F(LogTest, FirstEntryStoresTheDefaultsOfTheLogSettings) {
  // The entry only serves to trigger the decision that stores the default settings.
  LogTrace("Test", 0, "x");
  const struct {
    const char* section;
    const char* key;
    const char* stored;
  } keys[] = {
      {kSectionRelease, kKeyWriteLog, "YES"},      {kSectionSys, kKeyLogFileAppend, "YES"},
      {kSectionSys, kKeyLogShowDate, "YES"},       {kSectionSys, kKeyLogShowTime, "YES"},
      {kSectionSys, kKeyLogFileFlushOnEach, "NO"},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key);
    CTxt value;
    // "<missing>" as default tells an absent key apart from a stored value.
    ReadSetting(k.section, k.key, "<missing>", value);
    EXPECT_STREQ(value, k.stored);
  }
}

TEST_F(LogTest, WriteLogNoKeepsEverythingOff) {
  // Set before any entry, so the decision sees it; it stays decided and closed for the second
  // entry too.
  SetFlag(kSectionRelease, kKeyWriteLog, 0);
  LogTrace("Test", 0, "dropped");
  LogTrace("Test", 0, "dropped too");
  EXPECT_TRUE(GetLogStatus().decided);
  EXPECT_FALSE(GetLogStatus().open);
  EXPECT_FALSE(fs::exists(dir.File("logs")));
}

TEST_F(LogTest, LogFileAppendDecidesWhetherTheDaysFileContinues) {
  const struct {
    int append;
    bool oldLineKept;
  } cases[] = {{1, true}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.append);
    // Each case needs a log that is not yet decided; the test clock is installed again after the
    // reset.
    quillet::test::ResetSupportState();
    SetLogClock(TestClock);
    fs::create_directories(DayFolder());
    // Write takes a name relative to the test folder, so the folder and its slash are cut from the
    // log path.
    dir.Write(LogPath().substr(dir.Path().size() + 1), "earlier line\r\n");
    SetFlag(kSectionSys, kKeyLogFileAppend, c.append);
    LogTrace("Test", 0, "new");
    std::vector<std::string> lines = LogLines();
    ASSERT_FALSE(lines.empty());
    // With append 0 the day's file starts afresh, so its first line is the opening banner and not
    // the earlier one.
    EXPECT_EQ(lines[0] == "earlier line", c.oldLineKept);
    EXPECT_EQ(lines.back(), "Test            |100605|10:21:44.123 |new");
  }
}

TEST_F(LogTest, LogFolderThatCannotBeMadeLeavesLoggingOff) {
  dir.Write("file", "a file where the home's folder should be");
  // A home below a regular file means the logs folder can never be created.
  quillet::test::SetEnv("QUILLET_HOME", dir.File("file/home").c_str());
  // Settings paths are worked out again so the new home is used.
  ResetSettingsPaths();
  LogTrace("Test", 0, "dropped");
  LogTrace("Test", 0, "dropped too");
  EXPECT_TRUE(GetLogStatus().decided);
  EXPECT_FALSE(GetLogStatus().open);
}

TEST_F(LogTest, DirectLineDoesNotOpenTheLog) {
  // A direct line before any decision is dropped with 0 returned; it makes no decision, only
  // LogTrace does.
  EXPECT_EQ(Line("Test", "HELP: Cmd=x<", 0), 0);
  EXPECT_FALSE(GetLogStatus().decided);
  EXPECT_FALSE(fs::exists(dir.File("logs")));
  LogTrace("Test", 0, "opens");
  EXPECT_EQ(Line("Test", "HELP: Cmd=x<", 0), 0);
  EXPECT_EQ(LogLines().back(), "Test            |100605|10:21:44.123 |HELP: Cmd=x<");
}

TEST_F(LogTest, EmptyMessageIsDroppedBeforeAnyDecision) {
  // An empty formatted text is dropped before the settings are read, so nothing is decided or
  // created.
  LogTrace("Test", 0, "%s", "");
  EXPECT_FALSE(GetLogStatus().decided);
  EXPECT_FALSE(fs::exists(dir.File("logs")));
}

TEST_F(LogTest, EntryOfTheNextDayStaysInTheFirstDaysFile) {
  LogTrace("Test", 0, "first day");
  // The file is chosen when the log opens, so a later date changes the prefix but not the file.
  gNow = At(6, 0, 0, 1, 0, kStart + 49000);
  LogTrace("Test", 0, "next day");
  EXPECT_EQ(LogLines().back(), "Test            |100606|00:00:01.000 |next day");
  EXPECT_FALSE(fs::exists(DayFolder("20100606")));
}

// ---- The line format -------------------------------------------------------------

struct LineCase {
  const char* name;
  int showDate;
  int showTime;
  const char* source;  // null: no source
  int level;
  std::string text;
  std::string expected;
};

// Makes gtest print a case by its name instead of its bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LogLineTest : public LogTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LogLineTest, LineHasTheLogsFormat) {
  const LineCase& c = GetParam();
  SetFlag(kSectionSys, kKeyLogShowDate, c.showDate);
  SetFlag(kSectionSys, kKeyLogShowTime, c.showTime);
  // This opening entry makes the decision with the flags just set; the checked line is the next
  // one.
  LogTrace("Open", 0, "opening");
  LogTrace(c.source, c.level, "%s", c.text.c_str());
  // The file's last expected.size() + 2 bytes are the checked line and its CRLF.
  EXPECT_EQ(ReadBytes(LogPath()).substr(ReadBytes(LogPath()).size() - c.expected.size() - 2),
            c.expected + "\r\n");
}

// Sources are padded or cut to 16 characters; level is shown as its low 8 bits, 1 as 'a' and 2 as
// 'b', and 0 or below as a blank, so 257 shows 'a'; CR and LF each become '+'; with no source the
// date column is left out even when shown.
const LineCase kLineCases[] = {
    {"BothPrefixes", 1, 1, "LoadFromDir", 1, "text", "LoadFromDir     |100605|10:21:44.123a|text"},
    {"SourceCutTo16", 1, 1, "ABCDEFGHIJKLMNOPQRST", 0, "x",
     "ABCDEFGHIJKLMNOP|100605|10:21:44.123 |x"},
    {"SourceOf16", 1, 1, "ABCDEFGHIJKLMNOP", 0, "x", "ABCDEFGHIJKLMNOP|100605|10:21:44.123 |x"},
    {"ShortSourcePadded", 1, 1, "abc", 0, "x", "abc             |100605|10:21:44.123 |x"},
    {"NoSourceNoDate", 1, 1, nullptr, 1, "text", "10:21:44.123a|text"},
    {"NoSourceNoTime", 1, 0, nullptr, 2, "text", "b|text"},
    {"LevelZeroBlank", 1, 1, "X", 0, "t", "X               |100605|10:21:44.123 |t"},
    {"NegativeLevelBlank", 1, 1, "X", -5, "t", "X               |100605|10:21:44.123 |t"},
    {"LevelTwo", 1, 1, "X", 2, "t", "X               |100605|10:21:44.123b|t"},
    {"LevelLow8Bits", 1, 1, "X", 256 + 1, "t", "X               |100605|10:21:44.123a|t"},
    {"LineBreaksBecomePlus", 1, 1, "X", 0, "a\r\nb", "X               |100605|10:21:44.123 |a++b"},
    {"NoDateNoTime", 0, 0, "X", 1, "t", "X               |a|t"},
    {"DateOnly", 1, 0, "X", 0, "t", "X               |100605| |t"},
    {"TimeOnly", 0, 1, "X", 1, "t", "X               |10:21:44.123a|t"},
    {"StarSourceThatIsNoCommand", 1, 1, "*OPEN", 0, "t", "*OPEN           |100605|10:21:44.123 |t"},
};

INSTANTIATE_TEST_SUITE_P(Formats, LogLineTest, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                           // The name becomes part of the test's name, so it holds only letters.
                           return info.param.name;
                         });

// Date and time flags are read at the open decision; changes after it are ignored.
TEST_F(LogTest, ShowDateAndTimeAreReadOnceAndKept) {
  LogTrace("Test", 0, "first");
  SetFlag(kSectionSys, kKeyLogShowDate, 0);
  SetFlag(kSectionSys, kKeyLogShowTime, 0);
  LogTrace("Test", 0, "second");
  EXPECT_EQ(LogLines().back(), "Test            |100605|10:21:44.123 |second");
}

TEST_F(LogTest, TextIsReplacedInTheCallersBuffer) {
  LogTrace("Test", 0, "open");
  char text[] = "a\rb\nc";
  LogWriteLine("Test", text, 0);
  EXPECT_STREQ(text, "a+b+c");
}

TEST_F(LogTest, OverlongMessageIsBoxedAndLoggedCut) {
  const struct {
    int length;
    bool boxed;
  } cases[] = {{kLogTraceBuffer - 1, false}, {kLogTraceBuffer, true}, {25000, true}};
  LogTrace("Open", 0, "opening");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    quillet::ui::ClearShownMessageBoxes();
    // The answer is queued so the error box returns at once.
    if (c.boxed) quillet::ui::SetNextAnswer(quillet::ui::kIdOk);
    LogTrace("Long", 0, "%s", std::string(static_cast<std::size_t>(c.length), 'm').c_str());
    std::vector<quillet::ui::MessageBoxCall> boxes = quillet::ui::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), c.boxed ? 1u : 0u);
    if (c.boxed) {
      EXPECT_EQ(boxes[0].caption, "LOGTRACE Buffer overrun!");
      EXPECT_EQ(boxes[0].text, std::string(kLogTraceBuffer - 1, 'm'));
      EXPECT_EQ(boxes[0].flags, quillet::ui::kMbOk | quillet::ui::kMbIconError);
    }
    EXPECT_EQ(
        LogLines().back(),
        "Long            |100605|10:21:44.123 |" +
            std::string(kLogTraceBuffer - 1 > c.length ? c.length : kLogTraceBuffer - 1, 'm'));
  }
}

TEST_F(LogTest, OverlongDirectLineIsCutButEndsTheLine) {
  LogTrace("Open", 0, "opening");
  Line("Long", std::string(30000, 'z'), 0);
  std::string bytes = ReadBytes(LogPath());
  // Searching back from size - 3 skips the final CRLF and finds the start of the last line.
  std::string last = bytes.substr(bytes.rfind("\r\n", bytes.size() - 3) + 2);
  // The last line, CRLF included, fills kLogLineBuffer - 1 bytes and still ends with CRLF.
  EXPECT_EQ(last.size(), static_cast<std::size_t>(kLogLineBuffer - 1));
  EXPECT_EQ(last.substr(last.size() - 3), "z\r\n");
}

// ---- Commands -------------------------------------------------------------------------

TEST_F(LogTest, OpenCommandInAnyCase) {
  std::string path = dir.File("own.log");
  // Commands are matched in any case; opening by command does not make the day-file decision, so
  // decided stays false.
  EXPECT_EQ(Line("*openlog", path, 0), kLogOpened);
  EXPECT_TRUE(GetLogStatus().open);
  EXPECT_FALSE(GetLogStatus().decided);
  EXPECT_EQ(Lines(ReadBytes(path)).size(), 1u);
}

TEST_F(LogTest, SecondOpenLeavesTheOpenLogAlone) {
  std::string path = dir.File("own.log");
  ASSERT_EQ(Line(kLogOpenCommand, path, 0), kLogOpened);
  Line("Test", "line", 0);
  const std::string before = ReadBytes(path);
  // Neither an overwrite request nor another path replaces an open log.
  EXPECT_EQ(Line(kLogOpenCommand, path, kLogOpenOverwrite), kLogAlreadyOpen);
  EXPECT_EQ(Line(kLogOpenCommand, dir.File("other.log"), 0), kLogAlreadyOpen);
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_FALSE(fs::exists(dir.File("other.log")));
  EXPECT_EQ(GetLogStatus().path, path);
}

TEST_F(LogTest, OpenThatFailsLeavesNoLog) {
  // A failed open leaves no log, so later lines return 0 and go nowhere.
  EXPECT_EQ(Line(kLogOpenCommand, dir.File("no/such/folder/x.log"), 0), kLogCannotOpen);
  EXPECT_FALSE(GetLogStatus().open);
  EXPECT_EQ(Line("Test", "dropped", 0), 0);
}

TEST_F(LogTest, OpenRefusesPathsLongerThan999Characters) {
  // Folders of 200 characters up to a path of exactly kLogPathMax, then one more.
  std::string folder = dir.Path();
  // Folders are nested in parts of 200 characters so no single name grows too long. The name below
  // is sized so that folder + "/" + name + ".log" has exactly kLogPathMax characters; tooLong has
  // one more.
  while (folder.size() + 201 < static_cast<std::size_t>(kLogPathMax) - 10)
    folder += "/" + std::string(200, 'd');
  fs::create_directories(folder);
  std::string fits = folder + "/" + std::string(kLogPathMax - folder.size() - 5, 'f') + ".log";
  ASSERT_EQ(fits.size(), static_cast<std::size_t>(kLogPathMax));
  std::string tooLong = folder + "/" + std::string(kLogPathMax - folder.size() - 4, 'f') + ".log";
  // Refused before any file is made.
  EXPECT_EQ(Line(kLogOpenCommand, tooLong, 0), kLogCannotOpen);
  EXPECT_FALSE(fs::exists(tooLong));
#ifndef _WIN32  // a path this long needs more than the classic Windows path limit
  EXPECT_EQ(Line(kLogOpenCommand, fits, 0), kLogOpened);
#endif
}

TEST_F(LogTest, CloseDropsLaterLinesAndOpenWorksAgain) {
  std::string path = dir.File("own.log");
  ASSERT_EQ(Line(kLogOpenCommand, path, 0), kLogOpened);
  EXPECT_EQ(Line("*close", "", 0), 0);
  EXPECT_FALSE(GetLogStatus().open);
  const std::string closed = ReadBytes(path);
  EXPECT_EQ(Line("Test", "dropped", 0), 0);
  EXPECT_EQ(ReadBytes(path), closed);
  EXPECT_EQ(Line(kLogOpenCommand, path, 0), kLogOpened);
  // Level 0 appends, so the file keeps its first open's line and gains a second.
  EXPECT_EQ(Lines(ReadBytes(path)).size(), 2u);
  // An open right after the reopen is refused as already open.
  EXPECT_EQ(Line(kLogOpenCommand, path, 0), kLogAlreadyOpen);
}

TEST_F(LogTest, FlushCommitsTheOpenLog) {
  // With no log a flush does nothing and counts no commit.
  EXPECT_EQ(Line("*Flush", "", 0), 0);  // no log: nothing happens
  EXPECT_EQ(GetLogStatus().commits, 0);
  ASSERT_EQ(Line(kLogOpenCommand, dir.File("own.log"), 0), kLogOpened);
  Line("Test", "line", 0);
  int before = GetLogStatus().commits;
  EXPECT_EQ(Line(kLogFlushCommand, "", 0), 0);
  EXPECT_EQ(GetLogStatus().commits, before + 1);
  // A flush resets the count of lines since the last commit.
  EXPECT_EQ(GetLogStatus().linesSinceCommit, 0);
}

// Runs the body in the test's folder as the current working folder.
class WorkingFolder {
 public:
  // old_ is set in the initializer, before the current folder changes, so the destructor can
  // restore it.
  explicit WorkingFolder(const std::string& folder) : old_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~WorkingFolder() { fs::current_path(old_); }

 private:
  fs::path old_;
};

TEST_F(LogTest, CopyWithoutLogCopiesNothing) {
  WorkingFolder here(dir.Path());
  EXPECT_EQ(Line(kLogCopyCommand, "", 0), 0);
  // With no log ever opened, no copy file is made.
  EXPECT_FALSE(fs::exists(dir.File(kLogCopyFile)));
}

TEST_F(LogTest, CopyCopiesTheLogIntoTheWorkingFolder) {
  WorkingFolder here(dir.Path());
  LogTrace("Test", 0, "copied line");
  EXPECT_EQ(Line("*copy", "", 0), 0);
  EXPECT_EQ(ReadBytes(dir.File(kLogCopyFile)), ReadBytes(LogPath()));
  Line(kLogCloseCommand, "", 0);
  LogTrace("Test", 0, "dropped");
  dir.Write(kLogCopyFile, "old copy");
  // The copy is made from the last opened log even after it was closed, and replaces any older
  // copy.
  EXPECT_EQ(Line(kLogCopyCommand, "", 0), 0);  // the file of the last open, though closed
  EXPECT_EQ(ReadBytes(dir.File(kLogCopyFile)), ReadBytes(LogPath()));
}

// ---- Commit policy -----------------------------------------------------------------

TEST_F(LogTest, CommitAfter21LinesOr10Seconds) {
  // The opening commits and sets lastCommitTime to the clock's calendarSeconds.
  LogTrace("Test", 0, "line 1");  // opens (and commits), then the first line
  const int afterOpen = GetLogStatus().commits;
  EXPECT_EQ(GetLogStatus().lastCommitTime, kStart);
  for (int i = 2; i <= 20; ++i) LogTrace("Test", 0, "line %d", i);
  EXPECT_EQ(GetLogStatus().commits, afterOpen);
  EXPECT_EQ(GetLogStatus().linesSinceCommit, 20);
  LogTrace("Test", 0, "line 21");
  EXPECT_EQ(GetLogStatus().commits, afterOpen + 1);
  EXPECT_EQ(GetLogStatus().linesSinceCommit, 0);

  // lastCommitTime is still kStart: 10 seconds later does not commit, 11 seconds later does, so
  // more than 10 seconds must pass.
  gNow.calendarSeconds = kStart + 10;
  LogTrace("Test", 0, "10 seconds later");
  EXPECT_EQ(GetLogStatus().commits, afterOpen + 1);
  gNow.calendarSeconds = kStart + 11;
  LogTrace("Test", 0, "11 seconds later");
  EXPECT_EQ(GetLogStatus().commits, afterOpen + 2);
  EXPECT_EQ(GetLogStatus().lastCommitTime, kStart + 11);
}

TEST_F(LogTest, FlushOnEachCommitsEveryLine) {
  // Set before the first entry, so the open reads it.
  SetFlag(kSectionSys, kKeyLogFileFlushOnEach, 1);
  LogTrace("Test", 0, "line 1");
  const int afterFirst = GetLogStatus().commits;
  LogTrace("Test", 0, "line 2");
  LogTrace("Test", 0, "line 3");
  EXPECT_EQ(GetLogStatus().commitEachLine, 1);
  // Each of the two later lines commits once.
  EXPECT_EQ(GetLogStatus().commits, afterFirst + 2);
}

TEST_F(LogTest, FlushOnEachIsReadAgainAfterEachOpen) {
  LogTrace("Test", 0, "line 1");
  // The flag is read at each open, so a change while open is ignored until the log is closed and
  // opened again by command.
  EXPECT_EQ(GetLogStatus().commitEachLine, 0);
  SetFlag(kSectionSys, kKeyLogFileFlushOnEach, 1);
  LogTrace("Test", 0, "line 2");
  EXPECT_EQ(GetLogStatus().commitEachLine, 0);
  Line(kLogCloseCommand, "", 0);
  Line(kLogOpenCommand, LogPath(), 0);
  LogTrace("Test", 0, "after reopening");
  EXPECT_EQ(GetLogStatus().commitEachLine, 1);
}

}  // namespace
