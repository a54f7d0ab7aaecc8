/*
 * Wraps a Windows critical section, which the thread holding it may enter again, behind opaque
 * create, delete, enter and leave functions; each enter needs a matching leave.
 */
#include "platform/RecursiveLock.h"

#include <windows.h>

namespace quillet::plat {

class RecursiveLock {
 public:
  RecursiveLock() { InitializeCriticalSection(&section); }
  ~RecursiveLock() { DeleteCriticalSection(&section); }
  RecursiveLock(const RecursiveLock&) = delete;
  RecursiveLock& operator=(const RecursiveLock&) = delete;

  CRITICAL_SECTION section;
};

RecursiveLock* NewRecursiveLock() { return new RecursiveLock; }

void DeleteRecursiveLock(RecursiveLock* lock) { delete lock; }

void EnterLock(RecursiveLock* lock) { EnterCriticalSection(&lock->section); }

void LeaveLock(RecursiveLock* lock) { LeaveCriticalSection(&lock->section); }

}  // namespace quillet::plat
