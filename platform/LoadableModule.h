// Loading a library of code into the running program and finding a function
// in it, so that a part with heavy dependencies (the window's toolkit) costs
// nothing to a run that does not use it.
//
// Windows: LoadLibraryW (the path in UTF-8) and GetProcAddress. Elsewhere: dlopen (every symbol
// resolved at once, the library's symbols kept to itself) and dlsym.
#ifndef QUILLET_PLATFORM_LOADABLEMODULE_H
#define QUILLET_PLATFORM_LOADABLEMODULE_H

#include <string>

namespace quillet::plat {

/// Any function; cast it to the function's own type before calling it.
using ModuleFunction = void (*)();

/// The function `name` of the library at path, which is loaded and stays
/// loaded until the process ends. null when the library cannot be loaded
/// (missing, not a library, a dependency missing) or holds no such function;
/// error then holds the system's reason, and is left alone otherwise.
ModuleFunction LoadModuleFunction(const std::string& path, const char* name, std::string& error);

}  // namespace quillet::plat

#endif
