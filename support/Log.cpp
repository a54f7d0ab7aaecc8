#include "support/Log.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/FileWrite.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/SysError.h"
#include "support/FileOps.h"
#include "support/Settings.h"
#include "support/UiServices.h"
#include "txt/AsciiCase.h"
#include "txt/CTxt.h"
#include "txt/TextHelpers.h"

namespace {

// Used when the system does not tell the executable's name.
constexpr char kFallbackLogName[] = "quillet";

struct LogState {
  std::FILE* file = nullptr;
  std::string path;
  bool decided = false;
  int showDate = -1;
  int showTime = -1;
  int commitEachLine = 0;
  int linesSinceCommit = 0;
  long long lastCommitTime = 0;
  int commits = 0;
  std::string failure;  // the last write that failed, with the path and the system's reason
  LogClock clock = nullptr;
};

LogState& Log() {
  static LogState state;
  return state;
}

LogClockReading SystemClock() {
  quillet::plat::LocalTime t = quillet::plat::LocalTimeNow();
  LogClockReading r;
  r.year = t.year;
  r.month = t.month;
  r.day = t.day;
  r.hour = t.hour;
  r.minute = t.minute;
  r.second = t.second;
  r.millisecond = t.milliseconds;
  r.calendarSeconds = static_cast<long long>(std::time(nullptr));
  return r;
}

LogClockReading Now() { return Log().clock ? Log().clock() : SystemClock(); }

// ---- One line -----------------------------------------------------------

char LevelChar(int level) { return level <= 0 ? ' ' : static_cast<char>((96 + level) & 0xFF); }

void ReplaceLineBreaks(char* text) {
  for (; *text; ++text)
    if (*text == '\r' || *text == '\n') *text = '+';
}

void ReadLineOptions(LogState& log) {
  if (log.showDate == -1)
    log.showDate = ReadSettingFlag(kSectionSys, kKeyLogShowDate, kDefaultLogShowDate);
  if (log.showTime == -1)
    log.showTime = ReadSettingFlag(kSectionSys, kKeyLogShowTime, kDefaultLogShowTime);
}

// Builds the line into line (kLogLineBuffer bytes). Result: its length.
int FormatLine(char* line, const char* source, const char* text, int level,
               const LogClockReading& now, const LogState& log) {
  char date[32] = "";
  char time[48];
  if (log.showDate == 1)
    std::snprintf(date, sizeof date, "%02d%02d%02d|", now.year % 100, now.month, now.day);
  if (log.showTime == 1)
    std::snprintf(time, sizeof time, "%02d:%02d:%02d.%03d%c|", now.hour, now.minute, now.second,
                  now.millisecond, LevelChar(level));
  else
    std::snprintf(time, sizeof time, "%c|", LevelChar(level));
  // Room for the text: the line always keeps its prefixes and its CR LF.
  int prefix = static_cast<int>(std::strlen(time));
  if (source) prefix += kLogSourceWidth + 1 + static_cast<int>(std::strlen(date));
  int room = kLogLineBuffer - 1 - prefix - 2;
  int n = source ? std::snprintf(line, kLogLineBuffer, "%-*.*s|%s%s%.*s\r\n", kLogSourceWidth,
                                 kLogSourceWidth, source, date, time, room, text)
                 : std::snprintf(line, kLogLineBuffer, "%s%.*s\r\n", time, room, text);
  return n < 0 ? 0 : n;
}

// Keeps the report of a write to the log at path that failed.
void NoteFailure(LogState& log, const std::string& path, const std::string& reason) {
  log.failure = "Cannot write the log file " + path + " (" + reason + ")";
}

void Commit(LogState& log, long long now) {
  const int code = quillet::plat::CommitFile(log.file);
  if (code != 0) NoteFailure(log, log.path, quillet::plat::SystemErrorReason(code));
  log.lastCommitTime = now;
  log.linesSinceCommit = 0;
  ++log.commits;
}

// Builds the entry's line into line (kLogLineBuffer bytes). Result: its
// length.
int EntryLine(char* line, const char* source, char* text, int level, const LogClockReading& now) {
  LogState& log = Log();
  char empty[] = "";
  if (text == nullptr) text = empty;
  ReplaceLineBreaks(text);
  ReadLineOptions(log);
  return FormatLine(line, source, text, level, now, log);
}

// Appends the line to the open log. A line the system took only in part is
// cut off again, so that the log never holds a torn line.
void AppendLine(LogState& log, const char* line, int n) {
  const long done = quillet::plat::WriteUnbuffered(log.file, line, static_cast<std::size_t>(n));
  if (done == n) return;
  const int code = quillet::plat::LastRuntimeError();
  NoteFailure(log, log.path, quillet::plat::RuntimeErrorText(code != 0 ? code : EIO));
  quillet::plat::FileInfo info;
  if (done > 0 && quillet::plat::StatPath(log.path.c_str(), info) && info.size >= done)
    quillet::plat::CutFile(log.path.c_str(), info.size - done);
}

// Counts a line written and commits when the policy says so.
void AfterLine(LogState& log, const LogClockReading& now) {
  ++log.linesSinceCommit;
  if (log.lastCommitTime <= 0) {
    log.commitEachLine =
        ReadSettingFlag(kSectionSys, kKeyLogFileFlushOnEach, kDefaultLogFileFlushOnEach);
    log.lastCommitTime = now.calendarSeconds;
  }
  if (log.commitEachLine == 1 || log.linesSinceCommit > kLogCommitAfterLines ||
      now.calendarSeconds - log.lastCommitTime > kLogCommitAfterSeconds)
    Commit(log, now.calendarSeconds);
}

// Writes one line to the open log and commits when the policy says so.
void WriteEntry(const char* source, char* text, int level) {
  LogState& log = Log();
  const LogClockReading now = Now();
  char line[kLogLineBuffer];
  const int n = EntryLine(line, source, text, level, now);
  AppendLine(log, line, n);
  AfterLine(log, now);
}

// ---- Commands ---------------------------------------------------------------

void ResetCounters(LogState& log) {
  log.linesSinceCommit = 0;
  log.lastCommitTime = 0;
}

// Opens the log at path to append to it. Overwriting, the old log is
// replaced whole by one holding only the opening line, so a log that cannot
// be written keeps what it held.
std::FILE* OpenLogFile(const char* path, int mode, char* openText) {
  if (mode != kLogOpenOverwrite) return quillet::plat::OpenFileStream(path, "ab");
  LogState& log = Log();
  const LogClockReading now = Now();
  char line[kLogLineBuffer];
  const int n = EntryLine(line, kLogOpenSource, openText, 0, now);
  quillet::plat::FileWriteFailure failure;
  if (!quillet::plat::WriteFileContent(path, line, static_cast<std::size_t>(n),
                                       quillet::plat::FileWriteMode::kReplace, true, failure)) {
    NoteFailure(log, path, failure.reason);
    return nullptr;
  }
  openText[0] = '\0';  // written, and committed with the file
  return quillet::plat::OpenFileStream(path, "ab");
}

// Refuses while a log is open and for a path longer than kLogPathMax (cut,
// it would name another file).
int OpenLog(const char* path, int mode) {
  LogState& log = Log();
  std::FILE* file = nullptr;
  char text[kLogPathMax + sizeof kLogOpenLineFormat];
  if (log.file == nullptr && path != nullptr &&
      std::strlen(path) <= static_cast<std::size_t>(kLogPathMax)) {
    std::snprintf(text, sizeof text, kLogOpenLineFormat, path);
    file = OpenLogFile(path, mode, text);
  }
  if (file == nullptr) {
    ResetCounters(log);
    return log.file ? kLogAlreadyOpen : kLogCannotOpen;
  }
  log.file = file;
  log.path = path;
  if (text[0] != '\0') WriteEntry(kLogOpenSource, text, 0);
  Commit(log, 0);
  ResetCounters(log);
  return kLogOpened;
}

void CloseLog() {
  LogState& log = Log();
  if (log.file == nullptr) return;
  Commit(log, Now().calendarSeconds);
  std::fclose(log.file);
  log.file = nullptr;
}

bool IsCommand(const char* source, const char* command) {
  return source[0] == '*' && StrCompareNoCase(source, command, 1) == 0;
}

// Runs source as a command. false when it is none.
bool RunCommand(const char* source, char* text, int mode, int& result) {
  LogState& log = Log();
  result = 0;
  if (source == nullptr || source[0] != '*') return false;
  if (IsCommand(source, kLogOpenCommand)) {
    result = OpenLog(text, mode);
  } else if (IsCommand(source, kLogFlushCommand)) {
    if (log.file) Commit(log, Now().calendarSeconds);
  } else if (IsCommand(source, kLogCloseCommand)) {
    CloseLog();
  } else if (IsCommand(source, kLogCopyCommand)) {
    if (log.file) Commit(log, Now().calendarSeconds);
    FileCopy(log.path.c_str(), kLogCopyFile);
  } else {
    return false;
  }
  return true;
}

// ---- The open decision ------------------------------------------------------

std::string LogName() {
  std::string name = ExeBaseName(quillet::plat::ExecutablePath(), quillet::plat::kDirSeparator);
  for (char& c : name) c = quillet::AsciiToLower(c);
  return name.empty() ? kFallbackLogName : name;
}

// The flags the log reads; WriteLog first, LogFileAppend second.
const SettingFlag kLogFlags[] = {
    {kSectionRelease, kKeyWriteLog, kDefaultWriteLog},
    {kSectionSys, kKeyLogFileAppend, kDefaultLogFileAppend},
    {kSectionSys, kKeyLogShowDate, kDefaultLogShowDate},
    {kSectionSys, kKeyLogShowTime, kDefaultLogShowTime},
    {kSectionSys, kKeyLogFileFlushOnEach, kDefaultLogFileFlushOnEach},
};
constexpr int kLogFlagCount = sizeof kLogFlags / sizeof kLogFlags[0];

// Whether RELEASE/WriteLog says to log (a missing key says yes), read
// without normalising it.
bool LoggingWanted() {
  char text[kSettingFlagBuffer];
  ReadSettingBuf(kSectionRelease, kKeyWriteLog, kDefaultWriteLog ? kFlagYes : kFlagNo, text,
                 sizeof text);
  return StrCompareNoCase(text, kFlagYes, 1) == 0 || StrCompareNoCase(text, "TRUE", 1) == 0;
}

// Opens HOME/logs/YYYYMMDD/name.log when RELEASE/WriteLog is YES. The flags
// of a log are read, and their defaults written, all at once: a settings
// file is rewritten once, not once a missing key; with logging turned off
// only WriteLog is.
void DecideAndOpen() {
  int flags[kLogFlagCount];
  const int count = LoggingWanted() ? kLogFlagCount : 1;
  ReadSettingFlags(kLogFlags, count, flags);
  if (count == 1 || !flags[0]) return;
  LogClockReading now = Now();
  char home[kSettingsPathBuffer];
  GetHomeDir(home);
  ToForwardSlashes(home);
  CTxt path;
  path.Format("%s/logs", home);
  MakeDirPath(path, 0);
  path.Format("%s/logs/%04d%02d%02d", home, now.year, now.month, now.day);
  MakeDirPath(path, 0);
  path.Format("%s/logs/%04d%02d%02d/%s.log", home, now.year, now.month, now.day, LogName().c_str());
  LogWriteLine(kLogOpenCommand, path.GetData(), flags[1] ? 0 : kLogOpenOverwrite);
}

}  // namespace

void LogTrace(const char* source, int level, const char* format, ...) {
  if (format == nullptr) return;
  char text[kLogTraceBuffer];
  std::va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n <= 0) return;
  if (n >= kLogTraceBuffer)
    quillet::ui::ShowMessageBox(text, kLogOverrunTitle,
                                quillet::ui::kMbOk | quillet::ui::kMbIconError);
  LogWrite(source, text, level);
}

int LogWrite(const char* source, char* text, int level) {
  LogState& log = Log();
  if (!log.decided) {
    log.decided = true;
    DecideAndOpen();
  }
  return LogWriteLine(source, text, level);
}

int LogWriteLine(const char* source, char* text, int level) {
  int result = 0;
  if (RunCommand(source, text, level, result)) return result;
  if (Log().file) WriteEntry(source, text, level);
  return 0;
}

void SetLogClock(LogClock clock) { Log().clock = clock; }

LogStatus GetLogStatus() {
  const LogState& log = Log();
  LogStatus status;
  status.decided = log.decided;
  status.open = log.file != nullptr;
  status.path = log.path;
  status.showDate = log.showDate;
  status.showTime = log.showTime;
  status.commitEachLine = log.commitEachLine;
  status.linesSinceCommit = log.linesSinceCommit;
  status.lastCommitTime = log.lastCommitTime;
  status.commits = log.commits;
  status.failure = log.failure;
  return status;
}

void ResetLogState() {
  LogState& log = Log();
  if (log.file) std::fclose(log.file);
  log = LogState();
}
