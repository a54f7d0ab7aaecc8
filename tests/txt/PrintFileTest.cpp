// CTxt::PrintFile: the hexadecimal dump of a file into a text file beside it.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/SysError.h"
#include "tests/common/TestDir.h"
#include "txt/CTxt.h"

namespace fs = std::filesystem;
using quillet::test::ReadBytes;
using quillet::test::TempDirTest;

namespace {

std::string Text(const CTxt& t) {
  return t.GetData() != nullptr ? std::string(t.GetData(), static_cast<std::size_t>(t.GetLength()))
                                : "<null>";
}

std::string Head(const std::string& path, int width) {
  return "FILE:\t" + path + "\r\n\r\nLENGTH=" + std::to_string(width) + ":\r\n";
}

class PrintFileTest : public TempDirTest {};

TEST_F(PrintFileTest, DumpsRecordsOfEachWidth) {
  struct Case {
    std::string bytes;
    int width, numbered;
    std::string records;  // the dump after its head
  } cases[] = {
      // A 3-byte file in records of 2: the second holds one byte and a 0.
      {"ABC", 2, 1,
       "POS0:\r\n"
       "[        0]: 4241 -  16961 - AB\r\n"
       "[        2]: 0043 -     67 - C?\r\n"},
      {"ABC", 2, 0, "POS0:\r\n4241 -  16961 - AB\r\n0043 -     67 - C?\r\n"},
      {"A\n", 1, 0, "POS0:\r\n41 -  65 - A\r\n0A -  10 - ?\r\n"},
      {"A\n", 1, 2, "POS0:\r\n41 -  65 - A\r\n0A -  10 - ?\r\n"},  // only 1 numbers
      {"ABCD", 3, 1,
       "POS0:\r\n[        0]: 434241 - 4407873 - A\r\n[        3]: 000044 -  68 - D\r\n"},
      {"AB~\x7F", 4, 0, "POS0:\r\n7F7E4241 -   2138980929 - AB~?\r\n"},
      // The value is the record's unsigned value, also from 2^31 up.
      {"\xFF\xFF\xFF\xFF", 4, 0, "POS0:\r\nFFFFFFFF -   4294967295 - ????\r\n"},
      {std::string("\0\0\0\x80", 4), 4, 0, "POS0:\r\n80000000 -   2147483648 - ????\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " " + c.records);
    const std::string path = dir.Write("data.bin", c.bytes);
    CTxt t("kept on success");
    EXPECT_EQ(t.PrintFile(path.c_str(), c.width, c.numbered), CTxt::kPrintDone);
    EXPECT_EQ(Text(t), "kept on success");
    EXPECT_EQ(ReadBytes(dir.File("data-" + std::to_string(c.width) + ".txt")),
              Head(path, c.width) + c.records);
  }
}

TEST_F(PrintFileTest, PositionLineAtEveryThousandthOffset) {
  const std::string path = dir.Write("big.bin", std::string(3001, 'x'));
  CTxt t;
  ASSERT_EQ(t.PrintFile(path.c_str(), 1, 1), 0);
  const std::string one = ReadBytes(dir.File("big-1.txt"));
  EXPECT_NE(one.find("POS1000:\r\n[     1000]: 78 - 120 - x\r\n"), std::string::npos);
  EXPECT_NE(one.find("POS3000:\r\n[     3000]: "), std::string::npos);
  EXPECT_EQ(one.find("POS3001"), std::string::npos);

  // Records of 3 meet a multiple of 1000 only at every 3000th byte.
  ASSERT_EQ(t.PrintFile(path.c_str(), 3, 1), 0);
  const std::string three = ReadBytes(dir.File("big-3.txt"));
  EXPECT_NE(three.find("POS0:\r\n"), std::string::npos);
  EXPECT_EQ(three.find("POS1000"), std::string::npos);
  EXPECT_NE(three.find("POS3000:\r\n[     3000]: 000078 - 120 - x\r\n"), std::string::npos);
}

TEST_F(PrintFileTest, DumpNameCarriesTheWidthAndTheExtensionTxt) {
  struct Case {
    const char* input;
    int width;
    const char* dump;
  } cases[] = {
      {"data.bin", 2, "data-2.txt"},
      {"noext", 1, "noext-1.txt"},
      {"notes.txt", 4, "notes-4.txt"},
      {"two.dots.dat", 3, "two.dots-3.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string path = dir.Write(c.input, "xyz");
    CTxt t(path.c_str());  // the path may be the object's own text
    EXPECT_EQ(t.PrintFile(t.GetData(), c.width, 0), 0);
    EXPECT_TRUE(fs::exists(dir.File(c.dump)));
    EXPECT_EQ(ReadBytes(path), "xyz");
  }
}

TEST_F(PrintFileTest, FailuresLeaveTheirMessageAndNoDump) {
  const std::string data = dir.Write("data.bin", "AB");
  const std::string empty = dir.Write("empty.bin", "");
  const std::string missing = dir.File("missing.bin");
  struct Case {
    std::string path;
    int width, result;
    std::string message;
  } cases[] = {
      {missing, 2, CTxt::kPrintEmptyOrMissing, "Empty or missing file " + missing + " (-1)"},
      {empty, 2, CTxt::kPrintEmptyOrMissing, "Empty or missing file " + empty + " (0)"},
      {dir.Path(), 2, CTxt::kPrintEmptyOrMissing, "Empty or missing file " + dir.Path() + " (0)"},
      {"", 2, CTxt::kPrintEmptyOrMissing, "Empty or missing file  (-2)"},
      // The width is checked before the file is read.
      {data, 0, CTxt::kPrintBadWidth, "Invalid record width 0 (1 to 4) for " + data},
      {data, 5, CTxt::kPrintBadWidth, "Invalid record width 5 (1 to 4) for " + data},
      {data, -2, CTxt::kPrintBadWidth, "Invalid record width -2 (1 to 4) for " + data},
      {missing, 8, CTxt::kPrintBadWidth, "Invalid record width 8 (1 to 4) for " + missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    CTxt t("previous");
    EXPECT_EQ(t.PrintFile(c.path.c_str(), c.width, 1), c.result);
    EXPECT_EQ(Text(t), c.message);
  }
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir.Path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 2);  // data.bin and empty.bin: no dump was made
}

TEST_F(PrintFileTest, DumpThatCannotBeCreatedIsReported) {
  const std::string data = dir.Write("data.bin", "AB");
  fs::create_directory(dir.File("data-2.txt"));  // a folder where the dump would go
  CTxt t("previous");
  EXPECT_EQ(t.PrintFile(data.c_str(), 2, 1), CTxt::kPrintCannotWriteDump);
  const std::string start = "Cannot create file " + dir.File("data-2.txt") + " (";
  EXPECT_EQ(Text(t).substr(0, start.size()), start);
  EXPECT_EQ(Text(t).back(), ')');
  EXPECT_GT(Text(t).size(), start.size() + 1);  // with the system's reason
  EXPECT_TRUE(fs::is_directory(dir.File("data-2.txt")));
}

#ifdef __linux__
// A dump on a full device: the write fails, is reported, and the cut dump
// is not left behind (here the link that led to the device).
TEST_F(PrintFileTest, DumpThatCannotBeWrittenIsReportedAndRemoved) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string data = dir.Write("data.bin", std::string(100000, 'a'));
  fs::create_symlink("/dev/full", dir.File("data-1.txt"));
  CTxt t;
  EXPECT_EQ(t.PrintFile(data.c_str(), 1, 1), CTxt::kPrintCannotWriteDump);
  EXPECT_EQ(Text(t), "Cannot write file " + dir.File("data-1.txt") + " (" +
                         quillet::plat::RuntimeErrorText(ENOSPC) + ")");
  EXPECT_FALSE(fs::is_symlink(dir.File("data-1.txt")));
  EXPECT_TRUE(fs::exists("/dev/full"));
}

// Kernel files report a size of 4096 and hold fewer bytes: a short read.
TEST_F(PrintFileTest, ShortReadIsAReadError) {
  const char* path = "/sys/kernel/uevent_seqnum";
  if (!fs::exists(path) || fs::file_size(path) < 100) GTEST_SKIP() << "no such kernel file";
  CTxt t;
  EXPECT_EQ(t.PrintFile(path, 2, 1), CTxt::kPrintReadError);
  EXPECT_EQ(Text(t), std::string("Read error in workspace file ") + path);
}
#endif

#ifndef _WIN32
// The kilobytes of address space this process has mapped (VmSize).
long MappedKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) return std::stol(line.substr(7));
  return -1;
}

// One record's lines of a width-1 numbered dump, by the formats of the
// dump's description.
std::string NumberedByteLines(long long offset, unsigned char byte) {
  char line[96];
  std::string lines;
  if (offset % 1000 == 0) {
    std::snprintf(line, sizeof line, "POS%lld:\r\n", offset);
    lines = line;
  }
  std::snprintf(line, sizeof line, "[%9lld]: %02X - %3u - %c\r\n", offset, byte, byte,
                byte >= 32 && byte <= 126 ? byte : '?');
  return lines + line;
}

// The dump of a file 27 times its size is made within an address space
// that holds a small part of it: 4 MB dumped in records of one byte (108
// MB of dump) by a process allowed 32 MB beyond what it has mapped. It
// ends as a dump made without a limit would, byte for byte.
TEST_F(PrintFileTest, DumpOfALargeFileFitsInLittleMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
  constexpr long long kSize = 4 << 20;
  std::string bytes(static_cast<std::size_t>(kSize), '\0');
  for (long long i = 0; i < kSize; ++i)
    bytes[static_cast<std::size_t>(i)] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  const std::string data = dir.Write("large.bin", bytes);
  const pid_t child = fork();
  if (child == 0) {
    const rlim_t limit = static_cast<rlim_t>(MappedKilobytes() + 32 * 1024) * 1024;
    const rlimit cap{limit, limit};
    if (setrlimit(RLIMIT_AS, &cap) != 0) _exit(100);
    // The child ends here, never in the test framework's own handling.
    try {
      CTxt t;
      _exit(t.PrintFile(data.c_str(), 1, 1) == CTxt::kPrintDone ? 0 : 101);
    } catch (...) {
      _exit(102);
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  ASSERT_NE(WEXITSTATUS(status), 100) << "the address space could not be limited";
  ASSERT_NE(WEXITSTATUS(status), 101) << "PrintFile failed";
  ASSERT_NE(WEXITSTATUS(status), 102) << "an exception escaped PrintFile";
  ASSERT_EQ(WEXITSTATUS(status), 0);

  // Compared a record at a time, the expected dump made here line by line.
  std::ifstream dump(dir.File("large-1.txt"), std::ios::binary);
  const std::string head = Head(data, 1);
  std::string got(head.size(), '\0');
  ASSERT_TRUE(dump.read(&got[0], static_cast<std::streamsize>(got.size())));
  ASSERT_EQ(got, head);
  for (long long offset = 0; offset < kSize; ++offset) {
    const std::string want =
        NumberedByteLines(offset, static_cast<unsigned char>(bytes[static_cast<std::size_t>(offset)]));
    got.assign(want.size(), '\0');
    dump.read(&got[0], static_cast<std::streamsize>(got.size()));
    ASSERT_EQ(got, want) << "at offset " << offset;
  }
  EXPECT_EQ(dump.get(), std::char_traits<char>::eof());
}

TEST_F(PrintFileTest, UnreadableFileCannotBeOpened) {
  const std::string data = dir.Write("secret.bin", "AB");
  fs::permissions(data, fs::perms::none);
  if (std::FILE* f = std::fopen(data.c_str(), "rb")) {
    std::fclose(f);
    GTEST_SKIP() << "this process reads files without read permission";
  }
  CTxt t;
  EXPECT_EQ(t.PrintFile(data.c_str(), 2, 1), CTxt::kPrintCannotOpen);
  EXPECT_EQ(Text(t),
            "Cannot open file " + data + " (" + quillet::plat::RuntimeErrorText(EACCES) + ")");
  EXPECT_FALSE(fs::exists(dir.File("secret-2.txt")));
}
#endif

}  // namespace
