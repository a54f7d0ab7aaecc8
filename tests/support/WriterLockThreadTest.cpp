// WriterLock under contention: one holder at a time, taken again by its
// holder, and waiters that went to sleep behind a long hold are woken. The
// test command runs this also in a ThreadSanitizer build.
#include "support/WriterLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using quillet::support::WriterLock;

TEST(WriterLockThreadTest, OneHolderAtATimeAlsoWhenHoldsAreLongOrNested) {
  constexpr int kThreads = 5;
  constexpr int kRounds = 4000;
  WriterLock lock;
  long long counter = 0;  // guarded by lock alone
  std::atomic<bool> inside{false};
  std::atomic<int> overlaps{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        lock.Enter();
        if (inside.exchange(true)) ++overlaps;
        lock.Enter();  // the holder takes it again, as a write inside an append does
        ++counter;
        // Now and then a hold long enough that the others stop spinning and sleep.
        if (t == 0 && round % 500 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(3));
        lock.Leave();
        ++counter;
        inside = false;
        lock.Leave();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(counter, 2LL * kThreads * kRounds);
}

}  // namespace
