// The command line of the program: which command, which mode, which modules.
#ifndef QUILLET_APP_CLI_COMMANDLINE_H
#define QUILLET_APP_CLI_COMMANDLINE_H

#include <string>
#include <vector>

namespace quillet::cli {

enum class CliCommand { kUsageError, kHelp, kVersion, kScan, kList, kPrepare };

/// What `prepare` does with each module.
enum class PrepareMode {
  kNone,
  kReplace,  ///< --replace: answer Yes, the module is replaced
  kNew,      ///< --new: answer No, the module with "-BT" is written
  kDryRun,   ///< --dry-run: the prepared text to standard output
  kDiff,     ///< --diff: a unified diff of module and prepared text
  kCheck,    ///< --check: list the modules whose prepared text differs
};

struct CliRequest {
  CliCommand command = CliCommand::kUsageError;
  PrepareMode mode = PrepareMode::kNone;
  bool show = false;                 ///< --show
  std::vector<std::string> modules;  ///< as given
  std::string base;                  ///< list: the folder of --base as given; "" for the default
  bool nullSeparated = false;        ///< list -0 / --null: paths end with NUL instead of LF
  /// --assume-filename: the path the section names for a module read from
  /// standard input ("-"); "" when not given.
  std::string assumeFilename;
  std::string error;  ///< kUsageError: what is wrong, one line
  /// kHelp: the command whose help was asked for (`quillet scan --help`),
  /// or kHelp for the program's help.
  CliCommand helpTopic = CliCommand::kHelp;
};

/// Windows programs' way of asking for help, taken wherever --help is.
inline constexpr char kSlashHelp[] = "/?";

/// Reads the arguments after the program name. No arguments at all is a
/// usage error with an empty error text. --help (or -h, or kSlashHelp) among a command's
/// options asks for that command's help (kHelp with helpTopic set) unless
/// an option is wrong; after "--" it is a module's name. An option that
/// takes a value may be given once.
CliRequest ParseCommandLine(const std::vector<std::string>& args);

/// The help text (several lines, ending in LF), in the words of the system
/// it runs on (on Windows without Linux tools, with how output reaches a
/// pipe).
const char* UsageText();

/// The help of one command (kScan, kList, kPrepare), several lines ending
/// in LF; for any other value the program's help (UsageText).
const char* UsageText(CliCommand topic);

}  // namespace quillet::cli

#endif
