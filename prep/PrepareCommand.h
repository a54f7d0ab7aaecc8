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
/// Source name of the command's log lines.
inline constexpr char kPrepareLogSource[] = "Prepare";
/// A failure: the message, then the module path.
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
/// filled (kind kNoInputs, kModuleEmpty, kModuleTooLarge, kOwnLinesAltered
/// or kRereadFailed).
bool BuildPrepared(ModulePreparer& preparer, const PrepareJob& job, PrepareFailure& failure);

/// The text of a failure: the reader's message on a line of its own when
/// there is one, then kFailureFormat with the message and the module path,
/// then the failure's notice on a line of its own when there is one.
void FormatFailureText(const PrepareFailure& failure, CTxt& text);

/// The text of a written module: kReplacedFormat or kCreatedFormat with path.
void FormatWrittenText(WrittenKind kind, const std::string& path, CTxt& text);

/// The full path of the scratch copy: kScratchCopyName in the current
/// working folder.
std::string ScratchCopyPath();

/// The new module's path for a module path: "-BT" before the extension.
void NewModulePath(const char* modulePath, CTxt& path);

}  // namespace quillet::prep

#endif
