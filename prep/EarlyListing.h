// EarlyListing: the catalogue's listing started ahead, on a thread of its
// own, so that it goes on while the window's toolkit loads and the window is
// built; the window then takes the result instead of listing again, and
// scans the files that are left beside the thread while it waits for them.
#ifndef QUILLET_PREP_EARLYLISTING_H
#define QUILLET_PREP_EARLYLISTING_H

#include <condition_variable>
#include <mutex>
#include <thread>

#include "prep/ModuleListing.h"
#include "prep/ModulePreparer.h"

namespace quillet::prep {

class EarlyListing {
 public:
  /// Reads the base folder as ModulePreparer::ReadBaseFolder does (no
  /// setting is written) and starts ListModules's work below it on a new
  /// thread. Where no thread can be started, nothing is listed and TakeInto
  /// declines.
  EarlyListing();
  /// Waits for the listing when it still runs.
  ~EarlyListing();
  EarlyListing(const EarlyListing&) = delete;
  EarlyListing& operator=(const EarlyListing&) = delete;

  /// When preparer's baseFolder is the folder listed: scans the files the
  /// thread has not taken yet, waits for the thread, then hands the
  /// catalogue and unreadable paths to preparer (ModulePreparer::
  /// AdoptListing). Only once: later calls decline. Result: the number of
  /// modules; -1 when it declined (preparer unchanged: list there).
  int TakeInto(ModulePreparer& preparer);

 private:
  void ListOnThread();
  void Wait();

  CTxt folder_;            ///< the folder listed
  ModuleListing listing_;  ///< shared with the thread (FindFiles, then ScanShare)
  std::mutex mutex_;
  std::condition_variable found_;
  bool filesFound_ = false;  ///< FindFiles has returned (guarded by mutex_)
  std::thread thread_;
  bool taken_ = false;
};

}  // namespace quillet::prep

#endif
