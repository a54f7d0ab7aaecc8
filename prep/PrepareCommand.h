// The Prepare command: turns the current module of a ModulePreparer into a
// prepared module. It rescans the module, builds the prepared text, checks
// that the module's own code stays unchanged, writes the scratch copy, asks
// whether to replace the module or to write a new one beside it, writes it,
// and shows it when the host's show-file box is ticked. Every message goes
// through the host's message box; every write is checked, and no write
// failure is ever followed by a success box.
#ifndef QUILLET_PREP_PREPARECOMMAND_H
#define QUILLET_PREP_PREPARECOMMAND_H

#include "prep/PrepareHost.h"

class CTxt;
class ModulePreparer;

/// Caption of every box of the command.
inline constexpr char kPrepareCaption[] = "AmiBroker Module Preparation";
/// The scratch copy of every prepared text, in the current working folder.
inline constexpr char kScratchCopyName[] = "DEVadu.txt";
/// The failure box: the message, then the module path.
inline constexpr char kFailureFormat[] = "%s\r\nIn Module:\r\n%s";
/// The question box, with the module path.
inline constexpr char kReplaceQuestionFormat[] = "Replace Module:\r\n%s\r\n";
/// The box after the module was replaced, with its path.
inline constexpr char kReplacedFormat[] = "Replaced Module:\r\n%s\r\n";
/// The box after a new module was written, with its path.
inline constexpr char kCreatedFormat[] = "Created new Module:\r\n%s\r\n";
/// What the new module's name gets between its base name and extension.
inline constexpr char kNewModuleSuffix[] = "BT";

/// The flags of each box (quillet::ui kMb* values).
extern const unsigned kFailureBoxFlags;   ///< OK, stop icon, top-most
extern const unsigned kQuestionBoxFlags;  ///< Yes/No/Cancel, question icon, top-most
extern const unsigned kDoneBoxFlags;      ///< OK, information icon, top-most

/// How a run of the command ended.
enum class PrepareOutcome {
  kFailed,     ///< the failure box was shown; the module is unchanged
  kCancelled,  ///< the user cancelled; only the scratch copy was written
  kReplaced,   ///< the module now holds the prepared text
  kCreated,    ///< the new module beside it holds the prepared text
};

/// Runs the command for preparer's current module with host's services.
PrepareOutcome RunPrepareCommand(ModulePreparer& preparer, PrepareHost& host);

/// Steps 2 of the command for a module just scanned: BuildPreparedText for
/// modulePath, then VerifyOwnLines. Result: the number of inputs; below 0
/// with the reason in message (not yet in the failure box's form).
int BuildCheckedText(ModulePreparer& preparer, CTxt& message);

/// text becomes the failure box's text for message and modulePath.
void FormatFailureText(const char* message, const char* modulePath, CTxt& text);

/// The new module's path for a module path: "-BT" before the extension.
void NewModulePath(const char* modulePath, CTxt& path);

#endif
