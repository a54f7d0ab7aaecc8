// A lock that the thread holding it may take again: it is free once that
// thread has released it as often as it took it. A critical section on
// Windows, std::recursive_mutex elsewhere.
#ifndef QUILLET_PLATFORM_RECURSIVELOCK_H
#define QUILLET_PLATFORM_RECURSIVELOCK_H

namespace quillet::plat {

class RecursiveLock;

/// A new lock, free. The caller owns it and releases it with
/// DeleteRecursiveLock. Throws std::bad_alloc when no memory is left, as
/// any new does.
RecursiveLock* NewRecursiveLock();

/// Releases a lock that no thread holds; null is ignored.
void DeleteRecursiveLock(RecursiveLock* lock);

/// Takes the lock, waiting while another thread holds it.
void EnterLock(RecursiveLock* lock);

/// Releases the lock once; only the thread holding it may call this.
void LeaveLock(RecursiveLock* lock);

}  // namespace quillet::plat

#endif
