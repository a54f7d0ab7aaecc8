/*
 * Builds the byte strings that the preparation tests compare against. JoinLines and Crlf turn line
 * lists and LF text into module bytes. ExpectedSection writes the data-collection section in LF
 * form and then turns it into CR LF, taking the module's file name through BaseName. Snapshot
 * records a folder tree as a map, so that two trees can be compared with ==. ExamplesDir and
 * ExampleModules name the example modules the tests read.
 */
#include "tests/prep/PrepTestSupport.h"

#include <filesystem>

#include "tests/common/TestDir.h"

using namespace quillet::prep;

namespace fs = std::filesystem;

namespace quillet::test {

// The eol follows every line, the last one included, and an empty list gives "".
std::string JoinLines(const std::vector<std::string>& lines, const std::string& eol) {
  std::string text;
  for (const std::string& line : lines) text += line + eol;
  return text;
}

// A CR goes before every LF, including one that already follows a CR, so the input is expected to
// use LF only. "a\nb" becomes "a\r\nb".
std::string Crlf(const std::string& lfText) {
  std::string text;
  for (char c : lfText) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

namespace {

// The ten lines that report one trade.
const char kTradeLines[] = R"(        NumTrades++;
        BT_TrdCnt = NumTrades;
        BT_TrdLS = trade.IsLong;
        BT_TrdPrcE = trade.EntryPrice;
        BT_TrdSize = trade.Shares;
        BT_TrdDTE = DateTimeToStr(trade.EntryDateTime());
        BT_TrdPrcX = trade.ExitPrice;
        BT_TrdDTX = DateTimeToStr(trade.ExitDateTime());
        BT_TrdPL = trade.GetProfit();
        QZV_BTTrd(NumTrades);
)";

// Takes the text after the last '/' or '\\' (when there is none, npos + 1 wraps to 0 and the whole
// string is kept), then drops the text from its last dot onward. So "C:/old.afl" gives "old" and
// "a.b.afl" gives "a.b".
std::string BaseName(const std::string& path) {
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

std::string ExpectedSection(const std::vector<std::string>& names, const std::string& modulePath,
                            int backtestLine) {
  std::string varList, inputLines;
  // Each name is followed by '/', so {"A","B","C"} gives "A/B/C/". The input lines are numbered
  // from 1.
  for (std::size_t i = 0; i < names.size(); ++i) {
    varList += names[i] + "/";
    char number[8];
    // "%03d" pads to three digits, giving 1 as "001" and 1000 as "1000". The 8-byte buffer holds
    // up to seven digits and the terminator.
    std::snprintf(number, sizeof number, "%03d", static_cast<int>(i + 1));
    inputLines += std::string("    BT_TrdInp") + number + " = " + names[i] + ";\n";
  }
  // A positive backtestLine gives the commented-out call that names that line. Otherwise the
  // section makes the default call itself.
  const std::string backtest =
      backtestLine > 0
          ? "//  bo.Backtest(1); // already called at Line#" + std::to_string(backtestLine)
          : "    bo.Backtest(1); // run default backtest procedure";
  // The same marker line opens and closes the section. The trade lines appear twice: once for
  // closed trades and once for open positions.
  std::string lf =
      "//====== DRAVMGR_7C41E09B_5A2F_4D36_9E8C_D1B06F3A72C5 =============\n"
      "//====== WALK-FORMWARD-OPTIMIZATION DATA COLLECTION SECTION ======\n"
      "if( Status(\"action\") == actionBacktest)\n"
      "{\n"
      "    BT_strVarList = \"" +
      varList +
      "\";\n"
      "    BT_strCommMode = NumToStr(GetOption(\"CommissionMode\"),1.0,False);\n"
      "    BT_strCommAmt = NumToStr(GetOption(\"CommissionAmount\"),1.2,False);\n"
      "    BT_strInterval= Interval(1);\n"
      "    BT_strBigPt = PointValue;\n"
      "    BT_strTickSize = TickSize;\n"
      "    BT_strSym = Name();\n"
      "    BT_strModuleName = \"" +
      BaseName(modulePath) +
      "\";\n"
      "    BT_strModuleFile = \"" +
      modulePath +
      "\";\n"
      "    QZV_BTHdr(DateNum(),TimeNum(),O,H,L,C,V);\n"
      "}\n"
      "SetCustomBacktestProc(\"\");\n"
      "if (Status(\"action\") == actionPortfolio )\n"
      "{\n"
      "    bo = GetBacktesterObject();\n" +
      backtest + "\n" + inputLines +
      "    NumTrades = 0;\n"
      "    for( trade = bo.GetFirstTrade(); trade; trade = bo.GetNextTrade() )\n"
      "    {\n" +
      kTradeLines +
      "    }\n"
      "    for (trade = bo.GetFirstOpenPos(); trade; trade = bo.GetNextOpenPos() )\n"
      "    {\n" +
      kTradeLines +
      "    }\n"
      "    QZV_BTTrd(0);\n"
      "    bo.ListTrades();\n"
      "}\n"
      "// End of Data Collection Insert\n"
      "//====== DRAVMGR_7C41E09B_5A2F_4D36_9E8C_D1B06F3A72C5 =============\n";
  // The text is built with LF, so every line, the last one included, ends in CR LF.
  return Crlf(lf);
}

// The error_code overload gives false for an entry it cannot check, instead of throwing.
static bool IsFolder(const fs::path& entry) {
  std::error_code error;
  return fs::is_directory(entry, error);
}

std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const fs::path& entry : EntriesBelow(folder)) {
    // generic_u8string gives '/' separators on every platform. The map's sorted keys make
    // snapshots comparable whatever order the entries are listed in.
    const std::string relative = fs::relative(entry, FsPath(folder)).generic_u8string();
    files[relative] = IsFolder(entry) ? "<dir>" : ReadBytes(entry.u8string());
  }
  return files;
}

std::string ExamplesDir() { return QUILLET_EXAMPLES_DIR; }

// Four paths, relative to ExamplesDir().
std::vector<std::string> ExampleModules() {
  return {"Custom/ProfitPerBar.afl", "RSICross.afl", "Systems/MovingAverageCross.afl",
          "Systems/Trend/DonchianBreakout.afl"};
}

}  // namespace quillet::test
