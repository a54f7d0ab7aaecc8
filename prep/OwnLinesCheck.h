// Whether lines read by the line reader reproduce the bytes of the file they
// came from, line ends aside. The reader keeps at most 99,999 characters of a
// line, drops a CR that ends no line, and ends a line at NUL and Ctrl-Z
// bytes; a prepared module rebuilt from such lines would differ from the
// module in more than its line ends.
#ifndef QUILLET_PREP_OWNLINESCHECK_H
#define QUILLET_PREP_OWNLINESCHECK_H

#include <cstddef>

#include "prep/OldSections.h"

class CTxt;
class CTxtArray;

namespace quillet::prep {

/// Why a line does not reproduce its bytes.
enum class LineAlteration {
  kNone = 0,
  kTooLong,  ///< longer than the reader keeps
  kNul,      ///< holds a NUL byte
  kCtrlZ,    ///< holds a Ctrl-Z byte
  kLoneCr,   ///< holds a CR that does not end the line
  kChanged,  ///< the bytes differ otherwise (the file changed after it was read)
};

struct AlteredLine {
  int line = 0;  ///< 1-based line number; 0 when every line is kept
  LineAlteration reason = LineAlteration::kNone;
};

/// Compares the first `count` items of lines (a module as the reader
/// delivered it) with the `size` bytes at raw. Each item outside `sections`
/// must stand there byte for byte, ended by LF, CR LF or (the last one
/// only) the end of the bytes. A section's first line, and its last when
/// lines follow it, must begin with the section marker; its lines are
/// passed over as the reader delimits them (at LF, NUL or Ctrl-Z), and a
/// section that ends the lines takes whatever bytes follow it. After a last
/// line outside the sections the bytes must end. Result: the first line
/// (1-based, as the module's lines are numbered) that is not kept, and why.
AlteredLine FindAlteredLine(const char* raw, std::size_t size, const CTxtArray& lines, int count,
                            const OldSections& sections);

/// FindAlteredLine against the bytes of the file at path, read in blocks
/// rather than whole. false when the file cannot be opened or a read fails
/// (then altered is untouched).
bool FindAlteredLineInFile(const char* path, const CTxtArray& lines, int count,
                           const OldSections& sections, AlteredLine& altered);

/// message becomes the explanation of an alteration ("Cannot keep the
/// module's own code unchanged: line 12 holds a NUL byte").
void DescribeAlteredLine(const AlteredLine& altered, CTxt& message);

}  // namespace quillet::prep

#endif
