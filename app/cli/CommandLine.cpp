#include "app/cli/CommandLine.h"

#include <algorithm>

namespace quillet::cli {

namespace {

struct ModeOption {
  const char* name;
  PrepareMode mode;
};

const ModeOption kModeOptions[] = {
    {"--replace", PrepareMode::kReplace}, {"--new", PrepareMode::kNew},
    {"--dry-run", PrepareMode::kDryRun},  {"--diff", PrepareMode::kDiff},
    {"--check", PrepareMode::kCheck},
};

constexpr char kModeList[] = "--replace, --new, --dry-run, --diff or --check";

CliRequest UsageError(const std::string& error) {
  CliRequest request;
  request.error = error;
  return request;
}

bool IsOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

constexpr char kAssumeFilename[] = "--assume-filename";
constexpr char kAssumeFilenameIs[] = "--assume-filename=";

// --assume-filename PATH or --assume-filename=PATH at args[i] (i moves past
// its value). false when args[i] is not that option.
bool TakeAssumeFilename(const std::vector<std::string>& args, std::size_t& i, CliRequest& request) {
  if (args[i] == kAssumeFilename) {
    request.assumeFilename = i + 1 < args.size() ? args[++i] : "";
    return true;
  }
  if (args[i].rfind(kAssumeFilenameIs, 0) != 0) return false;
  request.assumeFilename = args[i].substr(sizeof kAssumeFilenameIs - 1);
  return true;
}

// What every command that takes modules checks of them: no empty name, and
// standard input ("-") at most once.
CliRequest CheckModules(const std::string& command, CliRequest request) {
  int fromInput = 0;
  for (const std::string& module : request.modules) {
    if (module.empty()) return UsageError(command + ": a MODULE name is empty");
    if (module == "-") ++fromInput;
  }
  if (fromInput > 1) return UsageError(command + ": standard input (-) can be read only once");
  return request;
}

CliRequest ParseScan(const std::vector<std::string>& args) {
  CliRequest request;
  request.command = CliCommand::kScan;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (!optionsEnded && args[i] == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && TakeAssumeFilename(args, i, request)) {
      continue;
    } else if (!optionsEnded && IsOption(args[i])) {
      return UsageError("scan: unknown option '" + args[i] + "'");
    } else {
      request.modules.push_back(args[i]);
    }
  }
  if (request.modules.size() != 1) return UsageError("scan takes exactly one MODULE");
  return CheckModules("scan", request);
}

// list [--base DIR] [-0|--null] (also --base=DIR; a later --base wins).
CliRequest ParseList(const std::vector<std::string>& args) {
  constexpr char kBase[] = "--base";
  constexpr char kBaseIs[] = "--base=";
  CliRequest request;
  request.command = CliCommand::kList;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool named = false;
    if (arg == kBase) {
      named = true;
      request.base = i + 1 < args.size() ? args[++i] : "";
    } else if (arg.rfind(kBaseIs, 0) == 0) {
      named = true;
      request.base = arg.substr(sizeof kBaseIs - 1);
    } else if (arg == "-0" || arg == "--null") {
      request.nullSeparated = true;
    } else if (IsOption(arg)) {
      return UsageError("list: unknown option '" + arg + "'");
    } else {
      return UsageError("list: unexpected argument '" + arg + "'");
    }
    if (named && request.base.empty()) return UsageError("list: --base needs a folder");
  }
  return request;
}

CliRequest ParsePrepare(const std::vector<std::string>& args) {
  CliRequest request;
  request.command = CliCommand::kPrepare;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || !IsOption(arg)) {
      request.modules.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (TakeAssumeFilename(args, i, request)) {
      continue;
    } else if (arg == "--show") {
      request.show = true;
    } else {
      PrepareMode mode = PrepareMode::kNone;
      for (const ModeOption& option : kModeOptions)
        if (arg == option.name) mode = option.mode;
      if (mode == PrepareMode::kNone) return UsageError("prepare: unknown option '" + arg + "'");
      if (request.mode != PrepareMode::kNone && request.mode != mode)
        return UsageError(std::string("prepare takes only one of ") + kModeList);
      request.mode = mode;
    }
  }
  if (request.mode == PrepareMode::kNone)
    return UsageError(std::string("prepare needs one of ") + kModeList);
  if (request.modules.empty()) return UsageError("prepare needs at least one MODULE");
  const bool fromInput =
      std::find(request.modules.begin(), request.modules.end(), "-") != request.modules.end();
  const bool writes = request.mode == PrepareMode::kReplace || request.mode == PrepareMode::kNew;
  if (fromInput && writes)
    return UsageError(
        "prepare: a module read from standard input (-) cannot be written; use "
        "--dry-run, --diff or --check");
  if (fromInput && request.assumeFilename.empty())
    return UsageError(
        "prepare: a module read from standard input (-) needs "
        "--assume-filename PATH, the path its section names");
  return CheckModules("prepare", request);
}

}  // namespace

CliRequest ParseCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return UsageError("");
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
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
  return UsageError("unknown command '" + command + "'");
}

const char* UsageText() {
  return "Usage: quillet COMMAND [OPTION...] [MODULE...]\n"
         "Prepares AmiBroker formula files (AFL modules) for walk-forward optimisation.\n"
         "\n"
         "Commands:\n"
         "  scan MODULE          list the module's strategy inputs: name, TAB, optimization\n"
         "                       (MODULE - reads the module from standard input)\n"
         "  list [--base DIR] [-0]\n"
         "                       list the modules below the base folder, one full path a\n"
         "                       line: the .afl files that mention \"Optimize\", at any\n"
         "                       depth; DIR defaults to the window's base folder; with -0\n"
         "                       (--null) each path ends with a NUL byte instead (as find\n"
         "                       -print0 does); what cannot be read is named on standard\n"
         "                       error\n"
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
         "                       --sync set it ('quillet time --help' tells more)\n"
         "  --help               show this help\n"
         "  --version            show the version\n"
         "\n"
         "--replace and --new also write the prepared text to DEVadu.txt in the current\n"
         "folder. The command line changes no setting of the window. Exit status: 0 done;\n"
         "1 a module failed (with --check also: a module needs preparing), the base\n"
         "folder of list does not exist or cannot be read, or the output of scan, list,\n"
         "--dry-run, --diff or --check could not be written; 2 the command line is wrong;\n"
         "3 every module was written, but DEVadu.txt could not be. --replace and --new\n"
         "prepare every module even when their report cannot be printed (a warning).\n";
}

}  // namespace quillet::cli
