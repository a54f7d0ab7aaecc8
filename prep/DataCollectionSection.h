// The data-collection section appended to a prepared module: 53 fixed lines
// of AFL, of which five are filled in (the input names, the module's name and
// path, the backtester call and one line per input).
#ifndef QUILLET_PREP_DATACOLLECTIONSECTION_H
#define QUILLET_PREP_DATACOLLECTIONSECTION_H

#include <string>

class SPtrArray;

namespace quillet::prep {

/// Lines of the section with one input line; every further input adds one.
constexpr int kSectionFixedLines = 53;

/// Whether text is an AFL variable name: a letter or '_', then letters,
/// digits and '_' (ASCII).
bool IsAflIdentifier(const char* text);

/// Whether text can be written as an AFL string with the same meaning: it
/// holds no control character other than tab, line feed and carriage
/// return, which AFL has escapes for.
bool IsAflStringWritable(const char* text);

/// text as the inside of an AFL string: '\' and '"' escaped with a
/// backslash, tab, line feed and carriage return as \t, \n and \r; every
/// other byte as it is (a text without those is returned unchanged).
std::string AflString(const char* text);

/// The module's name and path as the section's lines 12 and 13 record
/// them: the insides of two AFL strings, in the module's encoding.
struct SectionModuleTexts {
  std::string name;  ///< the base name (the file name without folder and extension)
  std::string path;  ///< the path
};

/// The texts for modulePath as the program holds it (UTF-8): its module
/// name (ModuleName) and itself, each as an AFL string's inside (AflString).
SectionModuleTexts ModuleTextsOf(const char* modulePath);

/// Appends the section's lines to out, each followed by CR LF. inputs holds
/// StrategyInput*, whose names must be variable names (IsAflIdentifier);
/// module gives the module's name and path lines' strings, as they are to
/// stand in the module; backtestLine is the 0-based index, in the prepared
/// text, of the last copied module line that calls the backtester itself,
/// -1 for none. Result: lines appended (kSectionFixedLines - 1 + the number
/// of inputs).
int AppendDataCollectionSection(std::string& out, const SPtrArray& inputs,
                                const SectionModuleTexts& module, int backtestLine);

}  // namespace quillet::prep

#endif
