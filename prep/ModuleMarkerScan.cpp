#include "prep/ModuleMarkerScan.h"

#include <cstring>
#include <new>

#include "platform/ReadOnlyFile.h"
#include "prep/ModulePreparer.h"
#include "txt/AsciiCase.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace quillet::prep {
#endif

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr int kMarkerLength = static_cast<int>(sizeof(kModuleMarkerText)) - 1;

// How rare a character is in text: letters by their frequency in English,
// anything else rarer still.
constexpr int Rarity(char c) {
  constexpr char kCommonFirst[] = "etaoinshrdlcumwfgypbvkjxqz";
  for (int i = 0; kCommonFirst[i] != '\0'; ++i)
    if (kCommonFirst[i] == quillet::AsciiToLower(c)) return i;
  return 26;
}

// The marker's rarest character: the blocks are searched for it.
constexpr int AnchorIndex() {
  int best = 0;
  for (int i = 1; i < kMarkerLength; ++i)
    if (Rarity(kModuleMarkerText[i]) > Rarity(kModuleMarkerText[best])) best = i;
  return best;
}
constexpr int kAnchor = AnchorIndex();

// Bytes that end a line; with CR, the bytes a line never keeps.
constexpr bool IsLineEnd(char c) { return c == '\n' || c == '\0' || c == kCtrlZ; }

constexpr bool MarkerKeepsToOneLine() {
  for (int i = 0; i < kMarkerLength; ++i)
    if (IsLineEnd(kModuleMarkerText[i]) || kModuleMarkerText[i] == '\r') return false;
  return kMarkerLength > 0;
}
static_assert(MarkerKeepsToOneLine(), "the marker is text that a line can hold");

bool SameFolded(char byte, char markerChar) {
  return quillet::AsciiToLower(byte) == quillet::AsciiToLower(markerChar);
}

// ---- Searching a block -------------------------------------------------------

// The first byte in [p, end) that is the marker's anchor character in
// either case; null when there is none.
const char* FindAnchor(const char* p, const char* end) {
  const char lower = quillet::AsciiToLower(kModuleMarkerText[kAnchor]);
  const char upper = quillet::AsciiToUpper(kModuleMarkerText[kAnchor]);
#if defined(__SSE2__)
  const __m128i lowers = _mm_set1_epi8(lower);
  const __m128i uppers = _mm_set1_epi8(upper);
  while (end - p >= 32) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i hitsA = _mm_or_si128(_mm_cmpeq_epi8(a, lowers), _mm_cmpeq_epi8(a, uppers));
    const __m128i hitsB = _mm_or_si128(_mm_cmpeq_epi8(b, lowers), _mm_cmpeq_epi8(b, uppers));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hitsA)) |
                          (static_cast<unsigned>(_mm_movemask_epi8(hitsB)) << 16);
    if (mask != 0) return p + __builtin_ctz(mask);
    p += 32;
  }
#endif
  for (; p < end; ++p)
    if (*p == lower || *p == upper) return p;
  return nullptr;
}

// The first line end in [p, end); null when there is none.
const char* FindLineEnd(const char* p, const char* end) {
  for (; p < end; ++p)
    if (IsLineEnd(*p)) return p;
  return nullptr;
}

enum class Match { kNo, kYes, kUnsure };

// Whether the marker's anchor at `anchor` is part of the whole marker, CRs
// between its characters skipped (the reader drops them). The marker's
// first character is not looked for before floor (a line start); kUnsure
// when the block ends, after CRs only, before the marker does. On kYes,
// [start, stop) holds the marker.
Match MatchAt(const char* anchor, const char* floor, const char* end, const char*& start,
              const char*& stop) {
  const char* p = anchor;
  for (int i = kAnchor - 1; i >= 0; --i) {
    do {
      if (p == floor) return Match::kNo;
      --p;
    } while (*p == '\r');
    if (!SameFolded(*p, kModuleMarkerText[i])) return Match::kNo;
  }
  start = p;
  p = anchor;
  for (int i = kAnchor + 1; i < kMarkerLength; ++i) {
    do {
      if (++p == end) return Match::kUnsure;
    } while (*p == '\r');
    if (!SameFolded(*p, kModuleMarkerText[i])) return Match::kNo;
  }
  stop = p + 1;
  return Match::kYes;
}

// Whether the marker at [start, stop) lies within the characters its line
// keeps. floor is a line start at or before the marker's line.
bool WithinLineLimit(const char* floor, const char* start, const char* stop) {
  if (stop - floor <= kMarkerScanLineLimit) return true;
  const char* lineStart = start;
  while (lineStart > floor && !IsLineEnd(lineStart[-1])) --lineStart;
  if (stop - lineStart <= kMarkerScanLineLimit) return true;
  long kept = 0;
  for (const char* p = lineStart; p < stop; ++p)
    if (*p != '\r') ++kept;
  return kept <= kMarkerScanLineLimit;
}

// Whether a Ctrl-Z in [from, to) stands at the start of a line (CRs aside)
// and so ends the text. floor is a line start at or before `from`, where
// nothing of the line was kept yet.
bool TextEndsIn(const char* from, const char* to, const char* floor) {
  while (from < to) {
    const char* ctrlZ =
        static_cast<const char*>(std::memchr(from, kCtrlZ, static_cast<std::size_t>(to - from)));
    if (ctrlZ == nullptr) return false;
    const char* p = ctrlZ;
    while (p > floor && p[-1] == '\r') --p;
    if (p == floor || IsLineEnd(p[-1])) return true;
    from = ctrlZ + 1;
  }
  return false;
}

}  // namespace

ModuleMarkerScan::ModuleMarkerScan(int blockSize)
    : blockSize_(blockSize > 0 ? static_cast<std::size_t>(blockSize) : 1) {}

int ModuleMarkerScan::HasMarker(const char* path) {
  if (path == nullptr) return kMarkerCannotOpen;
  // Left uninitialised: only the bytes that reads fill are touched.
  if (!buffer_) buffer_.reset(new (std::nothrow) char[blockSize_ + kMarkerScanLineLimit]);
  if (!buffer_) return kMarkerCannotOpen;
  quillet::plat::ReadOnlyFile file;
  if (!file.Open(path)) return kMarkerCannotOpen;
  carried_ = resume_ = 0;
  skipping_ = false;
  Verdict verdict;
  do {
    // One read at a time: a file whose first block holds the marker costs
    // one read. An error ends the file, as it ends the reader's.
    long got = file.ReadSome(buffer_.get() + carried_, blockSize_);
    if (got < 0) got = 0;
    verdict = ScanBlock(static_cast<std::size_t>(got), got == 0);
  } while (verdict == Verdict::kReadOn);
  return verdict == Verdict::kFound ? kMarkerFound : kMarkerNotFound;
}

// Searches the carried start of a line and the `got` bytes read after it.
// Markers are taken in order; before each, the Ctrl-Z bytes up to it are
// checked for the end of the text, and the marker itself for its line's
// limit. The carried line was searched before, up to its last few
// characters, where a marker may go on in this block.
ModuleMarkerScan::Verdict ModuleMarkerScan::ScanBlock(std::size_t got, bool lastBlock) {
  const char* const blockStart = buffer_.get() + carried_;
  const char* const end = blockStart + got;
  const char* floor = buffer_.get();
  if (skipping_) {
    const char* lineEnd = FindLineEnd(blockStart, end);
    if (lineEnd == nullptr) return lastBlock ? Verdict::kTextEnded : Verdict::kReadOn;
    floor = lineEnd + 1;
    skipping_ = false;
  }

  const char* from = floor + resume_;
  const char* checked = from;  // Ctrl-Z bytes before it are known not to end the text
  for (;;) {
    const char* anchor = FindAnchor(from, end);
    if (anchor == nullptr) {
      if (TextEndsIn(checked, end, floor)) return Verdict::kTextEnded;
      break;
    }
    const char* start = nullptr;
    const char* stop = nullptr;
    if (MatchAt(anchor, floor, end, start, stop) != Match::kYes) {
      from = anchor + 1;
      continue;
    }
    if (TextEndsIn(checked, start, floor)) return Verdict::kTextEnded;
    checked = start;
    if (WithinLineLimit(floor, start, stop)) return Verdict::kFound;
    // Nothing later in this line is kept either: go on after its end.
    const char* lineEnd = FindLineEnd(stop, end);
    if (lineEnd == nullptr) break;
    from = lineEnd + 1;
  }
  if (lastBlock) return Verdict::kTextEnded;
  CarryLastLine(floor, blockStart, end);
  return Verdict::kReadOn;
}

// Keeps the unfinished last line at the buffer's start, without its CRs, so
// that the next block continues it: the carried part stays where it is and
// the block's part of the line joins it, or a line begun in the block moves
// there. A line that already holds all the characters the reader keeps is
// not carried: the rest of it is skipped.
void ModuleMarkerScan::CarryLastLine(const char* floor, const char* blockStart, const char* end) {
  // The carried part holds no line end: the line's start is looked for in
  // the block only.
  const char* low = floor > blockStart ? floor : blockStart;
  const char* lineStart = end;
  while (lineStart > low && !IsLineEnd(lineStart[-1])) --lineStart;
  const bool goesOn = lineStart == blockStart && floor < blockStart;
  std::size_t kept = goesOn ? carried_ : 0;
  char* to = buffer_.get();
  for (const char* p = lineStart; p < end; ++p) {
    if (*p == '\r') continue;
    if (kept == static_cast<std::size_t>(kMarkerScanLineLimit)) {
      carried_ = resume_ = 0;
      skipping_ = true;
      return;
    }
    to[kept++] = *p;
  }
  carried_ = kept;
  // Markers that begin before the last characters were settled in this
  // block; one there may still go on.
  constexpr std::size_t kUnsettled = kMarkerLength;
  resume_ = kept > kUnsettled ? kept - kUnsettled : 0;
}

}  // namespace quillet::prep
