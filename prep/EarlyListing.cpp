#include "prep/EarlyListing.h"

#include <system_error>

namespace quillet::prep {

EarlyListing::EarlyListing() {
  ModulePreparer reader;
  reader.ReadBaseFolder();
  folder_ = reader.baseFolder;
  try {
    thread_ = std::thread([this] { ListOnThread(); });
  } catch (const std::system_error&) {
    taken_ = true;  // nothing listed: the window lists for itself
  }
}

EarlyListing::~EarlyListing() { Wait(); }

void EarlyListing::ListOnThread() {
  listing_.FindFiles(folder_);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    filesFound_ = true;
  }
  found_.notify_one();
  listing_.ScanShare();
}

void EarlyListing::Wait() {
  if (thread_.joinable()) thread_.join();
}

int EarlyListing::TakeInto(ModulePreparer& preparer) {
  if (taken_) return -1;
  if (!preparer.IsBaseFolder(folder_.GetData())) return -1;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    found_.wait(lock, [this] { return filesFound_; });
  }
  // This thread would only wait: it takes files beside the listing's own.
  listing_.ScanShare();
  Wait();
  taken_ = true;
  return preparer.AdoptListing(folder_, listing_);
}

}  // namespace quillet::prep
