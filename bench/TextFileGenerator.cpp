/*
 * Generates reproducible sample text: a LineMaker seeded with a fixed mt19937 seed draws each
 * line's kind and contents, so one seed always gives the same sequence of lines. WriteSampleText
 * collects those lines, each ended by CR LF, into blocks of at least 1 MiB and writes whole blocks
 * until the requested size is reached. The file therefore overshoots `bytes` by up to one block;
 * even bytes = 1 writes a full block.
 */
#include "bench/TextFileGenerator.h"

#include <cstdio>
#include <random>
#include <string>

namespace quillet::bench {

namespace {

const char* const kSymbols[] = {"AAPL", "MSFT", "ES=F", "EURUSD", "^GDAXI", "BRK.B", "NQ", "GC"};
const char* const kIndicators[] = {"MA", "EMA", "RSI", "ATR", "ADX", "StDev", "HHV", "LLV"};
const char* const kNames[] = {"Len", "FastLen", "SlowLen", "StopPct", "Period", "Threshold"};

class LineMaker {
 public:
  explicit LineMaker(unsigned seed) : random_(seed) {}

  // One line without its line end.
  std::string Next() {
    // Cases 0 to 3 make quote lines about four in ten of all lines; the other kinds, including the
    // empty line and the lone "}", come one in ten each.
    switch (Pick(10)) {
      case 0:
      case 1:
      case 2:
      case 3:
        return Quote();
      case 4:
        return Optimize();
      case 5:
        return Rule();
      case 6:
        return Comment();
      case 7:
        return "";
      case 8:
        return LongExpression();
      default:
        return "}";
    }
  }

 private:
  // The result lies in 0..n-1, so n must be positive.
  int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  template <std::size_t N>
  const char* PickFrom(const char* const (&list)[N]) {
    return list[Pick(static_cast<int>(N))];
  }

  std::string Price() {
    char text[32];
    // Prices run from 10.00 to 5009.99; for example, draws of 172 and 5 give "182.05".
    std::snprintf(text, sizeof text, "%d.%02d", 10 + Pick(5000), Pick(100));
    return text;
  }

  // "2024-01-05","AAPL",182.35,183.10,181.77,182.91,51234567
  std::string Quote() {
    char date[32];
    // Days stop at 28, so every generated date exists in every month; years run from 1995 to 2024.
    std::snprintf(date, sizeof date, "\"%04d-%02d-%02d\"", 1995 + Pick(30), 1 + Pick(12),
                  1 + Pick(28));
    std::string line = date;
    line += ",\"" + std::string(PickFrom(kSymbols)) + "\"";
    // The four prices are drawn independently of each other.
    for (int i = 0; i < 4; ++i) line += "," + Price();
    line += "," + std::to_string(1000 + Pick(90000000));
    return line;
  }

  // FastLen = Optimize("FastLen", 12, 2, 50, 1);
  std::string Optimize() {
    const std::string name = PickFrom(kNames);
    return name + " = Optimize(\"" + name + "\", " + std::to_string(Pick(50)) + ", 1, " +
           std::to_string(50 + Pick(200)) + ", 1);";
  }

  // Buy = Cross(EMA(C, 12), MA(C, 40)) AND RSI(14) < 30;
  std::string Rule() {
    return std::string(Pick(2) ? "Buy" : "Sell") + " = Cross(" + PickFrom(kIndicators) + "(C, " +
           std::to_string(2 + Pick(60)) + "), " + PickFrom(kIndicators) + "(C, " +
           std::to_string(2 + Pick(200)) + ")) AND RSI(14) " + (Pick(2) ? "<" : ">") + " " +
           std::to_string(Pick(100)) + ";";
  }

  std::string Comment() {
    std::string line = "// ";
    const int words = 2 + Pick(12);
    for (int i = 0; i < words; ++i) line += std::string(PickFrom(kIndicators)) + " ";
    return line;
  }

  // A long chained expression: 100 to 400 characters.
  std::string LongExpression() {
    std::string line = "\tSignal = ";
    // Between 6 and 25 terms, which with the "\tSignal = " prefix gives the long lines.
    const int terms = 6 + Pick(20);
    for (int i = 0; i < terms; ++i)
      line += std::string(i ? " + " : "") + PickFrom(kIndicators) + "(H - L, " +
              std::to_string(Pick(99)) + ")";
    return line + ";";
  }

  std::mt19937 random_;
};

}  // namespace

long long WriteSampleText(const std::string& path, std::int64_t bytes, unsigned seed) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return -1;
  LineMaker maker(seed);
  std::string block;
  std::int64_t written = 0;
  long long lines = 0;
  while (written < bytes) {
    block.clear();
    // Lines are appended until the block passes 1 MiB, so a block ends on a whole line and is
    // usually slightly over 1 MiB.
    while (block.size() < (1u << 20)) {
      block += maker.Next();
      block += "\r\n";
      ++lines;
    }
    // A short write closes the file and reports -1, leaving whatever was written on disk.
    if (std::fwrite(block.data(), 1, block.size(), file) != block.size()) {
      std::fclose(file);
      return -1;
    }
    written += static_cast<std::int64_t>(block.size());
  }
  // A failing fclose also gives -1, since buffered data may not have reached the file.
  return std::fclose(file) == 0 ? lines : -1;
}

}  // namespace quillet::bench
