/*
 * Writes the AFL data-collection section that is appended to a prepared module, and checks and
 * escapes the texts put into it. Fixed line tables and a few formatted lines go, in a fixed order,
 * through SectionWriter. The writer ends each line with CR LF and counts it, and
 * AppendDataCollectionSection returns that count. Input names fill the name list and one numbered
 * line per input. The module's name and path arrive already escaped from ModuleTextsOf.
 */
#include "prep/DataCollectionSection.h"

#include <cstdio>

#include "prep/ModuleFileName.h"
#include "prep/ModuleSyntax.h"
#include "prep/StrategyInput.h"
#include "txt/AsciiCase.h"
#include "txt/CTxt.h"
#include "txt/SPtrArray.h"

namespace quillet::prep {

namespace {

// Lines 2 to 4 of the section (line 1 is the section marker).
const char* const kHeaderOpening[] = {
    "//====== WALK-FORMWARD-OPTIMIZATION DATA COLLECTION SECTION ======",
    "if( Status(\"action\") == actionBacktest)",
    "{",
};

// Lines 6 to 11: what describes the run.
const char* const kRunVariables[] = {
    "    BT_strCommMode = NumToStr(GetOption(\"CommissionMode\"),1.0,False);",
    "    BT_strCommAmt = NumToStr(GetOption(\"CommissionAmount\"),1.2,False);",
    "    BT_strInterval= Interval(1);",
    "    BT_strBigPt = PointValue;",
    "    BT_strTickSize = TickSize;",
    "    BT_strSym = Name();",
};

// Lines 14 to 19.
const char* const kHeaderCallAndPortfolio[] = {
    "    QZV_BTHdr(DateNum(),TimeNum(),O,H,L,C,V);", "}", "SetCustomBacktestProc(\"\");",
    "if (Status(\"action\") == actionPortfolio )",   "{", "    bo = GetBacktesterObject();",
};

constexpr char kDefaultBacktest[] = "    bo.Backtest(1); // run default backtest procedure";
constexpr char kCalledBacktestFormat[] = "//  bo.Backtest(1); // already called at Line#%d";
constexpr char kModuleNameFormat[] = "    BT_strModuleName = \"%s\";";
constexpr char kModuleFileFormat[] = "    BT_strModuleFile = \"%s\";";
constexpr char kInputLineFormat[] = "    BT_TrdInp%03d = %s;";

// The ten lines that report one trade, in both loops.
const char* const kTradeReport[] = {
    "        NumTrades++;",
    "        BT_TrdCnt = NumTrades;",
    "        BT_TrdLS = trade.IsLong;",
    "        BT_TrdPrcE = trade.EntryPrice;",
    "        BT_TrdSize = trade.Shares;",
    "        BT_TrdDTE = DateTimeToStr(trade.EntryDateTime());",
    "        BT_TrdPrcX = trade.ExitPrice;",
    "        BT_TrdDTX = DateTimeToStr(trade.ExitDateTime());",
    "        BT_TrdPL = trade.GetProfit();",
    "        QZV_BTTrd(NumTrades);",
};

constexpr char kClosedTradesLoop[] =
    "    for( trade = bo.GetFirstTrade(); trade; trade = bo.GetNextTrade() )";
constexpr char kOpenPositionsLoop[] =
    "    for (trade = bo.GetFirstOpenPos(); trade; trade = bo.GetNextOpenPos() )";

// Lines 49 to 52 (line 53 is the section marker again).
const char* const kClosing[] = {
    "    QZV_BTTrd(0);",
    "    bo.ListTrades();",
    "}",
    "// End of Data Collection Insert",
};

// The writer appends to a string the caller owns, which must outlive the writer. count_ counts
// only the lines written through the writer, not what out held before.
class SectionWriter {
 public:
  explicit SectionWriter(std::string& out) : out_(out) {}
  void Line(const char* text) {
    out_ += text;
    out_ += "\r\n";
    ++count_;
  }
  void Line(const std::string& text) { Line(text.c_str()); }
  // Taking the array by reference keeps its length N, so each table is written whole.
  template <std::size_t N>
  void Lines(const char* const (&texts)[N]) {
    for (const char* text : texts) Line(text);
  }
  int Count() const { return count_; }

 private:
  std::string& out_;
  int count_ = 0;
};

const StrategyInput* InputAt(const SPtrArray& inputs, int i) {
  return static_cast<const StrategyInput*>(inputs.GetAt(i));
}

// A CTxt with no data reads as ''.
const char* TextOf(const CTxt& text) { return text.data != nullptr ? text.data : ""; }

std::string Filled(const char* format, const char* value) {
  CTxt text;
  text.Format(format, value);
  return TextOf(text);
}

// Line 5: every input's name followed by '/', between quotes.
std::string InputNameList(const SPtrArray& inputs) {
  std::string line = "    BT_strVarList = \"";
  for (int i = 0; i < inputs.GetSize(); ++i) {
    // A null entry still gets its '/', so every input keeps its place: names a and b give "a/b/".
    if (const StrategyInput* input = InputAt(inputs, i)) line += TextOf(input->name);
    line += '/';
  }
  return line + "\";";
}

std::string BacktestCall(int backtestLine) {
  // A negative index gives the default backtest call. Otherwise the line records, commented out,
  // where the module calls the backtester itself.
  if (backtestLine < 0) return kDefaultBacktest;
  // The format's size plus 16 bytes leaves room for any int in place of %d.
  char line[sizeof kCalledBacktestFormat + 16];
  // The index is 0-based and the shown line number is 1-based, so index 9 reads Line#10.
  std::snprintf(line, sizeof line, kCalledBacktestFormat, backtestLine + 1);
  return line;
}

void TradeLoop(SectionWriter& section, const char* loop) {
  section.Line(loop);
  section.Line("    {");
  section.Lines(kTradeReport);
  section.Line("    }");
}

}  // namespace

bool IsAflIdentifier(const char* text) {
  if (text == nullptr || *text == '\0') return false;
  for (const char* p = text; *p != '\0'; ++p) {
    const bool letter = IsAsciiLetter(*p) || *p == '_';
    // A digit is allowed anywhere but first, so _x1 passes and 1x fails. Any other byte fails.
    if (!letter && !(p != text && *p >= '0' && *p <= '9')) return false;
  }
  return true;
}

bool IsAflStringWritable(const char* text) {
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // Control bytes and DEL fail, except tab, LF and CR. Bytes of 0x80 and above pass, so UTF-8
    // text is writable.
    if ((c < 0x20 || c == 0x7F) && c != '\t' && c != '\n' && c != '\r') return false;
  }
  return true;
}

std::string AflString(const char* text) {
  std::string out;
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    switch (*p) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += *p;
    }
  }
  return out;
}

SectionModuleTexts ModuleTextsOf(const char* modulePath) {
  const CTxt path(modulePath != nullptr ? modulePath : "");
  // A null modulePath gives '' as the path.
  return {AflString(ModuleName(modulePath).c_str()), AflString(TextOf(path))};
}

int AppendDataCollectionSection(std::string& out, const SPtrArray& inputs,
                                const SectionModuleTexts& module, int backtestLine) {
  SectionWriter section(out);
  section.Line(kSectionMarker);
  section.Lines(kHeaderOpening);
  section.Line(InputNameList(inputs));
  section.Lines(kRunVariables);
  section.Line(Filled(kModuleNameFormat, module.name.c_str()));
  section.Line(Filled(kModuleFileFormat, module.path.c_str()));
  section.Lines(kHeaderCallAndPortfolio);
  section.Line(BacktestCall(backtestLine));
  for (int i = 0; i < inputs.GetSize(); ++i) {
    const StrategyInput* input = InputAt(inputs, i);
    CTxt line;
    // Inputs are numbered from 1 with three digits, so the second input gives BT_TrdInp002 =
    // name;. A null entry gets an empty right side.
    line.Format(kInputLineFormat, i + 1, input != nullptr ? TextOf(input->name) : "");
    section.Line(TextOf(line));
  }
  section.Line("    NumTrades = 0;");
  TradeLoop(section, kClosedTradesLoop);
  TradeLoop(section, kOpenPositionsLoop);
  section.Lines(kClosing);
  section.Line(kSectionMarker);
  // With n inputs, the count is 52 + n: 20 header lines, n input lines, the counter reset, two
  // trade loops of 13 lines each, 4 closing lines and the end marker.
  return section.Count();
}

}  // namespace quillet::prep
