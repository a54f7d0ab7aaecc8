// ModuleListing: the catalogue's listing in two steps, the second of which
// several threads can share. The walk finds the AFL files below a folder;
// then every thread that calls ScanShare scans the files no thread has
// taken yet, one at a time, for the module marker (ModuleMarkerScan). The
// result is the same, in the walk's order, however the files were shared.
#ifndef QUILLET_PREP_MODULELISTING_H
#define QUILLET_PREP_MODULELISTING_H

#include <atomic>
#include <vector>

#include "txt/CTxtArray.h"

namespace quillet::prep {

class ModuleListing {
 public:
  ModuleListing() = default;
  ModuleListing(const ModuleListing&) = delete;
  ModuleListing& operator=(const ModuleListing&) = delete;

  /// Forgets any earlier listing and finds every file with the catalogue's
  /// extension below folder, at any depth (CTxtArray::LoadFromDirReporting),
  /// keeping the folders it could not search. Result: the number of files.
  /// Not to be called while a ScanShare runs.
  int FindFiles(const char* folder);

  /// Scans the found files that no caller has taken yet, until none is
  /// left. Any number of threads may call it at once after FindFiles has
  /// returned (and that return is visible to them: a join or a lock).
  void ScanShare();

  /// After FindFiles and the ScanShare calls have all returned: replaces
  /// catalogue with the files that hold the marker and unreadable with the
  /// folders that could not be searched, then the files that could not be
  /// opened (each with the system's reason), both in the walk's order.
  /// Result: the number of modules.
  int Collect(CTxtArray& catalogue, std::vector<CTxtArray::UnreadablePath>& unreadable) const;

 private:
  CTxtArray files_;
  std::vector<CTxtArray::UnreadablePath> unreadableFolders_;
  std::vector<int> verdicts_;  ///< per file: its kMarker* result
  std::vector<int> errors_;    ///< per file: the system's error when it could not be opened
  std::atomic<int> next_{0};   ///< the first file no ScanShare has taken
};

}  // namespace quillet::prep

#endif
