// What the Prepare command needs from whoever runs it: the main window, or
// the command line in its place. The command itself shows nothing and starts
// nothing; it asks its host.
#ifndef QUILLET_PREP_PREPAREHOST_H
#define QUILLET_PREP_PREPAREHOST_H

class PrepareHost {
 public:
  virtual ~PrepareHost() = default;

  /// Shows a message box: body text, caption, and quillet::ui kMb* flags
  /// (buttons, icon, top-most). Result: the button chosen, a quillet::ui
  /// kId* value (closing the box counts as kIdCancel).
  virtual int ShowMessage(const char* text, const char* caption, unsigned flags) = 0;
  /// Whether "Show &File after preparation" is ticked at this moment.
  virtual bool IsShowFileChecked() = 0;
  /// Rescans the current module (ModulePreparer::ScanModule) and shows its
  /// inputs; a host without an input list only scans.
  virtual void RefreshInputs() = 0;
  /// Rebuilds the list of modules, after a new module was written; a host
  /// without one does nothing.
  virtual void FillModuleBox() = 0;
  /// Shows a module that was just written (the window opens it in the
  /// user's editor).
  virtual void ShowFile(const char* path) = 0;
};

#endif
