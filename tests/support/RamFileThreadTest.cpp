// CRamFile written from several threads at once: every block lands whole
// in the file, none is lost, none is cut into by another. The test command
// runs this also in a ThreadSanitizer build.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/ThreadCount.h"
#include "support/CRamFile.h"
#include "tests/support/FreshState.h"
#include "txt/CTxt.h"

namespace {

using quillet::test::ReadBytes;

constexpr int kThreads = 6;
constexpr int kBlocksPerThread = 600;
constexpr std::size_t kHeaderLength = 21;

// Block `seq` of thread `t`: a header that names it and its payload's
// length, the payload (one letter repeated), and a line end.
std::string Block(int t, int seq) {
  // Sizes from 1 byte to several kilobytes; now and then one larger than
  // the whole buffer, which goes to the file directly.
  int length = 1 + (t * 7919 + seq * 104729) % 6000;
  if (seq % 250 == 125) length = 1100000;
  char header[40];
  std::snprintf(header, sizeof header, "[T%02d #%05d L%07d]", t, seq, length);
  return header +
         std::string(static_cast<std::size_t>(length), static_cast<char>('a' + (t + seq) % 26)) +
         "\n";
}

// Checks that `bytes` is a sequence of whole blocks holding every block of
// every thread, each thread's in its own order. Result: "" or the fault.
std::string CheckBlocks(const std::string& bytes) {
  std::vector<int> next(kThreads, 0);
  std::size_t at = 0;
  while (at < bytes.size()) {
    // "[Ttt #sssss Lnnnnnnn]"
    const std::string header = bytes.substr(at, kHeaderLength);
    if (header.size() != kHeaderLength || header.compare(0, 2, "[T") != 0 ||
        header.compare(4, 2, " #") != 0)
      return "no block header at byte " + std::to_string(at);
    const int t = std::atoi(header.substr(2, 2).c_str());
    const int seq = std::atoi(header.substr(6, 5).c_str());
    if (t < 0 || t >= kThreads) return "no block header at byte " + std::to_string(at);
    if (seq != next[t])
      return "thread " + std::to_string(t) + ": block " + std::to_string(seq) + " where " +
             std::to_string(next[t]) + " was due";
    const std::string expected = Block(t, seq);
    if (bytes.compare(at, expected.size(), expected) != 0)
      return "block " + std::to_string(t) + "/" + std::to_string(seq) + " is not whole at byte " +
             std::to_string(at);
    at += expected.size();
    ++next[t];
  }
  for (int t = 0; t < kThreads; ++t)
    if (next[t] != kBlocksPerThread)
      return "thread " + std::to_string(t) + ": " + std::to_string(next[t]) + " blocks";
  return "";
}

class RamFileThreadTest : public quillet::test::FreshStateTest {};

// The writers use Write, Format and Append; a further thread flushes now and
// then, as a program would on a timer.
TEST_F(RamFileThreadTest, BlocksFromManyThreadsLandWholeAndInOrder) {
  // The blocks that go through Append wait in files of their own.
  auto appended = [](int seq) { return seq % 40 == 39; };
  for (int t = 0; t < kThreads; ++t)
    for (int seq = 0; seq < kBlocksPerThread; ++seq)
      if (appended(seq))
        dir.Write("block-" + std::to_string(t) + "-" + std::to_string(seq), Block(t, seq));

  CRamFile file;
  CTxt message;
  const std::string path = dir.File("out.bin");
  ASSERT_EQ(file.OpenRF(path.c_str(), message, CRamFile::kMinWriteSize, 0), 0)
      << static_cast<const char*>(message);

  std::atomic<int> failures{0};
  std::atomic<bool> writing{true};
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&, t] {
      for (int seq = 0; seq < kBlocksPerThread; ++seq) {
        const std::string block = Block(t, seq);
        int result;
        if (appended(seq))
          result = file.Append(
              dir.File("block-" + std::to_string(t) + "-" + std::to_string(seq)).c_str());
        else if (seq % 3 == 1)
          result = file.Format("%s", block.c_str());
        else
          result = file.Write(block.data(), static_cast<int>(block.size()));
        if (result != static_cast<int>(block.size())) ++failures;
      }
    });
  }
  std::thread flusher([&] {
    while (writing) {
      if (file.Flush(1) != 0) ++failures;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  for (std::thread& writer : writers) writer.join();
  writing = false;
  flusher.join();
  EXPECT_EQ(failures, 0);
  ASSERT_EQ(file.Close('R'), 0);
  EXPECT_EQ(CheckBlocks(ReadBytes(path)), "");
}

// A process with one thread writes without taking the lock; from the moment
// it starts a second thread, every write takes it. Writing goes on from the
// first thread across that moment, and the blocks of all threads still land
// whole. Run in a process of its own, which starts with one thread.
TEST_F(RamFileThreadTest, BlocksStayWholeAcrossTheStartOfASecondThread) {
#ifdef _WIN32
  GTEST_SKIP() << "a Windows process always counts as having several threads";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string path = dir.File("out.bin");
  EXPECT_EXIT(
      {
        const bool oneAtFirst = quillet::plat::ProcessHasOneThread();
        CRamFile file;
        CTxt message;
        if (file.OpenRF(path.c_str(), message, CRamFile::kMinWriteSize, 0) != 0) std::exit(2);
        int failures = 0;
        auto writeBlocks = [&](int t, int from, int to) {
          for (int seq = from; seq < to; ++seq) {
            const std::string block = Block(t, seq);
            if (file.Write(block.data(), static_cast<int>(block.size())) !=
                static_cast<int>(block.size()))
              ++failures;
          }
        };
        writeBlocks(0, 0, kBlocksPerThread / 2);
        std::vector<std::thread> writers;
        for (int t = 1; t < kThreads; ++t)
          writers.emplace_back([&, t] { writeBlocks(t, 0, kBlocksPerThread); });
        writeBlocks(0, kBlocksPerThread / 2, kBlocksPerThread);
        for (std::thread& writer : writers) writer.join();
        if (file.Close('R') != 0 || failures != 0) std::exit(3);
        const std::string fault = CheckBlocks(ReadBytes(path));
        if (!fault.empty()) {
          std::fprintf(stderr, "%s\n", fault.c_str());
          std::exit(4);
        }
        // Where the process had several threads from the start (a system that
        // does not tell, a sanitizer's own thread), every write was locked.
        std::printf("%s\n", oneAtFirst ? "began unlocked" : "locked throughout");
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
