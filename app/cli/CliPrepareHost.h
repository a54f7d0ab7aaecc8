// The Prepare command's host on the command line: the question is answered
// by the chosen mode (and what it tells, lines kept from after an old
// section, goes to standard error), a written module is named on standard
// output, a failure goes to standard error, and a written module is shown
// with the --show option.
#ifndef QUILLET_APP_CLI_CLIPREPAREHOST_H
#define QUILLET_APP_CLI_CLIPREPAREHOST_H

#include <cstdio>
#include <functional>
#include <string>

#include "prep/PrepareHost.h"

namespace quillet::cli {

class CliPrepareHost : public prep::PrepareHost {
 public:
  /// Shows a written module; the command line's way of showing it.
  using FileShower = std::function<void(const char* path)>;

  /// answer: what the question gets. show: the --show option. namedModule:
  /// the module named in what is said of it on err ('' when it runs alone).
  CliPrepareHost(prep::ReplaceAnswer answer, bool show, FileShower shower, std::FILE* out,
                 std::FILE* err, std::string namedModule = "");

  /// The mode's answer; the lines kept from after an old section are told
  /// on err (PrintKeptLines).
  prep::ReplaceAnswer AskReplace(const prep::ReplaceQuestion& question) override;
  /// "Replaced Module:" or "Created new Module:" and the path (as
  /// DisplayPath shows it), on out; a notice as a warning on err.
  void ReportWritten(prep::WrittenKind kind, const std::string& path,
                     const std::string& notice) override;
  /// A notice as a warning on err (the command line never cancels).
  void ReportCancelled(const std::string& notice) override;
  /// The failure's text on err (PrintFailure).
  void ReportFailure(const prep::PrepareFailure& failure) override;
  bool IsShowFileChecked() override { return show_; }
  /// Nothing: the command line has no input list.
  void ShowInputs() override {}
  /// Nothing: the command line has no module list.
  void FillModuleBox() override {}
  void ShowFile(const char* path) override { shower_(path); }
  /// Whether a notice was reported (a write beside the module failed).
  bool HadNotice() const { return hadNotice_; }

 private:
  prep::ReplaceAnswer answer_;
  bool show_;
  FileShower shower_;
  std::FILE* out_;
  std::FILE* err_;
  std::string namedModule_;
  bool hadNotice_ = false;
};

/// Writes a box text to stream as lines (PutText): each CR LF becomes LF,
/// and the text ends with exactly one LF.
void PrintBoxText(const char* text, std::FILE* stream);

/// Writes a failure's text (FormatFailureText: the reader's message first
/// when the module could not be read) to stream as error lines
/// (PrintErrorLines), its paths as the system shows them (DisplayPath).
void PrintFailure(const prep::PrepareFailure& failure, std::FILE* stream);

/// "quillet: ", namedModule (as DisplayPath shows it) and ": " when it is
/// not '', and what is said of `lines` lines kept from after an old section
/// (FormatKeptLinesText), as a line on stream; nothing for 0 lines.
void PrintKeptLines(int lines, const std::string& namedModule, std::FILE* stream);

/// "quillet: warning: " and the notice (the scratch copy's path as
/// DisplayPath shows it), as error lines on stream; nothing for ''.
void PrintNotice(const std::string& notice, std::FILE* stream);

}  // namespace quillet::cli

#endif
