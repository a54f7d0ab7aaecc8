#include "app/cli/CliCommands.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>

#include "app/cli/CliOutput.h"
#include "app/cli/CliPrepareHost.h"
#include "app/cli/CommandLine.h"
#include "app/cli/ModuleArgument.h"
#include "app/cli/ShowModule.h"
#include "app/cli/StandardInput.h"
#include "app/cli/TimeCommand.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/StdStreams.h"
#include "platform/SysError.h"
#include "platform/WorkingFolder.h"
#include "prep/DisplayPath.h"
#include "prep/ModulePreparer.h"
#include "prep/PrepareCommand.h"
#include "prep/UnifiedDiff.h"
#include "support/Settings.h"
#include "txt/CTxt.h"
#include "txt/Version.h"

namespace quillet::cli {

namespace {

constexpr bool kWindowsPaths = quillet::plat::kDirSeparator == '\\';

std::string_view View(const CTxt& text) {
  return text.data != nullptr ? std::string_view(text.data, static_cast<std::size_t>(text.length))
                              : std::string_view();
}

bool WriteBytes(std::string_view bytes, std::FILE* out) {
  return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

// Standard input ("-") kept in a file, or nothing to do for a module file.
// false after the reason was printed.
bool TakeStandardInput(const std::string& module, StandardInputCopy& copy, std::FILE* err) {
  std::string error;
  if (module != kStandardInputName || copy.Take(stdin, error)) return true;
  PrintErrorLines(error, err);
  return false;
}

int RunScan(const std::string& module, std::FILE* out, std::FILE* err) {
  StandardInputCopy input;
  if (!TakeStandardInput(module, input, err)) return kExitFailed;
  const std::string path =
      module == kStandardInputName
          ? input.Path()
          : ModuleToPrepare(module, quillet::plat::CurrentFolder(), kWindowsPaths);
  prep::ModulePreparer preparer;
  const int n = preparer.ScanModule(path.c_str(), prep::ScanLog::kNone);
  if (preparer.LastReadResult() < 0) {
    PrintErrorLines(prep::WithDisplayPaths(
                        input.Named(static_cast<const char*>(preparer.LastReadMessage())), {path}),
                    err);
    return kExitFailed;
  }
  for (int i = 0; i < n; ++i) {
    const prep::StrategyInput* input = preparer.GetInput(i);
    PrintText(out, "%s\t%s\n", static_cast<const char*>(input->name),
              static_cast<const char*>(input->optimization));
  }
  // The inputs after a NUL byte are not listed: the reading stopped there.
  if (preparer.LastReadNulLine() > 0)
    PrintNotice(prep::WithDisplayPaths(
                    input.Named(static_cast<const char*>(preparer.LastReadMessage())), {path}),
                err);
  return kExitOk;
}

// The catalogue of the folder named by --base, as the system resolves it,
// or of the window's base folder, read without writing any setting. A
// missing folder is reported (the window would show an empty list): a
// mistyped folder must not pass for one without modules.
int RunList(const CliRequest& request, std::FILE* out, std::FILE* err) {
  prep::ModulePreparer preparer;
  const bool named = !request.base.empty();
  if (named) {
    std::string folder;
    const int error =
        BaseFolderPath(request.base, quillet::plat::CurrentFolder(), kWindowsPaths, folder);
    if (error != 0) {
      PrintText(err, "quillet: cannot read the base folder %s (%s)\n",
                prep::DisplayPath(folder).c_str(), quillet::plat::SystemErrorReason(error).c_str());
      return kExitFailed;
    }
    preparer.baseFolder = folder.c_str();
  } else {
    preparer.ReadBaseFolder();
  }
  const char* base = preparer.baseFolder;
  if (!quillet::plat::IsFolder(base)) {
    PrintText(err, "quillet: the base folder %s %s%s\n", prep::DisplayPath(base).c_str(),
              quillet::plat::PathExists(base) ? "is not a folder" : "does not exist",
              named ? "" : " (name one with --base DIR)");
    return kExitFailed;
  }
  const int n = preparer.ListModules();
  const char end = request.nullSeparated ? '\0' : '\n';
  for (int i = 0; i < n && !std::ferror(out); ++i)
    PutText(out, prep::DisplayPath(preparer.GetModulePath(i)) + end);
  // What could not be read is said, never passed over in silence.
  int status = kExitOk;
  for (const CTxtArray::UnreadablePath& unread : preparer.Unreadable()) {
    const bool isBase = unread.path == base;
    PrintText(err, "quillet: cannot read %s%s (%s)\n", isBase ? "the base folder " : "",
              prep::DisplayPath(unread.path).c_str(), unread.reason.c_str());
    if (isBase) status = kExitFailed;
  }
  return status;
}

// --replace and --new: the Prepare command, its question answered.
// namedModule: the module as named in what is said of it ('' alone).
int PrepareAndWrite(prep::ModulePreparer& preparer, const prep::PrepareJob& job,
                    const CliRequest& request, const std::string& namedModule, std::FILE* out,
                    std::FILE* err) {
  const prep::ReplaceAnswer answer = request.mode == PrepareMode::kReplace
                                         ? prep::ReplaceAnswer::kReplace
                                         : prep::ReplaceAnswer::kWriteNew;
  CliPrepareHost host(
      answer, request.show, [err](const char* path) { ShowModuleInEditor(path, err); }, out, err,
      namedModule);
  const prep::PrepareOutcome outcome = prep::RunPrepareCommand(preparer, job, host);
  if (outcome == prep::PrepareOutcome::kFailed) return kExitFailed;
  return host.HadNotice() ? kExitIncomplete : kExitOk;
}

// --dry-run, --diff and --check: the prepared text, compared or shown; no
// file is written. A module from standard input is called so in messages.
int PrepareWithoutWriting(prep::ModulePreparer& preparer, const prep::PrepareJob& job,
                          const StandardInputCopy& input, PrepareMode mode,
                          const std::string& namedModule, std::FILE* out, std::FILE* err) {
  prep::PrepareFailure failure;
  if (!prep::BuildPrepared(preparer, job, failure)) {
    failure.message = input.Named(failure.message);
    PrintFailure(failure, err);
    return kExitFailed;
  }
  PrintKeptLines(preparer.LinesAfterOldSection(), namedModule, err);
  const std::string_view prepared = View(preparer.preparedText);
  if (mode == PrepareMode::kDryRun) return WriteBytes(prepared, out) ? kExitOk : kExitFailed;

  // The module's lines are done with: their memory goes before the module
  // is read whole beside the prepared text.
  preparer.lines.RemoveAll();
  CTxt module;
  if (module.LoadFromFile(job.readFrom.empty() ? job.modulePath.c_str() : job.readFrom.c_str()) <
      0) {
    PrintErrorLines(prep::WithDisplayPaths(input.Named(static_cast<const char*>(module)),
                                           {job.modulePath, job.readFrom}),
                    err);
    return kExitFailed;
  }
  if (mode == PrepareMode::kCheck) {
    if (View(module) == prepared) return kExitOk;
    PrintText(out, "%s\n",
              prep::DisplayPath(static_cast<const char*>(preparer.modulePath)).c_str());
    return kExitFailed;
  }
  // Written as it is made: the diff of a large module is never held whole.
  const int hunks =
      prep::UnifiedDiff(View(module), prepared, preparer.modulePath, preparer.modulePath,
                        [out](std::string_view piece) { return WriteBytes(piece, out); });
  return hunks >= 0 ? kExitOk : kExitFailed;
}

int RunPrepare(const CliRequest& request, std::FILE* out, std::FILE* err) {
  const bool carriesFileBytes =
      request.mode == PrepareMode::kDryRun || request.mode == PrepareMode::kDiff;
  if (carriesFileBytes && out == stdout) quillet::plat::SetStdoutBinary();
  const std::string folder = quillet::plat::CurrentFolder();
  const bool writes = request.mode == PrepareMode::kReplace || request.mode == PrepareMode::kNew;
  int status = kExitOk;
  for (const std::string& module : request.modules) {
    StandardInputCopy input;
    if (!TakeStandardInput(module, input, err)) {
      status = kExitFailed;
      continue;
    }
    prep::ModulePreparer preparer;
    prep::PrepareJob job;
    const bool fromInput = module == kStandardInputName;
    job.modulePath = fromInput ? AssumedModulePath(request.assumeFilename, folder, kWindowsPaths)
                               : ModuleToPrepare(module, folder, kWindowsPaths);
    job.readFrom = input.Path();
    job.logScan = writes;  // a run that writes leaves its scan in the log
    const std::string named = request.modules.size() > 1 ? job.modulePath : "";
    const int result =
        writes ? PrepareAndWrite(preparer, job, request, named, out, err)
               : PrepareWithoutWriting(preparer, job, input, request.mode, named, out, err);
    // A failed module outweighs a module written without its scratch copy.
    if (result == kExitIncomplete && status == kExitOk)
      status = kExitIncomplete;
    else if (result != kExitOk && result != kExitIncomplete)
      status = kExitFailed;
    // Output that cannot be written ends a run whose job it is (CheckOutput
    // says why); a run that writes modules goes on whatever becomes of its report.
    if (!writes && std::ferror(out)) return kExitFailed;
  }
  return status;
}

// 0 when everything written to out arrived; else the runtime's error code.
int OutputError(std::FILE* out) {
  errno = 0;
  if (std::fflush(out) == 0 && !std::ferror(out)) return 0;
  return errno != 0 ? errno : EIO;
}

// Output that did not arrive is a failure too (a full disk, a closed pipe).
int CheckOutput(int status, std::FILE* out, std::FILE* err) {
  const int error = OutputError(out);
  if (error == 0) return status;
  PrintText(err, "quillet: cannot write the output (%s)\n",
            quillet::plat::RuntimeErrorText(error).c_str());
  return kExitFailed;
}

// --replace and --new report on the modules they wrote: a written module
// stays a success when the line naming it cannot be printed, which is then
// a warning. The other modes' output is their result (CheckOutput).
int CheckPrepareOutput(const CliRequest& request, int status, std::FILE* out, std::FILE* err) {
  if (request.mode != PrepareMode::kReplace && request.mode != PrepareMode::kNew)
    return CheckOutput(status, out, err);
  const int error = OutputError(out);
  if (error != 0)
    PrintText(err, "quillet: warning: cannot write the output (%s)\n",
              quillet::plat::RuntimeErrorText(error).c_str());
  return status;
}

}  // namespace

namespace {

int RunRequest(const CliRequest& request, std::FILE* out, std::FILE* err) {
  switch (request.command) {
    case CliCommand::kUsageError:
      if (request.error.empty())
        PutText(err, UsageText());
      else
        PrintText(err, "quillet: %s (try 'quillet --help')\n", request.error.c_str());
      return kExitUsage;
    case CliCommand::kHelp:
      PutText(out, UsageText(request.helpTopic));
      return CheckOutput(kExitOk, out, err);
    case CliCommand::kVersion:
      PrintText(out, "%s\n", QuilletVersion());
      return CheckOutput(kExitOk, out, err);
    case CliCommand::kScan:
      return CheckOutput(RunScan(request.modules[0], out, err), out, err);
    case CliCommand::kList:
      return CheckOutput(RunList(request, out, err), out, err);
    case CliCommand::kPrepare:
      return CheckPrepareOutput(request, RunPrepare(request, out, err), out, err);
  }
  return kExitUsage;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  // A reader that goes (`quillet ... | head`) makes writes fail, never ends
  // the program half-way through a batch.
  quillet::plat::FailWritesToGonePipes();
  int status = kExitFailed;
  try {
    status = !args.empty() && args[0] == kTimeCommand
                 ? CheckOutput(RunTimeCommand(args, out, err), out, err)
                 : RunRequest(ParseCommandLine(args), out, err);
  } catch (const std::bad_alloc&) {
    // No input may abort the program: a module too large for this machine's
    // memory is a failure like any other. Nothing was written half-way:
    // every write goes through a complete new file.
    std::fflush(out);
    PutText(err, kOutOfMemoryMessage);
  }
  // A settings file that could not be written (a default the log added, say).
  PrintNotice(TakeSettingsWriteFailure(), err);
  return status;
}

}  // namespace quillet::cli
