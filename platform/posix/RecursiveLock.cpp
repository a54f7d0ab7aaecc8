/*
 * Wraps a std::recursive_mutex in an opaque heap type; the holding thread may enter again, leaving
 * once per entry.
 */
#include "platform/RecursiveLock.h"

#include <mutex>

namespace quillet::plat {

class RecursiveLock {
 public:
  std::recursive_mutex mutex;
};

RecursiveLock* NewRecursiveLock() { return new RecursiveLock; }

void DeleteRecursiveLock(RecursiveLock* lock) { delete lock; }

void EnterLock(RecursiveLock* lock) { lock->mutex.lock(); }

void LeaveLock(RecursiveLock* lock) { lock->mutex.unlock(); }

}  // namespace quillet::plat
