/*
 * Lists the catalogue in three calls. FindFiles walks the folder, sizes one verdict slot and one
 * error slot per file and resets the shared counter. ScanShare callers then claim indices from
 * that counter. Collect reads the slots by index, so the order is the walk's whatever the thread
 * split.
 */
#include "prep/ModuleListing.h"

#include "platform/SysError.h"
#include "prep/ModuleMarkerScan.h"
#include "prep/ModulePreparer.h"

namespace quillet::prep {

int ModuleListing::FindFiles(const char* folder) {
  files_.RemoveAll();
  unreadableFolders_.clear();
  const int n = files_.LoadFromDirReporting(folder, 1, 0, kModulePattern, unreadableFolders_);
  verdicts_.assign(static_cast<std::size_t>(n), kMarkerNotFound);
  errors_.assign(static_cast<std::size_t>(n), 0);
  next_.store(0, std::memory_order_relaxed);
  return n;
}

void ModuleListing::ScanShare() {
  const int n = static_cast<int>(verdicts_.size());
  ModuleMarkerScan scan;
  // Each fetch_add hands an index to exactly one caller, so each slot is written by one thread
  // only and needs no lock.
  for (int i = next_.fetch_add(1, std::memory_order_relaxed); i < n;
       i = next_.fetch_add(1, std::memory_order_relaxed)) {
    const char* path = files_.GetAtTxt(i);
    if (path == nullptr) continue;
    const int verdict = scan.HasMarker(path);
    verdicts_[static_cast<std::size_t>(i)] = verdict;
    // The error is this thread's: taken before anything else can change it.
    if (verdict == kMarkerCannotOpen) errors_[static_cast<std::size_t>(i)] = plat::LastSystemError();
  }
}

int ModuleListing::Collect(CTxtArray& catalogue,
                           std::vector<CTxtArray::UnreadablePath>& unreadable) const {
  catalogue.RemoveAll();
  // Unsearchable folders come first; unopenable files are appended after them.
  unreadable = unreadableFolders_;
  for (std::size_t i = 0; i < verdicts_.size(); ++i) {
    const char* path = files_.GetAtTxt(static_cast<int>(i));
    if (path == nullptr) continue;
    if (verdicts_[i] == kMarkerFound) catalogue.Add(path);
    if (verdicts_[i] == kMarkerCannotOpen)
      unreadable.push_back({path, plat::SystemErrorReason(errors_[i])});
  }
  return catalogue.GetSize();
}

}  // namespace quillet::prep
