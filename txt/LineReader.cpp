#include "txt/LineReader.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/FileSystem.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char kCtrlZ = 0x1A;

// The reader's state. sourceSize is kUnknownSize when the file system did
// not tell the size of an opened file: then the file is read to its end.
constexpr std::int64_t kUnknownSize = INT64_MAX;

struct Reader {
  std::FILE* file = nullptr;  ///< the file source; null for a memory source
  char* buffer = nullptr;
  bool ownsBuffer = false;  ///< false for a caller's memory block
  int bufferSize = 0;
  int fill = 0;
  int position = 0;
  std::int64_t sourceSize = 0;
  std::int64_t delivered = 0;
};

Reader reader;

// ---- Scanning ------------------------------------------------------------

bool IsLineByte(char c) { return c == '\n' || c == '\r' || c == '\0' || c == kCtrlZ; }

// The first of LF, CR, NUL or Ctrl-Z in [p, end), or end.
const char* FindLineByte(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i nul = _mm_setzero_si128();
  const __m128i ctrlZ = _mm_set1_epi8(kCtrlZ);
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)),
                     _mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, ctrlZ)));
    const int mask = _mm_movemask_epi8(hits);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p < end && !IsLineByte(*p)) ++p;
  return p;
}

// ---- Buffer and source -----------------------------------------------------

// BGETLRAM as a buffer size: a decimal number (blanks around it allowed)
// raised to the minimum; anything else, or no variable, gives the default.
int BufferSizeFromEnvironment() {
  const char* value = std::getenv("BGETLRAM");
  if (value == nullptr) return kLineReaderDefaultBuffer;
  const char* p = value;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  const bool negative = (*p == '-');
  if (*p == '+' || *p == '-') ++p;
  if (!std::isdigit(static_cast<unsigned char>(*p))) return kLineReaderDefaultBuffer;
  long long number = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    number = number * 10 + (*p++ - '0');
    if (number > INT_MAX) number = INT_MAX;
  }
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p != '\0') return kLineReaderDefaultBuffer;
  if (negative || number < kLineReaderMinBuffer) return kLineReaderMinBuffer;
  return static_cast<int>(number);
}

// Gets the reader its own buffer: BGETLRAM bytes, or failing that as many
// as the file has. false when neither can be had.
bool ObtainBuffer(const char* path) {
  int size = BufferSizeFromEnvironment();
  char* buffer = static_cast<char*>(std::malloc(static_cast<std::size_t>(size)));
  if (buffer == nullptr) {
    quillet::plat::FileInfo info;
    if (!quillet::plat::StatPath(path, info) || info.size > INT_MAX) return false;
    size = info.size < 1 ? 1 : static_cast<int>(info.size);
    buffer = static_cast<char*>(std::malloc(static_cast<std::size_t>(size)));
    if (buffer == nullptr) return false;
  }
  reader.buffer = buffer;
  reader.bufferSize = size;
  reader.ownsBuffer = true;
  return true;
}

// Closes a file source and forgets a memory block; the reader's own buffer
// is kept for the next file.
void GiveUpSource() {
  if (reader.file != nullptr) std::fclose(reader.file);
  reader.file = nullptr;
  if (!reader.ownsBuffer) {
    reader.buffer = nullptr;
    reader.bufferSize = 0;
  }
  reader.fill = reader.position = 0;
  reader.sourceSize = reader.delivered = 0;
}

void ReleaseAll() {
  GiveUpSource();
  if (reader.ownsBuffer) std::free(reader.buffer);
  reader = Reader{};
}

std::int64_t SizeOfOpenFile(const char* path) {
  quillet::plat::FileInfo info;
  return quillet::plat::StatPath(path, info) ? info.size : kUnknownSize;
}

// Reads the next block of a file source into the buffer. false when none
// comes (end, read error, or a memory source): the source has then ended,
// even when the file promised more bytes at open.
bool Refill() {
  if (reader.file == nullptr) return false;
  const std::size_t got =
      std::fread(reader.buffer, 1, static_cast<std::size_t>(reader.bufferSize), reader.file);
  if (got == 0) {
    reader.sourceSize = reader.delivered;
    return false;
  }
  reader.fill = static_cast<int>(got);
  reader.position = 0;
  reader.delivered += static_cast<std::int64_t>(got);
  return true;
}

bool Exhausted() { return reader.position >= reader.fill && reader.delivered >= reader.sourceSize; }

}  // namespace

// ---- Operations ----------------------------------------------------------------

int OpenLineReader(const char* path) {
  GiveUpSource();
  if (reader.buffer == nullptr && !ObtainBuffer(path)) return -2;
  reader.file = quillet::plat::OpenFileStream(path, "rb");
  if (reader.file == nullptr) {
    const int error = errno;
    ReleaseAll();
    errno = error;
    return 0;
  }
  reader.sourceSize = SizeOfOpenFile(path);
  const std::size_t got =
      std::fread(reader.buffer, 1, static_cast<std::size_t>(reader.bufferSize), reader.file);
  reader.fill = static_cast<int>(got);
  reader.delivered = static_cast<std::int64_t>(got);
  reader.position = 0;
  return 1;
}

int OpenLineReaderMemory(char* block, int size) {
  if (block == nullptr) return -1;
  if (size < 1) return -2;
  ReleaseAll();
  reader.buffer = block;
  reader.ownsBuffer = false;
  reader.bufferSize = reader.fill = size;
  reader.sourceSize = reader.delivered = size;
  reader.position = 0;
  return 0;
}

int ReadLine(char* buffer, int size) {
  if (reader.buffer == nullptr || buffer == nullptr || size < 1) return -1;
  if (Exhausted()) return -1;
  const int room = size - 1;
  int stored = 0;
  bool consumed = false;
  bool endedByCtrlZ = false;
  for (;;) {
    if (reader.position >= reader.fill && !Refill()) {
      // Nothing came for a new line: the file ended before its size at open.
      if (!consumed) return -1;
      break;
    }
    const char* from = reader.buffer + reader.position;
    const char* hit = FindLineByte(from, reader.buffer + reader.fill);
    const int run = static_cast<int>(hit - from);
    const int take = run < room - stored ? run : room - stored;
    std::memcpy(buffer + stored, from, static_cast<std::size_t>(take));
    stored += take;
    reader.position += run;
    consumed = consumed || run > 0;
    if (reader.position >= reader.fill) continue;  // the line goes on in the next block
    const char c = reader.buffer[reader.position++];
    consumed = true;
    if (c == '\r') continue;
    endedByCtrlZ = (c == kCtrlZ);
    break;
  }
  buffer[stored] = '\0';
  if (stored == 0 && endedByCtrlZ) return -1;
  return stored;
}

int ReadLineInPlace(int maxChars, const char** chars) {
  if (reader.buffer == nullptr || chars == nullptr || reader.position >= reader.fill)
    return kLineNotInPlace;
  const char* from = reader.buffer + reader.position;
  const char* end = reader.buffer + reader.fill;
  const char* hit = FindLineByte(from, end);
  const int length = static_cast<int>(hit - from);
  if (hit == end || length > maxChars) return kLineNotInPlace;
  int consumed = length + 1;
  if (*hit == '\r') {
    if (hit + 1 == end || hit[1] != '\n') return kLineNotInPlace;
    consumed = length + 2;
  } else if (*hit == kCtrlZ && length == 0) {
    return kLineNotInPlace;
  }
  reader.position += consumed;
  *chars = from;
  return length;
}

void CloseLineReader() { ReleaseAll(); }

void ResetLineReader() { ReleaseAll(); }

int LineReaderBufferSize() { return reader.buffer != nullptr ? reader.bufferSize : 0; }
