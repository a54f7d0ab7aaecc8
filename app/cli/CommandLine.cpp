/*
 * Turns the argument list into a CliRequest and holds the help texts. ParseCommandLine dispatches
 * on the first argument to one parser per command. Each parser walks the rest once, recording
 * options and modules, and returns a usage error at the first wrong option. Help and then the
 * command's own checks are applied only after the walk, so help outweighs a missing module or mode
 * but not a bad option. The help texts are built from shared fragments and per-system words,
 * chosen by the directory separator, and made once into static strings.
 */
#include "app/cli/CommandLine.h"

#include <algorithm>

#include "platform/Folders.h"

namespace quillet::cli {

namespace {

struct ModeOption {
  const char* name;
  PrepareMode mode;
};

// Each name is distinct, so at most one entry matches a given argument.
const ModeOption kModeOptions[] = {
    {"--replace", PrepareMode::kReplace}, {"--new", PrepareMode::kNew},
    {"--dry-run", PrepareMode::kDryRun},  {"--diff", PrepareMode::kDiff},
    {"--check", PrepareMode::kCheck},
};

// Used word for word in both the missing-mode and the two-modes errors.
constexpr char kModeList[] = "--replace, --new, --dry-run, --diff or --check";

// The request is left at kUsageError; an empty error is what ParseCommandLine returns for no
// arguments at all.
CliRequest UsageError(const std::string& error) {
  CliRequest request;
  request.error = error;
  return request;
}

// "/?" is Windows programs' way of asking for help; it stands where the
// options stand.
bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h" || arg == kSlashHelp; }

// A lone "-" is not an option but a module (standard input), since the size must exceed 1; "--"
// counts as an option so that each parser can act on it.
bool IsOption(const std::string& arg) {
  return (arg.size() > 1 && arg[0] == '-') || arg == kSlashHelp;
}

// The help of command, asked for anywhere among its options: it outweighs
// what the rest lacks (a module, a mode), not an option that is wrong.
CliRequest HelpFor(CliCommand command) {
  CliRequest request;
  request.command = CliCommand::kHelp;
  request.helpTopic = command;
  return request;
}

constexpr char kAssumeFilename[] = "--assume-filename";

// An option with a value, given at most once: NAME VALUE or NAME=VALUE.
struct ValueOption {
  const char* name;  ///< "--base"
  bool given = false;
};

// kTwice still reports that the option matched, so the caller turns it into a "given twice" error
// instead of an unknown option.
enum class Taken { kNo, kYes, kTwice };

// The option at args[i] when it is `option` (i moves past its value, which
// is "" when none follows). kTwice when it was given before.
Taken TakeValue(const std::vector<std::string>& args, std::size_t& i, ValueOption& option,
                std::string& value) {
  const std::string name = option.name;
  if (args[i] == name) {
    // The value is the next argument whatever it looks like: "list --base --null" sets base to
    // "--null". When NAME is last, value is "" and i stays put; list rejects this, and prepare
    // with "-" reports a missing --assume-filename.
    value = i + 1 < args.size() ? args[++i] : "";
  } else if (args[i].rfind(name + "=", 0) == 0) {
    value = args[i].substr(name.size() + 1);
  } else {
    return Taken::kNo;
  }
  // The second value has already been stored in value; every caller returns a usage error on
  // kTwice, so the request holding it is discarded.
  if (option.given) return Taken::kTwice;
  option.given = true;
  return Taken::kYes;
}

std::string GivenTwice(const std::string& command, const ValueOption& option) {
  return command + ": " + option.name + " given twice";
}

// --assume-filename names the module read from standard input, so without
// "-" among the modules it would be ignored.
bool AssumedNameUnused(const CliRequest& request, const ValueOption& assume) {
  return assume.given && std::find(request.modules.begin(), request.modules.end(), "-") ==
                             request.modules.end();
}

std::string AssumedNameUnusedError(const std::string& command) {
  return command + ": " + kAssumeFilename +
         " is used only when the module comes from standard input (-)";
}

// What every command that takes modules checks of them: no empty name, and
// standard input ("-") at most once.
CliRequest CheckModules(const std::string& command, CliRequest request) {
  // Counts "-" across all modules; an empty name fails at once, before the count is judged.
  int fromInput = 0;
  for (const std::string& module : request.modules) {
    if (module.empty()) return UsageError(command + ": a MODULE name is empty");
    if (module == "-") ++fromInput;
  }
  if (fromInput > 1) return UsageError(command + ": standard input (-) can be read only once");
  return request;
}

// scan takes exactly one module. Options and the module may come in any order until "--"; after it
// every argument, even "--help", is a module.
CliRequest ParseScan(const std::vector<std::string>& args) {
  CliRequest request;
  request.command = CliCommand::kScan;
  ValueOption assume{kAssumeFilename};
  bool optionsEnded = false;
  bool help = false;
  // Starts at 1 because args[0] is the command word itself.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (optionsEnded || !IsOption(args[i])) {
      request.modules.push_back(args[i]);
    } else if (args[i] == "--") {
      optionsEnded = true;
    } else if (IsHelp(args[i])) {
      help = true;
    } else if (const Taken taken = TakeValue(args, i, assume, request.assumeFilename);
               taken != Taken::kNo) {
      if (taken == Taken::kTwice) return UsageError(GivenTwice("scan", assume));
    } else {
      return UsageError("scan: unknown option '" + args[i] + "'");
    }
  }
  // Help is judged only after the whole walk: "scan --help --bogus" fails on --bogus, while "scan
  // --help" with no module still shows scan's help.
  if (help) return HelpFor(CliCommand::kScan);
  // The count is checked before CheckModules, so "scan a b" reports the count and nothing about
  // the names.
  if (request.modules.size() != 1) return UsageError("scan takes exactly one MODULE");
  if (AssumedNameUnused(request, assume)) return UsageError(AssumedNameUnusedError("scan"));
  return CheckModules("scan", request);
}

// list [--base DIR] [-0|--null] (also --base=DIR, given once).
CliRequest ParseList(const std::vector<std::string>& args) {
  CliRequest request;
  request.command = CliCommand::kList;
  ValueOption base{"--base"};
  bool help = false;
  // list takes no module, so every argument must be --base, -0/--null or help; "--" is an unknown
  // option here, and any plain word is unexpected.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // TakeValue may move i past the folder; arg still refers to the option itself, which the later
    // branches see only when taken is kNo.
    const Taken taken = TakeValue(args, i, base, request.base);
    if (taken == Taken::kTwice) return UsageError(GivenTwice("list", base));
    if (taken == Taken::kYes) {
      // "--base" with nothing after it and "--base=" both leave base empty, which would otherwise
      // mean the default folder.
      if (request.base.empty()) return UsageError("list: --base needs a folder");
    } else if (arg == "-0" || arg == "--null") {
      request.nullSeparated = true;
    } else if (IsHelp(arg)) {
      help = true;
    } else if (IsOption(arg)) {
      return UsageError("list: unknown option '" + arg + "'");
    } else {
      return UsageError("list: unexpected argument '" + arg + "'");
    }
  }
  return help ? HelpFor(CliCommand::kList) : request;
}

CliRequest ParsePrepare(const std::vector<std::string>& args) {
  CliRequest request;
  request.command = CliCommand::kPrepare;
  ValueOption assume{kAssumeFilename};
  bool optionsEnded = false;
  bool help = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A non-option before any mode is still taken as a module; modes and modules may be mixed
    // freely.
    if (optionsEnded || !IsOption(arg)) {
      request.modules.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (IsHelp(arg)) {
      help = true;
    } else if (const Taken taken = TakeValue(args, i, assume, request.assumeFilename);
               taken != Taken::kNo) {
      if (taken == Taken::kTwice) return UsageError(GivenTwice("prepare", assume));
    } else if (arg == "--show") {
      request.show = true;
    } else {
      // Any other option must be a mode; the table scan leaves kNone when nothing matches.
      PrepareMode mode = PrepareMode::kNone;
      for (const ModeOption& option : kModeOptions)
        if (arg == option.name) mode = option.mode;
      if (mode == PrepareMode::kNone) return UsageError("prepare: unknown option '" + arg + "'");
      // The same mode given twice is accepted ("--check --check"); two different modes are an
      // error.
      if (request.mode != PrepareMode::kNone && request.mode != mode)
        return UsageError(std::string("prepare takes only one of ") + kModeList);
      request.mode = mode;
    }
  }
  // After the walk the checks run in this order, and each returns the first problem it finds:
  // help, a mode, at least one module, no writing mode with "-", a path for "-", --assume-filename
  // only with "-", then the shared module checks.
  if (help) return HelpFor(CliCommand::kPrepare);
  if (request.mode == PrepareMode::kNone)
    return UsageError(std::string("prepare needs one of ") + kModeList);
  if (request.modules.empty()) return UsageError("prepare needs at least one MODULE");
  const bool fromInput =
      std::find(request.modules.begin(), request.modules.end(), "-") != request.modules.end();
  const bool writes = request.mode == PrepareMode::kReplace || request.mode == PrepareMode::kNew;
  // "prepare --replace - -" therefore reports the writing mode before CheckModules could report
  // the second "-".
  if (fromInput && writes)
    return UsageError(
        "prepare: a module read from standard input (-) cannot be written; use "
        "--dry-run, --diff or --check");
  // "--assume-filename=" with an empty value also ends up here, since only emptiness is tested,
  // not whether the option was given.
  if (fromInput && request.assumeFilename.empty())
    return UsageError(
        "prepare: a module read from standard input (-) needs "
        "--assume-filename PATH, the path its section names");
  if (AssumedNameUnused(request, assume)) return UsageError(AssumedNameUnusedError("prepare"));
  return CheckModules("prepare", request);
}

}  // namespace

CliRequest ParseCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return UsageError("");
  const std::string& command = args[0];
  // Help and --version are recognised only as the first argument, and anything after them is
  // ignored, so "quillet --version scan" prints the version.
  if (IsHelp(command) || command == "help") {
    CliRequest request;
    request.command = CliCommand::kHelp;
    return request;
  }
  if (command == "--version") {
    CliRequest request;
    request.command = CliCommand::kVersion;
    return request;
  }
  if (command == "scan") return ParseScan(args);
  if (command == "list") return ParseList(args);
  if (command == "prepare") return ParsePrepare(args);
  // A leading option other than these, such as "--bogus", is reported as an unknown command.
  return UsageError("unknown command '" + command + "'");
}

namespace {

// The parts of the help that every system shares; what lies between them
// is said in each system's own words (SystemWords).
constexpr char kUsageStart[] =
    "Usage: quillet COMMAND [OPTION...] [MODULE...]\n"
    "Prepares AmiBroker formula files (AFL modules) for walk-forward optimisation.\n";

// Ends mid-sentence: SystemWords::listNull, which begins with "depth;", finishes the description
// of list, and kUsageRest follows it.
constexpr char kUsageCommands[] =
    "\n"
    "Commands:\n"
    "  scan MODULE          list the module's strategy inputs: name, TAB, optimization\n"
    "                       (MODULE - reads the module from standard input)\n"
    "  list [--base DIR] [-0]\n"
    "                       list the modules below the base folder, one full path a\n"
    "                       line: the .afl files that mention \"Optimize\", at any\n";

constexpr char kUsageRest[] =
    "  prepare MODE [--show] MODULE...\n"
    "                       prepare each module, in one of these modes:\n"
    "    --replace          replace the module with its prepared text\n"
    "    --new              write the prepared text beside it, as NAME-BT.afl\n"
    "    --dry-run          write the prepared text to standard output, change no file\n"
    "    --diff             show what preparing would change (unified diff), change no file\n"
    "    --check            change no file; list the modules whose section is missing\n"
    "                       or stale\n"
    "    --show             show each written module in the editor\n"
    "    --assume-filename PATH\n"
    "                       the path the section names for a MODULE read from\n"
    "                       standard input, given as - (--dry-run, --diff, --check)\n"
    "  time [--host HOST] [--gov] [--sync]\n"
    "                       check the local clock against a time server, and with\n"
    "                       --sync set it ('quillet time --help' tells more)\n";

constexpr char kUsageEnd[] =
    "\n"
    "--replace and --new also write the prepared text to DEVadu.txt in the current\n"
    "folder. The command line changes no setting of the window. Exit status: 0 done;\n"
    "1 a module failed (with --check also: a module needs preparing), the base\n"
    "folder of list does not exist or cannot be read, or the output of scan, list,\n"
    "--dry-run, --diff or --check could not be written; 2 the command line is wrong;\n"
    "3 every module was written, but DEVadu.txt could not be. --replace and --new\n"
    "prepare every module even when their report cannot be printed (a warning).\n";

// list's own help; the system's -0 line (nullOption) goes between this and kListUsageEnd, and the
// output note comes after.
constexpr char kListUsageStart[] =
    "Usage: quillet list [--base DIR] [-0]\n"
    "Lists the modules below the base folder, one full path a line: the .afl\n"
    "files that mention \"Optimize\", at any depth. What cannot be read is named\n"
    "on standard error.\n"
    "\n"
    "  --base DIR         the base folder; default: the window's base folder\n";

constexpr char kListUsageEnd[] =
    "  --help             show this help\n"
    "\n"
    "Exit status: 0 done; 1 the base folder does not exist or cannot be read, or\n"
    "the output could not be written; 2 the command line is wrong.\n";

// What the help says differently on each system: on Windows in Windows'
// terms, with the way its shells read the program's output.
struct SystemWords {
  const char* helpHint;     ///< how to ask for a command's help
  const char* listNull;     ///< the rest of list in the program's help
  const char* helpOptions;  ///< the program's own help options
  const char* nullOption;   ///< -0 in list's help
  const char* outputNote;   ///< how output reaches a pipe or file; '' where bytes are bytes
};

// outputNote is empty, so nothing is appended after the help on these systems.
constexpr SystemWords kPosixWords = {
    "'quillet COMMAND --help' shows the help of one command.\n",
    "                       depth; DIR defaults to the window's base folder; with -0\n"
    "                       (--null) each path ends with a NUL byte instead (as find\n"
    "                       -print0 does); what cannot be read is named on standard\n"
    "                       error\n",
    "  --help               show this help\n"
    "  --version            show the version\n",
    "  -0, --null         end each path with a NUL byte instead of a line feed\n"
    "                     (as find -print0 does)\n",
    "",
};

constexpr SystemWords kWindowsWords = {
    "'quillet COMMAND /?' (or --help) shows the help of one command.\n",
    "                       depth; DIR defaults to the window's base folder; with -0\n"
    "                       (--null) each path ends with a NUL character instead of a\n"
    "                       line end; what cannot be read is named on standard error\n",
    "  /?, --help           show this help\n"
    "  --version            show the version\n",
    "  -0, --null         end each path with a NUL character instead of a line end\n",
    "\n"
    "Names outside ASCII: a console shows every name as it is. Output to a pipe or\n"
    "a file (for /f in cmd, a pipeline in PowerShell, >) is in the console's code\n"
    "page (chcp) when that holds every character of the line, so that cmd and\n"
    "PowerShell read the names back; a line it cannot hold is written in UTF-8,\n"
    "which they read back after 'chcp 65001'.\n",
};

// The directory separator decides the wording: a backslash selects the Windows texts, and any
// other separator the POSIX ones.
const SystemWords& Words() {
  return quillet::plat::kDirSeparator == '\\' ? kWindowsWords : kPosixWords;
}

// The program's help in this system's words, made once.
const std::string& ProgramUsage() {
  // Built on the first call from the fixed fragments interleaved with the system words; the static
  // string lives until exit, so the pointer that UsageText returns stays valid.
  static const std::string text = std::string(kUsageStart) + Words().helpHint + kUsageCommands +
                                  Words().listNull + kUsageRest + Words().helpOptions +
                                  kUsageEnd + Words().outputNote;
  return text;
}

// The same pattern for list's help: its start, the -0 line, its end, then the output note.
const std::string& ListUsage() {
  static const std::string text = std::string(kListUsageStart) + Words().nullOption +
                                  kListUsageEnd + Words().outputNote;
  return text;
}

}  // namespace

const char* UsageText() { return ProgramUsage().c_str(); }

// kScan and kPrepare return string literals and kList a static string, so every returned pointer
// outlives the call.
const char* UsageText(CliCommand topic) {
  switch (topic) {
    case CliCommand::kScan:
      return "Usage: quillet scan [--assume-filename PATH] MODULE\n"
             "Lists the module's strategy inputs, one a line: name, TAB, optimization.\n"
             "\n"
             "  MODULE             the module's file; - reads it from standard input\n"
             "  --assume-filename PATH\n"
             "                     taken with - as prepare takes it; the inputs listed do\n"
             "                     not depend on it\n"
             "  --help             show this help\n"
             "\n"
             "Exit status: 0 done; 1 the module could not be read or the output could not be\n"
             "written; 2 the command line is wrong.\n";
    case CliCommand::kList:
      return ListUsage().c_str();
    case CliCommand::kPrepare:
      return "Usage: quillet prepare MODE [--show] MODULE...\n"
             "       quillet prepare --dry-run|--diff|--check --assume-filename PATH -\n"
             "Prepares each module: its data-collection section is written at its end.\n"
             "\n"
             "MODE is one of:\n"
             "  --replace          replace the module with its prepared text\n"
             "  --new              write the prepared text beside it, as NAME-BT.afl\n"
             "  --dry-run          write the prepared text to standard output, change no file\n"
             "  --diff             show what preparing would change (unified diff), change\n"
             "                     no file\n"
             "  --check            change no file; list the modules whose section is missing\n"
             "                     or stale\n"
             "Options:\n"
             "  --show             show each written module in the editor\n"
             "  --assume-filename PATH\n"
             "                     the path the section names for the MODULE read from\n"
             "                     standard input, given as - (--dry-run, --diff, --check)\n"
             "  --help             show this help\n"
             "\n"
             "--replace and --new also write the prepared text to DEVadu.txt in the current\n"
             "folder. Exit status: 0 done; 1 a module failed (with --check also: a module\n"
             "needs preparing), or the output of --dry-run, --diff or --check could not be\n"
             "written; 2 the command line is wrong; 3 every module was written, but\n"
             "DEVadu.txt could not be.\n";
    // kHelp, kVersion and kUsageError fall back to the program's help.
    default:
      return UsageText();
  }
}

}  // namespace quillet::cli
