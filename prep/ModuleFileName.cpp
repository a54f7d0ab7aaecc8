#include "prep/ModuleFileName.h"

#include "txt/CTxt.h"
#include "txt/PathParts.h"

namespace quillet::prep {

namespace {

// The path's parts as the system separates them: on Windows the library's
// splitter, which knows drives and both separators; elsewhere the folder
// ends at the last '/' alone.
PathParts ModulePathParts(const char* modulePath, bool backslashSeparates) {
  if (backslashSeparates) return SplitPath(modulePath);
  PathParts parts;
  std::string rest = modulePath != nullptr ? modulePath : "";
  const std::size_t slash = rest.rfind('/');
  if (slash != std::string::npos) {
    parts.folder = rest.substr(0, slash + 1);
    rest.erase(0, slash + 1);
  }
  const std::size_t dot = rest.rfind('.');
  if (dot != std::string::npos) {
    parts.extension = rest.substr(dot);
    rest.erase(dot);
  }
  parts.name = rest;
  return parts;
}

}  // namespace

std::string ModuleName(const char* modulePath, bool backslashSeparates) {
  PathParts parts = ModulePathParts(modulePath, backslashSeparates);
  CutPathParts(parts);
  return parts.name;
}

std::string ModulePathWithSuffix(const char* modulePath, const char* suffix,
                                 bool backslashSeparates) {
  const PathParts parts = ModulePathParts(modulePath, backslashSeparates);
  return parts.drive + parts.folder + parts.name + "-" + (suffix != nullptr ? suffix : "") +
         parts.extension;
}

}  // namespace quillet::prep
