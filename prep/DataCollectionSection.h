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

/// Appends the section's lines to out, each followed by CR LF. inputs holds
/// StrategyInput*; modulePath gives the module's name and path lines (not
/// escaped); backtestLine is the 0-based index of the last copied module line
/// that calls the backtester itself, -1 for none. Result: lines appended
/// (kSectionFixedLines - 1 + the number of inputs).
int AppendDataCollectionSection(std::string& out, const SPtrArray& inputs, const char* modulePath,
                                int backtestLine);

}  // namespace quillet::prep

#endif
