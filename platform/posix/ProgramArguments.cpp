/*
 * Copies argv into args up to argc or a null entry; always succeeds, bad stays -1.
 */
#include "platform/ProgramArguments.h"

namespace quillet::plat {

bool ProgramArguments(int argc, char** argv, std::vector<std::string>& args, int& bad) {
  args.clear();
  bad = -1;
  for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) args.push_back(argv[i]);
  return true;
}

}  // namespace quillet::plat
