#include "app/cli/ModuleArgument.h"

#include <vector>

#include "platform/FileIdentity.h"
#include "txt/AsciiCase.h"

namespace quillet::cli {

namespace {

bool HasDrive(const std::string& path) {
  return path.size() >= 2 && quillet::IsAsciiLetter(path[0]) && path[1] == ':';
}

// The root part of an absolute Windows path ("/", "C:/", "//"), and the
// rest. The root is "" for a relative path.
void SplitRoot(const std::string& path, std::string& root, std::string& rest) {
  root.clear();
  rest = path;
  if (HasDrive(path)) {
    root = path.substr(0, 2) + "/";
    rest = path.substr(2);
    if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    return;
  }
  if (path.rfind("//", 0) == 0) {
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

// rest's parts as Windows takes them, with "." and empty ones dropped and
// ".." taking back the part before it.
std::string NormalComponents(const std::string& rest) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    const std::string part = WindowsPart(rest.substr(start, end - start));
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

// The Windows form: as the system takes a name before it opens anything.
std::string WindowsAbsolutePath(const std::string& argument, const std::string& currentFolder) {
  const std::string path = WithoutPrefix(Slashed(argument));
  const std::string folder = Slashed(currentFolder);
  std::string root, rest;
  SplitRoot(path, root, rest);

  if (HasDrive(path) && (path.size() == 2 || path[2] != '/')) {
    // "C:x": relative to the current folder when that is on drive C.
    if (HasDrive(folder) && quillet::AsciiToLower(folder[0]) == quillet::AsciiToLower(path[0]))
      SplitRoot(folder + "/" + rest, root, rest);
  } else if (root == "/") {
    // "\x": the root of the current folder's drive.
    if (HasDrive(folder)) root = folder.substr(0, 2) + "/";
  } else if (root.empty()) {
    SplitRoot(folder + "/" + path, root, rest);
  }
  std::string absolute = root + NormalComponents(rest);
  // A separator at the end: the system takes the path for a folder.
  if (!path.empty() && path.back() == '/' && !absolute.empty() && absolute.back() != '/')
    absolute += '/';
  return absolute;
}

// The path resolved as the system resolves it; the absolute form as given
// when the system refuses it. With windowsPaths, then the name the system
// keeps for it.
std::string ResolvedModulePath(const std::string& argument, const std::string& currentFolder,
                               bool windowsPaths, quillet::plat::MissingParts missing) {
  const std::string given = AbsoluteModulePath(argument, currentFolder, windowsPaths);
  std::string path;
  if (quillet::plat::ResolvePath(given.c_str(), missing, path) != 0) return given;
  std::string kept;
  if (!windowsPaths || !quillet::plat::SystemFileName(path.c_str(), kept)) return path;
  return Slashed(kept);
}

}  // namespace

std::string AbsoluteModulePath(const std::string& argument, const std::string& currentFolder,
                               bool windowsPaths) {
  if (windowsPaths) return WindowsAbsolutePath(argument, currentFolder);
  if (!argument.empty() && argument[0] == '/') return argument;
  if (!currentFolder.empty() && currentFolder.back() == '/') return currentFolder + argument;
  return currentFolder + "/" + argument;
}

std::string ModuleToPrepare(const std::string& argument, const std::string& currentFolder,
                            bool windowsPaths) {
  return ResolvedModulePath(argument, currentFolder, windowsPaths,
                            quillet::plat::MissingParts::kRefused);
}

std::string AssumedModulePath(const std::string& argument, const std::string& currentFolder,
                              bool windowsPaths) {
  return ResolvedModulePath(argument, currentFolder, windowsPaths,
                            quillet::plat::MissingParts::kTakenByName);
}

int BaseFolderPath(const std::string& argument, const std::string& currentFolder, bool windowsPaths,
                   std::string& folder) {
  std::string given = AbsoluteModulePath(argument, currentFolder, windowsPaths);
  while (given.size() > 1 && given.back() == '/' &&
         !(windowsPaths && given.size() == 3 && given[1] == ':'))
    given.pop_back();
  const int error =
      quillet::plat::ResolvePath(given.c_str(), quillet::plat::MissingParts::kRefused, folder);
  if (error != 0) folder = given;
  return error;
}

}  // namespace quillet::cli
