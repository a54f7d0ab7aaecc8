// The Prepare command's host on the command line: the question box is
// answered by the chosen mode, the other boxes are printed (failures on
// standard error), and a written module is shown with the --show option.
#ifndef QUILLET_APP_CLI_CLIPREPAREHOST_H
#define QUILLET_APP_CLI_CLIPREPAREHOST_H

#include <cstdio>
#include <functional>

#include "prep/PrepareHost.h"

class ModulePreparer;

class CliPrepareHost : public PrepareHost {
 public:
  /// Shows a written module; the command line's way of showing it.
  using FileShower = std::function<void(const char* path)>;

  /// answer: the kId* value the question box gets. show: the --show option.
  CliPrepareHost(ModulePreparer& preparer, int answer, bool show, FileShower shower, std::FILE* out,
                 std::FILE* err);

  int ShowMessage(const char* text, const char* caption, unsigned flags) override;
  bool IsShowFileChecked() override { return show_; }
  /// Scans only: the command line has no input list.
  void RefreshInputs() override;
  /// Nothing: the command line has no module list.
  void FillModuleBox() override {}
  void ShowFile(const char* path) override { shower_(path); }

 private:
  ModulePreparer& preparer_;
  int answer_;
  bool show_;
  FileShower shower_;
  std::FILE* out_;
  std::FILE* err_;
};

/// Writes a box text to stream as lines: each CR LF becomes LF, and the
/// text ends with exactly one LF.
void PrintBoxText(const char* text, std::FILE* stream);

#endif
