#include "prep/PrepareCommand.h"

#include <string_view>

#include "platform/FileIdentity.h"
#include "platform/Folders.h"
#include "platform/WorkingFolder.h"
#include "prep/ModuleEncoding.h"
#include "prep/ModuleFileName.h"
#include "prep/ModuleFileWrite.h"
#include "prep/ModulePreparer.h"
#include "prep/UnifiedDiff.h"
#include "support/Log.h"
#include "txt/CTxt.h"

namespace quillet::prep {

namespace {

std::string_view View(const CTxt& text) {
  return text.data != nullptr ? std::string_view(text.data, static_cast<std::size_t>(text.length))
                              : std::string_view();
}

PrepareFailure Failure(PrepareFailureKind kind, const ModulePreparer& preparer, const CTxt& message,
                       const char* path) {
  PrepareFailure failure;
  failure.kind = kind;
  failure.modulePath = static_cast<const char*>(preparer.modulePath);
  failure.path = path;
  failure.message = static_cast<const char*>(message);
  return failure;
}

PrepareFailureKind BuildFailureKind(int result) {
  switch (result) {
    case kBuildNoInputs:
      return PrepareFailureKind::kNoInputs;
    case kBuildModuleTooLarge:
      return PrepareFailureKind::kModuleTooLarge;
    case kBuildInputNotName:
      return PrepareFailureKind::kInputNotName;
    case kBuildPathNotWritable:
      return PrepareFailureKind::kPathNotWritable;
    case kBuildNameNotHeld:
      return PrepareFailureKind::kNameNotHeld;
    case kBuildModuleChanged:
      return PrepareFailureKind::kModuleChanged;
    case kOwnLinesAltered:
      return PrepareFailureKind::kOwnLinesAltered;
    default:
      return PrepareFailureKind::kModuleEmpty;
  }
}

// The changes preparing makes to the module, as the question shows them.
std::string PreparationChanges(const ModulePreparer& preparer) {
  CTxt module;
  if (module.LoadFromFile(preparer.modulePath) < 0) return "";
  std::string diff;
  DescribeChanges(View(module), View(preparer.preparedText), preparer.modulePath,
                  preparer.modulePath, diff);
  return diff;
}

// Writes the scratch copy, a by-product that never stops the preparation:
// written like the new module (a link at its name is replaced, not
// followed), and never when it is the module or the new module. Result: ''
// or the notice saying why it could not be written, also logged.
std::string WriteScratchCopy(const ModulePreparer& preparer) {
  const std::string path = ScratchCopyPath();
  CTxt message;
  std::string reason = ScratchCopyConflict(path.c_str(), preparer.modulePath);
  if (reason.empty() && WriteModuleFile(path.c_str(), preparer.preparedText, WriteTarget::kSideFile,
                                        nullptr, message, reason) >= 0)
    return "";
  CTxt notice;
  notice.Format(kScratchCopyFailedFormat, path.c_str(), reason.c_str());
  LogTrace(kPrepareLogSource, 0, "%s", static_cast<const char*>(notice));
  return static_cast<const char*>(notice);
}

// Writes the prepared text to path (the module itself, or the new module
// beside it); false after the failure was reported with notice.
bool WritePrepared(const ModulePreparer& preparer, PrepareHost& host, const CTxt& path,
                   WriteTarget target, const std::string& notice) {
  CTxt message;
  std::string reason;
  if (WriteModuleFile(path, preparer.preparedText, target, &preparer.BuiltVersion(), message,
                      reason) >= 0)
    return true;
  PrepareFailure failure = Failure(PrepareFailureKind::kWriteFailed, preparer, message, path);
  failure.reason = reason;
  failure.notice = notice;
  host.ReportFailure(failure);
  return false;
}

// A rewrite of the module in place that was interrupted (its process
// killed) is settled before the module is read, so that it is read whole:
// its old text is put back. false with failure filled when what the rewrite
// left cannot be settled, and then nothing may be written.
bool SettleInterruptedRewrite(const PrepareJob& job, PrepareFailure& failure) {
  if (!job.readFrom.empty()) return true;
  CTxt message;
  const int settled = RecoverModuleFile(job.modulePath.c_str(), message);
  if (settled == 1)
    LogTrace(kPrepareLogSource, 0, "Put back the old text of %s, whose rewrite was interrupted",
             job.modulePath.c_str());
  if (settled >= 0) return true;
  failure.kind = PrepareFailureKind::kWriteFailed;
  failure.modulePath = job.modulePath;
  failure.path = job.modulePath;
  failure.message = static_cast<const char*>(message);
  return false;
}

}  // namespace

void FormatFailureText(const PrepareFailure& failure, CTxt& text) {
  // The reader's reason names the module and says why it yields nothing:
  // it stands alone, without a "no input" that would contradict it.
  if (failure.kind == PrepareFailureKind::kModuleUnread)
    text = failure.message.c_str();
  else
    text.Format(kFailureFormat, failure.message.c_str(), failure.modulePath.c_str());
  if (!failure.notice.empty()) text += ("\r\n" + failure.notice).c_str();
}

std::string ScratchCopyPath() {
  std::string folder = plat::CurrentFolder();
  if (!folder.empty() && folder.back() != '/' && folder.back() != plat::kDirSeparator)
    folder += plat::kDirSeparator;
  return folder + kScratchCopyName;
}

std::string ScratchCopyConflict(const char* scratchPath, const char* modulePath) {
  if (plat::SameFile(scratchPath, modulePath)) return kScratchIsModuleReason;
  CTxt newModule;
  NewModulePath(modulePath, newModule);
  if (plat::SameFile(scratchPath, newModule)) return kScratchIsNewModuleReason;
  return "";
}

void FormatKeptLinesText(int lines, CTxt& text) {
  if (lines == 1)
    text = kKeptLineText;
  else
    text.Format(kKeptLinesFormat, lines);
}

void FormatWrittenText(WrittenKind kind, const std::string& path, CTxt& text) {
  text.Format(kind == WrittenKind::kReplaced ? kReplacedFormat : kCreatedFormat, path.c_str());
}

void NewModulePath(const char* modulePath, CTxt& path) {
  path = ModulePathWithSuffix(modulePath, kNewModuleSuffix).c_str();
}

bool BuildPrepared(ModulePreparer& preparer, const PrepareJob& job, PrepareFailure& failure) {
  const std::string& source = job.readFrom.empty() ? job.modulePath : job.readFrom;
  preparer.ScanModule(source.c_str(), job.logScan ? ScanLog::kWrite : ScanLog::kNone);
  if (!job.readFrom.empty()) preparer.modulePath = job.modulePath.c_str();
  CTxt message;
  const int built = preparer.BuildPreparedText(message, source.c_str());
  if (built < 0) {
    // No input because the module could not be read at all, or not past a
    // NUL byte: the reader's reason is the failure.
    const bool unread = built == kBuildNoInputs && preparer.modulePath.IsFilled() &&
                        (preparer.LastReadResult() < 0 || preparer.LastReadNulLine() > 0);
    if (unread)
      failure = Failure(PrepareFailureKind::kModuleUnread, preparer, preparer.LastReadMessage(),
                        preparer.modulePath);
    else
      failure = Failure(BuildFailureKind(built), preparer, message, preparer.modulePath);
    return false;
  }
  const int verified = preparer.VerifyOwnLines(message);
  if (verified < 0) {
    const PrepareFailureKind kind = verified == kOwnLinesAltered
                                        ? PrepareFailureKind::kOwnLinesAltered
                                        : PrepareFailureKind::kRereadFailed;
    failure = Failure(kind, preparer, message, preparer.modulePath);
    return false;
  }
  return true;
}

PrepareOutcome RunPrepareCommand(ModulePreparer& preparer, const PrepareJob& job,
                                 PrepareHost& host) {
  PrepareFailure failure;
  if (!SettleInterruptedRewrite(job, failure)) {
    host.ReportFailure(failure);
    return PrepareOutcome::kFailed;
  }
  const bool built = BuildPrepared(preparer, job, failure);
  host.ShowInputs();
  if (!built) {
    host.ReportFailure(failure);
    return PrepareOutcome::kFailed;
  }
  const std::string notice = WriteScratchCopy(preparer);

  ReplaceQuestion question;
  question.modulePath = static_cast<const char*>(preparer.modulePath);
  question.changes = [&preparer] { return PreparationChanges(preparer); };
  question.keptLines = preparer.LinesAfterOldSection();
  const ReplaceAnswer answer = host.AskReplace(question);
  if (answer == ReplaceAnswer::kCancel) {
    host.ReportCancelled(notice);
    return PrepareOutcome::kCancelled;
  }
  const bool showFile = host.IsShowFileChecked();

  CTxt path(preparer.modulePath);
  if (answer == ReplaceAnswer::kWriteNew) NewModulePath(preparer.modulePath, path);
  const WrittenKind kind =
      answer == ReplaceAnswer::kReplace ? WrittenKind::kReplaced : WrittenKind::kCreated;
  const WriteTarget target =
      kind == WrittenKind::kReplaced ? WriteTarget::kModule : WriteTarget::kSideFile;
  if (!WritePrepared(preparer, host, path, target, notice)) return PrepareOutcome::kFailed;
  host.ReportWritten(kind, static_cast<const char*>(path), notice);
  if (showFile) host.ShowFile(path);
  if (kind == WrittenKind::kCreated) host.FillModuleBox();
  return kind == WrittenKind::kReplaced ? PrepareOutcome::kReplaced : PrepareOutcome::kCreated;
}

}  // namespace quillet::prep
