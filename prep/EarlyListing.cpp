#include "prep/EarlyListing.h"

#include <system_error>

namespace quillet::prep {

EarlyListing::EarlyListing() {
  lister_.ReadBaseFolder();
  try {
    thread_ = std::thread([this] { lister_.ListModules(); });
  } catch (const std::system_error&) {
    taken_ = true;  // nothing listed: the window lists for itself
  }
}

EarlyListing::~EarlyListing() { Wait(); }

void EarlyListing::Wait() {
  if (thread_.joinable()) thread_.join();
}

int EarlyListing::TakeInto(ModulePreparer& preparer) {
  Wait();
  if (taken_) return -1;
  const int count = preparer.AdoptListing(lister_);
  if (count >= 0) taken_ = true;
  return count;
}

}  // namespace quillet::prep
