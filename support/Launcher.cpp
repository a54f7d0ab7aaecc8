#include "support/Launcher.h"

#include <cstdlib>
#include <cstring>

#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/OsVersion.h"
#include "platform/ProcessStart.h"
#include "platform/Resources.h"
#include "platform/SysError.h"
#include "platform/WebLink.h"
#include "support/CommandLine.h"
#include "support/Log.h"
#include "support/Settings.h"
#include "support/UiServices.h"
#include "txt/CTxt.h"
#include "txt/ResourceIds.h"
#include "txt/TextHelpers.h"

namespace plat = quillet::plat;
namespace ui = quillet::ui;

namespace {

// The code reported when a missing file leaves no error code of its own
// (ENOENT and ERROR_FILE_NOT_FOUND alike).
constexpr int kFileNotFoundCode = 2;

// ---- Services ------------------------------------------------------------

struct Services {
  ProgramStarter starter;
  WebLinkCommandSource webLink;
  OsVersionSource osVersion;
};

Services& Current() {
  static Services services;
  return services;
}

ProgramStartResult Start(const ProgramStart& start) {
  // Copies: a service may replace the services while it runs.
  ProgramStarter starter = Current().starter;
  return starter ? starter(start) : plat::StartProcess(start);
}

bool SystemWebLinkCommand(std::string& command) {
  WebLinkCommandSource source = Current().webLink;
  return source ? source(command) : plat::SystemWebLinkCommand(command);
}

OsVersionInfo RunningVersion() {
  OsVersionSource source = Current().osVersion;
  return source ? source() : plat::RunningSystemVersion();
}

// ---- Reports ---------------------------------------------------------------

std::string ProgramName() {
  std::string name;
  plat::LoadStringResource(IDS_APP_TITLE, name);
  return name;
}

// The system's reason as the middle of a sentence: without the period that
// Windows' texts end with ("File not found."), which the sentence adds.
std::string ReasonInSentence(int code) {
  std::string reason = plat::SystemErrorReason(code);
  while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
  return reason;
}

// What follows the report of a failed start: the program, with the system's
// reason unless the report above gives it already, and the package that
// provides a missing file opener; each line ended by CR LF.
std::string StartFailureLines(const ProgramStart& start, int code, bool reasonShown) {
  const std::string program = start.arguments.empty() ? std::string() : start.arguments[0];
  CTxt line;
  if (reasonShown)
    line.Format(kProgramNotStartedBriefFormat, program.c_str());
  else
    line.Format(kProgramNotStartedFormat, program.c_str(), ReasonInSentence(code).c_str());
  std::string lines = static_cast<const char*>(line);
  lines += "\r\n";
  if (code == kFileNotFoundCode && program == plat::kRegisteredOpenProgram &&
      plat::kRegisteredOpenPackage[0] != '\0') {
    line.Format(kInstallPackageFormat, plat::kRegisteredOpenPackage, program.c_str());
    lines += static_cast<const char*>(line);
    lines += "\r\n";
  }
  return lines;
}

// The program's own box: its name as caption, OK, and the warning icon that
// the program's boxes carry when none is asked for. `more`, when given,
// follows on lines of its own.
void ShowLaunchError(int code, const std::string& what, const std::string& more = "") {
  CTxt text;
  text.Format(kFileLaunchErrorFormat, code, what.c_str(), plat::SystemErrorText(code).c_str());
  std::string shown = static_cast<const char*>(text);
  if (!more.empty()) {
    if (shown.size() < 2 || shown.compare(shown.size() - 2, 2, "\r\n") != 0) shown += "\r\n";
    shown += more;
  }
  ui::ShowMessageBox(shown.c_str(), ProgramName().c_str(), ui::kMbOk | ui::kMbIconWarning);
}

// ---- The system's file opener ---------------------------------------------

// The opener's own name: its first word, without folder or ".exe".
std::string ProgramBaseName(std::string program) {
  const std::size_t slash = program.find_last_of("/\\");
  if (slash != std::string::npos) program.erase(0, slash + 1);
  if (program.size() > 4 && StrCompareNoCase(program.c_str() + program.size() - 4, ".exe", 1) == 0)
    program.resize(program.size() - 4);
  return program;
}

// The system's file opener hands the file on and ends at once, also when
// nothing can show the file: watched for a moment, its failure is told
// while the user still waits for the file to appear.
bool IsFileOpener(const ProgramStart& start) {
  if (start.wait || start.arguments.empty()) return false;
  std::string opener = plat::kRegisteredOpenProgram;
  opener.resize(opener.find(' ') == std::string::npos ? opener.size() : opener.find(' '));
  return StrCompareNoCase(ProgramBaseName(start.arguments[0]).c_str(), opener.c_str(), 1) == 0;
}

ProgramStartResult StartWatchingAnOpener(ProgramStart start) {
  if (IsFileOpener(start)) start.watchMilliseconds = kOpenerWatchMilliseconds;
  return Start(start);
}

bool OpenerFailed(const ProgramStart& start, const ProgramStartResult& result) {
  return IsFileOpener(start) && result.error == 0 && result.exitCodeKnown && result.exitCode != 0;
}

std::string OpenerFailureText(const ProgramStart& start, const std::string& file, int exitCode) {
  CTxt text;
  text.Format(kOpenerFailedFormat, start.arguments[0].c_str(), file.c_str(), exitCode);
  return static_cast<const char*>(text);
}

// A file named as the system writes it, for the user to find by hand.
std::string SystemFormOf(const std::string& file) {
  CTxt path(file.c_str());
  if (plat::kDirSeparator == '\\') path.MakeFnDOS();
  return static_cast<const char*>(path);
}

// ---- The command text ----------------------------------------------------

struct ParsedCommand {
  std::string rest;            // the text after the prefixes
  std::string file;            // '^': the file shown in the editor
  bool isCommandLine = false;  // '!': rest is the whole command line
  bool wait = false;
  unsigned startupFlags = kStartUseShowWindow;
  int showState = kShowShow;
  unsigned creationFlags = kCreateNormalPriority | kCreateDetachedProcess;
};

bool TakePrefix(std::string& text, char prefix) {
  if (text.empty() || text[0] != prefix) return false;
  text.erase(0, 1);
  return true;
}

// The editor of the settings (read and written back, so the key exists
// after the first use), as the program to start.
std::string EditorProgram() {
  CTxt editor;
  ReadSetting(kSectionSys, kKeyEditor, kDefaultEditor, editor);
  WriteSetting(kSectionSys, kKeyEditor, editor);
  if (StrCompareNoCase(editor, kDefaultEditor, 1) == 0) {
    // Where Notepad is not the system's, its name stands for the system's
    // way of showing a file; on Windows the text stays as the user wrote it.
    if (std::strcmp(plat::kDefaultEditorProgram, kDefaultEditor) != 0)
      return plat::kDefaultEditorProgram;
  }
  return std::string(editor);
}

// '^': the file, in the form another program takes, after the editor.
std::string EditorCommand(const std::string& file) {
  return "!" + EditorProgram() + " " + QuoteArgument(SystemFormOf(file).c_str());
}

ParsedCommand ParseCommand(const char* command) {
  ParsedCommand parsed;
  parsed.rest = command != nullptr ? command : "";
  if (TakePrefix(parsed.rest, '^')) {
    parsed.file = parsed.rest;
    parsed.rest = EditorCommand(parsed.rest);
  }
  if (TakePrefix(parsed.rest, '<')) parsed.wait = true;
  if (TakePrefix(parsed.rest, '#')) {
    parsed.startupFlags = kStartUseShowWindow | kStartRunFullScreen;
    parsed.creationFlags = kCreateNormalPriority;
  }
  if (TakePrefix(parsed.rest, '~')) parsed.showState = kShowHide;
  if (TakePrefix(parsed.rest, '@')) {
    parsed.startupFlags = kStartUseShowWindow;
    parsed.creationFlags = kCreateNormalPriority;
  }
  if (TakePrefix(parsed.rest, '!')) parsed.isCommandLine = true;
  return parsed;
}

// The command line that opens file with the program registered for it.
std::string RegisteredOpenLine(const std::string& file) {
  std::string argument = QuoteArgument(file.c_str());
  if (plat::kRegisteredOpenIsInterpreter) argument = EscapeForCommandInterpreter(argument);
  return std::string(plat::kRegisteredOpenProgram) + " " + argument;
}

// false, with the report shown, when no file of that name exists.
bool FileToOpenExists(const std::string& file) {
  plat::SetLastSystemError(0);
  if (plat::PathExists(file.c_str())) return true;
  int code = plat::LastSystemError();
  ShowLaunchError(code != 0 ? code : kFileNotFoundCode, file);
  return false;
}

// file: what the program is to show, named when an opener fails.
int RunStart(const ProgramStart& start, int showErrors, const std::string& file) {
  ProgramStartResult result = StartWatchingAnOpener(start);
  if (result.error != 0) {
    if (showErrors == 1)
      ShowLaunchError(result.error, start.commandLine,
                      StartFailureLines(start, result.error, true));
    return -result.error;
  }
  if (OpenerFailed(start, result)) {
    if (showErrors == 1)
      ui::ShowMessageBox(OpenerFailureText(start, SystemFormOf(file), result.exitCode).c_str(),
                         ProgramName().c_str(), ui::kMbOk | ui::kMbIconWarning);
    return kRunOpenerFailed;
  }
  return start.wait && result.exitCodeKnown ? result.exitCode : kRunStarted;
}

// ---- The browser ------------------------------------------------------------

bool StartsWithNoCase(const char* text, const char* prefix) {
  return text != nullptr && std::strlen(text) >= std::strlen(prefix) &&
         StrCompareNoCase(text, prefix, 0) == 0;
}

std::string Slashed(std::string text) {
  for (char& c : text)
    if (c == '\\') c = '/';
  return text;
}

// The browser command to use: rebuilt from the system's web-link command and
// stored, or the stored one when the system has none. The command rebuilt
// is used as it was made (less its trailing blank): the store would take a
// pair of quotes around the whole of it for quoting and drop them.
std::string BrowserCommand() {
  std::string registered;
  if (SystemWebLinkCommand(registered)) {
    std::string browser = BrowserCommandOf(registered.c_str());
    WriteSetting(kSectionInternet, kKeyBrowser, browser.c_str());
    while (!browser.empty() && browser.back() == ' ') browser.pop_back();
    return browser;
  }
  CTxt stored;
  ReadSetting(kSectionInternet, kKeyBrowser, "", stored);
  return std::string(stored);
}

void LogBrowserLine(const std::string& commandLine) {
  CTxt line;
  line.Format(kBrowserLogFormat, commandLine.c_str());
  LogWriteLine(kBrowserLogSource, line.data, 0);
}

}  // namespace

// ---- Operations ---------------------------------------------------------------

int RunProgram(const char* command, int showErrors) {
  ParsedCommand parsed = ParseCommand(command);
  ProgramStart start;
  std::string file = parsed.file;
  if (parsed.isCommandLine) {
    start.commandLine = parsed.rest;
  } else {
    file = parsed.rest;
    if (GetOsVersionCode() >= kOlderWindowsFamily)
      return OpenInBrowser(parsed.rest.c_str(), parsed.wait);
    start.commandLine = RegisteredOpenLine(parsed.rest);
    if (!FileToOpenExists(parsed.rest)) return kRunFileMissing;
  }
  start.arguments = SplitCommandLine(start.commandLine.c_str());
  start.startupFlags = parsed.startupFlags;
  start.showState = parsed.showState;
  start.creationFlags = parsed.creationFlags;
  start.wait = parsed.wait;
  // A command line of the caller's own: its last argument is what it shows.
  if (file.empty() && start.arguments.size() > 1) file = start.arguments.back();
  return RunStart(start, showErrors, file);
}

int OpenInEditor(const char* path) {
  if (path == nullptr || !plat::PathExists(path)) return kEditorFileMissing;
  return RunProgram(("^" + std::string(path)).c_str(), 1);
}

int OpenInBrowser(const char* document, int wait) {
  std::string browser = BrowserCommand();
  ProgramStart start;
  start.commandLine =
      Slashed(browser) + " " + QuoteArgument(Slashed(document ? document : "").c_str());
  start.arguments = SplitCommandLine(start.commandLine.c_str());
  start.startupFlags = kStartUseShowWindow;
  start.showState = kShowShow;
  start.creationFlags = 0;
  start.wait = wait != 0;
  LogBrowserLine(start.commandLine);
  ProgramStartResult result = StartWatchingAnOpener(start);
  if (OpenerFailed(start, result)) {
    ui::ShowMessageBox(OpenerFailureText(start, document ? document : "", result.exitCode).c_str(),
                       kViewErrorCaption, ui::kMbOk);
    return kBrowserFailed;
  }
  if (result.error == 0) return kBrowserStarted;
  CTxt text;
  text.Format(kCannotStartFormat, browser.c_str(), result.error);
  const std::string shown =
      static_cast<const char*>(text) + StartFailureLines(start, result.error, false);
  ui::ShowMessageBox(shown.c_str(), kViewErrorCaption, ui::kMbOk);
  return kBrowserFailed;
}

int GetOsVersionCode() { return OsVersionCodeOf(std::getenv("OS"), RunningVersion()); }

// ---- The rules ---------------------------------------------------------------

int OsVersionCodeOf(const char* osVariable, const OsVersionInfo& version) {
  int code = version.major * 100 + version.minor;
  if (!version.windows) {
    if (code < 0) return 0;
    return code < kOlderWindowsFamily ? code : kOlderWindowsFamily - 1;
  }
  if (StartsWithNoCase(osVariable, "WINDOWS_NT")) return code;
  if (version.major == 4 && version.minor == 10) return kWindows98Code;
  return kOlderWindowsBase + version.minor;
}

std::string BrowserCommandOf(const char* webLinkCommand) {
  std::string browser;
  const char* p = webLinkCommand != nullptr ? webLinkCommand : "";
  for (;;) {
    while (*p == ' ') ++p;
    if (*p == '\0') return browser;
    const char* end = std::strchr(p, ' ');
    std::string piece(p, end != nullptr ? static_cast<std::size_t>(end - p) : std::strlen(p));
    p += piece.size();
    bool placeholder = piece[0] == '%' || (piece[0] == '"' && piece.size() > 1 && piece[1] == '%');
    // 0: one of the two begins with the other.
    bool address = StrCompareNoCase(piece.c_str(), "http:", 0) == 0;
    if (placeholder || address) continue;
    browser += Slashed(piece) + " ";
  }
}

// ---- Services ------------------------------------------------------------------

void SetProgramStarter(ProgramStarter starter) { Current().starter = std::move(starter); }

void SetWebLinkCommandSource(WebLinkCommandSource source) { Current().webLink = std::move(source); }

void SetOsVersionSource(OsVersionSource source) { Current().osVersion = std::move(source); }

void ResetLauncherServices() { Current() = Services(); }
