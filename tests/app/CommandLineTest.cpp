// Reading the command line: commands, modes, options and usage errors.
#include "app/cli/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cli/TimeCommand.h"
#include "platform/Folders.h"

namespace {

using namespace quillet::cli;

// One row of the table below: the arguments handed to ParseCommandLine and what it must return.
// Mode, show and modules are compared only when the command is not kUsageError, and error only
// when it is.
struct Case {
  std::vector<std::string> args;
  CliCommand command;
  PrepareMode mode;
  bool show;
  // Modules in the order given, with "--" removed, so {"scan", "--", "-m.afl"} yields {"-m.afl"}.
  std::vector<std::string> modules;
  const char* error;  // for kUsageError
};

// Rows show that prepare takes options and modules in any order ({"prepare", "a", "--new",
// "--show"}). A repeated identical mode is accepted, and "--" ends options, so a later "--new" is
// a module. Command names match by case, so "Scan" is unknown.
TEST(CommandLineTest, ReadsCommandsModesAndModules) {
  const auto usage = CliCommand::kUsageError, prepare = CliCommand::kPrepare;
  const auto none = PrepareMode::kNone;
  // The message for prepare given modules but no mode, as {"prepare", "a"}. oneMode is for two
  // different modes; "--dry-run --dry-run" is not an error.
  const char* const needsMode =
      "prepare needs one of --replace, --new, --dry-run, --diff or --check";
  const char* const oneMode =
      "prepare takes only one of --replace, --new, --dry-run, --diff or --check";
  const Case cases[] = {
      {{}, usage, none, false, {}, ""},
      {{"--help"}, CliCommand::kHelp, none, false, {}, ""},
      {{"-h"}, CliCommand::kHelp, none, false, {}, ""},
      {{"--version"}, CliCommand::kVersion, none, false, {}, ""},
      {{"scan", "m.afl"}, CliCommand::kScan, none, false, {"m.afl"}, ""},
      {{"scan", "--", "-m.afl"}, CliCommand::kScan, none, false, {"-m.afl"}, ""},
      {{"scan"}, usage, none, false, {}, "scan takes exactly one MODULE"},
      {{"scan", "a", "b"}, usage, none, false, {}, "scan takes exactly one MODULE"},
      {{"scan", "--dry-run", "a"}, usage, none, false, {}, "scan: unknown option '--dry-run'"},
      {{"prepare", "--replace", "a", "b"}, prepare, PrepareMode::kReplace, false, {"a", "b"}, ""},
      {{"prepare", "a", "--new", "--show"}, prepare, PrepareMode::kNew, true, {"a"}, ""},
      {{"prepare", "--dry-run", "--dry-run", "a"}, prepare, PrepareMode::kDryRun, false, {"a"}, ""},
      {{"prepare", "--diff", "a"}, prepare, PrepareMode::kDiff, false, {"a"}, ""},
      {{"prepare", "--check", "--", "--new"}, prepare, PrepareMode::kCheck, false, {"--new"}, ""},
      // "-" is standard input, which needs the path its section names.
      {{"prepare", "-", "--check", "--assume-filename", "m.afl"},
       prepare,
       PrepareMode::kCheck,
       false,
       {"-"},
       ""},
      {{"prepare", "-", "--check"},
       usage,
       none,
       false,
       {},
       "prepare: a module read from standard input (-) needs --assume-filename PATH, the path "
       "its section names"},
      {{"prepare", "a"}, usage, none, false, {}, needsMode},
      {{"prepare", "--replace", "--new", "a"}, usage, none, false, {}, oneMode},
      {{"prepare", "--check"}, usage, none, false, {}, "prepare needs at least one MODULE"},
      {{"prepare", "--check", "-f", "a"}, usage, none, false, {}, "prepare: unknown option '-f'"},
      {{"lst"}, usage, none, false, {}, "unknown command 'lst'"},
      {{"Scan", "a"}, usage, none, false, {}, "unknown command 'Scan'"},
  };
  for (const Case& c : cases) {
    std::string joined;
    // Each argument is followed by a space so a failing row shows in the trace; an empty argument
    // list gives an empty trace label.
    for (const std::string& arg : c.args) joined += arg + " ";
    SCOPED_TRACE(joined);
    const CliRequest request = ParseCommandLine(c.args);
    EXPECT_EQ(request.command, c.command);
    // A usage error is judged by its message alone; the other fields of a rejected request are
    // left unchecked.
    if (c.command == usage) {
      EXPECT_EQ(request.error, c.error);
      continue;
    }
    // Reached only for accepted requests, whose mode, show flag and module list must all match the
    // row.
    EXPECT_EQ(request.mode, c.mode);
    EXPECT_EQ(request.show, c.show);
    EXPECT_EQ(request.modules, c.modules);
  }
}

// --base takes its folder as the next argument or after "=", and that folder may begin with "-".
// It may not appear twice, even with the same value as in {"--base=A", "--base", "A"}. An empty
// folder and any bare argument are usage errors.
TEST(CommandLineTest, ReadsTheListCommand) {
  const struct {
    std::vector<std::string> args;
    CliCommand command;
    std::string base;
    const char* error;  // for kUsageError
  } cases[] = {
      {{"list"}, CliCommand::kList, "", ""},
      {{"list", "--base", "F"}, CliCommand::kList, "F", ""},
      {{"list", "--base=F"}, CliCommand::kList, "F", ""},
      {{"list", "--base", "-F"}, CliCommand::kList, "-F", ""},
      {{"list", "--base", "A", "--base", "B"}, CliCommand::kUsageError, "",
       "list: --base given twice"},
      {{"list", "--base=A", "--base", "A"}, CliCommand::kUsageError, "", "list: --base given twice"},
      {{"list", "--base"}, CliCommand::kUsageError, "", "list: --base needs a folder"},
      {{"list", "--base="}, CliCommand::kUsageError, "", "list: --base needs a folder"},
      {{"list", "--base", ""}, CliCommand::kUsageError, "", "list: --base needs a folder"},
      {{"list", "F"}, CliCommand::kUsageError, "", "list: unexpected argument 'F'"},
      {{"list", "--base", "F", "G"}, CliCommand::kUsageError, "", "list: unexpected argument 'G'"},
      {{"list", "--all"}, CliCommand::kUsageError, "", "list: unknown option '--all'"},
  };
  for (const auto& c : cases) {
    std::string joined;
    // Brackets make an empty argument visible as [] in the trace, which the {"list", "--base", ""}
    // row needs.
    for (const std::string& arg : c.args) joined += "[" + arg + "] ";
    SCOPED_TRACE(joined);
    const CliRequest request = ParseCommandLine(c.args);
    EXPECT_EQ(request.command, c.command);
    // Base is compared in every row, so a rejected request must carry an empty base even when a
    // folder was read before the error.
    EXPECT_EQ(request.base, c.base);
    // Error is compared in every row, so an accepted request must leave it empty.
    EXPECT_EQ(request.error, c.error);
  }
}

// Every command takes --help (or -h) among its options, wherever it stands;
// after "--" or as an option's value it is a name like any other, and an
// option the command does not know stays a usage error.
TEST(CommandLineTest, EveryCommandTakesHelp) {
  const auto help = CliCommand::kHelp, usage = CliCommand::kUsageError;
  // Help overrides a wrong module count, as in {"scan", "a", "b", "--help"}. An unknown option or
  // an unexpected argument still wins over it. After "--", or as the value of --base, "--help" and
  // "/?" are ordinary names.
  const struct {
    std::vector<std::string> args;
    CliCommand command;
    // kHelp as a topic stands for the whole program's help, asked for by {"--help"}, {"/?"} or
    // {"help"}. The other rows fill the column with kHelp only to satisfy the struct.
    CliCommand topic;  // for kHelp
    const char* error;  // for kUsageError
  } cases[] = {
      {{"scan", "--help"}, help, CliCommand::kScan, ""},
      {{"scan", "m.afl", "-h"}, help, CliCommand::kScan, ""},
      {{"scan", "a", "b", "--help"}, help, CliCommand::kScan, ""},
      {{"list", "--help"}, help, CliCommand::kList, ""},
      {{"list", "--base", "F", "-0", "--help"}, help, CliCommand::kList, ""},
      {{"prepare", "--help"}, help, CliCommand::kPrepare, ""},
      {{"prepare", "--check", "-h", "a"}, help, CliCommand::kPrepare, ""},
      {{"prepare", "-", "--diff", "--help"}, help, CliCommand::kPrepare, ""},
      {{"--help"}, help, help, ""},
      {{"/?"}, help, help, ""},
      {{"scan", "m.afl", "/?"}, help, CliCommand::kScan, ""},
      {{"list", "/?"}, help, CliCommand::kList, ""},
      {{"prepare", "/?", "--new"}, help, CliCommand::kPrepare, ""},
      {{"scan", "--", "/?"}, CliCommand::kScan, help, ""},
      {{"help"}, help, help, ""},
      {{"scan", "--", "--help"}, CliCommand::kScan, help, ""},
      {{"prepare", "--check", "--", "-h"}, CliCommand::kPrepare, help, ""},
      {{"list", "--base", "--help"}, CliCommand::kList, help, ""},
      {{"scan", "--all", "--help"}, usage, help, "scan: unknown option '--all'"},
      {{"list", "--help", "F"}, usage, help, "list: unexpected argument 'F'"},
      {{"prepare", "--help", "--force"}, usage, help, "prepare: unknown option '--force'"},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const std::string& arg : c.args) joined += "[" + arg + "] ";
    SCOPED_TRACE(joined);
    const CliRequest request = ParseCommandLine(c.args);
    EXPECT_EQ(request.command, c.command);
    EXPECT_EQ(request.error, c.error);
    // The topic is checked only for help requests; the usage rows list kHelp in that column but it
    // is never compared.
    if (c.command == help) {
      EXPECT_EQ(request.helpTopic, c.topic);
    }
  }
  // Each command's help names its own usage first.
  EXPECT_EQ(std::string(UsageText(CliCommand::kScan)).rfind("Usage: quillet scan ", 0), 0u);
  EXPECT_EQ(std::string(UsageText(CliCommand::kList)).rfind("Usage: quillet list ", 0), 0u);
  EXPECT_EQ(std::string(UsageText(CliCommand::kPrepare)).rfind("Usage: quillet prepare ", 0), 0u);
  // STREQ compares contents: the kHelp topic gives the same text as UsageText with no topic.
  EXPECT_STREQ(UsageText(CliCommand::kHelp), UsageText());
}

// The help speaks the words of the system it runs on: Windows users get
// no Linux tools or rights, and learn how names reach cmd and PowerShell.
TEST(CommandLineTest, TheHelpSpeaksTheSystemsWords) {
  // The build's platform is inferred from the directory separator: a backslash means Windows.
  const bool windows = quillet::plat::kDirSeparator == '\\';
  const std::string program = UsageText();
  const std::string list = UsageText(CliCommand::kList);
  const std::string time = TimeUsageText();
  // Comparing each bool with windows ties the text to the platform both ways. "-print0" must
  // appear only off Windows, and "chcp 65001" only on it, in both the program help and the list
  // help.
  for (const std::string& help : {program, list}) {
    EXPECT_EQ(help.find("-print0") == std::string::npos, windows) << help;
    EXPECT_EQ(help.find("chcp 65001") != std::string::npos, windows) << help;
  }
  EXPECT_EQ(program.find("/?, --help") != std::string::npos, windows) << program;
  // The time help names CAP_SYS_TIME only off Windows, but mentions "administrator" on every
  // platform.
  EXPECT_EQ(time.find("CAP_SYS_TIME") == std::string::npos, windows) << time;
  EXPECT_NE(time.find("administrator"), std::string::npos) << time;
}

// An option that would be ignored, or given twice so that one of its values
// would be, is a usage error that names it.
TEST(CommandLineTest, OptionsThatWouldBeIgnoredAreUsageErrors) {
  // A suffix joined to the command name, as in "prepare" + unused, giving the full expected
  // message.
  const char* const unused =
      ": --assume-filename is used only when the module comes from standard input (-)";
  const struct {
    std::vector<std::string> args;
    // An empty error marks a row that must parse. --assume-filename is accepted only when "-" is
    // among the modules, in any position relative to it. After "--", "--assume-filename" is just a
    // module name.
    std::string error;  // "" for a request that is read
  } cases[] = {
      {{"prepare", "--dry-run", "--assume-filename", "x.afl", "m.afl"}, std::string("prepare") + unused},
      {{"prepare", "--check", "--assume-filename=x.afl", "a", "b"}, std::string("prepare") + unused},
      {{"prepare", "--replace", "--assume-filename", "x.afl", "m.afl"}, std::string("prepare") + unused},
      {{"prepare", "--new", "m.afl", "--assume-filename=x.afl"}, std::string("prepare") + unused},
      {{"scan", "--assume-filename", "x.afl", "m.afl"}, std::string("scan") + unused},
      {{"prepare", "--diff", "--assume-filename", "x.afl", "--assume-filename", "y.afl", "-"},
       "prepare: --assume-filename given twice"},
      {{"prepare", "--diff", "--assume-filename=x.afl", "--assume-filename=x.afl", "-"},
       "prepare: --assume-filename given twice"},
      {{"scan", "--assume-filename", "x", "--assume-filename", "y", "-"},
       "scan: --assume-filename given twice"},
      // Standard input beside files: the name is used for "-".
      {{"prepare", "--diff", "a.afl", "-", "--assume-filename", "x.afl"}, ""},
      {{"scan", "--assume-filename", "x.afl", "-"}, ""},
      {{"prepare", "--dry-run", "--", "--assume-filename"}, ""},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const std::string& arg : c.args) joined += "[" + arg + "] ";
    SCOPED_TRACE(joined);
    const CliRequest request = ParseCommandLine(c.args);
    // The command must be kUsageError exactly when a message is expected. The next check then
    // requires accepted requests to carry an empty error.
    EXPECT_EQ(request.command == CliCommand::kUsageError, !c.error.empty());
    EXPECT_EQ(request.error, c.error);
  }
}

}  // namespace
