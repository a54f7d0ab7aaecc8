#include "prep/ModuleLinesRead.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/ReadOnlyFile.h"
#include "txt/CTxt.h"
#include "txt/CTxtArray.h"

namespace quillet::prep {

namespace {

/// Bytes read at a time while looking for a NUL.
constexpr std::size_t kBlock = 256 * 1024;
constexpr char kCtrlZ = 0x1A;

// The line reader's count of lines over a file's bytes, block after block.
class LineCount {
 public:
  enum class Seen { kGoingOn, kNul, kTextEnd };

  // Follows the bytes; stops at a NUL, or where a Ctrl-Z that begins a line
  // ends the reader's text.
  Seen Follow(const char* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      switch (bytes[i]) {
        case '\0':
          return Seen::kNul;
        case '\n':
          EndLine();
          break;
        case kCtrlZ:
          if (!stored_) return Seen::kTextEnd;
          EndLine();
          break;
        case '\r':  // dropped, ends nothing
          break;
        default:
          stored_ = true;
      }
    }
    return Seen::kGoingOn;
  }
  int Line() const { return line_; }

 private:
  void EndLine() {
    ++line_;
    stored_ = false;
  }

  int line_ = 1;         ///< the line the next byte belongs to
  bool stored_ = false;  ///< whether that line holds a byte the reader keeps
};

}  // namespace

namespace {

// Whether the file holds a NUL byte; -1 when it cannot be read. The search
// itself, which every module goes through, looks at nothing else.
int HoldsNul(const char* path, char* block) {
  plat::ReadOnlyFile file;
  if (!file.Open(path)) return -1;
  for (;;) {
    const long got = file.ReadSome(block, kBlock);
    if (got < 0) return -1;
    if (got == 0) return 0;
    if (std::memchr(block, '\0', static_cast<std::size_t>(got)) != nullptr) return 1;
  }
}

// The reader's line of the first NUL, read again from the start up to it.
int LineOfNul(const char* path, char* block) {
  plat::ReadOnlyFile file;
  if (!file.Open(path)) return -1;
  LineCount count;
  for (;;) {
    const long got = file.ReadSome(block, kBlock);
    if (got < 0) return -1;
    if (got == 0) return 0;  // saved again without it meanwhile
    switch (count.Follow(block, static_cast<std::size_t>(got))) {
      case LineCount::Seen::kNul:
        return count.Line();
      case LineCount::Seen::kTextEnd:
        return 0;
      case LineCount::Seen::kGoingOn:
        break;
    }
  }
}

}  // namespace

int FindNulLine(const char* path) {
  std::unique_ptr<char[]> block(new (std::nothrow) char[kBlock]);
  if (!block) return -1;
  const int holds = HoldsNul(path, block.get());
  return holds > 0 ? LineOfNul(path, block.get()) : holds;
}

int LoadModuleLines(const char* path, CTxtArray& lines, CTxt& message, int& nulLine) {
  // A file that cannot be looked through is left to the reader, which says why.
  const int found = FindNulLine(path);
  nulLine = found > 0 ? found : 0;
  return lines.LoadFromFileBuf(path, message, nulLine);
}

}  // namespace quillet::prep
