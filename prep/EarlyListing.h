// EarlyListing: the catalogue's listing started ahead, on a thread of its
// own, so that it goes on while the window's toolkit loads and the window is
// built; the window then takes the result instead of listing again.
#ifndef QUILLET_PREP_EARLYLISTING_H
#define QUILLET_PREP_EARLYLISTING_H

#include <thread>

#include "prep/ModulePreparer.h"

namespace quillet::prep {

class EarlyListing {
 public:
  /// Reads the base folder as ModulePreparer::ReadBaseFolder does (no
  /// setting is written) and starts ListModules below it on a new thread.
  /// Where no thread can be started, nothing is listed and TakeInto
  /// declines.
  EarlyListing();
  /// Waits for the listing when it still runs.
  ~EarlyListing();
  EarlyListing(const EarlyListing&) = delete;
  EarlyListing& operator=(const EarlyListing&) = delete;

  /// Waits for the listing, then hands its catalogue and unreadable paths to
  /// preparer (ModulePreparer::AdoptListing) when preparer's baseFolder is
  /// the folder listed. Only once: later calls decline. Result: the number
  /// of modules; -1 when it declined (preparer unchanged: list there).
  int TakeInto(ModulePreparer& preparer);

 private:
  void Wait();

  ModulePreparer lister_;  ///< used by the thread until Wait
  std::thread thread_;
  bool taken_ = false;
};

}  // namespace quillet::prep

#endif
