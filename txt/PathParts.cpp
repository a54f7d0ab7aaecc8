/*
 * Splits a path by peeling the drive off the front, then the folder up to the last separator, then
 * the extension from the last dot. It trims the parts to CTxt's limits, joins chosen parts by
 * mode, and can strip a '/Release' folder.
 */
#include "txt/PathParts.h"

#include "txt/CTxt.h"
#include "txt/TextHelpers.h"

namespace quillet {

namespace {

void CutTo(std::string& part, int longest) {
  if (part.size() > static_cast<std::size_t>(longest))
    part.resize(static_cast<std::size_t>(longest));
}

}  // namespace

PathParts SplitPath(const char* path) {
  PathParts parts;
  std::string rest = path != nullptr ? path : "";
  // Any character followed by ':' counts as a drive, so 'x:file' gives drive 'x:' and name 'file'.
  if (rest.size() >= 2 && rest[1] == ':') {
    parts.drive = rest.substr(0, 2);
    rest.erase(0, 2);
  }
  std::size_t slash = rest.find_last_of("/\\");
  if (slash != std::string::npos) {
    parts.folder = rest.substr(0, slash + 1);
    rest.erase(0, slash + 1);
  }
  // The dot is searched only after the folder, so 'a.b/c' has no extension, while 'archive.tar.gz'
  // gives name 'archive.tar' and extension '.gz'.
  std::size_t dot = rest.rfind('.');
  if (dot != std::string::npos) {
    parts.extension = rest.substr(dot);
    rest.erase(dot);
  }
  parts.name = rest;
  return parts;
}

void CutPathParts(PathParts& parts) {
  CutTo(parts.drive, CTxt::kMaxDrive);
  CutTo(parts.folder, CTxt::kMaxPathPart);
  CutTo(parts.name, CTxt::kMaxPathPart);
  CutTo(parts.extension, CTxt::kMaxPathPart);
}

std::string SelectPathParts(const PathParts& parts, int mode) {
  switch (mode) {
    case 0:
      return parts.drive;
    case 1:
      return parts.folder;
    case 2:
      return parts.name;
    case 3:
      // A path ending in a bare '.' has the extension '.', which gives "" here.
      return parts.extension.empty() ? std::string() : parts.extension.substr(1);
    case 4:
      return parts.drive + parts.folder;
    case 5:
      return parts.name + parts.extension;
    case 6:
      return parts.drive + parts.folder + parts.name;
    case 7:
      return parts.drive + parts.folder + parts.name + parts.extension;
    default:
      return std::string();
  }
}

bool RemoveReleaseFolder(std::string& path) {
  static const char kFolder[] = "/Release/";
  const int at = StrFindNoCase(path.c_str(), kFolder);
  // A match at position 0 is refused like no match, so a path starting with '/Release/' stays as
  // it is.
  if (at <= 0) return false;
  // sizeof counts the 9 characters plus the NUL, and 10 - 2 gives the 8 of "/Release".
  path.erase(static_cast<std::size_t>(at),
             sizeof kFolder - 2);  // "/Release", the '/' after it stays
  return true;
}

}  // namespace quillet
