// The catalogue's fast marker scan against the plain reading it stands for:
// every line of the file through LoadFromFileBuf, searched for the marker.
// Both must agree on every file, above all on those that hit the line
// reader's rules: CRs dropped inside a marker, NUL and Ctrl-Z ending lines,
// a Ctrl-Z at a line's start ending the text, lines cut at 99,999
// characters, and the joins between the blocks that each of them reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "prep/ModuleMarkerScan.h"
#include "prep/ModulePreparer.h"
#include "tests/common/TestDir.h"
#include "txt/CTxtArray.h"
#include "txt/TextHelpers.h"

using namespace quillet::prep;

namespace {

using quillet::test::SetEnv;

constexpr int kLimit = kMarkerScanLineLimit;

// The plain reading: 1 when a delivered line holds the marker.
int MarkerByLines(const std::string& path) {
  CTxtArray lines;
  CTxt message;
  const int n = lines.LoadFromFileBuf(path.c_str(), message, 0);
  for (int i = 0; i < n; ++i) {
    const char* line = lines.GetAtTxt(i);
    if (line != nullptr && StrFindNoCase(line, kModuleMarkerText) >= 0) return 1;
  }
  return 0;
}

// The bytes shown in a failure message: escaped, long runs cut short.
std::string Shown(const std::string& bytes) {
  std::string shown;
  for (std::size_t i = 0; i < bytes.size() && shown.size() < 600; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r')
      shown += "\\r";
    else if (c == '\n')
      shown += "\\n";
    else if (c == 0)
      shown += "\\0";
    else if (c == 0x1A)
      shown += "^Z";
    else
      shown += static_cast<char>(c);
  }
  return shown + (bytes.size() > 600 ? "..." : "") + " (" + std::to_string(bytes.size()) +
         " bytes)";
}

class ModuleMarkerScanTest : public quillet::test::TempDirTest {
 protected:
  void SetUp() override { SetEnv("BGETLRAM", nullptr); }
  void TearDown() override { SetEnv("BGETLRAM", nullptr); }

  // Writes the bytes, reads them both ways with each of the block sizes,
  // and expects one answer from all. Result: that answer (the plain one).
  int Agree(const std::string& bytes, const std::vector<int>& blockSizes, const std::string& what) {
    // A new file each time: rewriting one in place makes some file systems
    // flush it to disk.
    std::remove(dir.File("m.afl").c_str());
    const std::string path = dir.Write("m.afl", bytes);
    const int plain = MarkerByLines(path);
    for (int blockSize : blockSizes) {
      // Tiny blocks for short files only: each block is one read.
      if (bytes.size() / static_cast<std::size_t>(blockSize) > 20000) continue;
      ModuleMarkerScan scan(blockSize);
      EXPECT_EQ(scan.HasMarker(path.c_str()), plain)
          << what << ", block size " << blockSize << ": " << Shown(bytes);
    }
    return plain;
  }
};

const std::vector<int> kSmallBlocks = {1, 2, 3, 7, 16, 31, 64, 1000, kMarkerScanBlock};
const std::vector<int> kLargeBlocks = {4096, 65537, kMarkerScanBlock};

// ---- The rules, one case each ------------------------------------------------

std::string Chars(std::size_t n, char c = 'x') { return std::string(n, c); }

TEST_F(ModuleMarkerScanTest, LineRulesDecide) {
  const std::string z(1, '\x1A'), nul(1, '\0');
  const struct {
    const char* what;
    std::string bytes;
    int expected;
  } cases[] = {
      {"empty file", "", 0},
      {"marker in a comment", "// Optimize later\r\nBuy = 1;\r\n", 1},
      {"any case", "x = oPTIMIZE(", 1},
      {"near misses", "optimise optimiz ptimize opt imize", 0},
      {"lone CR inside", "x = Opti\rmize(", 1},
      {"CRs around every letter", "\rO\rp\rt\ri\rm\ri\rz\re\r", 1},
      {"LF inside", "Opti\nmize", 0},
      {"CR LF inside", "Opti\r\nmize", 0},
      {"NUL inside", "Opti" + nul + "mize", 0},
      {"Ctrl-Z inside", "Opti" + z + "mize", 0},
      {"last line without line end", "a\r\nb\r\nOptimize", 1},
      {"after a NUL line end", "a" + nul + "Optimize", 1},
      {"Ctrl-Z at a line's start ends the text", "a\r\n" + z + "\r\nOptimize\r\n", 0},
      {"Ctrl-Z first in the file", z + "Optimize", 0},
      {"CRs before the Ctrl-Z", "a\n\r\r" + z + "Optimize", 0},
      {"Ctrl-Z after a NUL line end", "a" + nul + z + "Optimize", 0},
      {"Ctrl-Z ending a line with text", "a" + z + "Optimize", 1},
      {"Ctrl-Z ending a line of CRs and text", "\ra\r" + z + "Optimize", 1},
      {"marker before the end of the text", "Optimize\r\n" + z + "\r\n", 1},
      {"marker ends at the line's last kept character", Chars(kLimit - 8) + "Optimize", 1},
      {"marker ends one past it", Chars(kLimit - 7) + "Optimize", 0},
      {"CRs are not counted", Chars(kLimit - 8) + Chars(50, '\r') + "Opti\r\rmize", 1},
      {"long line, marker on the next line", Chars(150000) + "\r\nOptimize", 1},
      {"long line, marker far out in it", Chars(150000) + "Optimize\r\nBuy = 1;", 0},
      {"long line, CR LF inside the cut", Chars(kLimit - 2) + "\r\nOptimize", 1},
      {"long line ended by Ctrl-Z", Chars(150000) + z + "Optimize", 1},
      {"long line, then Ctrl-Z alone", Chars(150000) + "\n" + z + "Optimize", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Agree(c.bytes, kSmallBlocks, c.what), c.expected);
  }
}

TEST_F(ModuleMarkerScanTest, FilesThatCannotBeReadHoldNoMarker) {
  ModuleMarkerScan scan;
  EXPECT_EQ(scan.HasMarker(dir.File("missing.afl").c_str()), kMarkerCannotOpen);
  EXPECT_EQ(scan.HasMarker(nullptr), kMarkerCannotOpen);
  EXPECT_NE(scan.HasMarker(dir.Path().c_str()), kMarkerFound);  // a folder
  EXPECT_EQ(MarkerByLines(dir.Path()), 0);
}

// ---- Random files --------------------------------------------------------------

// Random files made of the pieces that the rules tell apart.
class RandomModule {
 public:
  explicit RandomModule(unsigned seed) : random_(seed) {}

  // Up to `pieces` pieces; a Ctrl-Z that ends the text comes rarely, so that
  // most files are read to their end.
  std::string Short(int pieces) {
    std::string bytes;
    const int n = Below(pieces + 1);
    for (int i = 0; i < n; ++i) AddPiece(bytes);
    return bytes;
  }

  // A line of about the reader's limit with a marker at or near its end,
  // CRs sprinkled in it or not, between short random parts.
  std::string LongLine() {
    std::string bytes = Short(6);
    bytes += LineEnd();
    const int crs = Below(3) == 0 ? Below(200) : 0;
    std::string line = Filler(static_cast<std::size_t>(kLimit - 8 - 4 + Below(9)));
    for (int i = 0; i < crs; ++i)
      line.insert(static_cast<std::size_t>(Below(static_cast<int>(line.size()) + 1)), 1, '\r');
    bytes += line;
    bytes += Below(2) ? Marker() : SplitMarker();
    if (Below(2)) bytes += Filler(static_cast<std::size_t>(Below(30000)));
    return bytes + Short(6);
  }

  // About `size` bytes of lines, with markers rare and placed near `size`,
  // so that they fall on or near the joins of blocks of that size.
  std::string AroundSize(std::size_t size) {
    std::string bytes;
    while (bytes.size() + 200 < size) {
      bytes += Filler(static_cast<std::size_t>(Below(120)));
      bytes += Below(4) ? "\r\n" : "\n";
    }
    const std::size_t pad = size - bytes.size() - static_cast<std::size_t>(Below(12));
    bytes += Filler(pad < 1 ? 0 : pad);
    bytes += Below(3) ? SplitMarker() : Marker();
    return bytes + Short(3);
  }

  int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

 private:
  std::string Marker() {
    std::string marker = kModuleMarkerText;
    for (char& c : marker)
      if (Below(2)) c = static_cast<char>(c ^ 0x20);
    return marker;
  }

  // The marker with CRs, or a line end, or a changed letter inside.
  std::string SplitMarker() {
    std::string marker = Marker();
    const std::size_t at = static_cast<std::size_t>(1 + Below(static_cast<int>(marker.size()) - 1));
    switch (Below(4)) {
      case 0:
        return marker.insert(at, static_cast<std::size_t>(1 + Below(3)), '\r');
      case 1:
        return marker.insert(at, LineEnd());
      case 2:
        marker[at] = 'q';
        return marker;
      default:
        return marker.substr(0, at);  // a beginning only
    }
  }

  std::string LineEnd() {
    static const char* const kEnds[] = {"\n", "\r\n", "\r", "\x1A"};
    if (Below(6) == 0) return std::string(1, '\0');
    return kEnds[Below(4)];
  }

  // Text without line ends, rich in the marker's letters.
  std::string Filler(std::size_t n) {
    static const char kChars[] = "optimzeOPTIMZE abc=(),;\t\"0123";
    std::string text(n, ' ');
    for (char& c : text) c = kChars[Below(static_cast<int>(sizeof kChars) - 1)];
    return text;
  }

  void AddPiece(std::string& bytes) {
    switch (Below(12)) {
      case 0:
        bytes += Marker();
        break;
      case 1:
      case 2:
        bytes += SplitMarker();
        break;
      case 3:
      case 4:
      case 5:
        bytes += LineEnd();
        break;
      case 6:
        bytes += std::string(static_cast<std::size_t>(1 + Below(3)), '\r');
        break;
      case 7:
        // A Ctrl-Z at a line's start (CRs before it or not): the text ends.
        if (Below(8) == 0)
          bytes += "\n" + std::string(static_cast<std::size_t>(Below(3)), '\r') + "\x1A";
        break;
      default:
        bytes += Filler(static_cast<std::size_t>(Below(40)));
    }
  }

  std::mt19937 random_;
};

TEST_F(ModuleMarkerScanTest, RandomShortFilesAgree) {
  int found = 0;
  for (unsigned seed = 1; seed <= 3000; ++seed) {
    RandomModule module(seed);
    // Every other file through the reader's smallest buffer.
    SetEnv("BGETLRAM", seed % 2 ? "1010" : nullptr);
    // The usual block and two small ones, taken in turns.
    const std::vector<int> blocks = {kMarkerScanBlock, kSmallBlocks[seed % kSmallBlocks.size()],
                                     kSmallBlocks[seed / 3 % kSmallBlocks.size()]};
    found += Agree(module.Short(40), blocks, "seed " + std::to_string(seed));
  }
  // Both answers come up often enough to mean something.
  EXPECT_GT(found, 600);
  EXPECT_LT(found, 2400);
}

TEST_F(ModuleMarkerScanTest, RandomLongLinesAgree) {
  int found = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    RandomModule module(seed);
    found += Agree(module.LongLine(), kLargeBlocks, "long line, seed " + std::to_string(seed));
  }
  EXPECT_GT(found, 5);
  EXPECT_LT(found, 55);
}

TEST_F(ModuleMarkerScanTest, MarkersAtTheJoinsOfBlocksAgree) {
  // The scan's blocks, the reader's default buffer and its smallest one.
  const struct {
    std::size_t size;
    const char* bgetlram;
  } joins[] = {
      {static_cast<std::size_t>(kMarkerScanBlock), nullptr},
      {static_cast<std::size_t>(kMarkerScanBlock) * 2, nullptr},
      {300000, nullptr},
      {1010, "1010"},
      {4096, nullptr},
  };
  for (const auto& join : joins) {
    SetEnv("BGETLRAM", join.bgetlram);
    for (unsigned seed = 1; seed <= 12; ++seed) {
      RandomModule module(seed * 7919u + static_cast<unsigned>(join.size));
      Agree(module.AroundSize(join.size), {1000, 4096, kMarkerScanBlock},
            "join at " + std::to_string(join.size) + ", seed " + std::to_string(seed));
    }
  }
}

}  // namespace
