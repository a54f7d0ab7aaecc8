// The log writer: the program's diagnostic trace.
//
// Callers hand LogTrace a source name (at most kLogSourceWidth characters
// count), a level (0 or 1) and a printf-style message. The first call of the
// process decides, from the settings, whether a log is kept: with RELEASE/
// WriteLog YES the file HOME/logs/YYYYMMDD/name.log is opened (the date of
// that first call; name: the executable's base name in lower case), and
// stays in use for the whole run. Each entry is one line ending CR LF:
//
//   source (16 columns)|YYMMDD|HH:MM:SS.mmmL|text
//
// where L is the level character (blank for a level of 0 or less, 'a' for
// 1, 'b' for 2, ...), the date field appears with SYS/LogShowDate YES, the
// time with SYS/LogShowTime YES (otherwise "L|"), and CR and LF in the text
// become '+'. A line without source is "HH:MM:SS.mmmL|text". Each line goes
// to the system in one write; the file is committed to disk after more than
// kLogCommitAfterLines lines or kLogCommitAfterSeconds seconds since the
// last commit, or after every line with SYS/LogFileFlushOnEach YES.
//
// The state is process-wide and used from one thread at a time. The writer
// never stops the program: without a log, entries are dropped. A line the
// system takes only in part (a full disk) is cut off again, and the last
// failure is kept for GetLogStatus.
#ifndef QUILLET_SUPPORT_LOG_H
#define QUILLET_SUPPORT_LOG_H

#include <string>

#if defined(__MINGW32__)
#define QUILLET_PRINTF_FORMAT(f, a) __attribute__((format(gnu_printf, f, a)))
#elif defined(__GNUC__)
#define QUILLET_PRINTF_FORMAT(f, a) __attribute__((format(printf, f, a)))
#else
#define QUILLET_PRINTF_FORMAT(f, a)
#endif

// ---- Limits and fixed texts ---------------------------------------------

/// LogTrace formats into this many bytes: at most 9,999 characters.
constexpr int kLogTraceBuffer = 10000;
/// A line (prefixes, text, CR LF) holds at most kLogLineBuffer-1 characters;
/// a longer text is cut so that the line still ends with CR LF.
constexpr int kLogLineBuffer = 20000;
/// Longest log path *OPENLOG accepts, in characters.
constexpr int kLogPathMax = 999;
/// Width of the source column: longer sources are cut, shorter padded.
constexpr int kLogSourceWidth = 16;
/// A commit follows when more lines than this were written since the last.
constexpr int kLogCommitAfterLines = 20;
/// A commit follows when more seconds than this passed since the last.
constexpr int kLogCommitAfterSeconds = 10;

/// Commands, given to LogWriteLine in place of a source (any case).
inline constexpr char kLogOpenCommand[] = "*OPENLOG";
inline constexpr char kLogFlushCommand[] = "*FLUSH";
inline constexpr char kLogCloseCommand[] = "*CLOSE";
inline constexpr char kLogCopyCommand[] = "*COPY";
/// Mode of *OPENLOG that overwrites the file (any other mode appends).
constexpr int kLogOpenOverwrite = 1;
/// Results of *OPENLOG.
constexpr int kLogOpened = 1;
constexpr int kLogAlreadyOpen = -1;
constexpr int kLogCannotOpen = -2;

/// The file *COPY writes, in the current working folder.
inline constexpr char kLogCopyFile[] = "LogCpy.tmp";
/// Source of the first line after every open.
inline constexpr char kLogOpenSource[] = "ACTION-INIT";
/// That line: filled with the log path.
inline constexpr char kLogOpenLineFormat[] = "====== Opening %s ======";
/// Title of the box that reports a message longer than kLogTraceBuffer.
inline constexpr char kLogOverrunTitle[] = "LOGTRACE Buffer overrun!";

// ---- Writing ----------------------------------------------------------------

/// Formats the message and hands it to LogWrite. An empty message is
/// dropped. A message longer than kLogTraceBuffer-1 characters brings a
/// message box (title kLogOverrunTitle, error icon, the cut text as body,
/// through the UI-services seam) and is logged cut.
void LogTrace(const char* source, int level, const char* format, ...) QUILLET_PRINTF_FORMAT(3, 4);

/// On the first call of the process takes the decision whether to open the
/// log (see above); then forwards to LogWriteLine. Result: LogWriteLine's.
int LogWrite(const char* source, char* text, int level);

/// With a command as source (kLog*Command, any case):
///  - *OPENLOG: opens text as the log (level kLogOpenOverwrite: from an empty
///    file; otherwise appending) and writes kLogOpenLineFormat as its first
///    line. kLogOpened; kLogAlreadyOpen (the open log stays as it is);
///    kLogCannotOpen (also for a path longer than kLogPathMax). Overwriting
///    replaces the old file whole by one holding the first line, so a log
///    that cannot be written keeps its old lines (failure in GetLogStatus).
///  - *FLUSH: commits the open log. 0.
///  - *CLOSE: commits and closes the open log. 0.
///  - *COPY: commits the open log, then copies the file of the last open
///    (open or closed) to kLogCopyFile with FileCopy, unreported. 0.
/// Otherwise (a null source, or any other, also "*OPEN"): writes one line
/// when a log is open; CR and LF in text (null: '') are replaced by '+' in
/// the caller's text. Does not open the log. Result: 0.
int LogWriteLine(const char* source, char* text, int level);

// ---- For tests ----------------------------------------------------------------

/// A reading of the clock the writer takes its times from.
struct LogClockReading {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  long long calendarSeconds = 0;  ///< seconds since 1970, for the commit policy
};
using LogClock = LogClockReading (*)();

/// Makes the writer take its times from clock (null: the system clock).
void SetLogClock(LogClock clock);

/// What the writer holds now.
struct LogStatus {
  bool decided = false;    ///< the first LogWrite has taken the open decision
  bool open = false;       ///< a log file is open
  std::string path;        ///< path of the last log opened
  int showDate = -1;       ///< cached LogShowDate; -1 not read yet
  int showTime = -1;       ///< cached LogShowTime; -1 not read yet
  int commitEachLine = 0;  ///< LogFileFlushOnEach as last read
  int linesSinceCommit = 0;
  long long lastCommitTime = 0;  ///< 0: none since the last open
  int commits = 0;               ///< commits to disk since the state was reset
  /// The last write to a log that failed since the state was reset: "Cannot
  /// write the log file <path> (<reason>)"; '' when none did.
  std::string failure;
};
LogStatus GetLogStatus();

/// Closes an open log and returns the writer to the state of a fresh
/// process (undecided, nothing cached, the system clock). The program itself
/// never calls it.
void ResetLogState();

#endif
