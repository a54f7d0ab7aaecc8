/*
 * Opens a written module in the user's editor; when that fails, it reports on err without failing
 * the command.
 */
#include "app/cli/ShowModule.h"

#include "app/cli/CliOutput.h"
#include "prep/DisplayPath.h"
#include "support/Launcher.h"

namespace quillet::cli {

void ShowModuleInEditor(const char* path, std::FILE* err) {
  if (OpenInEditor(path) < 0)
    PrintText(err, "quillet: --show: cannot show %s in the editor\n",
              prep::DisplayPath(path != nullptr ? path : "").c_str());
}

}  // namespace quillet::cli
