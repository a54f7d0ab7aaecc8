// What the Prepare command tells whoever runs it, and what it asks of them:
// the main window, or the command line in its place. The command reports in
// typed values (the question with the module's changes, a module written, a
// failure with its kind and reason); each kind of host turns them into what
// its user sees: the window into message boxes (app/PrepareBoxes.h), the
// command line into output and an exit code.
#ifndef QUILLET_PREP_PREPAREHOST_H
#define QUILLET_PREP_PREPAREHOST_H

#include <functional>
#include <string>

namespace quillet::prep {

/// The user's answer to the question whether the module is to be replaced.
enum class ReplaceAnswer {
  kReplace,   ///< yes: the module gets the prepared text
  kWriteNew,  ///< no: the prepared text goes into a new module beside it
  kCancel,    ///< neither (closing the question counts as this)
};

/// The question before anything but the scratch copy is written.
struct ReplaceQuestion {
  std::string modulePath;  ///< the module to be replaced
  /// The changes preparing makes to the module, worded for a person
  /// (DescribeChanges in UnifiedDiff.h: a line when nothing or only the line
  /// ends change, else a unified diff); worked out when called ('' when the
  /// module cannot be read again).
  std::function<std::string()> changes;
  /// Lines of the module that followed an old section and are kept above
  /// the new one (0: none); the host tells the user (FormatKeptLinesText).
  int keptLines = 0;
};

/// Which module was written.
enum class WrittenKind {
  kReplaced,  ///< the module itself now holds the prepared text
  kCreated,   ///< the new module beside it holds the prepared text
};

/// Why a preparation stopped.
enum class PrepareFailureKind {
  kNoInputs,  ///< the scan found no strategy input
  /// the module could not be read, or not past a NUL byte (message: the
  /// reader's reason, naming the path)
  kModuleUnread,
  kModuleChanged,    ///< the module was saved while it was read; another try may do
  kInputNotName,     ///< an input's name is not a variable name
  kPathNotWritable,  ///< the module's path cannot be written as an AFL string
  kNameNotHeld,      ///< the module's path holds a character its encoding cannot hold
  kModuleEmpty,      ///< the module has fewer than two lines
  kModuleTooLarge,   ///< the prepared text would not fit in a text or in memory
  kOwnLinesAltered,  ///< preparing would change the module's own code
  kRereadFailed,     ///< the module could not be read again for that check
  kWriteFailed,      ///< the module or the new module could not be written
};

/// A failed preparation: nothing but, perhaps, the scratch copy was written,
/// and the module is byte for byte what it was.
struct PrepareFailure {
  PrepareFailureKind kind = PrepareFailureKind::kNoInputs;
  std::string modulePath;  ///< the module being prepared
  std::string path;        ///< the file the failure concerns (the module or the new module)
  std::string reason;      ///< the system's reason for a failed write; '' for other failures
  std::string message;     ///< what went wrong, worded for the user (path and reason included)
  /// A problem that did not stop the preparation before it failed (the
  /// scratch copy could not be written); else ''.
  std::string notice;
};

class PrepareHost {
 public:
  virtual ~PrepareHost() = default;

  /// Asks whether to replace the module, to write a new module beside it,
  /// or to stop.
  virtual ReplaceAnswer AskReplace(const ReplaceQuestion& question) = 0;
  /// A module was written: the module itself, or the new module at path.
  /// notice: a problem that did not stop the preparation (the scratch copy
  /// could not be written), '' for none; it must not pass for success.
  virtual void ReportWritten(WrittenKind kind, const std::string& path,
                             const std::string& notice) = 0;
  /// The user answered the question with Cancel; notice as above (the
  /// command ends here, so this is the last chance to tell it).
  virtual void ReportCancelled(const std::string& notice) = 0;
  /// The preparation stopped: failure says why.
  virtual void ReportFailure(const PrepareFailure& failure) = 0;
  /// Whether "Show &File after preparation" is ticked at this moment.
  virtual bool IsShowFileChecked() = 0;
  /// The module was just scanned: shows its inputs (a host without an input
  /// list does nothing).
  virtual void ShowInputs() = 0;
  /// Rebuilds the list of modules, after a new module was written; a host
  /// without one does nothing.
  virtual void FillModuleBox() = 0;
  /// Shows a module that was just written (the window opens it in the
  /// user's editor).
  virtual void ShowFile(const char* path) = 0;
};

}  // namespace quillet::prep

#endif
