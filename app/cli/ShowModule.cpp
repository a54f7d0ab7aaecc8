#include "app/cli/ShowModule.h"

void ShowModuleInEditor(const char* path, std::FILE* err) {
  std::fprintf(err, "quillet: --show: showing a module in the editor is not available yet (%s)\n",
               path != nullptr ? path : "");
}
