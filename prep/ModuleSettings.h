// The program's own settings that the module preparation reads and writes:
// the base folder of the formulas, the current module and the code page of
// modules in an ANSI code page, in the program's section of the settings
// file (support/Settings.h).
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
/// QUILLET: the ANSI code page of modules that are not UTF-8, where the
/// system has none of its own (Linux): a number such as 1252; default
/// kDefaultAnsiCodePage (ModuleEncoding.h). Read, never written.
inline constexpr char kKeyAnsiCodePage[] = "AnsiCodePage";

}  // namespace quillet::prep

#endif
