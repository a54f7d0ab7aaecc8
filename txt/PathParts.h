// Splitting a path into drive, folder, name and extension the way the
// platform's path splitter (_splitpath) cuts it, and putting parts back
// together. The file-name operations of CTxt are built on these.
#ifndef QUILLET_TXT_PATHPARTS_H
#define QUILLET_TXT_PATHPARTS_H

#include <string>

namespace quillet {

/// The four parts of a path. Put together in this order they give the path.
struct PathParts {
  std::string drive;      ///< the first two characters when the second is ':'
  std::string folder;     ///< after the drive, up to and including the last '/' or '\'
  std::string name;       ///< after the folder, before its last '.'
  std::string extension;  ///< from the last '.' after the folder, dot included
};

/// Splits `path` (null counts as "") into its parts, none of them cut.
PathParts SplitPath(const char* path);

/// Cuts the parts to what the splitter hands out: the drive to
/// CTxt::kMaxDrive characters, the others to CTxt::kMaxPathPart.
void CutPathParts(PathParts& parts);

/// The parts that a GetFileTxt mode selects: 0 drive, 1 folder, 2 name,
/// 3 extension without its dot, 4 drive+folder, 5 name+extension,
/// 6 drive+folder+name, 7 all four; any other mode "".
std::string SelectPathParts(const PathParts& parts, int mode);

/// When "/Release/" (ASCII case folded) first occurs in the '/' path at a
/// position greater than 0, removes the 8 characters "/Release" there
/// ('C:/Work/Release/p.exe' becomes 'C:/Work/p.exe'). true when removed.
bool RemoveReleaseFolder(std::string& path);

}  // namespace quillet

#endif
