#include "support/Settings.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/SysError.h"
#include "support/FileOps.h"
#include "support/Log.h"
#include "txt/CTxt.h"
#include "txt/TextHelpers.h"

namespace {

constexpr char kHomeVariable[] = "QUILLET_HOME";
// Used when the system does not tell the executable's name.
constexpr char kFallbackExeName[] = "quillet";

// ---- Path rules ------------------------------------------------------------

bool EndsWithNoCase(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() &&
         StrCompareNoCase(text.c_str() + text.size() - ending.size(), ending.c_str(), 1) == 0;
}

void CutEnding(std::string& text, const std::string& ending) {
  if (EndsWithNoCase(text, ending)) text.resize(text.size() - ending.size());
}

bool IsSeparator(char c, char separator) { return c == separator || c == '/'; }

// Index just after the folder part (drive and folders with their last
// separator); 0 when the path has none.
std::size_t NameStart(const std::string& path, char separator) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i)
    if (IsSeparator(path[i], separator)) start = i + 1;
  if (start == 0 && separator == '\\' && path.size() >= 2 && path[1] == ':') start = 2;
  return start;
}

std::string WithForwardSlashes(std::string path, char separator) {
  for (char& c : path)
    if (c == separator) c = '/';
  return path;
}

std::string LimitedPath(std::string path) {
  if (path.size() > static_cast<std::size_t>(kSettingsPathBuffer - 1))
    path.resize(kSettingsPathBuffer - 1);
  return path;
}

// The report of the last settings write the system refused.
std::string& WriteFailure() {
  static std::string report;
  return report;
}

// ---- The paths of this process ---------------------------------------------

struct ProgramPaths {
  bool known = false;
  std::string home;
  std::string ini;
};

ProgramPaths& Paths() {
  static ProgramPaths paths;
  return paths;
}

// QUILLET_HOME as a home: '/' separators, no trailing separator.
std::string HomeFromVariable(const char* value) {
  std::string home = WithForwardSlashes(value, quillet::plat::kDirSeparator);
  if (home.size() > 1 && home.back() == '/') home.pop_back();
  return home;
}

// The home beside the executable, or the user's own folder (see ProgramHomeOfExe).
std::string HomeBesideExecutable(const std::string& exePath) {
  return ProgramHomeOfExe(exePath, quillet::plat::kDirSeparator,
                          quillet::plat::UserConfigHome());
}

const ProgramPaths& KnownPaths() {
  ProgramPaths& paths = Paths();
  if (paths.known) return paths;
  std::string exe = quillet::plat::ExecutablePath();
  std::string variable;
  quillet::plat::EnvironmentValue(kHomeVariable, variable);
  paths.home = LimitedPath(!variable.empty() ? HomeFromVariable(variable.c_str())
                                             : HomeBesideExecutable(exe));
  std::string name =
      exe.empty() ? kFallbackExeName : IniBaseNameOfExe(exe, quillet::plat::kDirSeparator);
  paths.ini = LimitedPath(
      WithForwardSlashes(paths.home + "/" + name + ".ini", quillet::plat::kDirSeparator));
  paths.known = true;
  return paths;
}

int CopyOut(const std::string& text, char* buffer) {
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<int>(text.size());
}

// ---- The store ------------------------------------------------------------

const char* FileOrOwn(const char* file) { return file ? file : KnownPaths().ini.c_str(); }

bool Named(const char* name) { return name != nullptr && name[0] != '\0'; }

bool HasLineBreak(const char* text) { return std::strpbrk(text, "\r\n") != nullptr; }

// What the store gives for a missing key: the default without its trailing
// blanks (but never without its first character), cut to the buffer.
int CopyDefault(const char* deflt, char* buffer, int size) {
  std::string value = deflt ? deflt : "";
  while (value.size() > 1 && value.back() == ' ') value.pop_back();
  if (value.size() > static_cast<std::size_t>(size - 1)) value.resize(size - 1);
  return CopyOut(value, buffer);
}

void ReportWriteFailure(const char* path) {
  std::string reason = quillet::plat::SystemErrorReason(quillet::plat::LastSystemError());
  if (reason.empty()) reason = "the file cannot be written";
  CTxt report;
  report.Format(kSettingsWriteFailedFormat, path, reason.c_str());
  WriteFailure() = static_cast<const char*>(report);
  // The log reads settings itself; a failure while it does is kept, not logged again.
  static bool logging = false;
  if (logging) return;
  logging = true;
  LogTrace(kSettingsLogSource, 0, "%s", static_cast<const char*>(report));
  logging = false;
}

// Writes the values (checked by the caller) in one write of the file. The
// program's own settings file gets its folder, and the folders above it,
// when they are missing: a first run in a new home keeps what it writes.
void WriteValues(const quillet::plat::ProfileValue* values, int count, const char* file) {
  const char* path = FileOrOwn(file);
  if (quillet::plat::WriteProfileValues(values, count, path)) return;
  if (file == nullptr && !quillet::plat::PathExists(KnownPaths().home.c_str()) &&
      MakeDirPath(path, 1) == 0 && quillet::plat::WriteProfileValues(values, count, path))
    return;
  ReportWriteFailure(path);
}

bool IsTrueText(const char* text) {
  return StrCompareNoCase(text, kFlagYes, 1) == 0 || StrCompareNoCase(text, "TRUE", 1) == 0;
}

}  // namespace

std::string HomeDirOfExe(const std::string& exePath, char separator) {
  std::string folder = exePath.substr(0, NameStart(exePath, separator));
  const std::string sep(1, separator);
  CutEnding(folder, sep + "Debug" + sep);
  CutEnding(folder, sep + "Release" + sep);
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return WithForwardSlashes(folder, separator);
}

std::string ExeBaseName(const std::string& exePath, char separator) {
  std::string name = exePath.substr(NameStart(exePath, separator));
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

std::string IniBaseNameOfExe(const std::string& exePath, char separator) {
  std::string name = ExeBaseName(exePath, separator);
  CutEnding(name, "Debug");
  CutEnding(name, "Release");
  return name;
}

std::string InstalledMarkerOfExe(const std::string& exePath, char separator) {
  return exePath.substr(0, NameStart(exePath, separator)) + IniBaseNameOfExe(exePath, separator) +
         kInstalledMarkerEnding;
}

std::string ProgramHomeOfExe(const std::string& exePath, char separator,
                             const std::string& userHome) {
  std::string home = HomeDirOfExe(exePath, separator);
  // An installed copy writes nothing beside itself, even where it could (an
  // administrator's Program Files): there its files would outlive the
  // uninstall and be shared by every user of the machine.
  const bool installed =
      !exePath.empty() && quillet::plat::PathExists(InstalledMarkerOfExe(exePath, separator).c_str());
  if (!exePath.empty() && !installed &&
      quillet::plat::IsFolderWritable(home.empty() ? "/" : home.c_str()))
    return home;
  if (userHome.empty() || userHome.size() >= static_cast<std::size_t>(kSettingsPathBuffer))
    return home;
  return MakeDirPath(userHome.c_str(), 0) == 0 ? userHome : home;
}

int GetHomeDir(char* buffer) { return CopyOut(KnownPaths().home, buffer); }

int GetIniPath(char* buffer) { return CopyOut(KnownPaths().ini, buffer); }

void ResetSettingsPaths() { Paths() = ProgramPaths(); }

void WriteSetting(const char* section, const char* key, const char* value, const char* file) {
  if (!Named(section) || !Named(key) || value == nullptr) return;
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return;
  const quillet::plat::ProfileValue one{section, key, value};
  WriteValues(&one, 1, file);
}

std::string TakeSettingsWriteFailure() {
  std::string report;
  report.swap(WriteFailure());
  return report;
}

int ReadSettingBuf(const char* section, const char* key, const char* deflt, char* buffer, int size,
                   const char* file) {
  if (size < 1) return 0;
  if (!Named(section) || !Named(key)) return CopyDefault(deflt, buffer, size);
  return quillet::plat::ReadProfileValue(section, key, deflt, buffer, size, FileOrOwn(file));
}

int ReadSetting(const char* section, const char* key, const char* deflt, CTxt& result,
                const char* file) {
  char buffer[kSettingValueBuffer];
  int n = ReadSettingBuf(section, key, deflt, buffer, sizeof buffer, file);
  result = buffer;
  return n;
}

int ReadSettingFlag(const char* section, const char* key, int deflt, const char* file) {
  const SettingFlag flag{section, key, deflt};
  int result = 0;
  ReadSettingFlags(&flag, 1, &result, file);
  return result;
}

void ReadSettingFlags(const SettingFlag* flags, int count, int* results, const char* file) {
  // The normalised texts, kept until the one write.
  std::vector<quillet::plat::ProfileValue> writes;
  for (int i = 0; i < count; ++i) {
    const SettingFlag& f = flags[i];
    char stored[kSettingFlagBuffer];
    char text[kSettingFlagBuffer];
    const int found = ReadSettingBuf(f.section, f.key, "", stored, sizeof stored, file);
    ReadSettingBuf(f.section, f.key, f.deflt ? kFlagYes : kFlagNo, text, sizeof text, file);
    results[i] = IsTrueText(text) ? 1 : 0;
    const char* normal = results[i] ? kFlagYes : kFlagNo;
    if ((found == 0 || StrCompareNoCase(text, normal, 1) != 0) && Named(f.section) &&
        Named(f.key) && !HasLineBreak(f.section) && !HasLineBreak(f.key))
      writes.push_back({f.section, f.key, normal});
  }
  if (!writes.empty()) WriteValues(writes.data(), static_cast<int>(writes.size()), file);
}

void WriteSettingFlag(const char* section, const char* key, int flag, const char* file) {
  WriteSetting(section, key, flag ? kFlagYes : kFlagNo, file);
}
