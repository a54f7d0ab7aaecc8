// The program launcher: starts the user's editor and browser, and other
// programs, for the library's callers.
//
// RunProgram takes a command text whose first characters may be prefixes,
// tested in this order, each at most once, each removed when found:
//
//   ^  the rest is a file to show in the editor: the text becomes
//      "!" + editor + " " + the quoted file path (the editor is SYS/EDITOR,
//      default "NOTEPAD", which is read and written back; on systems
//      without Notepad the editor "NOTEPAD" (any case) means xdg-open);
//      the file path is handed over in the system's form (backslashes on
//      Windows, unchanged elsewhere); the tests below go on with that text
//   <  wait until the program ends; the result is then its exit code
//   #  start-up flags kStartUseShowWindow | kStartRunFullScreen; creation
//      flags kCreateNormalPriority only
//   ~  show the program's window hidden (kShowHide)
//   @  start-up flags kStartUseShowWindow only; creation flags
//      kCreateNormalPriority only
//   !  the rest is a complete command line, run as it stands
//
// Without '!' the rest names a file to open with the program the system
// registers for it (Windows: "cmd /C" with the quoted file; elsewhere
// xdg-open and the file). Without prefixes the program is started with
// kStartUseShowWindow, kShowShow and kCreateNormalPriority |
// kCreateDetachedProcess (no console of this program).
//
// Command lines follow the Windows rules (CommandLine.h). Where programs
// start from an argument list, the line is split by those rules and started
// directly, never through a shell: no character of a file name can run
// anything.
//
// Failures are told in message boxes through the UI-services seam:
// "File Launch Error (%d) in:\r\n%s\r\n%s" in the program's box (caption:
// the program's name; OK), and "Cannot start '%s' (%d)\r\n" in a plain box
// captioned "View Error"; a failed start adds the program and the system's
// reason, and for a missing file opener (xdg-open) the package to install.
// Everything runs on the caller's thread; a wait blocks it until the started
// program ends.
#ifndef QUILLET_SUPPORT_LAUNCHER_H
#define QUILLET_SUPPORT_LAUNCHER_H

#include <functional>
#include <string>
#include <vector>

#include "../platform/OsVersionInfo.h"
#include "../platform/ProgramStart.h"

// ---- Prefixes, flags and results --------------------------------------------

/// The prefixes of RunProgram's command text, in the order they are tested.
inline constexpr char kRunPrefixes[] = "^<#~@!";

/// RunProgram: started (and not waited for, or its exit code unreadable).
constexpr int kRunStarted = 1;
/// RunProgram: the file to open does not exist.
constexpr int kRunFileMissing = -1;
/// RunProgram and OpenInEditor: the system's file opener (RunProgram's
/// registered program; xdg-open, also as the editor or browser) ended at
/// once with an error: it could not show the file (kOpenerFailedFormat).
/// Far below minus any system error code.
constexpr int kRunOpenerFailed = -100000;
/// How long a start of the system's file opener is watched for such an
/// end; a start still running then counts as started.
constexpr int kOpenerWatchMilliseconds = 1000;
/// OpenInEditor: the file does not exist; nothing is shown.
constexpr int kEditorFileMissing = -1;
/// OpenInBrowser: started.
constexpr int kBrowserStarted = 0;
/// OpenInBrowser: the start failed.
constexpr int kBrowserFailed = -1;

/// Codes of GetOsVersionCode from this value on mean the older Windows
/// family, which has no command interpreter "cmd".
constexpr int kOlderWindowsFamily = 9000;
/// GetOsVersionCode of Windows 4.10 outside the NT family.
constexpr int kWindows98Code = 9800;
/// GetOsVersionCode of other versions outside the NT family: this + minor.
constexpr int kOlderWindowsBase = 9500;

// ---- Texts ------------------------------------------------------------------

/// Reported when a file to open is missing or a start fails: code, the file
/// or command line, the system's text for the code.
inline constexpr char kFileLaunchErrorFormat[] = "File Launch Error (%d) in:\r\n%s\r\n%s";
/// Reported when the browser cannot be started: the browser command, the
/// system's error code.
inline constexpr char kCannotStartFormat[] = "Cannot start '%s' (%d)\r\n";
/// Caption of that box.
inline constexpr char kViewErrorCaption[] = "View Error";
/// Reported when the system's file opener ended at once with an error, so
/// that the user can open the file by hand: the opener, the file or
/// address, its exit code.
inline constexpr char kOpenerFailedFormat[] =
    "'%s' could not open %s: it ended with exit code %d.\r\nOpen it by hand.";
/// Follows the browser's report of a failed start on a line of its own: the
/// program (the command line's first argument) and the system's reason,
/// without a period of its own (the format ends the sentence).
inline constexpr char kProgramNotStartedFormat[] = "The program '%s' could not be started: %s.";
/// Follows kFileLaunchErrorFormat, which already gives the system's text,
/// on a line of its own: the program.
inline constexpr char kProgramNotStartedBriefFormat[] = "The program '%s' could not be started.";
/// Follows that line when the missing program is the system's file opener
/// and a package provides it: the package, the program.
inline constexpr char kInstallPackageFormat[] = "Install the package %s, which provides %s.";
/// The log line of every browser start, with the command line; written
/// with source kBrowserLogSource at level 0, when a log is open.
inline constexpr char kBrowserLogFormat[] = "HELP: Cmd=%s<";
inline constexpr char kBrowserLogSource[] = "Test";

// ---- Operations ---------------------------------------------------------------

/// Starts a program as the command text's prefixes say (see above).
/// With '!' the rest is the command line. Without it: on the older Windows
/// family (GetOsVersionCode >= kOlderWindowsFamily) the result of
/// OpenInBrowser(rest, wait); otherwise, when no file of that name exists,
/// kFileLaunchErrorFormat (code, file, system text) is shown whatever
/// showErrors says and the result is kRunFileMissing.
/// A failed start is shown in kFileLaunchErrorFormat (code, command line,
/// system text), followed by kProgramNotStartedBriefFormat and, for a missing
/// file opener, kInstallPackageFormat, when showErrors is 1; the result is
/// then minus the system's error code. When the program is the system's
/// file opener and, not waited for, it ends within kOpenerWatchMilliseconds
/// with an exit code other than 0: kRunOpenerFailed, after
/// kOpenerFailedFormat (the file) in the program's box when showErrors is 1.
/// Otherwise: the exit code when waiting ('<') and it could be read, else
/// kRunStarted. A null command counts as ''.
int RunProgram(const char* command, int showErrors);

/// Shows the file in the editor: kEditorFileMissing (nothing shown) when no
/// file of that path exists, else RunProgram("^" + path, 1).
int OpenInEditor(const char* path);

/// Opens document (a web address or a file; null counts as '') in the
/// browser: the browser command is rebuilt from the system's web-link
/// command (BrowserCommandOf) and stored as INTERNET/Browser; when the
/// system has none, the stored INTERNET/Browser is used. The command line,
/// that command, a blank and the quoted document, with every backslash of
/// both turned into '/', is logged (kBrowserLogFormat) and started
/// with kStartUseShowWindow and kShowShow; wait 1 waits for the browser to
/// end. kBrowserStarted; kBrowserFailed after kCannotStartFormat, followed
/// as in RunProgram, was shown, or after kOpenerFailedFormat (the document)
/// in the same box when the browser command is the system's file opener and
/// it ended at once with an error, as in RunProgram.
int OpenInBrowser(const char* document, int wait);

/// The running system's version code: on Windows, when the variable "OS"
/// begins with "WINDOWS_NT" (any case), major * 100 + minor (XP 5.1 gives
/// 501); otherwise kWindows98Code for 4.10, kOlderWindowsBase + minor for
/// any other. Elsewhere kernel major * 100 + minor, always below
/// kOlderWindowsFamily.
int GetOsVersionCode();

// ---- The rules, for any input ----------------------------------------------

/// The browser command made from a registered web-link command: split at
/// blanks (a run of them separates once); pieces that begin with '%' or
/// with '"' and '%' (placeholders such as "%1" and %u), and pieces that
/// begin "http:" or are a beginning of it (any case), are left out; every
/// other piece has each '\' turned into '/' and is followed by one blank.
/// `"C:\Program Files\Web\browser.exe" -url "%1"` gives
/// `"C:/Program Files/Web/browser.exe" -url `.
std::string BrowserCommandOf(const char* webLinkCommand);

/// GetOsVersionCode's rule for the value of "OS" (null: unset) and a version.
int OsVersionCodeOf(const char* osVariable, const OsVersionInfo& version);

// ---- Services, replaceable for tests ----------------------------------------

/// Starts programs: the system's starter unless replaced.
using ProgramStarter = std::function<ProgramStartResult(const ProgramStart& start)>;
/// Gives the system's web-link command; false when there is none.
using WebLinkCommandSource = std::function<bool(std::string& command)>;
/// Gives the running system's version.
using OsVersionSource = std::function<OsVersionInfo()>;

/// Replace the services (null: the system's own again). The program itself
/// never calls these.
void SetProgramStarter(ProgramStarter starter);
void SetWebLinkCommandSource(WebLinkCommandSource source);
void SetOsVersionSource(OsVersionSource source);
/// All three back to the system's own.
void ResetLauncherServices();

#endif
