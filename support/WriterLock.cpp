// WriterLock: the paths of a lock found held.
#include "support/WriterLock.h"

namespace quillet::support {

namespace {
/// Looks at a held lock this often before going to sleep: a copy into
/// memory is over within that time, a write to disk is not.
constexpr int kSpins = 200;
}  // namespace

// A thread that goes to sleep first marks the lock contended, so the holder's
// Leave wakes it; it looks at the state while it holds sleepers_, and Leave
// frees the lock before it takes sleepers_, so no wake-up is missed.
void WriterLock::WaitAndTake() {
  for (int i = 0; i < kSpins; ++i) {
    int free = kFree;
    if (state_.load(std::memory_order_relaxed) == kFree &&
        state_.compare_exchange_weak(free, kHeld, std::memory_order_acquire,
                                     std::memory_order_relaxed))
      return;
  }
  std::unique_lock<std::mutex> asleep(sleepers_);
  while (state_.exchange(kContended, std::memory_order_acquire) != kFree) released_.wait(asleep);
}

void WriterLock::WakeOne() {
  { std::lock_guard<std::mutex> sync(sleepers_); }
  released_.notify_one();
}

}  // namespace quillet::support
