// CTxt whole-file operations: loading, saving and the length-prefixed record.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/SysError.h"
#include "tests/common/TestDir.h"
#include "tests/common/WriteFaults.h"
#include "txt/CTxt.h"

namespace fs = std::filesystem;
using quillet::test::ReadBytes;
using quillet::test::TempDirTest;

namespace {

// Builds the string from GetLength rather than stopping at the first NUL, so embedded NUL bytes
// are compared too. An object without a buffer gives "<null>", which keeps "no buffer" apart from
// an empty text.
std::string Text(const CTxt& t) {
  return t.GetData() != nullptr ? std::string(t.GetData(), static_cast<std::size_t>(t.GetLength()))
                                : "<null>";
}

// The expected message for a failed open: the path in quotes, then the system text for errnoValue
// in parentheses. A failed load leaves this message in the object.
std::string CannotOpen(const std::string& path, int errnoValue) {
  return "Cannot open '" + path + "' (" + quillet::plat::RuntimeErrorText(errnoValue) + ")";
}

// A file to write in a folder that does not exist.
std::string CannotOpenToWrite(const std::string& path) {
  // The reason text comes from MissingFolderReason rather than from an errno value passed in, so
  // it matches what the platform reports for a missing folder on writing.
  return "Cannot open '" + path + "' (" + quillet::test::MissingFolderReason() + ")";
}

// Every byte value once, NUL, CR and LF among them.
std::string AllBytes() {
  std::string bytes;
  // Runs for i from 0 to 255, so the result is exactly 256 bytes and includes '\0', '\r' and '\n'.
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  return bytes;
}

bool StartsWith(const std::string& text, const std::string& start) {
  // If text is shorter than start, compare compares the shorter piece, which cannot be equal, so
  // the result is false.
  return text.compare(0, start.size(), start) == 0;
}

// ---- Loading -----------------------------------------------------------------------

class LoadFromFileTest : public TempDirTest {};

// Each content is written to the file, then loaded into an object that already holds other text.
// This checks that loading replaces the old text instead of appending to it or leaving its bytes
// behind.
TEST_F(LoadFromFileTest, DeliversTheBytesUnchanged) {
  const std::string contents[] = {
      "ab\r\nc",               // 5 bytes, CR LF kept
      "",                      // empty file
      std::string("a\0b", 3),  // a NUL counts in the length
      "no line end",
      AllBytes(),
      std::string(70000, 'z') + "\n",  // more than one read chunk
  };
  for (const std::string& content : contents) {
    SCOPED_TRACE("size " + std::to_string(content.size()));
    const std::string path = dir.Write("f.bin", content);
    CTxt text("previous text, longer than some of the files");
    // The return value is the byte count. Capacity is always length + 2; for example, the 5-byte
    // "ab\r\nc" gives capacity 7. A '\0' follows the last byte even when the file itself holds
    // NULs.
    EXPECT_EQ(text.LoadFromFile(path.c_str()), static_cast<int>(content.size()));
    EXPECT_EQ(text.GetLength(), static_cast<int>(content.size()));
    EXPECT_EQ(text.capacity, static_cast<int>(content.size()) + 2);
    EXPECT_EQ(Text(text), content);
    ASSERT_NE(text.GetData(), nullptr);
    EXPECT_EQ(text.GetData()[content.size()], '\0');
  }
}

// On failure the return is -1 and the object's own text becomes the message. The caller reads the
// reason from the object, and the previous text is gone.
TEST_F(LoadFromFileTest, FailureLeavesTheMessageInTheObject) {
  const std::string missing = dir.File("missing.txt");
  CTxt text("previous");
  EXPECT_EQ(text.LoadFromFile(missing.c_str()), -1);
  EXPECT_EQ(Text(text), CannotOpen(missing, ENOENT));

  const std::string inMissingFolder = dir.File("no/such/folder.txt");
  EXPECT_EQ(text.LoadFromFile(inMissingFolder.c_str()), -1);
  EXPECT_EQ(Text(text), CannotOpen(inMissingFolder, ENOENT));

  // A folder cannot be loaded; the message names it and the system's reason.
  EXPECT_EQ(text.LoadFromFile(dir.Path().c_str()), -1);
  // Opening a folder may fail either at the open or at the first read, so both prefixes are
  // accepted. Only the quoted path and the closing ')' are fixed.
  EXPECT_TRUE(StartsWith(Text(text), "Cannot open '" + dir.Path() + "' (") ||
              StartsWith(Text(text), "Cannot read '" + dir.Path() + "' ("))
      << Text(text);
  EXPECT_EQ(Text(text).back(), ')');
}

// The path is the object's own buffer. The load must use the path, both to open the file and to
// build the message, before it replaces that buffer; otherwise the message would name freed text.
TEST_F(LoadFromFileTest, PathMayBeTheObjectsOwnText) {
  const std::string path = dir.Write("self.txt", "content");
  CTxt text(path.c_str());
  EXPECT_EQ(text.LoadFromFile(text.GetData()), 7);
  EXPECT_EQ(Text(text), "content");

  CTxt missing(dir.File("gone").c_str());
  EXPECT_EQ(missing.LoadFromFile(missing.GetData()), -1);
  EXPECT_EQ(Text(missing), CannotOpen(dir.File("gone"), ENOENT));
}

// A file larger than a text can hold is refused before anything is read.
TEST_F(LoadFromFileTest, FileBeyondTheIntRangeIsRefused) {
  const std::string path = dir.File("huge.bin");
  dir.Write("huge.bin", "");
  std::error_code error;
  fs::resize_file(path, 3ull << 30, error);  // sparse where the file system allows
  // Some file systems cannot make a sparse 3 GB file; the test is skipped there instead of
  // failing.
  if (error) GTEST_SKIP() << "no 3 GB file here: " << error.message();
  CTxt text("previous");
  EXPECT_EQ(text.LoadFromFile(path.c_str()), -1);
  EXPECT_EQ(Text(text),
            "Cannot read '" + path + "' (" + quillet::plat::RuntimeErrorText(EFBIG) + ")");
}

#ifdef __linux__
// The kernel reports size 0 for its process files, yet they have content:
// what is read counts, not what the status said.
TEST_F(LoadFromFileTest, ContentLongerThanTheReportedSizeIsReadToItsEnd) {
  CTxt text;
  // The file's status reports size 0 while it has content, so n > 0 shows that loading reads until
  // the end of the data rather than trusting the reported size.
  const int n = text.LoadFromFile("/proc/self/status");
  ASSERT_GT(n, 0) << Text(text);
  EXPECT_EQ(text.GetLength(), n);
  EXPECT_TRUE(StartsWith(Text(text), "Name:")) << Text(text);
  EXPECT_EQ(text.GetData()[n], '\0');
  // Only a lower bound is checked: reading past the reported size may grow the buffer by more than
  // is needed.
  EXPECT_GE(text.capacity, n + 2);
}
#endif

// ---- Saving ------------------------------------------------------------------------

using SaveFunction = int (CTxt::*)(const char*, int);

struct SaveCase {
  const char* name;
  bool exists;    // the file exists before, holding "xyz"
  bool noBuffer;  // the object has no buffer
  std::string text;
  // Only 1 appends; the case list shows that 2 replaces the file just as 0 does.
  int append;
  std::string content;  // the file afterwards
};

// The parameter is a member-function pointer, so SaveToFile and SaveToFileCommit run the same
// cases and must behave the same.
class SaveTest : public TempDirTest, public ::testing::WithParamInterface<SaveFunction> {};

TEST_P(SaveTest, WritesTheCharactersAsTheyAre) {
  const SaveCase cases[] = {
      {"new file", false, false, "abc", 0, "abc"},
      {"replaces", true, false, "abc", 0, "abc"},
      {"appends", true, false, "abc", 1, "xyzabc"},
      {"append creates", false, false, "abc", 1, "abc"},
      {"empty text creates an empty file", false, false, "", 0, ""},
      {"empty text appended changes nothing", true, false, "", 1, "xyz"},
      {"no buffer empties the file", true, true, "", 0, ""},
      {"no buffer appended changes nothing", true, true, "", 1, "xyz"},
      {"bytes stay bytes", false, false, AllBytes(), 0, AllBytes()},
      {"only append flag 1 appends", true, false, "abc", 2, "abc"},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("out.txt");
    // The file is removed first so that "exists" alone decides whether "xyz" is there before the
    // save.
    fs::remove(path);
    if (c.exists) dir.Write("out.txt", "xyz");
    CTxt text;
    if (!c.noBuffer) {
      // Assigning "" gives a buffer of length 0, which differs from having no buffer. Add then
      // appends each byte, NULs included.
      text = "";
      for (char ch : c.text) text.Add(ch);  // Add keeps NUL bytes in the length
    }
    // The return is the text's length, 0 for an object without a buffer. Even then the file is
    // created or emptied when append is not 1.
    EXPECT_EQ((text.*GetParam())(path.c_str(), c.append), static_cast<int>(c.text.size()));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(ReadBytes(path), c.content);
    // Saving does not change the object: the text stays, and an object without a buffer keeps
    // none.
    EXPECT_EQ(Text(text), c.noBuffer ? "<null>" : c.text);  // the text is kept
  }
}

// A failed save returns -1, replaces the text with the message and creates nothing at the path.
TEST_P(SaveTest, FailureReplacesTheTextByTheMessage) {
  const std::string inMissingFolder = dir.File("no/such/out.txt");
  CTxt text("the text");
  EXPECT_EQ((text.*GetParam())(inMissingFolder.c_str(), 0), -1);
  EXPECT_EQ(Text(text), CannotOpenToWrite(inMissingFolder));
  EXPECT_FALSE(fs::exists(inMissingFolder));

  CTxt onFolder("the text");
  EXPECT_EQ((onFolder.*GetParam())(dir.Path().c_str(), 0), -1);
  EXPECT_TRUE(StartsWith(Text(onFolder), "Cannot open '" + dir.Path() + "' (")) << Text(onFolder);
  EXPECT_TRUE(fs::is_directory(dir.Path()));

  // The path may be the object's own text, which the message replaces.
  CTxt self(inMissingFolder.c_str());
  // The object's own text is the path, so the message must be built from the path before the text
  // is replaced. With append 1 the expected reason is ENOENT's text.
  EXPECT_EQ((self.*GetParam())(self.GetData(), 1), -1);
  EXPECT_EQ(Text(self), CannotOpen(inMissingFolder, ENOENT));
}

#ifdef __linux__
// A device that refuses the data: the failed write is reported, not the length.
TEST_P(SaveTest, FailedWriteIsReported) {
  // On Linux, /dev/full opens but every write fails with ENOSPC. A link inside the test folder
  // gives a path that the message can name.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string link = dir.File("full");
  fs::create_symlink("/dev/full", link);
  CTxt text("abc");
  EXPECT_EQ((text.*GetParam())(link.c_str(), 0), -1);
  EXPECT_EQ(Text(text),
            "Cannot write '" + link + "' (" + quillet::plat::RuntimeErrorText(ENOSPC) + ")");
}
#endif

// The name generator labels each instance by the function it runs, so a failure shows which save
// broke.
INSTANTIATE_TEST_SUITE_P(SaveToFileAndCommit, SaveTest,
                         ::testing::Values(&CTxt::SaveToFile, &CTxt::SaveToFileCommit),
                         [](const ::testing::TestParamInfo<SaveFunction>& info) {
                           return info.param == &CTxt::SaveToFile ? std::string("SaveToFile")
                                                                  : std::string("SaveToFileCommit");
                         });

// ---- Length-prefixed records -------------------------------------------------------------

// A record's bytes: the count N (little-endian) and N characters.
std::string Record(int count, const std::string& chars) {
  std::string bytes;
  for (int i = 0; i < 4; ++i)
    bytes.push_back(static_cast<char>(static_cast<unsigned>(count) >> (8 * i)));
  return bytes + chars;
}

class RecordTest : public TempDirTest {};

// The count N is length + 1 because the closing NUL is written too. "abc" gives 04 00 00 00 'a'
// 'b' 'c' 00, and the return is the 8 bytes written.
TEST_F(RecordTest, BinarySaveWritesCountCharactersAndNul) {
  struct SaveRecordCase {
    const char* name;
    bool noBuffer;
    std::string text;
    std::string bytes;
  };
  const SaveRecordCase cases[] = {
      {"abc", false, "abc",
       std::string("\x04\x00\x00\x00"
                   "abc\0",
                   8)},
      {"empty", false, "", std::string("\x01\x00\x00\x00\x00", 5)},
      {"no buffer", true, "", std::string("\x01\x00\x00\x00\x00", 5)},
      {"NUL inside", false, std::string("a\0b", 3),
       std::string("\x04\x00\x00\x00"
                   "a\0b\0",
                   8)},
      {"300 characters", false, std::string(300, 'q'), Record(301, std::string(300, 'q') + '\0')},
  };
  for (const SaveRecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    CTxt text;
    if (!c.noBuffer) {
      text = "";
      for (char ch : c.text) text.Add(ch);
    }
    const std::string path = dir.File("rec.bin");
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(text.BinarySave(stream), static_cast<int>(c.bytes.size()));
    std::fclose(stream);
    EXPECT_EQ(ReadBytes(path), c.bytes);

    CTxt back("previous");
    stream = std::fopen(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    // Reading from a stream returns 0 on success, while reading from memory returns the bytes
    // consumed. Both replace the previous text.
    EXPECT_EQ(back.BinaryRead(stream), 0);
    std::fclose(stream);
    EXPECT_EQ(Text(back), c.text);
    // The capacity is N + 1, where N = length + 1; for "abc", N is 4 and the capacity is 5.
    EXPECT_EQ(back.capacity, static_cast<int>(c.text.size()) + 2);  // N + 1

    CTxt fromMemory("previous");
    EXPECT_EQ(fromMemory.BinaryRead(c.bytes.data()), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(Text(fromMemory), c.text);
    EXPECT_EQ(fromMemory.capacity, static_cast<int>(c.text.size()) + 2);
  }
}

TEST_F(RecordTest, RecordsFollowWhatTheStreamHoldsAndReadBackInOrder) {
  const std::string path = dir.File("seq.bin");
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  // "HDR" is still unflushed in the stdio buffer. The expected bytes show that the records follow
  // it, so BinarySave writes through this same stream.
  std::fputs("HDR", out);  // still in the stream's buffer
  // 8 = 4 count bytes + "one" + NUL. The empty text gives 4 + 1 = 5, and "three\r\n" gives 4 + 8 =
  // 12.
  EXPECT_EQ(CTxt("one").BinarySave(out), 8);
  EXPECT_EQ(CTxt("").BinarySave(out), 5);
  EXPECT_EQ(CTxt("three\r\n").BinarySave(out), 12);
  std::fclose(out);
  EXPECT_EQ(ReadBytes(path), "HDR" + Record(4, std::string("one", 4)) +
                                 Record(1, std::string(1, '\0')) +
                                 Record(8, std::string("three\r\n", 8)));

  std::FILE* in = std::fopen(path.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  ASSERT_EQ(std::fseek(in, 3, SEEK_SET), 0);  // past "HDR"
  const char* expected[] = {"one", "", "three\r\n"};
  for (const char* e : expected) {
    CTxt t;
    EXPECT_EQ(t.BinaryRead(in), 0);
    EXPECT_EQ(Text(t), e);
  }
  CTxt atEnd("previous");
  // Past the last record the read fails with -1 and the object is left without a buffer, not with
  // its previous text.
  EXPECT_EQ(atEnd.BinaryRead(in), -1);
  EXPECT_EQ(atEnd.GetData(), nullptr);
  std::fclose(in);
}

TEST_F(RecordTest, BinarySaveToAStreamThatCannotWriteFails) {
  const std::string path = dir.Write("ro.bin", "");
  // The stream is opened "rb", so every write to it fails; the file must stay empty.
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(CTxt("abc").BinarySave(stream), -1);
  std::fclose(stream);
  EXPECT_EQ(ReadBytes(path), "");
}

// Short or corrupt records: -1 and an empty object, with no count taken on
// trust (a huge count allocates no more than the bytes that are there).
struct CorruptCase {
  const char* name;
  std::string bytes;
};

// A function-local static built once, so the stream test and the memory test check the same byte
// sequences.
const std::vector<CorruptCase>& CorruptRecords() {
  // A valid record holds at least its NUL, so count 0 is corrupt. Negative counts and counts
  // larger than the bytes present are refused, and so is "abc" when it is not followed by '\0'.
  static const std::vector<CorruptCase> cases = {
      {"nothing", ""},
      {"half a count", std::string("\x04\x00", 2)},
      {"count without characters", Record(4, "")},
      {"characters cut short", Record(5, "abc")},
      {"count 0", Record(0, "abc")},
      {"negative count", Record(-1, "abc")},
      {"most negative count", Record(INT_MIN, "abc")},
      {"huge count", Record(1000000000, std::string("abc\0", 4))},
      {"largest count", Record(CTxt::kMaxRecordCount, std::string("abc\0", 4))},
      {"count INT_MAX", Record(INT_MAX, std::string("abc\0", 4))},
      {"count beyond the largest record",
       Record(CTxt::kMaxRecordCount + 1, std::string("abc\0", 4))},
      {"text not ended by NUL", Record(3, "abc")},
  };
  return cases;
}

TEST_F(RecordTest, BinaryReadFromAStreamRefusesShortOrCorruptRecords) {
  for (const CorruptCase& c : CorruptRecords()) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("bad.bin", c.bytes);
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    CTxt text("previous");
    // Every case gives -1 and leaves no buffer with length 0; the previous text is dropped.
    EXPECT_EQ(text.BinaryRead(stream), -1);
    std::fclose(stream);
    EXPECT_EQ(text.GetData(), nullptr);
    EXPECT_EQ(text.GetLength(), 0);
  }
}

TEST_F(RecordTest, BinaryReadFromMemoryRefusesCorruptRecordsAndRecordsBeyondTheBlock) {
  for (const CorruptCase& c : CorruptRecords()) {
    SCOPED_TRACE(c.name);
    CTxt text("previous");
    // The size limits the read to the block, so a count running past the end is refused without
    // reading beyond c.bytes.
    EXPECT_EQ(text.BinaryRead(c.bytes.data(), static_cast<int>(c.bytes.size())), -1);
    EXPECT_EQ(text.GetData(), nullptr);
  }
  // Counts that are wrong on their face need no size to be refused.
  for (int count : {0, -1, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(count);
    // The 8 NUL bytes keep the block valid to read, so only the count decides the refusal when no
    // size is given.
    const std::string bytes = Record(count, std::string(8, '\0'));
    CTxt text("previous");
    EXPECT_EQ(text.BinaryRead(bytes.data()), -1);
    EXPECT_EQ(text.GetData(), nullptr);
  }
  // A record that fits its block exactly is read; one byte less is refused.
  const std::string record = Record(4, std::string("abc\0", 4));
  CTxt text;
  // The 8-byte record fits its 8-byte block and is read. With a size of 7 the same record is
  // refused, and that refusal drops the text just read.
  EXPECT_EQ(text.BinaryRead(record.data(), static_cast<int>(record.size())), 8);
  EXPECT_EQ(Text(text), "abc");
  EXPECT_EQ(text.BinaryRead(record.data(), static_cast<int>(record.size()) - 1), -1);
  EXPECT_EQ(text.GetData(), nullptr);
  // A null block is refused even when a size is given.
  EXPECT_EQ(text.BinaryRead(nullptr, 8), -1);
}

}  // namespace
