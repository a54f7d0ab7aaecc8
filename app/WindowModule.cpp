/*
 * Finds the window library beside the running program, loads its entry function by name and runs
 * the window through it. Before the load, an EarlyListing is started, and it is handed to the
 * entry as a pointer.
 */
#include "app/WindowModule.h"

#include <filesystem>

#include "platform/LoadableModule.h"
#include "platform/Process.h"
#include "prep/EarlyListing.h"

namespace quillet::app {

std::string WindowModulePath(const std::string& exePath) {
  namespace fs = std::filesystem;
  // For example, "/opt/q/bin/quillet" gives "/opt/q/bin/../lib/quillet/quillet-window.so", which
  // normalises to "/opt/q/lib/quillet/quillet-window.so".
  const fs::path module = fs::path(exePath).parent_path() / fs::path(kWindowModuleFromProgram);
  return module.lexically_normal().generic_string();
}

int RunWindowModule(const std::string& modulePath, int& argc, char** argv, std::FILE* err) {
  // Loading the toolkit takes about as long as listing a large tree.
  quillet::prep::EarlyListing listing;
  std::string reason;
  const auto entry = reinterpret_cast<WindowEntry>(
      quillet::plat::LoadModuleFunction(modulePath, kWindowEntryName, reason));
  // A library that cannot be opened and one lacking the entry both end here, with the reason from
  // LoadModuleFunction.
  if (entry == nullptr) {
    std::fprintf(err, kNoWindowModuleFormat, modulePath.c_str(), reason.c_str());
    std::fflush(err);
    return kExitWindowModuleMissing;
  }
  // The listing lives on this frame, so its pointer stays valid until the entry returns.
  return entry(&argc, argv, &listing);
}

int RunWindowModule(int& argc, char** argv, std::FILE* err) {
  return RunWindowModule(WindowModulePath(quillet::plat::ExecutablePath()), argc, argv, err);
}

}  // namespace quillet::app
