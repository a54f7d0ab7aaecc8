// The catalogue's test of one AFL file, done fast: does a line of the file,
// as the line reader delivers the lines (CTxtArray::LoadFromFileBuf), hold
// the module marker text (kModuleMarkerText, without regard to case)?
//
// The file is read in large blocks, and only as far as its first marker
// that counts. The blocks are searched for a rare letter of the marker;
// the reader's line rules are applied only around the hits and to the
// Ctrl-Z bytes before them:
//   - LF, NUL and Ctrl-Z end a line, so a marker cannot span them;
//   - a CR is dropped wherever it stands, so 'Opti\rmize' holds the marker;
//   - a line keeps its first kMarkerScanLineLimit characters (CRs not
//     counted), so a marker that ends beyond them does not count;
//   - an empty line (CRs aside) ended by Ctrl-Z ends the text, so nothing
//     after it counts.
// The result is the same as reading every line and searching it.
#ifndef QUILLET_PREP_MODULEMARKERSCAN_H
#define QUILLET_PREP_MODULEMARKERSCAN_H

#include <cstddef>
#include <memory>

#include "txt/CTxtArray.h"

namespace quillet::prep {

/// Most bytes read from a file at a time.
constexpr int kMarkerScanBlock = 256 * 1024;
/// Characters of a line that the line reader keeps (99,999).
constexpr int kMarkerScanLineLimit = CTxtArray::kLineBuffer - 1;

/// HasMarker: a line holds the marker.
constexpr int kMarkerFound = 1;
/// HasMarker: no line holds it (also for a file that cannot be read past
/// its opening, such as a folder: the reader delivers no line of it).
constexpr int kMarkerNotFound = 0;
/// HasMarker: the file cannot be opened, or no memory for the buffer.
constexpr int kMarkerCannotOpen = -1;

/// One scanner serves any number of files in turn, keeping its buffer.
class ModuleMarkerScan {
 public:
  /// blockSize: most bytes read at a time (at least 1; the default suits
  /// every file, smaller sizes exist to test the joins between blocks).
  explicit ModuleMarkerScan(int blockSize = kMarkerScanBlock);

  /// Scans the file at path. Result: kMarkerFound, kMarkerNotFound or
  /// kMarkerCannotOpen.
  int HasMarker(const char* path);

 private:
  enum class Verdict { kFound, kTextEnded, kReadOn };

  Verdict ScanBlock(std::size_t got, bool lastBlock);
  void CarryLastLine(const char* floor, const char* blockStart, const char* end);

  std::unique_ptr<char[]> buffer_;  ///< the carried line, then the block read
  std::size_t blockSize_;
  std::size_t carried_ = 0;  ///< bytes of the unfinished line at the buffer's start (no CRs)
  std::size_t resume_ = 0;   ///< of them, those known to start no marker
  bool skipping_ = false;    ///< the unfinished line is full: skip to its end
};

}  // namespace quillet::prep

#endif
