// The Prepare command: turns a module into a prepared module. It scans the
// module afresh, builds the prepared text, checks that the module's own code
// stays unchanged, writes the scratch copy, asks whether to replace the
// module or to write a new one beside it, writes it, and shows it when the
// host's show-file box is ticked. It reports everything to its host in
// typed values (PrepareHost.h); every write is checked, and no failed write
// is ever reported as a written module.
#ifndef QUILLET_PREP_PREPARECOMMAND_H
#define QUILLET_PREP_PREPARECOMMAND_H

#include <string>

#include "prep/PrepareHost.h"

class CTxt;

namespace quillet::prep {

class ModulePreparer;

/// Caption of every box of the command.
inline constexpr char kPrepareCaption[] = "AmiBroker Module Preparation";
/// The scratch copy of every prepared text, in the current working folder.
inline constexpr char kScratchCopyName[] = "DEVadu.txt";
/// The notice of a scratch copy that could not be written: its full path
/// and the system's reason. The preparation goes on without it.
inline constexpr char kScratchCopyFailedFormat[] =
    "The scratch copy %s could not be written (%s); the preparation went on without it";
/// The reason of a scratch copy not written because it would be the module
/// being prepared (the same file, also through a link or another spelling).
inline constexpr char kScratchIsModuleReason[] = "it is the module being prepared";
/// The reason of a scratch copy not written because it would be the new
/// module that the preparation writes beside the module.
inline constexpr char kScratchIsNewModuleReason[] = "it is the new module";
/// What is said of lines that followed an old section: their number.
inline constexpr char kKeptLinesFormat[] =
    "kept %d lines that followed the old section above the new one";
/// The same for a single line.
inline constexpr char kKeptLineText[] =
    "kept 1 line that followed the old section above the new one";
/// Source name of the command's log lines.
inline constexpr char kPrepareLogSource[] = "Prepare";
/// A failure: the message, then the module path (a module that could not
/// be read is named by the reader's message alone).
inline constexpr char kFailureFormat[] = "%s\r\nIn Module:\r\n%s";
/// The question, with the module path.
inline constexpr char kReplaceQuestionFormat[] = "Replace Module:\r\n%s\r\n";
/// After the module was replaced, with its path.
inline constexpr char kReplacedFormat[] = "Replaced Module:\r\n%s\r\n";
/// After a new module was written, with its path.
inline constexpr char kCreatedFormat[] = "Created new Module:\r\n%s\r\n";
/// What the new module's name gets between its base name and extension.
inline constexpr char kNewModuleSuffix[] = "BT";

/// The module a run prepares, and whether its scan writes the log line.
struct PrepareJob {
  std::string modulePath;  ///< the module, as the catalogue spells paths
  /// Where its text is read from when that is another file ('' : modulePath):
  /// a copy of a module read from standard input. The section still names
  /// modulePath.
  std::string readFrom;
  bool logScan = true;  ///< the scan's log line (the window writes it, the command line not)
};

/// How a run of the command ended.
enum class PrepareOutcome {
  kFailed,     ///< the failure was reported; the module is unchanged
  kCancelled,  ///< the user cancelled; only the scratch copy was written
  kReplaced,   ///< the module now holds the prepared text
  kCreated,    ///< the new module beside it holds the prepared text
};

/// Runs the command for job's module with host's services; preparer holds
/// the scan and the prepared text afterwards (its modulePath is the job's).
/// A scratch copy that cannot be written does not stop the command: it is
/// logged and reported once, with the report that ends the command.
PrepareOutcome RunPrepareCommand(ModulePreparer& preparer, const PrepareJob& job,
                                 PrepareHost& host);

/// The command's first part, which writes nothing: scans job's module and
/// builds its prepared text, checked against the module's own code.
/// Result: true with preparer.preparedText filled; false with failure
/// filled (kind kModuleUnread, kModuleChanged, kNoInputs, kInputNotName, kPathNotWritable,
/// kNameNotHeld, kModuleEmpty, kModuleTooLarge, kOwnLinesAltered or kRereadFailed).
/// preparer.LinesAfterOldSection() tells the lines moved above the new
/// section, which the caller must tell the user (FormatKeptLinesText).
bool BuildPrepared(ModulePreparer& preparer, const PrepareJob& job, PrepareFailure& failure);

/// The text of a failure: kFailureFormat with the message and the module
/// path (for kModuleUnread the message alone, which names the path), then
/// the failure's notice on a line of its own when there is one.
void FormatFailureText(const PrepareFailure& failure, CTxt& text);

/// What is said of `lines` (1 or more) lines that followed an old section
/// and are kept above the new one: kKeptLinesFormat, or kKeptLineText for
/// one.
void FormatKeptLinesText(int lines, CTxt& text);

/// The text of a written module: kReplacedFormat or kCreatedFormat with path.
void FormatWrittenText(WrittenKind kind, const std::string& path, CTxt& text);

/// The full path of the scratch copy: kScratchCopyName in the current
/// working folder.
std::string ScratchCopyPath();

/// Why the scratch copy at scratchPath must not be written for the module
/// at modulePath: kScratchIsModuleReason when it is the module's file,
/// kScratchIsNewModuleReason when it is the new module's (NewModulePath),
/// by the files' identity (through links, and on Windows in any case or
/// spelling); '' when it is neither, also when it does not exist.
std::string ScratchCopyConflict(const char* scratchPath, const char* modulePath);

/// The new module's path for a module path: "-BT" before the extension
/// (ModulePathWithSuffix).
void NewModulePath(const char* modulePath, CTxt& path);

}  // namespace quillet::prep

#endif
