// CRamFile: opening and its sizes, buffered writes and flushes, loading a
// file image, appending files, formatting, failing disk writes, and moving.
#include "support/CRamFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/FileAppend.h"
#include "platform/FileSystem.h"
#include "platform/SysError.h"
#include "tests/support/FreshState.h"
#include "txt/CTxt.h"

namespace {

namespace fs = std::filesystem;
using quillet::plat::FileAppendStep;
using quillet::plat::InjectFileAppendFailure;
using quillet::test::ReadBytes;

#ifdef _WIN32
constexpr int kDiskFull = 112;      ///< ERROR_DISK_FULL
constexpr int kDeviceError = 1117;  ///< ERROR_IO_DEVICE
#else
constexpr int kDiskFull = 28;    ///< ENOSPC
constexpr int kDeviceError = 5;  ///< EIO
#endif

std::string Text(const CTxt& t) {
  return t.GetData() != nullptr ? std::string(t.GetData(), static_cast<std::size_t>(t.GetLength()))
                                : "<null>";
}

std::string Message(const CRamFile& file) {
  CTxt message;
  file.GetRamMessage(message);
  return Text(message);
}

std::string Buffered(const CRamFile& file) {
  return std::string(reinterpret_cast<const char*>(file.GetRamPtr()),
                     static_cast<std::size_t>(file.GetUsed()));
}

// A text of n bytes that shows where each byte came from.
std::string Pattern(std::size_t n, char first = 'a') {
  std::string text(n, ' ');
  for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>(first + i % 26);
  return text;
}

int Write(CRamFile& file, const std::string& bytes) {
  return file.Write(bytes.data(), static_cast<int>(bytes.size()));
}

std::string Reason(int code) { return quillet::plat::SystemErrorReason(code); }

class RamFileTest : public quillet::test::FreshStateTest {
 protected:
  void TearDown() override {
    InjectFileAppendFailure(FileAppendStep::kNone, 0);
    FreshStateTest::TearDown();
  }

  // A RAM file open on `name` in the test folder with the smallest buffer.
  void Open(CRamFile& file, const std::string& name, int keep = 0) {
    CTxt message;
    ASSERT_EQ(file.OpenRF(dir.File(name).c_str(), message, 1, keep), 0) << Text(message);
  }
};

// ---- Opening ----------------------------------------------------------------------------

TEST_F(RamFileTest, OpenSizesAndTheBufferKeptForSmallerOnes) {
  const struct {
    int size, capacity;
  } cases[] = {
      {500, CRamFile::kMinWriteSize},
      {0, CRamFile::kDefaultSize},
      {-7, CRamFile::kDefaultSize},
      {CRamFile::kMinWriteSize, CRamFile::kMinWriteSize},
      {CRamFile::kMinWriteSize - 1, CRamFile::kMinWriteSize},
      {1500000, 1500000},
  };
  const std::string path = dir.File("out.bin");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    CRamFile file;
    CTxt message;
    EXPECT_EQ(file.OpenRF(path.c_str(), message, c.size, 0), 0);
    EXPECT_EQ(file.GetCapacity(), c.capacity);
    EXPECT_EQ(file.IsOpen(), 1);
    EXPECT_EQ(file.GetUsed(), 0);
    EXPECT_STREQ(file.GetRamFilename(), path.c_str());
    EXPECT_TRUE(fs::exists(path));  // created at once
  }
  CRamFile file;
  CTxt message;
  ASSERT_EQ(file.OpenRF(path.c_str(), message, 3000000, 0), 0);
  unsigned char* buffer = file.GetRamPtr();
  ASSERT_EQ(file.OpenRF(path.c_str(), message, 500, 0), 0);
  EXPECT_EQ(file.GetRamPtr(), buffer);
  EXPECT_EQ(file.GetCapacity(), 3000000);
}

TEST_F(RamFileTest, KeepZeroEmptiesTheFileKeepOneAppends) {
  const std::string path = dir.Write("out.txt", "old");
  {
    CRamFile file;
    Open(file, "out.txt", 1);
    Write(file, "+new");
  }
  EXPECT_EQ(ReadBytes(path), "old+new");
  quillet::test::MakeReadOnly(path);  // a read-only file is still deleted
  {
    CRamFile file;
    Open(file, "out.txt", 0);
    EXPECT_EQ(ReadBytes(path), "");
    Write(file, "fresh");
  }
  EXPECT_EQ(ReadBytes(path), "fresh");
}

// keep 0 starts afresh by removing a regular file only: a pipe or a device
// at the path is refused and stays. Appending to a device (keep 1) works,
// and closing it has nothing to commit.
TEST_F(RamFileTest, OnlyARegularFileIsRemovedAndADeviceHasNothingToCommit) {
#ifdef _WIN32
  GTEST_SKIP() << "pipes and device nodes in a folder are tried on POSIX";
#else
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  CRamFile file;
  CTxt message;
  EXPECT_EQ(file.OpenRF(fifo.c_str(), message, 1, 0), -1);
  EXPECT_EQ(Text(message),
            "Cannot open " + fifo + " (" + Reason(quillet::plat::kNotRegularFileError) + ")");
  struct stat st;
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(file.IsOpen(), 0);

  ASSERT_EQ(file.OpenRF("/dev/null", message, 1, 1), 0) << Text(message);
  Write(file, "gone");
  EXPECT_EQ(file.Close('R'), 0) << Message(file);
#endif
}

TEST_F(RamFileTest, OpenFailureLeavesItsMessage) {
  const std::string path = dir.File("no/such/folder/out.bin");
  CRamFile file;
  CTxt message("previous");
  EXPECT_EQ(file.OpenRF(path.c_str(), message, 0, 0), -1);
  const std::string start = "Cannot open " + path + " (";
  EXPECT_EQ(Text(message).substr(0, start.size()), start);
  EXPECT_GT(Text(message).size(), start.size() + 1);
  EXPECT_EQ(Text(message).back(), ')');
  EXPECT_EQ(file.IsOpen(), 0);
  EXPECT_STREQ(file.GetRamFilename(), "");

  InjectFileAppendFailure(FileAppendStep::kOpen, kDeviceError);
  EXPECT_EQ(file.OpenRF(dir.File("out.bin").c_str(), message, 0, 0), -1);
  EXPECT_EQ(Text(message),
            "Cannot open " + dir.File("out.bin") + " (" + Reason(kDeviceError) + ")");
}

// ---- Writing ----------------------------------------------------------------------------

TEST_F(RamFileTest, WritesAreRefusedWhileNotOpen) {
  CRamFile file;
  EXPECT_EQ(file.Write("0123456789", 10), CRamFile::kWriteRefused);
  EXPECT_EQ(file.Format("%d", 1), CRamFile::kWriteRefused);
  EXPECT_EQ(file.Flush(1), 0);
  EXPECT_EQ(file.Close('R'), 0);
  EXPECT_EQ(file.GetRamPtr(), nullptr);
  Open(file, "out.bin");
  EXPECT_EQ(file.Write("x", -1), CRamFile::kWriteRefused);
  EXPECT_EQ(file.Write(nullptr, 3), CRamFile::kWriteRefused);
  EXPECT_EQ(file.Write(nullptr, 0), 0);
  file.Reset();
  EXPECT_EQ(file.Write("0123456789", 10), CRamFile::kWriteRefused);
  EXPECT_STREQ(file.GetRamFilename(), dir.File("out.bin").c_str());  // the name stays
}

TEST_F(RamFileTest, AWriteThatWouldNotFitFlushesTheEarlierBytesFirst) {
  CRamFile file;
  Open(file, "out.bin");
  const std::string first = Pattern(600000, 'a'), second = Pattern(600000, 'A');
  EXPECT_EQ(Write(file, first), 600000);
  EXPECT_EQ(ReadBytes(dir.File("out.bin")), "");  // nothing on disk yet
  EXPECT_EQ(Write(file, second), 600000);
  EXPECT_EQ(ReadBytes(dir.File("out.bin")), first);
  EXPECT_EQ(Buffered(file), second);
  EXPECT_EQ(file.GetRamPtr()[file.GetUsed()], 0);

  // Close with any mode but 'R' flushes and goes on.
  EXPECT_EQ(file.Close('C'), 0);
  EXPECT_EQ(ReadBytes(dir.File("out.bin")), first + second);
  EXPECT_EQ(file.IsOpen(), 1);
  EXPECT_EQ(file.GetUsed(), 0);
  EXPECT_EQ(Write(file, "tail"), 4);
  EXPECT_EQ(file.Close('R'), 0);
  EXPECT_EQ(ReadBytes(dir.File("out.bin")), first + second + "tail");
  EXPECT_EQ(file.IsOpen(), 0);
  EXPECT_EQ(file.GetRamPtr(), nullptr);
}

TEST_F(RamFileTest, BlockOfExactlyTheCapacityIsBuffered) {
  CRamFile file;
  Open(file, "out.bin");
  const std::string whole = Pattern(CRamFile::kMinWriteSize);
  EXPECT_EQ(Write(file, whole), CRamFile::kMinWriteSize);
  EXPECT_EQ(file.GetUsed(), CRamFile::kMinWriteSize);
  EXPECT_EQ(ReadBytes(dir.File("out.bin")), "");
  EXPECT_EQ(file.GetRamPtr()[CRamFile::kMinWriteSize], 0);
}

// A block larger than the buffer goes to the file directly, after what the
// buffer held, and in order with what follows.
TEST_F(RamFileTest, BlockLargerThanTheCapacityIsWrittenThrough) {
  CRamFile file;
  Open(file, "out.bin");
  const std::string big = Pattern(2500001);
  EXPECT_EQ(Write(file, "head"), 4);
  EXPECT_EQ(Write(file, big), static_cast<int>(big.size()));
  EXPECT_EQ(file.GetUsed(), 0);
  EXPECT_EQ(ReadBytes(dir.File("out.bin")), "head" + big);
  EXPECT_EQ(Write(file, "tail"), 4);
  EXPECT_EQ(file.Close('R'), 0);
  EXPECT_EQ(ReadBytes(dir.File("out.bin")), "head" + big + "tail");
}

TEST_F(RamFileTest, DestructorWritesWhatIsBuffered) {
  {
    CRamFile file;
    Open(file, "out.bin");
    Write(file, "abc");
    file.Flush(1);
    Write(file, "def");  // the file is reopened for this flush
  }
  EXPECT_EQ(ReadBytes(dir.File("out.bin")), "abcdef");
}

TEST_F(RamFileTest, OpeningAnotherFileFlushesTheBytesOfTheFirst) {
  CRamFile file;
  Open(file, "one.bin");
  Write(file, "for one");
  Open(file, "two.bin");
  Write(file, "for two");
  EXPECT_EQ(file.Close('R'), 0);
  EXPECT_EQ(ReadBytes(dir.File("one.bin")), "for one");
  EXPECT_EQ(ReadBytes(dir.File("two.bin")), "for two");
}

// ---- Formatting ---------------------------------------------------------------------------

TEST_F(RamFileTest, FormatWritesTheWholeTextAlsoBeyondItsBuffer) {
  CRamFile file;
  Open(file, "out.txt");
  EXPECT_EQ(file.Format("%d-%s|", 7, "x"), 4);
  std::string expected = "7-x|";
  for (int n : {CRamFile::kFormatBufferChars, CRamFile::kFormatBufferChars + 1, 250000}) {
    SCOPED_TRACE(n);
    const std::string long_text = Pattern(static_cast<std::size_t>(n) - 1);
    EXPECT_EQ(file.Format("%s|", long_text.c_str()), n);
    expected += long_text + "|";
  }
  EXPECT_EQ(file.Format(nullptr), 0);
  EXPECT_EQ(file.Format("%s", ""), 0);
  EXPECT_EQ(file.Close('R'), 0);
  EXPECT_EQ(ReadBytes(dir.File("out.txt")), expected);
}

// ---- Loading --------------------------------------------------------------------------------

TEST_F(RamFileTest, ReadLoadsTheFileOrItsFirstBytes) {
  const std::string path = dir.Write("ten.bin", "0123456789");
  CRamFile file;
  CTxt message;
  EXPECT_EQ(file.ReadRF(path.c_str(), message, 4), 4);
  EXPECT_EQ(file.GetUsed(), 4);
  EXPECT_EQ(std::memcmp(file.GetRamPtr(), "0123\0", 5), 0);
  EXPECT_STREQ(file.GetRamFilename(), path.c_str());
  EXPECT_EQ(file.IsOpen(), 0);  // an image is not open for writing
  EXPECT_EQ(file.Write("x", 1), CRamFile::kWriteRefused);
  EXPECT_EQ(file.ReadRF(path.c_str(), message, 0), 10);
  EXPECT_EQ(Buffered(file), "0123456789");
  EXPECT_EQ(file.GetRamPtr()[10], 0);
}

TEST_F(RamFileTest, ReadFailuresLeaveTheirMessage) {
  const std::string missing = dir.File("missing.bin");
  const std::string empty = dir.Write("empty.bin", "");
  const struct {
    const char* path;
    std::string message;
  } cases[] = {
      {missing.c_str(), "File empty or missing " + missing + " (Size=-3)"},
      {empty.c_str(), "File empty or missing " + empty + " (Size=0)"},
      {nullptr, "File empty or missing  (Size=-2)"},
      {"", "File empty or missing  (Size=-2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    CRamFile file;
    CTxt message;
    EXPECT_EQ(file.ReadRF(c.path, message, 0), -1);
    EXPECT_EQ(Text(message), c.message);
  }
}

// Loading into an object that was writing: its bytes reach its file, and the
// smaller image is never taken for a buffer to write into.
// Reading the file the object writes sees every byte written, flushed or
// still buffered.
TEST_F(RamFileTest, ReadingTheFileBeingWrittenSeesEveryByte) {
  const std::string path = dir.File("out.bin");
  CRamFile file;
  CTxt message;
  Open(file, "out.bin");
  Write(file, "abc");
  EXPECT_EQ(file.ReadRF(path.c_str(), message, 0), 3) << Text(message);
  EXPECT_EQ(Buffered(file), "abc");

  Open(file, "out.bin");
  Write(file, "abc");
  ASSERT_EQ(file.Flush(1), 0);
  Write(file, "def");
  EXPECT_EQ(file.ReadRF(path.c_str(), message, 0), 6) << Text(message);
  EXPECT_EQ(Buffered(file), "abcdef");
  EXPECT_EQ(ReadBytes(path), "abcdef");
}

TEST_F(RamFileTest, ReadIntoAnObjectThatWritesEndsTheWriting) {
  const std::string image = dir.Write("image.bin", "tiny");
  CRamFile file;
  Open(file, "out.bin");
  Write(file, "pending");
  CTxt message;
  EXPECT_EQ(file.ReadRF(image.c_str(), message, 0), 4);
  EXPECT_EQ(ReadBytes(dir.File("out.bin")), "pending");
  EXPECT_EQ(file.IsOpen(), 0);
  EXPECT_EQ(file.Write(Pattern(1000).data(), 1000), CRamFile::kWriteRefused);
  EXPECT_EQ(Buffered(file), "tiny");
  // Opened again, it gets a buffer of the full size.
  Open(file, "out.bin", 1);
  EXPECT_EQ(file.GetCapacity(), CRamFile::kMinWriteSize);
  EXPECT_EQ(Write(file, Pattern(5000)), 5000);
}

// ---- Appending files ----------------------------------------------------------------------------

TEST_F(RamFileTest, AppendWritesWholeFiles) {
  CRamFile file;
  EXPECT_EQ(file.Append(dir.Write("a.txt", "x").c_str()), CRamFile::kWriteRefused);
  Open(file, "out.bin");
  const std::string part = Pattern(3000);
  EXPECT_EQ(file.Append(dir.Write("part.txt", part).c_str()), 3000);
  EXPECT_EQ(file.SetAppendSize(10), 6000);  // grown to twice the file's size
  EXPECT_EQ(file.Append(dir.Write("empty.txt", "").c_str()), 0);
  EXPECT_EQ(file.Append(dir.File("missing.txt").c_str()), -1);
  EXPECT_EQ(Message(file), "File empty or missing " + dir.File("missing.txt") + " (Size=-1)");
  EXPECT_EQ(file.Append(nullptr), -1);
  // A file larger than the buffer goes through as one block.
  const std::string big = Pattern(1200000, 'A');
  EXPECT_EQ(file.Append(dir.Write("big.txt", big).c_str()), 1200000);
  EXPECT_EQ(file.Close('R'), 0);
  EXPECT_EQ(ReadBytes(dir.File("out.bin")), part + big);
}

// A file larger than one append buffer can hold is refused for its size,
// before any buffer is made for it; the largest one still fits.
TEST_F(RamFileTest, AFileBeyondOneAppendIsRefusedForItsSize) {
  const std::string huge = dir.Write("huge.bin", "");
  fs::resize_file(quillet::test::FsPath(huge), std::uintmax_t{1} << 31);  // sparse where it can be
  CRamFile file;
  Open(file, "out.bin");
  EXPECT_EQ(file.Append(huge.c_str()), -1);
  EXPECT_EQ(Message(file), "Append: " + huge + " is too large for one append (more than " +
                               std::to_string(CRamFile::kMaxAppendSize) + " bytes)");
  EXPECT_EQ(file.SetAppendSize(0), 0);  // no buffer was made for it
  EXPECT_EQ(file.Close('R'), 0);
  EXPECT_EQ(ReadBytes(dir.File("out.bin")), "");
}

TEST_F(RamFileTest, AppendBufferOnlyGrows) {
  CRamFile file;
  EXPECT_EQ(file.SetAppendSize(100), 100);
  EXPECT_EQ(file.SetAppendSize(50), 100);
  EXPECT_EQ(file.SetAppendSize(100), 100);
  EXPECT_EQ(file.SetAppendSize(200), 200);
  EXPECT_EQ(file.SetAppendSize(-5), 200);
  file.Reset();
  EXPECT_EQ(file.SetAppendSize(0), 0);
}

// ---- Disk failures
// ----------------------------------------------------------------------------------

// A disk that fills up part-way: the bytes that reached the file are gone
// from the buffer, the rest stay there and go out with the next flush.
TEST_F(RamFileTest, FailedWriteKeepsTheBytesThatDidNotReachTheFile) {
  CRamFile file;
  Open(file, "out.bin");
  const std::string bytes = Pattern(1000);
  Write(file, bytes);
  InjectFileAppendFailure(FileAppendStep::kWrite, kDiskFull, 300);
  EXPECT_EQ(file.Flush(1), CRamFile::kDiskError);
  EXPECT_EQ(Message(file), "Cannot write " + dir.File("out.bin") + " (" + Reason(kDiskFull) + ")");
  EXPECT_EQ(ReadBytes(dir.File("out.bin")), bytes.substr(0, 300));
  EXPECT_EQ(Buffered(file), bytes.substr(300));
  EXPECT_EQ(file.GetRamPtr()[file.GetUsed()], 0);

  // Still full: the close fails too and keeps everything.
  EXPECT_EQ(file.Close('R'), CRamFile::kDiskError);
  EXPECT_EQ(file.IsOpen(), 1);
  EXPECT_EQ(Buffered(file), bytes.substr(300));

  InjectFileAppendFailure(FileAppendStep::kNone, 0);
  EXPECT_EQ(file.Close('R'), 0);
  EXPECT_EQ(ReadBytes(dir.File("out.bin")), bytes);
}

// Callers read the buffer through GetRamPtr: after every flush, whole or
// stopped by a full disk part-way, each byte behind the used ones is 0,
// however much was flushed and wherever the disk stopped taking bytes.
TEST_F(RamFileTest, EveryByteBehindTheUsedOnesIsZeroAfterAFlush) {
  struct Case {
    const char* what;
    std::size_t buffered;   ///< bytes written before the flush
    std::size_t diskTakes;  ///< bytes the disk takes before it is full
    std::size_t thenWrite;  ///< a write that makes the flush itself (0: Flush)
  };
  constexpr std::size_t kAll = static_cast<std::size_t>(-1);
  const Case cases[] = {
      {"a small flush", 1000, kAll, 0},
      {"a flush of almost the whole buffer", 999999, kAll, 0},
      {"a flush made by a write that does not fit", 900001, kAll, 200000},
      {"the disk full at once", 700000, 0, 0},
      {"the disk full a third of the way", 700000, 233333, 0},
      {"the disk full at a round size", 700000, 262144, 0},
      {"the disk full one byte before the end", 700000, 699999, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRamFile file;
    Open(file, "out.bin");
    const std::string bytes = Pattern(c.buffered), more = Pattern(c.thenWrite, 'A');
    ASSERT_EQ(Write(file, bytes), static_cast<int>(c.buffered));
    if (c.diskTakes != kAll)
      InjectFileAppendFailure(FileAppendStep::kWrite, kDiskFull, c.diskTakes);
    if (c.thenWrite > 0)
      EXPECT_EQ(Write(file, more), static_cast<int>(c.thenWrite));
    else
      EXPECT_EQ(file.Flush(1), c.diskTakes == kAll ? 0 : CRamFile::kDiskError);

    const std::string kept = c.thenWrite > 0       ? more
                             : c.diskTakes == kAll ? ""
                                                   : bytes.substr(c.diskTakes);
    EXPECT_EQ(Buffered(file), kept);
    const unsigned char* buffer = file.GetRamPtr();
    std::size_t firstNonZero = kAll;  // the buffer holds capacity + 1 bytes
    for (std::size_t i = static_cast<std::size_t>(file.GetUsed());
         i <= static_cast<std::size_t>(file.GetCapacity()) && firstNonZero == kAll; ++i)
      if (buffer[i] != 0) firstNonZero = i;
    EXPECT_EQ(firstNonZero, kAll) << "byte " << firstNonZero << " is not 0, behind "
                                  << file.GetUsed() << " used";

    InjectFileAppendFailure(FileAppendStep::kNone, 0);
    EXPECT_EQ(file.Close('R'), 0);
    EXPECT_EQ(ReadBytes(dir.File("out.bin")), bytes + more);
  }
}

TEST_F(RamFileTest, WriteWhoseFlushFailsBuffersNothingOfItsBlock) {
  CRamFile file;
  Open(file, "out.bin");
  const std::string first = Pattern(900000), second = Pattern(200000, 'A');
  Write(file, first);
  InjectFileAppendFailure(FileAppendStep::kWrite, kDiskFull, 0);
  EXPECT_EQ(Write(file, second), CRamFile::kDiskError);
  EXPECT_EQ(Buffered(file), first);
  EXPECT_EQ(ReadBytes(dir.File("out.bin")), "");
  InjectFileAppendFailure(FileAppendStep::kNone, 0);
  EXPECT_EQ(Write(file, second), 200000);
  EXPECT_EQ(file.Close('R'), 0);
  EXPECT_EQ(ReadBytes(dir.File("out.bin")), first + second);
}

TEST_F(RamFileTest, FileThatCannotBeReopenedKeepsTheBytes) {
  CRamFile file;
  Open(file, "out.bin");
  Write(file, "one");
  EXPECT_EQ(file.Flush(1), 0);  // the file held since OpenRF
  Write(file, "two");
  InjectFileAppendFailure(FileAppendStep::kOpen, kDeviceError);
  EXPECT_EQ(file.Flush(1), CRamFile::kDiskError);
  EXPECT_EQ(Message(file),
            "Cannot open " + dir.File("out.bin") + " (" + Reason(kDeviceError) + ")");
  EXPECT_EQ(Buffered(file), "two");
  InjectFileAppendFailure(FileAppendStep::kNone, 0);
  EXPECT_EQ(file.Flush(1), 0);
  EXPECT_EQ(ReadBytes(dir.File("out.bin")), "onetwo");
}

// A failed commit: the bytes are in the file, perhaps not yet on the device.
TEST_F(RamFileTest, FailedCommitIsReported) {
  CRamFile file;
  Open(file, "out.bin");
  Write(file, "data");
  InjectFileAppendFailure(FileAppendStep::kCommit, kDeviceError);
  EXPECT_EQ(file.Flush(1), CRamFile::kDiskError);
  EXPECT_EQ(Message(file),
            "Cannot commit " + dir.File("out.bin") + " (" + Reason(kDeviceError) + ")");
  EXPECT_EQ(file.GetUsed(), 0);
  EXPECT_EQ(ReadBytes(dir.File("out.bin")), "data");
}

// The flushes Write makes itself do not wait for the device; Flush and
// Close commit everything sent before, also when the buffer is empty.
TEST_F(RamFileTest, FlushAndCloseCommitWhatWritesSentWithoutWaiting) {
  CRamFile file;
  Open(file, "out.bin");
  InjectFileAppendFailure(FileAppendStep::kCommit, kDeviceError);
  const std::string first = Pattern(600000), second = Pattern(600000, 'A');
  EXPECT_EQ(Write(file, first), 600000);
  EXPECT_EQ(Write(file, second), 600000);  // flushes `first` without a commit
  EXPECT_EQ(ReadBytes(dir.File("out.bin")), first);
  EXPECT_EQ(file.Flush(1), CRamFile::kDiskError);
  EXPECT_EQ(Message(file),
            "Cannot commit " + dir.File("out.bin") + " (" + Reason(kDeviceError) + ")");

  const std::string big = Pattern(1500000);
  EXPECT_EQ(Write(file, big), 1500000);  // straight to the file, not committed
  EXPECT_EQ(file.GetUsed(), 0);
  EXPECT_EQ(file.Close('R'), CRamFile::kDiskError);
  InjectFileAppendFailure(FileAppendStep::kNone, 0);
  EXPECT_EQ(file.Close('R'), 0);  // reported once: nothing is written again
  EXPECT_EQ(ReadBytes(dir.File("out.bin")), first + second + big);
}

TEST_F(RamFileTest, BlockLargerThanTheCapacityThatFailsIsReported) {
  CRamFile file;
  Open(file, "out.bin");
  Write(file, "head");
  InjectFileAppendFailure(FileAppendStep::kWrite, kDiskFull, 1004);
  const std::string big = Pattern(1500000);
  EXPECT_EQ(Write(file, big), CRamFile::kDiskError);
  EXPECT_EQ(Message(file), "Cannot write " + dir.File("out.bin") + " (" + Reason(kDiskFull) + ")");
  EXPECT_EQ(ReadBytes(dir.File("out.bin")), "head" + big.substr(0, 1000));
  EXPECT_EQ(file.GetUsed(), 0);
}

// The destructor cannot return a failure: it goes to the log.
TEST_F(RamFileTest, DestructorReportsAFailedFlushInTheLog) {
  {
    CRamFile file;
    Open(file, "out.bin");
    Write(file, "lost");
    InjectFileAppendFailure(FileAppendStep::kWrite, kDiskFull, 0);
  }
  InjectFileAppendFailure(FileAppendStep::kNone, 0);
  const LogStatus log = GetLogStatus();
  ASSERT_TRUE(log.open);
  const std::string entry =
      "|Cannot write " + dir.File("out.bin") + " (" + Reason(kDiskFull) + ")\r\n";
  const std::string lines = ReadBytes(log.path);
  EXPECT_NE(lines.find("CRamFile"), std::string::npos) << lines;
  EXPECT_NE(lines.find(entry), std::string::npos) << lines;
  EXPECT_EQ(ReadBytes(dir.File("out.bin")), "");
}

TEST_F(RamFileTest, OpeningAgainClearsTheMessage) {
  CRamFile file;
  Open(file, "out.bin");
  Write(file, "x");
  InjectFileAppendFailure(FileAppendStep::kCommit, kDeviceError);
  file.Flush(1);
  InjectFileAppendFailure(FileAppendStep::kNone, 0);
  EXPECT_NE(Message(file), "");
  Open(file, "out.bin");
  EXPECT_EQ(Message(file), "");
}

// ---- Copying and moving
// ----------------------------------------------------------------------------------

static_assert(!std::is_copy_constructible_v<CRamFile>, "a copy would write its bytes twice");
static_assert(!std::is_copy_assignable_v<CRamFile>, "a copy would write its bytes twice");

// Each buffer and lock has one owner after a move, so each is released once
// (a double release is a sanitizer finding).
TEST_F(RamFileTest, MovingHandsEverythingOver) {
  CRamFile first;
  Open(first, "one.bin");
  Write(first, "pending in one");
  first.Format("%s", "+formatted");
  first.Append(dir.Write("part.txt", "+appended").c_str());
  unsigned char* buffer = first.GetRamPtr();

  CRamFile second(std::move(first));
  EXPECT_EQ(second.GetRamPtr(), buffer);
  EXPECT_STREQ(second.GetRamFilename(), dir.File("one.bin").c_str());
  EXPECT_EQ(first.IsOpen(), 0);
  EXPECT_EQ(first.GetRamPtr(), nullptr);
  EXPECT_STREQ(first.GetRamFilename(), "");
  EXPECT_EQ(first.Write("x", 1), CRamFile::kWriteRefused);

  // Assigning onto an open object writes out what it held first.
  CRamFile third;
  Open(third, "two.bin");
  Write(third, "pending in two");
  third = std::move(second);
  EXPECT_EQ(ReadBytes(dir.File("two.bin")), "pending in two");
  EXPECT_EQ(third.GetRamPtr(), buffer);
  Write(third, "+more");
  EXPECT_EQ(third.Close('R'), 0);
  EXPECT_EQ(ReadBytes(dir.File("one.bin")), "pending in one+formatted+appended+more");

  // The emptied objects can be used again, each with its own lock.
  Open(first, "three.bin");
  Write(first, "three");
  Open(second, "four.bin");
  Write(second, "four");
  std::vector<CRamFile> files;
  files.push_back(std::move(first));
  files.push_back(std::move(second));
  files.emplace_back();  // the vector moves the others as it grows
  files.clear();
  EXPECT_EQ(ReadBytes(dir.File("three.bin")), "three");
  EXPECT_EQ(ReadBytes(dir.File("four.bin")), "four");
}

}  // namespace
