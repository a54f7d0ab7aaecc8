// Showing a written module from the command line (--show).
#ifndef QUILLET_APP_CLI_SHOWMODULE_H
#define QUILLET_APP_CLI_SHOWMODULE_H

#include <cstdio>

namespace quillet::cli {

/// Shows the module at path in the user's editor (OpenInEditor); when the
/// editor cannot be started, says so on err. It never fails the command.
void ShowModuleInEditor(const char* path, std::FILE* err);

}  // namespace quillet::cli

#endif
