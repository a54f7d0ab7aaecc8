// The program's own settings that the module preparation reads and writes:
// the base folder of the formulas and the current module, in the program's
// section of the settings file (support/Settings.h).
#ifndef QUILLET_PREP_MODULESETTINGS_H
#define QUILLET_PREP_MODULESETTINGS_H

namespace quillet::prep {

/// The program's own section.
inline constexpr char kSectionQuillet[] = "QUILLET";
/// QUILLET: path of the current module; default ''.
inline constexpr char kKeyLastFile[] = "LastFile";
/// QUILLET: base folder of the formula files; default kDefaultBaseFolderFormat
/// (ModulePreparer.h) filled with the system's program-files folder ('/'
/// separators).
inline constexpr char kKeyAbFormBase[] = "ABFORMBASE";

}  // namespace quillet::prep

#endif
