/*
 * Implements the command line's PrepareHost. The answer fixed at construction replaces the
 * question, results go to out and messages to err through the printers defined below, and paths in
 * messages pass through DisplayPath. hadNotice_ records whether any notice was reported, so a
 * caller can tell that every module was written but a write beside them failed.
 */
#include "app/cli/CliPrepareHost.h"

#include <utility>

#include "app/cli/CliOutput.h"
#include "prep/DisplayPath.h"
#include "prep/PrepareCommand.h"
#include "txt/CTxt.h"

namespace quillet::cli {

CliPrepareHost::CliPrepareHost(prep::ReplaceAnswer answer, bool show, FileShower shower,
                               std::FILE* out, std::FILE* err, std::string namedModule)
    : answer_(answer),
      show_(show),
      shower_(std::move(shower)),
      out_(out),
      err_(err),
      namedModule_(std::move(namedModule)) {}

prep::ReplaceAnswer CliPrepareHost::AskReplace(const prep::ReplaceQuestion& question) {
  PrintKeptLines(question.keptLines, namedModule_, err_);
  return answer_;
}

void CliPrepareHost::ReportWritten(prep::WrittenKind kind, const std::string& path,
                                   const std::string& notice) {
  CTxt text;
  prep::FormatWrittenText(kind, prep::DisplayPath(path), text);
  PrintBoxText(text, out_);
  PrintNotice(notice, err_);
  // Once set it stays true through later calls, even calls with an empty notice.
  hadNotice_ = hadNotice_ || !notice.empty();
}

void CliPrepareHost::ReportCancelled(const std::string& notice) {
  PrintNotice(notice, err_);
  hadNotice_ = hadNotice_ || !notice.empty();
}

void CliPrepareHost::ReportFailure(const prep::PrepareFailure& failure) {
  PrintFailure(failure, err_);
}

void PrintBoxText(const char* text, std::FILE* stream) {
  std::string lines;
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    // Only the CR of a CR LF pair is dropped, and a lone CR is kept; p[1] is at most the
    // terminator because p[0] is '\r'.
    if (p[0] == '\r' && p[1] == '\n') continue;
    lines += *p;
  }
  while (!lines.empty() && lines.back() == '\n') lines.pop_back();
  lines += '\n';
  PutText(stream, lines);
}

namespace {

// A notice names the scratch copy by its full path.
std::string ShownNotice(const std::string& notice) {
  return prep::WithDisplayPaths(notice, {prep::ScratchCopyPath()});
}

}  // namespace

void PrintKeptLines(int lines, const std::string& namedModule, std::FILE* stream) {
  if (lines <= 0) return;
  CTxt kept;
  prep::FormatKeptLinesText(lines, kept);
  // With no named module the module prefix is left out; PrintErrorLines still puts "quillet: " at
  // the front.
  const std::string module = namedModule.empty() ? "" : prep::DisplayPath(namedModule) + ": ";
  PrintErrorLines(module + static_cast<const char*>(kept), stream);
}

void PrintNotice(const std::string& notice, std::FILE* stream) {
  if (!notice.empty()) PrintErrorLines("warning: " + ShownNotice(notice), stream);
}

void PrintFailure(const prep::PrepareFailure& failure, std::FILE* stream) {
  CTxt text;
  prep::FormatFailureText(failure, text);
  PrintErrorLines(
      prep::WithDisplayPaths(static_cast<const char*>(text),
                             {failure.modulePath, failure.path, prep::ScratchCopyPath()}),
      stream);
}

}  // namespace quillet::cli
