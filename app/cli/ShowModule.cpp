#include "app/cli/ShowModule.h"

#include "support/Launcher.h"

namespace quillet::cli {

void ShowModuleInEditor(const char* path, std::FILE* err) {
  if (OpenInEditor(path) < 0)
    std::fprintf(err, "quillet: --show: cannot show %s in the editor\n",
                 path != nullptr ? path : "");
}

}  // namespace quillet::cli
