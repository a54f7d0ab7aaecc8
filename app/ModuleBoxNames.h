// The texts of the module box: each module's display name, and, for a name
// that several modules share, enough of its folder to tell them apart:
//   Custom/RSICross.afl, Systems/RSICross.afl, Alpha.afl
// give "RSICross (Custom)", "RSICross (Systems)" and "Alpha".
#ifndef QUILLET_APP_MODULEBOXNAMES_H
#define QUILLET_APP_MODULEBOXNAMES_H

#include <string>
#include <vector>

namespace quillet::app {

/// Between a shared name and its folders: "RSICross (Custom)".
inline constexpr char kFolderOpen[] = " (";
inline constexpr char kFolderClose[] = ")";

/// The box texts for the modules at paths (full paths with '/'), whose
/// display names are names (file names without folder and extension), in
/// the same order. A name no other module has (compared without regard to
/// ASCII case) stays as it is. A shared name is followed by kFolderOpen,
/// the fewest of its last folders, joined by '/', that no other module of
/// that name has, and kFolderClose; the folders are counted up to and
/// including baseFolder's own last folder (the whole folder path for a
/// module outside baseFolder). When even all its folders do not tell a
/// module apart (names that differ in the extension only), its file name
/// with the extension is followed by all its folders.
/// names is taken by value: a caller that moves its names in spares a copy.
std::vector<std::string> ModuleBoxNames(const std::vector<std::string>& paths,
                                        std::vector<std::string> names,
                                        const std::string& baseFolder);

}  // namespace quillet::app

#endif
