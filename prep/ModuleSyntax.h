// What the module scanner recognises in the lines of an AFL module: the
// three markers, the strategy-input rule and the backtester call. Every
// comparison ignores the case of ASCII letters; "blanks" are blanks and tabs.
#ifndef QUILLET_PREP_MODULESYNTAX_H
#define QUILLET_PREP_MODULESYNTAX_H

#include <string>

class CTxt;

namespace quillet::prep {

/// First and last line of the data-collection section; the scan ends the
/// module's own code at its first occurrence.
inline constexpr char kSectionMarker[] =
    "//====== DRAVMGR_7C41E09B_5A2F_4D36_9E8C_D1B06F3A72C5 =============";
/// Characters of kSectionMarker compared at the start of a line.
constexpr int kSectionMarkerLength = 67;
/// A comment restricting the scan to the lines after it.
inline constexpr char kStartMarker[] = "//DRAV_START";
/// A comment restricting the scan to the lines before it.
inline constexpr char kEndMarker[] = "//DRAV_END";
/// The call whose presence in a line means the module runs the backtester itself.
inline constexpr char kBacktestCall[] = ".Backtest(";
/// The call that makes a line a strategy input.
inline constexpr char kOptimizeCall[] = "Optimize(";

/// out becomes line without any blank or tab (its buffer is reused).
void RemoveBlanks(const char* line, std::string& out);

/// 1 when line, exactly as read, begins with the section marker; else 0.
int IsSectionMarkerLine(const char* line);

/// 1 when line, with every blank and tab removed, begins with prefix; else 0.
int BeginsWithoutBlanks(const char* line, const char* prefix);

/// 1 when line, with every blank and tab removed, contains ".Backtest(";
/// comment lines count too. scratch is working storage.
int CallsBacktest(const char* line, std::string& scratch);

/// The strategy-input rule for one line: 1 with name (left of the first
/// '=') and optimization (right of it), both without blanks, when the line
/// assigns an Optimize(...) call whose first argument is quoted; else 0
/// with name and optimization unchanged. scratch is working storage.
int MatchInputLine(const char* line, CTxt& name, CTxt& optimization, std::string& scratch);

}  // namespace quillet::prep

#endif
