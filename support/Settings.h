// The settings store and the program home.
//
// The program keeps its options in one settings file of the profile (ini)
// kind in its home folder; every part of the program reads and writes them
// through the functions here. Each read goes to the file and each write
// reaches the file at once, so a value written is seen by the next read,
// also by another process sharing the file.
//
// The program home is the folder of the running executable, without a
// trailing build folder "Debug" or "Release", with '/' separators and no
// trailing separator. The environment variable QUILLET_HOME, when set and
// not empty, names the home instead (tests, portable setups). An installed
// copy (its installer put a marker file NAME.installed beside the
// executable), and one whose folder cannot be written (a system install),
// keep their files in the user's own folder instead: %APPDATA%/Quillet on
// Windows, $XDG_CONFIG_HOME/quillet elsewhere (made when missing). A copy
// unpacked anywhere else keeps them beside itself.
// The settings file is HOME/NAME.ini, NAME being the executable's base name
// without a trailing "Debug" or "Release". Both paths are worked out on
// first use and kept for the life of the process.
//
// Every function that reads or writes takes, last, the path of the settings
// file; null means the program's own settings file (GetIniPath).
#ifndef QUILLET_SUPPORT_SETTINGS_H
#define QUILLET_SUPPORT_SETTINGS_H

#include <string>

class CTxt;

// ---- Limits ----------------------------------------------------------------

/// Buffer of a home or settings file path: paths hold at most 999 characters.
constexpr int kSettingsPathBuffer = 1000;
/// Buffer of ReadSetting: a value read holds at most 999 characters.
constexpr int kSettingValueBuffer = 1000;
/// Buffer of ReadSettingFlag: a flag's text holds at most 99 characters.
constexpr int kSettingFlagBuffer = 100;

// ---- Sections and keys shared by the programs of the family ----------------

inline constexpr char kSectionSys[] = "SYS";            ///< editor, log options
inline constexpr char kSectionInternet[] = "INTERNET";  ///< browser, help and time hosts
inline constexpr char kSectionRelease[] = "RELEASE";    ///< whether to log

/// SYS: the editor's program or command; default kDefaultEditor.
inline constexpr char kKeyEditor[] = "EDITOR";
inline constexpr char kDefaultEditor[] = "NOTEPAD";
/// INTERNET: the browser command; default ''.
inline constexpr char kKeyBrowser[] = "Browser";
/// INTERNET: the server of the time page that CQZVDateTime::SetNowTimeEST
/// and SetNowTimeGov read: HOST, HOST:PORT, or either after "http://" or
/// "https://"; default '' (no server is assumed: the page cannot be opened).
inline constexpr char kKeyTimeHost[] = "TimeHost";
/// RELEASE: flag "write a log"; default YES.
inline constexpr char kKeyWriteLog[] = "WriteLog";
inline constexpr int kDefaultWriteLog = 1;
/// SYS: flag "continue the day's log file" (NO: overwrite it); default YES.
inline constexpr char kKeyLogFileAppend[] = "LogFileAppend";
inline constexpr int kDefaultLogFileAppend = 1;
/// SYS: flag "log lines carry the date"; default YES.
inline constexpr char kKeyLogShowDate[] = "LogShowDate";
inline constexpr int kDefaultLogShowDate = 1;
/// SYS: flag "log lines carry the time"; default YES.
inline constexpr char kKeyLogShowTime[] = "LogShowTime";
inline constexpr int kDefaultLogShowTime = 1;
/// SYS: flag "commit the log to disk after every line"; default NO.
inline constexpr char kKeyLogFileFlushOnEach[] = "LogFileFlushOnEach";
inline constexpr int kDefaultLogFileFlushOnEach = 0;

/// The texts of a flag.
inline constexpr char kFlagYes[] = "YES";
inline constexpr char kFlagNo[] = "NO";

// ---- Program home and settings file -------------------------------------

/// Copies the program home into buffer (at least kSettingsPathBuffer
/// characters). Result: its length.
int GetHomeDir(char* buffer);

/// Copies the settings file's path into buffer (at least
/// kSettingsPathBuffer characters). Result: its length.
int GetIniPath(char* buffer);

/// Forgets the program home and settings file path, so that the next use
/// works them out again (after a test changed QUILLET_HOME). The program
/// itself never calls it.
void ResetSettingsPaths();

/// The program home of an executable at exePath whose folders are separated
/// by `separator` ('\\' on Windows, '/' elsewhere; '/' is taken as a
/// separator too): its folder without a trailing separator+"Debug"+separator,
/// then without separator+"Release"+separator (each without regard to case),
/// then without one trailing separator, with every `separator` turned into
/// '/'. "C:\\Build\\Debug\\Quillet.exe" gives "C:/Build".
std::string HomeDirOfExe(const std::string& exePath, char separator);

/// The executable's base name: no folder, no extension.
std::string ExeBaseName(const std::string& exePath, char separator);

/// The base name of the settings file: ExeBaseName without a trailing
/// "Debug", then without a trailing "Release" (without regard to case; a
/// name shorter than the ending keeps it). "QuilletRelease.exe" gives "Quillet".
std::string IniBaseNameOfExe(const std::string& exePath, char separator);

/// Ending of the marker file that an installer puts beside the executable:
/// NAME.installed, NAME as the settings file's (IniBaseNameOfExe). Only its
/// presence counts.
inline constexpr char kInstalledMarkerEnding[] = ".installed";

/// The path of the installed-copy marker of the executable at exePath: its
/// folder, then the settings file's base name and kInstalledMarkerEnding.
/// "C:\\Q\\bin\\quillet.exe" gives "C:\\Q\\bin\\quillet.installed".
std::string InstalledMarkerOfExe(const std::string& exePath, char separator);

/// The program home of the executable at exePath when QUILLET_HOME is not
/// set, its user's own folder being userHome: userHome for an installed copy
/// (InstalledMarkerOfExe exists) and for a copy whose home cannot be
/// written; HomeDirOfExe otherwise (a portable copy). userHome is made, with
/// its parents, when it is chosen and missing; when it is '' or cannot be
/// made, the result is HomeDirOfExe.
std::string ProgramHomeOfExe(const std::string& exePath, char separator,
                             const std::string& userHome);

// ---- Reading and writing --------------------------------------------------

/// Writes key=value into section, creating file, section and key as needed
/// or replacing the value in place; the program's own settings file also
/// gets its missing folders (with the system's usual permissions). The file is never cut short: the
/// new text goes into a new file beside it that replaces it whole (its mode kept). Nothing changes
/// when an argument is null or empty or holds a line break (the file's lines would change), or when
/// the system refuses (a read-only file or folder, a full disk, not a plain file); a refusal by the
/// system is logged and kept for TakeSettingsWriteFailure.
void WriteSetting(const char* section, const char* key, const char* value,
                  const char* file = nullptr);

/// Source name of the log line of a settings file that cannot be written.
inline constexpr char kSettingsLogSource[] = "Settings";
/// The report of a settings file that cannot be written: its path and the
/// system's reason.
inline constexpr char kSettingsWriteFailedFormat[] = "Cannot write the settings file %s (%s)";

/// The report (kSettingsWriteFailedFormat) of the last write the system
/// refused since the last call, so that a program can tell its user (the
/// command line prints it as a warning); '' when every write reached its
/// file.
std::string TakeSettingsWriteFailure();

/// result becomes the value of key (blanks around it and a pair of
/// enclosing quotes removed; at most kSettingValueBuffer-1 characters), or
/// deflt when the file, section or key is missing ('' for a null deflt).
/// Result: the number of characters.
int ReadSetting(const char* section, const char* key, const char* deflt, CTxt& result,
                const char* file = nullptr);

/// As ReadSetting, into buffer of `size` bytes (at most size-1 characters
/// and a NUL). Result: the number of characters; 0, buffer untouched, when
/// size < 1.
int ReadSettingBuf(const char* section, const char* key, const char* deflt, char* buffer, int size,
                   const char* file = nullptr);

/// Reads a flag: 1 when its text is "YES" or "TRUE" (any case), otherwise 0;
/// a missing key reads as deflt (nonzero: YES), an empty value as 0.
/// Normalises the stored text: when the key was missing or empty, or its
/// text differs from "YES"/"NO" other than in case, the normalised text is
/// written ("True" becomes "YES", "1" and "" become "NO", "yes" stays).
/// Result: 1 or 0.
int ReadSettingFlag(const char* section, const char* key, int deflt, const char* file = nullptr);

/// A flag and its default (nonzero: YES), for ReadSettingFlags.
struct SettingFlag {
  const char* section;
  const char* key;
  int deflt;
};

/// Reads count flags into results[0..count-1], each as ReadSettingFlag
/// does, and writes every normalised text ReadSettingFlag would write in
/// one write of the file: the defaults of a new settings file cost one
/// rewrite, whatever its size.
void ReadSettingFlags(const SettingFlag* flags, int count, int* results,
                      const char* file = nullptr);

/// Writes "YES" for a nonzero flag, "NO" for 0.
void WriteSettingFlag(const char* section, const char* key, int flag, const char* file = nullptr);

#endif
