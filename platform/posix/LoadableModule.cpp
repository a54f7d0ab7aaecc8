/*
 * Resolves one function by name from a shared library opened with dlopen; on failure it returns
 * null and puts the loader's reason in error.
 */
#include "platform/LoadableModule.h"

#include <dlfcn.h>

namespace quillet::plat {

namespace {

// The loader's reason, without the library's path it puts in front.
std::string LastLoaderError(const std::string& path, const char* fallback) {
  const char* text = dlerror();
  if (text == nullptr) return fallback;
  std::string reason = text;
  const std::string prefix = path + ": ";
  // For example, "x.so: cannot open shared object file" becomes "cannot open shared object file";
  // a bare prefix with nothing after it stays whole.
  if (reason.compare(0, prefix.size(), prefix) == 0 && reason.size() > prefix.size())
    reason.erase(0, prefix.size());
  return reason;
}

}  // namespace

ModuleFunction LoadModuleFunction(const std::string& path, const char* name, std::string& error) {
  // Clears any earlier loader error, so the reason read later belongs to this call.
  dlerror();
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    error = LastLoaderError(path, "cannot load the library");
    return nullptr;
  }
  void* function = dlsym(library, name);
  if (function == nullptr) {
    error = LastLoaderError(path, "no such function");
    dlclose(library);
    return nullptr;
  }
  return reinterpret_cast<ModuleFunction>(function);
}

}  // namespace quillet::plat
