#include "app/cli/ModuleArgument.h"

#include <vector>

#include "platform/FileIdentity.h"
#include "txt/AsciiCase.h"

namespace quillet::cli {

namespace {

bool HasDrive(const std::string& path) {
  return path.size() >= 2 && quillet::IsAsciiLetter(path[0]) && path[1] == ':';
}

// The root part of an absolute path ("/", "C:/", "//server/share/"... as far
// as the root goes) and the rest. The root is "" for a relative path.
void SplitRoot(const std::string& path, bool windowsPaths, std::string& root, std::string& rest) {
  root.clear();
  rest = path;
  if (windowsPaths && HasDrive(path)) {
    root = path.substr(0, 2) + "/";
    rest = path.substr(2);
    if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    return;
  }
  if (windowsPaths && path.rfind("//", 0) == 0) {
    root = "//";
    rest = path.substr(2);
    return;
  }
  if (!path.empty() && path[0] == '/') {
    root = "/";
    rest = path.substr(1);
  }
}

// A part as Windows takes it: without the dots and blanks that end it
// ("m.afl." and "m.afl " name m.afl); "." and ".." stay what they are.
std::string WindowsPart(const std::string& part) {
  if (part == "." || part == "..") return part;
  const std::size_t end = part.find_last_not_of(". ");
  return end == std::string::npos ? "" : part.substr(0, end + 1);
}

// rest's components with "." and empty ones dropped and ".." applied; with
// windowsPaths each part first as Windows takes it.
std::string NormalComponents(const std::string& rest, bool windowsPaths) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    const std::string given = rest.substr(start, end - start);
    const std::string part = windowsPaths ? WindowsPart(given) : given;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : "/") + part;
  return joined;
}

std::string Slashed(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// A slashed path without the prefix of the \\?\ and \\.\ forms, which
// name the same file as the path after them (//?/UNC/server is //server).
std::string WithoutPrefix(const std::string& path) {
  if (path.rfind("//?/UNC/", 0) == 0 || path.rfind("//./UNC/", 0) == 0)
    return "//" + path.substr(8);
  if (path.rfind("//?/", 0) == 0 || path.rfind("//./", 0) == 0) return path.substr(4);
  return path;
}

}  // namespace

std::string AbsoluteModulePath(const std::string& argument, const std::string& currentFolder,
                               bool windowsPaths) {
  std::string path = windowsPaths ? WithoutPrefix(Slashed(argument)) : argument;
  const std::string folder = windowsPaths ? Slashed(currentFolder) : currentFolder;
  std::string root, rest;
  SplitRoot(path, windowsPaths, root, rest);

  if (windowsPaths && HasDrive(path) && (path.size() == 2 || path[2] != '/')) {
    // "C:x": relative to the current folder when that is on drive C.
    if (HasDrive(folder) && quillet::AsciiToLower(folder[0]) == quillet::AsciiToLower(path[0]))
      SplitRoot(folder + "/" + rest, true, root, rest);
  } else if (windowsPaths && root == "/") {
    // "\x": the root of the current folder's drive.
    if (HasDrive(folder)) root = folder.substr(0, 2) + "/";
  } else if (root.empty()) {
    SplitRoot(folder + "/" + path, windowsPaths, root, rest);
  }
  return root + NormalComponents(rest, windowsPaths);
}

std::string ModuleToPrepare(const std::string& argument, const std::string& currentFolder,
                            bool windowsPaths) {
  const std::string path = AbsoluteModulePath(argument, currentFolder, windowsPaths);
  std::string kept;
  if (!windowsPaths || !quillet::plat::SystemFileName(path.c_str(), kept)) return path;
  return Slashed(kept);
}

}  // namespace quillet::cli
