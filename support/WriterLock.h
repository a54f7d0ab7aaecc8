// WriterLock: a recursive lock for many short holds and now and then a long
// one, as a buffered file's writers take it (a copy into memory, and at
// times a write to disk). Taking a free lock and releasing it cost one
// atomic operation each, with no call into the system; a thread that finds
// it held spins briefly and then sleeps until the holder releases it.
#ifndef QUILLET_SUPPORT_WRITERLOCK_H
#define QUILLET_SUPPORT_WRITERLOCK_H

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace quillet::support {

class WriterLock {
 public:
  WriterLock() = default;
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;

  /// Takes the lock, waiting while another thread holds it. The thread that
  /// holds it may take it again; it is free once released as often.
  void Enter() {
    const std::thread::id me = std::this_thread::get_id();
    // Only this thread ever stores its own id here, so seeing it means
    // this thread holds the lock.
    if (owner_.load(std::memory_order_relaxed) == me) {
      ++depth_;
      return;
    }
    int free = kFree;
    if (!state_.compare_exchange_strong(free, kHeld, std::memory_order_acquire,
                                        std::memory_order_relaxed))
      WaitAndTake();
    owner_.store(me, std::memory_order_relaxed);
    depth_ = 1;
  }

  /// Releases the lock once; only the thread holding it may call this.
  void Leave() {
    if (--depth_ > 0) return;
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    if (state_.exchange(kFree, std::memory_order_release) == kContended) WakeOne();
  }

 private:
  static constexpr int kFree = 0;
  static constexpr int kHeld = 1;       ///< held, no thread asleep for it
  static constexpr int kContended = 2;  ///< held, and a thread may be asleep for it

  void WaitAndTake();
  void WakeOne();

  std::atomic<int> state_{kFree};
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;  ///< times the holder took the lock; only the holder uses it
  std::mutex sleepers_;
  std::condition_variable released_;
};

}  // namespace quillet::support

#endif
