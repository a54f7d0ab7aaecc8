// The process-wide line reader: line rules, memory and file sources, the
// buffer size from BGETLRAM, files that change while they are read.
#include "txt/LineReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/common/TestDir.h"
#include "txt/CTxtArray.h"

namespace {

using quillet::test::SetEnv;
using Lines = std::vector<std::string>;
const char* const kEnd = "<end>";

// Every ReadLine result until the first end (or `limit` calls, so that a
// reader that never ends fails the test instead of hanging it), then "<end>".
Lines ReadAll(int size, int limit = 100000) {
  Lines out;
  std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
  for (int i = 0; i < limit; ++i) {
    const int n = ReadLine(buffer.data(), size);
    if (n < 0) {
      out.push_back(kEnd);
      return out;
    }
    EXPECT_EQ(static_cast<std::size_t>(n), std::string(buffer.data()).size());
    out.emplace_back(buffer.data(), static_cast<std::size_t>(n));
  }
  return out;
}

// The line rules written plainly, one byte at a time over the whole source:
// the lines a reading delivers up to its first end.
Lines ReferenceLines(const std::string& bytes, std::size_t maxChars) {
  Lines out;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::string line;
    bool endedByCtrlZ = false;
    while (pos < bytes.size()) {
      const char c = bytes[pos++];
      if (c == '\n' || c == '\0') break;
      if (c == 0x1A) {
        endedByCtrlZ = true;
        break;
      }
      if (c == '\r') continue;
      if (line.size() < maxChars) line.push_back(c);
    }
    if (line.empty() && endedByCtrlZ) break;
    out.push_back(line);
  }
  out.push_back(kEnd);
  return out;
}

// Bytes of every kind the reader treats specially, in lines of mixed length.
std::string RandomText(unsigned seed, std::size_t bytes, int maxLine) {
  std::mt19937 random(seed);
  const char special[] = {'\n', '\r', '\0', 0x1A};
  std::string out;
  while (out.size() < bytes) {
    const int length = static_cast<int>(random() % static_cast<unsigned>(maxLine));
    for (int i = 0; i < length; ++i) {
      const unsigned roll = random() % 200;
      out.push_back(roll < 2 ? special[random() % 4] : static_cast<char>('a' + roll % 26));
    }
    switch (random() % 8) {
      case 0:
        out += "\n";
        break;
      case 1:
        out += "\r";
        break;
      default:
        out += "\r\n";
    }
  }
  // A Ctrl-Z at the start of a line would end the text early; keep them
  // inside lines so that the whole text is compared.
  for (std::size_t i = 1; i < out.size(); ++i)
    if (out[i] == 0x1A && (out[i - 1] == '\n' || out[i - 1] == '\0')) out[i] = 'z';
  if (!out.empty() && out[0] == 0x1A) out[0] = 'z';
  return out;
}

class LineReaderTest : public quillet::test::TempDirTest {
 protected:
  void SetUp() override { SetEnv("BGETLRAM", nullptr); }
  void TearDown() override {
    CloseLineReader();
    SetEnv("BGETLRAM", nullptr);
  }
};

// ---- Line rules (memory source) --------------------------------------------

TEST_F(LineReaderTest, LineRulesTable) {
  struct Case {
    const char* name;
    std::string bytes;
    int size;
    Lines lines;
  };
  const Case cases[] = {
      {"LF and a last line without end", "a\nb", 100, {"a", "b", kEnd}},
      {"CR LF", "a\r\nb\r\n", 100, {"a", "b", kEnd}},
      {"lone CR is dropped", "a\rb", 100, {"ab", kEnd}},
      {"empty lines", "\n\r\n\n", 100, {"", "", "", kEnd}},
      {"NUL ends a line", std::string("ab\0cd", 5), 100, {"ab", "cd", kEnd}},
      {"Ctrl-Z ends a line with text",
       "ab\x1A"
       "cd\n",
       100,
       {"ab", "cd", kEnd}},
      {"Ctrl-Z alone ends the text", "\x1A", 100, {kEnd}},
      {"overlong line cut to size - 1", "abcdef\nxy", 4, {"abc", "xy", kEnd}},
      {"size 1 stores nothing", "abc\nd", 1, {"", "", kEnd}},
      {"only a CR", "\r", 100, {"", kEnd}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::string block = k.bytes;
    ASSERT_EQ(OpenLineReaderMemory(block.data(), static_cast<int>(block.size())), 0);
    EXPECT_EQ(ReadAll(k.size), k.lines);
    EXPECT_EQ(ReadAll(k.size), Lines{kEnd});  // it stays at the end
    ResetLineReader();
  }
}

TEST_F(LineReaderTest, ReadingGoesOnAfterAnEndOfTextMark) {
  std::string block =
      "a\n\x1A"
      "b\n";
  ASSERT_EQ(OpenLineReaderMemory(block.data(), static_cast<int>(block.size())), 0);
  EXPECT_EQ(ReadAll(100), (Lines{"a", kEnd}));
  EXPECT_EQ(ReadAll(100), (Lines{"b", kEnd}));
  ResetLineReader();
}

TEST_F(LineReaderTest, BadArgumentsAndNoSource) {
  char line[16];
  EXPECT_EQ(ReadLine(line, 16), -1);  // no source
  std::string block = "abc\n";
  EXPECT_EQ(OpenLineReaderMemory(nullptr, 4), -1);
  EXPECT_EQ(OpenLineReaderMemory(block.data(), 0), -2);
  EXPECT_EQ(OpenLineReaderMemory(block.data(), -5), -2);
  EXPECT_EQ(LineReaderBufferSize(), 0);

  ASSERT_EQ(OpenLineReaderMemory(block.data(), 4), 0);
  EXPECT_EQ(LineReaderBufferSize(), 4);
  EXPECT_EQ(OpenLineReaderMemory(nullptr, 4), -1);  // the source stays set
  EXPECT_EQ(ReadLine(nullptr, 16), -1);
  EXPECT_EQ(ReadLine(line, 0), -1);
  EXPECT_EQ(ReadLine(line, -3), -1);
  EXPECT_EQ(ReadLine(line, 16), 3);  // nothing was consumed by the bad calls
  EXPECT_STREQ(line, "abc");
  ResetLineReader();
  EXPECT_EQ(LineReaderBufferSize(), 0);
  EXPECT_EQ(ReadLine(line, 16), -1);
}

TEST_F(LineReaderTest, CallersBlockIsNeverWrittenNorReleased) {
  // A block on the stack: releasing it or reading a file into it would be
  // caught here (and by the sanitizers).
  char block[] = "one\ntwo\n";
  const std::string original = block;
  ASSERT_EQ(OpenLineReaderMemory(block, 8), 0);
  char line[16];
  EXPECT_EQ(ReadLine(line, 16), 3);
  CloseLineReader();  // gives the block up without releasing it
  EXPECT_EQ(ReadLine(line, 16), -1);

  ASSERT_EQ(OpenLineReaderMemory(block, 8), 0);
  const std::string path = dir.Write("file.txt", std::string(5000, 'F') + "\n");
  ASSERT_EQ(OpenLineReader(path.c_str()), 1);  // replaces the memory source
  EXPECT_EQ(LineReaderBufferSize(), kLineReaderDefaultBuffer);
  EXPECT_EQ(ReadAll(10000), (Lines{std::string(5000, 'F'), kEnd}));
  CloseLineReader();
  EXPECT_EQ(std::string(block), original);

  ASSERT_EQ(OpenLineReader(path.c_str()), 1);
  ASSERT_EQ(OpenLineReaderMemory(block, 8), 0);  // replaces the file source
  EXPECT_EQ(ReadAll(16), (Lines{"one", "two", kEnd}));
  ResetLineReader();
}

// ---- File source ------------------------------------------------------------

TEST_F(LineReaderTest, BufferSizeFromBgetlram) {
  struct Case {
    const char* value;  // null: not set
    int bufferSize;
  };
  const Case cases[] = {
      {nullptr, kLineReaderDefaultBuffer},
      {"5", kLineReaderMinBuffer},
      {"1009", kLineReaderMinBuffer},
      {"1010", 1010},
      {"2000", 2000},
      {" 4096 ", 4096},
      {"+2048", 2048},
      {"-7", kLineReaderMinBuffer},  // a negative number is below the minimum
      {"-100000", kLineReaderMinBuffer},
      {"abc", kLineReaderDefaultBuffer},  // not a number: as if not set
      {"12ab", kLineReaderDefaultBuffer},
      {"0x400", kLineReaderDefaultBuffer},
      {"", kLineReaderDefaultBuffer},
  };
  const std::string path = dir.Write("small.txt", "x\n");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.value ? std::string("'") + k.value + "'" : "not set");
    SetEnv("BGETLRAM", k.value);
    ASSERT_EQ(OpenLineReader(path.c_str()), 1);
    EXPECT_EQ(LineReaderBufferSize(), k.bufferSize);
    EXPECT_EQ(ReadAll(10), (Lines{"x", kEnd}));
    CloseLineReader();
    EXPECT_EQ(LineReaderBufferSize(), 0);
  }
}

TEST_F(LineReaderTest, BufferIsKeptUntilClosedAndBgetlramReadAgainAfter) {
  const std::string first = dir.Write("first.txt", "1\n");
  const std::string second = dir.Write("second.txt", "2\n");
  SetEnv("BGETLRAM", "5");
  ASSERT_EQ(OpenLineReader(first.c_str()), 1);
  SetEnv("BGETLRAM", nullptr);
  ASSERT_EQ(OpenLineReader(second.c_str()), 1);  // the first file is given up
  EXPECT_EQ(LineReaderBufferSize(), kLineReaderMinBuffer);
  EXPECT_EQ(ReadAll(10), (Lines{"2", kEnd}));
  CloseLineReader();
  ASSERT_EQ(OpenLineReader(first.c_str()), 1);
  EXPECT_EQ(LineReaderBufferSize(), kLineReaderDefaultBuffer);
}

TEST_F(LineReaderTest, OpenFailuresLeaveTheReaderIdleWithTheReason) {
  const std::string missing = dir.File("missing.txt");
  errno = 0;
  EXPECT_EQ(OpenLineReader(missing.c_str()), 0);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(LineReaderBufferSize(), 0);
  char line[8];
  EXPECT_EQ(ReadLine(line, 8), -1);
  EXPECT_EQ(OpenLineReader(nullptr), 0);
  EXPECT_EQ(OpenLineReader(dir.Path().c_str()), 0);  // a folder
  EXPECT_EQ(LineReaderBufferSize(), 0);
}

TEST_F(LineReaderTest, FileAndMemorySourcesFollowTheLineRules) {
  // Random texts full of CR, LF, NUL and Ctrl-Z, read through buffers of
  // every kind: the fast in-place path, refills inside lines and at a CR LF
  // split across two blocks must all give what the plain rules give.
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string bytes = RandomText(seed, 40000, seed % 2 ? 90 : 2500);
    const std::string path = dir.Write("random.txt", bytes);
    for (const char* bgetlram : {"5", "1500", static_cast<const char*>(nullptr)}) {
      SCOPED_TRACE(bgetlram ? bgetlram : "default buffer");
      SetEnv("BGETLRAM", bgetlram);
      ASSERT_EQ(OpenLineReader(path.c_str()), 1);
      EXPECT_EQ(ReadAll(64), ReferenceLines(bytes, 63));
      CloseLineReader();

      CTxtArray list;
      CTxt message;
      list.LoadFromFileBuf(path.c_str(), message, 0);
      Lines loaded;
      for (int i = 0; i < list.GetSize(); ++i) loaded.emplace_back(list.GetAtTxt(i));
      loaded.push_back(kEnd);
      EXPECT_EQ(loaded, ReferenceLines(bytes, CTxtArray::kLineBuffer - 1));
    }
    std::string block = bytes;
    ASSERT_EQ(OpenLineReaderMemory(block.data(), static_cast<int>(block.size())), 0);
    EXPECT_EQ(ReadAll(64), ReferenceLines(bytes, 63));
    ResetLineReader();
  }
}

TEST_F(LineReaderTest, FileThatShrinksWhileReadEndsTheReading) {
  SetEnv("BGETLRAM", "5");
  std::string bytes;
  Lines written;
  for (int i = 0; i < 500; ++i) {
    written.push_back("line " + std::to_string(1000 + i));
    bytes += written.back() + "\r\n";
  }
  for (std::uintmax_t newSize : {std::uintmax_t{0}, std::uintmax_t{3000}}) {
    SCOPED_TRACE("cut to " + std::to_string(newSize));
    const std::string path = dir.Write("shrinking.txt", bytes);
    ASSERT_EQ(OpenLineReader(path.c_str()), 1);
    char line[64];
    ASSERT_EQ(ReadLine(line, 64), 9);
    std::error_code error;
    std::filesystem::resize_file(path, newSize, error);
    if (error) GTEST_SKIP() << "the system does not cut an open file: " << error.message();
    const Lines rest = ReadAll(64, 10000);
    ASSERT_EQ(rest.back(), kEnd) << "the reading did not end";
    // What came is the file's lines in order (the last one possibly cut at
    // the point where the file ended), never a run of empty lines.
    ASSERT_LT(rest.size(), written.size());
    for (std::size_t i = 0; i + 1 < rest.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_FALSE(rest[i].empty());
      EXPECT_EQ(written[i + 1].rfind(rest[i], 0), 0u);
    }
    CloseLineReader();
  }
}

TEST_F(LineReaderTest, FileRemovedWhileReadIsReadToItsEnd) {
  // Where the system lets an open file be removed, the open file is still
  // read to its end; where it refuses, nothing changes for the reader.
  SetEnv("BGETLRAM", "5");
  std::string bytes;
  Lines expected;
  for (int i = 0; i < 300; ++i) {
    expected.push_back("row " + std::to_string(i));
    bytes += expected.back() + "\n";
  }
  const std::string path = dir.Write("vanishing.txt", bytes);
  ASSERT_EQ(OpenLineReader(path.c_str()), 1);
  char line[64];
  ASSERT_EQ(ReadLine(line, 64), 5);
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  Lines rest = ReadAll(64);
  rest.insert(rest.begin(), "row 0");
  expected.push_back(kEnd);
  EXPECT_EQ(rest, expected);
}

TEST_F(LineReaderTest, ReadLineInPlaceHandsOutWholeLinesOnly) {
  std::string block =
      "abc\r\nde\rf\nlong line\n\x1A"
      "x\ny";
  ASSERT_EQ(OpenLineReaderMemory(block.data(), static_cast<int>(block.size())), 0);
  const char* chars = nullptr;
  ASSERT_EQ(ReadLineInPlace(100, &chars), 3);
  EXPECT_EQ(std::string(chars, 3), "abc");
  EXPECT_EQ(ReadLineInPlace(100, &chars), kLineNotInPlace);  // a lone CR inside
  char line[32];
  EXPECT_EQ(ReadLine(line, 32), 3);
  EXPECT_STREQ(line, "def");
  EXPECT_EQ(ReadLineInPlace(4, &chars), kLineNotInPlace);  // longer than allowed
  ASSERT_EQ(ReadLineInPlace(9, &chars), 9);
  EXPECT_EQ(ReadLineInPlace(100, &chars), kLineNotInPlace);  // Ctrl-Z first
  EXPECT_EQ(ReadLine(line, 32), -1);
  ASSERT_EQ(ReadLineInPlace(100, &chars), 1);
  EXPECT_EQ(*chars, 'x');
  EXPECT_EQ(ReadLineInPlace(100, &chars), kLineNotInPlace);  // no line end
  EXPECT_EQ(ReadLine(line, 32), 1);
  EXPECT_EQ(ReadLineInPlace(100, &chars), kLineNotInPlace);
  EXPECT_EQ(ReadLineInPlace(100, nullptr), kLineNotInPlace);
  ResetLineReader();
  EXPECT_EQ(ReadLineInPlace(100, &chars), kLineNotInPlace);
}

}  // namespace
