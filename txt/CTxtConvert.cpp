// CTxt conversions: hexadecimal forms of texts, numbers and byte arrays, the
// position-keyed shift, control-character escapes, XML escaping, URL- and
// HTML-style decoding, number texts, character masks and the hexadecimal
// dump of a file.
//
// Conversions that make a text longer fill the result from its last
// character back to its first, so that it can be built inside the object's
// own buffer when that is large enough (as SetTxt keeps a buffer that fits);
// conversions that make it shorter or keep its length work forwards in place.
#include <cerrno>
#include <clocale>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/FileSystem.h"
#include "platform/FileWrite.h"
#include "platform/Memory.h"
#include "platform/SysError.h"
#include "txt/AsciiCase.h"
#include "txt/CTxt.h"
#include "txt/FileStatus.h"
#include "txt/LineStore.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

/// The two digits of every byte value.
struct HexPairTable {
  char of[256][2];
  constexpr HexPairTable() : of() {
    for (int b = 0; b < 256; ++b) {
      of[b][0] = kHexDigits[b >> 4];
      of[b][1] = kHexDigits[b & 15];
    }
  }
};
constexpr HexPairTable kHexPairs;

// ---- Reading hexadecimal ---------------------------------------------------

/// Class of a character in a short hexadecimal text: its digit value 0..15,
/// kHexBlank for the blank (worth 0 in its place), kNotHex for the rest.
constexpr signed char kHexBlank = 16;
constexpr signed char kNotHex = -1;

struct HexClassTable {
  signed char of[256];
  constexpr HexClassTable() : of() {
    for (int c = 0; c < 256; ++c) of[c] = kNotHex;
    for (int d = 0; d < 10; ++d) of['0' + d] = static_cast<signed char>(d);
    for (int d = 0; d < 6; ++d) {
      of['A' + d] = static_cast<signed char>(10 + d);
      of['a' + d] = static_cast<signed char>(10 + d);
    }
    of[int{' '}] = kHexBlank;
  }
};
constexpr HexClassTable kHexClass;

int HexClassOf(char c) { return kHexClass.of[static_cast<unsigned char>(c)]; }
int DigitValue(int hexClass) { return hexClass == kHexBlank ? 0 : hexClass; }

// The value of a pair of characters of the classes first and second (kNotHex
// for the missing partner of a lone last character) in a hexadecimal text:
// its leading run of digits and blanks, with the blanks at the run's end
// removed; a blank inside counts 0.
int ReadHexPair(int first, int second) {
  if (static_cast<unsigned>(first) < 16 && static_cast<unsigned>(second) < 16)
    return first * 16 + second;  // two digits, by far the most common
  if (first == kNotHex) return 0;
  if (second == kNotHex || second == kHexBlank) return DigitValue(first);
  return DigitValue(first) * 16 + second;
}

// The value of the two characters after a '%': the same run, but blanks at
// its end count as the digit 0 in their place ("4 " is 0x40).
int ReadPercentPair(char a, char b) {
  const int first = HexClassOf(a);
  if (first == kNotHex) return 0;
  const int second = HexClassOf(b);
  if (second == kNotHex) return DigitValue(first);
  return DigitValue(first) * 16 + DigitValue(second);
}

// ---- Rebuilding the object's text --------------------------------------------

// Length of the result when a zero byte inside its first n characters ends it.
int EndAtZero(const char* text, int n) {
  const void* zero = std::memchr(text, '\0', static_cast<std::size_t>(n));
  return zero != nullptr ? static_cast<int>(static_cast<const char*>(zero) - text) : n;
}

// Sets text to a result of n characters that fill(const char* in, char* out)
// writes from its last character back to its first. When the object's buffer
// holds n + 2 bytes, `out` is that buffer (and equals `in`), so fill must
// read each input character before it writes at or before its position;
// otherwise `out` is a new buffer of exactly n + 2 bytes.
template <typename Fill>
int RebuildBackwards(CTxt& text, std::int64_t n, Fill fill) {
  if (n > CTxt::kMaxConvertedLength) return CTxt::kConvertTooLong;
  const int count = static_cast<int>(n);
  char* out = text.data;
  if (out == nullptr || count + 2 > text.capacity) {
    out = static_cast<char*>(quillet::plat::AllocText(static_cast<std::size_t>(count) + 2));
    if (out == nullptr) return CTxt::kConvertTooLong;
  }
  fill(static_cast<const char*>(text.data), out);
  out[count] = '\0';
  if (out != text.data) {
    quillet::txt::ReleaseOwnedBuffer(text);
    text.data = out;
    text.capacity = count + 2;
  }
  text.length = EndAtZero(out, count);
  return text.length;
}

// Ends the object's text after the n characters a forward, in-place
// conversion wrote (or at a zero byte among them).
int EndInPlace(CTxt& text, int n) {
  text.data[n] = '\0';
  text.length = EndAtZero(text.data, n);
  return text.length;
}

// ---- Escapes ----------------------------------------------------------------

// The escape letter of a control character ConvCRLF escapes, or 0.
char CrlfEscapeOf(char c) {
  switch (c) {
    case '\r':
      return 'r';
    case '\n':
      return 'n';
    case '\t':
      return 't';
    default:
      return 0;
  }
}

// The XML form of one byte into piece (at most 6 characters, not
// terminated). Result: its length.
int XmlPiece(char c, char piece[6]) {
  const char* named = nullptr;
  switch (c) {
    case '<':
      named = "&lt;";
      break;
    case '>':
      named = "&gt;";
      break;
    case '&':
      named = "&amp;";
      break;
    case '\'':
      named = "&apos;";
      break;
    case '"':
      named = "&quot;";
      break;
    default:
      break;
  }
  if (named != nullptr) {
    const std::size_t n = std::strlen(named);
    std::memcpy(piece, named, n);
    return static_cast<int>(n);
  }
  const unsigned char byte = static_cast<unsigned char>(c);
  if (byte >= 32 && byte <= 126) {
    piece[0] = c;
    return 1;
  }
  std::memcpy(piece, "&#x", 3);
  piece[3] = kHexDigits[byte >> 4];
  piece[4] = kHexDigits[byte & 15];
  piece[5] = ';';
  return 6;
}

bool StartsWithFolded(const char* at, int left, const char* word) {
  const std::size_t n = std::strlen(word);
  return static_cast<std::size_t>(left) >= n && quillet::AsciiEqualFolded(at, word, n);
}

// ---- Masks ------------------------------------------------------------------

bool InExtra(const char* extra, char c) {
  return extra != nullptr && std::memchr(extra, c, std::strlen(extra)) != nullptr;
}

bool IsAsciiAlnum(char c) { return quillet::IsAsciiLetter(c) || (c >= '0' && c <= '9'); }

bool FilenameChar(char c, const char* extra) {
  static constexpr char kFilenameMarks[] = "~_+-#$(){}[]";
  return IsAsciiAlnum(c) || std::memchr(kFilenameMarks, c, sizeof kFilenameMarks - 1) != nullptr ||
         InExtra(extra, c);
}

bool VarChar(char c, const char* extra) { return IsAsciiAlnum(c) || c == '_' || InExtra(extra, c); }

// Checks (mask 0) or masks the text by allowed(c, extra); see MaskNonFilename.
template <typename Allowed>
int MaskBy(CTxt& text, int mask, const char* extra, Allowed allowed) {
  if (text.length <= 0 || text.data == nullptr) return -1;
  if (mask == 0) {
    for (int i = 0; i < text.length; ++i) {
      if (text.data[i] == '\0') return CTxt::kMaskNulByte;
      if (!allowed(text.data[i], extra)) return static_cast<signed char>(text.data[i]);
    }
    return 0;
  }
  int first = -1;
  for (int i = 0; i < text.length; ++i) {
    if (allowed(text.data[i], extra)) continue;
    text.data[i] = '_';
    if (first < 0) first = i;
  }
  return first;
}

// The last `digits` (2, 4, 6, otherwise 8) digits of the 8-digit form.
std::string LastHexDigits(std::uint32_t value, int digits) {
  char form[9];
  std::snprintf(form, sizeof form, "%08X", static_cast<unsigned>(value));
  const int keep = (digits == 2 || digits == 4 || digits == 6) ? digits : 8;
  return std::string(form + 8 - keep);
}

// ---- The file dump ----------------------------------------------------------

/// Decimals beyond which no double has a further non-zero digit.
constexpr int kMaxDoubleDecimals = 1074;

constexpr char kEmptyOrMissing[] = "Empty or missing file %s (%d)";
constexpr char kCannotOpenFile[] = "Cannot open file %s (%s)";
constexpr char kReadError[] = "Read error in workspace file %s";
constexpr char kBadWidth[] = "Invalid record width %d (1 to 4) for %s";
constexpr char kCannotCreateFile[] = "Cannot create file %s (%s)";
constexpr char kCannotWriteFile[] = "Cannot write file %s (%s)";

std::string RuntimeReason(int errnoValue) {
  return quillet::plat::RuntimeErrorText(errnoValue != 0 ? errnoValue : EIO);
}

// The dump's path: the input's with the extension "txt" and "-<width>" added
// to its name.
std::string DumpPath(const char* path, int width) {
  CTxt dump(path);
  dump.MakeFileExt("txt");
  char number[12];
  std::snprintf(number, sizeof number, "%d", width);
  dump.AddToFn(number, 1);
  return std::string(dump);
}

/// The input is read, and the dump written, in pieces of about this size.
constexpr std::size_t kDumpPiece = 64 * 1024;
/// The longest line one record adds: a "POS" line of an offset of up to 20
/// digits, the prefix, 8 hex digits, a 12-wide value and 4 bytes.
constexpr std::size_t kLongestRecordLines = 128;

// The two pieces a dump works with: the text being gathered (with room for
// one record's lines past a full piece) and the input's bytes.
struct DumpPieces {
  char text[kDumpPiece + kLongestRecordLines];
  unsigned char bytes[kDumpPiece];
};

// Writes n right-aligned in a field of `width` characters (wider when it
// has more digits), as "%*u" does.
char* PutDecimal(char* out, unsigned long long n, int width) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  for (int pad = width - count; pad > 0; --pad) *out++ = ' ';
  while (count > 0) *out++ = digits[--count];
  return out;
}

char* PutText(char* out, const char* text, std::size_t count) {
  std::memcpy(out, text, count);
  return out + count;
}

// The dump's text, gathered into a piece and written through the writer
// whenever the piece fills up.
class DumpOutput {
 public:
  DumpOutput(quillet::plat::ContentWriter& writer, char (&piece)[kDumpPiece + kLongestRecordLines])
      : writer_(writer), piece_(piece) {}

  // Room for `count` more bytes at Next(); false when writing the full
  // piece failed (failure() says why).
  bool Reserve(std::size_t count) {
    return used_ + count <= kDumpPiece + kLongestRecordLines || Flush();
  }
  char* Next() { return piece_ + used_; }
  void Advance(char* end) { used_ = static_cast<std::size_t>(end - piece_); }
  bool Flush() {
    const bool written = used_ == 0 || writer_.Write(piece_, used_, failure_);
    used_ = 0;
    return written;
  }
  const quillet::plat::FileWriteFailure& failure() const { return failure_; }

 private:
  quillet::plat::ContentWriter& writer_;
  char* piece_;
  std::size_t used_ = 0;
  quillet::plat::FileWriteFailure failure_;
};

// One record's lines (a "POS" line first at every kPrintPosStep offset),
// CR LF included. `record` holds width bytes, those past the file's end 0.
char* PutRecord(char* out, const unsigned char* record, long long offset, int width,
                int numbered) {
  if (offset % CTxt::kPrintPosStep == 0) {
    out = PutText(out, "POS", 3);
    out = PutDecimal(out, static_cast<unsigned long long>(offset), 0);
    out = PutText(out, ":\r\n", 3);
  }
  if (numbered == 1) {
    *out++ = '[';
    out = PutDecimal(out, static_cast<unsigned long long>(offset), 9);
    out = PutText(out, "]: ", 3);
  }
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) {
    out = PutText(out, kHexPairs.of[record[i]], 2);  // the last byte is the highest
    value |= static_cast<std::uint32_t>(record[i]) << (8 * i);
  }
  out = PutText(out, " - ", 3);
  // The unsigned value, also from 2^31 up.
  out = PutDecimal(out, value, width == 2 ? 6 : width == 4 ? 12 : 3);
  out = PutText(out, " - ", 3);
  const int shown = (width == 2 || width == 4) ? width : 1;
  for (int i = 0; i < shown; ++i)
    *out++ = (record[i] >= 32 && record[i] <= 126) ? static_cast<char>(record[i]) : '?';
  return PutText(out, "\r\n", 2);
}

// The head of the dump: the input's path and the record width.
bool PutHead(DumpOutput& out, const std::string& path, int width) {
  const std::string head = "FILE:\t" + path + "\r\n\r\nLENGTH=" + std::to_string(width) + ":\r\n";
  for (std::size_t at = 0; at < head.size();) {
    if (!out.Reserve(kLongestRecordLines)) return false;
    const std::size_t count = std::min(kLongestRecordLines, head.size() - at);
    out.Advance(PutText(out.Next(), head.data() + at, count));
    at += count;
  }
  return true;
}

// The input's `size` bytes, read a piece at a time, each piece a whole
// number of records.
class DumpInput {
 public:
  DumpInput(std::FILE* in, int size, int width)
      : in_(in), left_(size), wanted_(kDumpPiece - kDumpPiece % static_cast<std::size_t>(width)) {}

  // Reads the next piece into bytes; its length in count() (0 at the end).
  // false when fewer bytes arrive than the size promised.
  bool Read(unsigned char* bytes) {
    count_ = static_cast<std::size_t>(std::min<long long>(static_cast<long long>(wanted_), left_));
    left_ -= static_cast<long long>(count_);
    return count_ == 0 || std::fread(bytes, 1, count_, in_) == count_;
  }
  std::size_t count() const { return count_; }

 private:
  std::FILE* in_;
  long long left_;
  std::size_t wanted_;
  std::size_t count_ = 0;
};

// Why a dump stopped before its end.
enum class DumpStop { kNone, kRead, kWrite };

// Writes each record's lines as they are made, from the piece of the input
// read last on to the input's end.
DumpStop PutRecords(DumpOutput& out, DumpInput& input, unsigned char* bytes, int width,
                    int numbered) {
  long long offset = 0;
  while (input.count() > 0) {
    const std::size_t count = input.count();
    for (std::size_t at = 0; at < count; at += static_cast<std::size_t>(width), offset += width) {
      unsigned char record[CTxt::kMaxPrintWidth] = {};
      std::memcpy(record, bytes + at, std::min(static_cast<std::size_t>(width), count - at));
      if (!out.Reserve(kLongestRecordLines)) return DumpStop::kWrite;
      out.Advance(PutRecord(out.Next(), record, offset, width, numbered));
    }
    if (!input.Read(bytes)) return DumpStop::kRead;
  }
  return out.Flush() ? DumpStop::kNone : DumpStop::kWrite;
}

}  // namespace

// ---- Hexadecimal --------------------------------------------------------------

int CTxt::ConvHex(int toHex) {
  if (length <= 0 || data == nullptr) return -1;
  const int n = length;
  if (toHex != 0) {
    return RebuildBackwards(*this, 2LL * n, [n](const char* in, char* out) {
      const std::size_t count = static_cast<std::size_t>(n);
      if (out != in) {  // a new buffer: front to back, the faster way
        for (std::size_t i = 0; i < count; ++i)
          std::memcpy(out + 2 * i, kHexPairs.of[static_cast<unsigned char>(in[i])], 2);
        return;
      }
      for (std::size_t i = count; i-- > 0;)
        std::memcpy(out + 2 * i, kHexPairs.of[static_cast<unsigned char>(in[i])], 2);
    });
  }
  int w = 0;
  int r = 0;
  for (; r + 1 < n; r += 2, ++w)
    data[w] = static_cast<char>(ReadHexPair(HexClassOf(data[r]), HexClassOf(data[r + 1])));
  if (r < n) data[w++] = static_cast<char>(ReadHexPair(HexClassOf(data[r]), kNotHex));
  return EndInPlace(*this, w);
}

void CTxt::GetHex(unsigned long value, int bytes) {
  // 1 to 3 bytes give 2 to 6 digits; any other number all 8 (never 2 * bytes
  // of a count far from them, which would overflow).
  const int digits = bytes >= 1 && bytes <= 3 ? 2 * bytes : 8;
  SetTxt(LastHexDigits(static_cast<std::uint32_t>(value), digits).c_str());
}

int CTxt::MakeHexValue(int value, int digits) {
  SetTxt(LastHexDigits(static_cast<std::uint32_t>(value), digits).c_str());
  return length;
}

void CTxt::GetHexArray(const unsigned char* bytes, int count) {
  if (bytes == nullptr) count = 0;
  if (count < 1 || count > kMaxHexArrayCount) {
    Format("GetHexArray(%dBy)", count);
    return;
  }
  char text[3 * kMaxHexArrayCount + 1];
  for (int i = 0; i < count; ++i) {
    text[3 * i] = kHexDigits[bytes[i] >> 4];
    text[3 * i + 1] = kHexDigits[bytes[i] & 15];
    text[3 * i + 2] = ',';
  }
  text[3 * count] = '\0';
  SetTxt(text);
}

// ---- Shift and escapes ------------------------------------------------------

int CTxt::ConvProt(int direction, int key) {
  if (length <= 0 || data == nullptr) return 0;
  if (key < 1) key = 1;
  for (int i = 0; i < length; ++i) {
    const int c = static_cast<unsigned char>(data[i]);
    if (c < 32 || c > 126) continue;
    const long long amount = static_cast<long long>(key) + i;
    const bool down = (i % 2 == 0) == (direction == 0);
    int shifted = c + static_cast<int>((down ? -amount : amount) % 95);
    if (shifted < 32) shifted += 95;
    if (shifted > 126) shifted -= 95;
    data[i] = static_cast<char>(shifted);
  }
  return EndInPlace(*this, length);
}

int CTxt::ConvCRLF(int unescape) {
  if (length <= 0 || data == nullptr) return 0;
  const int n = length;
  if (unescape == 0) {
    std::int64_t grown = n;
    for (int i = 0; i < n; ++i)
      if (CrlfEscapeOf(data[i]) != 0) ++grown;
    return RebuildBackwards(*this, grown, [n, grown](const char* in, char* out) {
      std::int64_t w = grown;
      for (int i = n - 1; i >= 0; --i) {
        const char c = in[i];
        const char letter = CrlfEscapeOf(c);
        if (letter == 0) {
          out[--w] = c;
        } else {
          out[--w] = letter;
          out[--w] = '\\';
        }
      }
    });
  }
  int w = 0;
  for (int r = 0; r < n; ++r) {
    if (data[r] != '\\') {
      data[w++] = data[r];
      continue;
    }
    if (r + 1 >= n) break;  // a backslash at the end is dropped
    const char next = data[++r];
    if (next == 'n')
      data[w++] = '\n';
    else if (next == 'r')
      data[w++] = '\r';
    else if (next == 't')
      data[w++] = '\t';
    // any other escaped character goes with its backslash
  }
  return EndInPlace(*this, w);
}

int CTxt::ConvTxt2XML() {
  if (length <= 0 || data == nullptr) return 0;
  const int n = length;
  std::int64_t grown = 0;
  char piece[6];
  for (int i = 0; i < n; ++i) grown += XmlPiece(data[i], piece);
  return RebuildBackwards(*this, grown, [n, grown](const char* in, char* out) {
    std::int64_t w = grown;
    char form[6];
    for (int i = n - 1; i >= 0; --i) {
      const int k = XmlPiece(in[i], form);
      w -= k;
      std::memcpy(out + w, form, static_cast<std::size_t>(k));
    }
  });
}

int CTxt::ConvXML2Txt() { return 0; }

int CTxt::ConvHTM2TXT() {
  if (length <= 0 || data == nullptr) return 0;
  const int n = length;
  int w = 0;
  int r = 0;
  while (r < n) {
    const char c = data[r];
    const int left = n - r;
    if (StartsWithFolded(data + r, left, "&nbsp;")) {
      data[w++] = ' ';
      r += 6;
    } else if (StartsWithFolded(data + r, left, "&amp;")) {
      data[w++] = '&';
      r += 5;
    } else if (c == '\\') {
      if (left < 2) break;  // a backslash at the end is dropped and ends the walk
      data[w++] = data[r + 1];
      r += 2;
    } else if (c == '+') {
      data[w++] = ' ';
      ++r;
    } else if (c == '%' && left >= 2 && data[r + 1] == '%') {
      data[w++] = '%';
      r += 2;
    } else if (c == '%') {
      // The next two characters, blanks where the text ends sooner.
      const char a = left > 1 ? data[r + 1] : ' ';
      const char b = left > 2 ? data[r + 2] : ' ';
      data[w++] = static_cast<char>(ReadPercentPair(a, b));
      r += left > 2 ? 3 : left;
    } else {
      data[w++] = c;
      ++r;
    }
  }
  return EndInPlace(*this, w);
}

// ---- Numbers ----------------------------------------------------------------

int CTxt::MakeValueTxt(double value, int precision) {
  if (precision > kMaxDoubleDecimals) precision = kMaxDoubleDecimals;
  // Sign, 309 integer digits, the point and kMaxDoubleDecimals decimals fit.
  char text[1600];
  std::snprintf(text, sizeof text, "%.*f", precision, value);
  // The point printf writes follows the numeric locale of the caller.
  const char* point = std::localeconv()->decimal_point;
  if (point == nullptr || *point == '\0') point = ".";
  const char* at = std::strstr(text, point);
  if (at != nullptr) {
    std::size_t end = std::strlen(text);
    while (end > 0 && text[end - 1] == '0') --end;
    const std::size_t pointLength = std::strlen(point);
    if (end >= pointLength && std::strncmp(text + end - pointLength, point, pointLength) == 0)
      end -= pointLength;
    text[end] = '\0';
  }
  const char* start = text;
  while (*start == ' ') ++start;
  SetTxt(start);
  return length;
}

// ---- Masks ------------------------------------------------------------------

int CTxt::MaskNonFilename(int mask, const char* extra) {
  return MaskBy(*this, mask, extra, FilenameChar);
}

int CTxt::MaskNonVar(int mask, const char* extra) { return MaskBy(*this, mask, extra, VarChar); }

int CTxt::MaskNonPrintable() {
  if (length <= 0 || data == nullptr) return 0;
  int replaced = 0;
  for (int i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(data[i]);
    if (c >= 32 && c <= 126) continue;
    data[i] = '+';
    ++replaced;
  }
  return replaced;
}

// ---- The file dump ------------------------------------------------------------

int CTxt::PrintFile(const char* path, int width, int numbered) {
  const std::string input = path != nullptr ? path : "";  // path may be this object's text
  if (width < kMinPrintWidth || width > kMaxPrintWidth) {
    Format(kBadWidth, width, input.c_str());
    return kPrintBadWidth;
  }
  const int size = StatFileSize(input.c_str());
  if (size < 1) {
    Format(kEmptyOrMissing, input.c_str(), size);
    return kPrintEmptyOrMissing;
  }
  std::FILE* in = quillet::plat::OpenFileStream(input.c_str(), "rb");
  if (in == nullptr) {
    const int error = errno;
    Format(kCannotOpenFile, input.c_str(), RuntimeReason(error).c_str());
    return kPrintCannotOpen;
  }
  // The dump is made and written a piece at a time, so that it takes the
  // same memory for any input; it takes the place of an earlier dump only
  // once it is whole.
  const std::string dump = DumpPath(input.c_str(), width);
  const std::unique_ptr<DumpPieces> pieces(new (std::nothrow) DumpPieces);
  quillet::plat::ContentWriter writer;
  quillet::plat::FileWriteFailure failure;
  DumpInput reader(in, size, width);
  DumpStop stop = DumpStop::kWrite;
  if (pieces == nullptr) {
    failure.opening = true;
    failure.reason = RuntimeReason(ENOMEM);
  } else if (!reader.Read(pieces->bytes)) {
    stop = DumpStop::kRead;  // a file shorter than its size, found before any dump is begun
  } else if (writer.Open(dump.c_str(), failure)) {
    DumpOutput out(writer, pieces->text);
    if (PutHead(out, input, width)) stop = PutRecords(out, reader, pieces->bytes, width, numbered);
    if (stop == DumpStop::kWrite) failure = out.failure();
    if (stop == DumpStop::kNone && !writer.Finish(failure)) stop = DumpStop::kWrite;
  }
  writer.Abandon();  // after a failure: the earlier dump stays as it was
  std::fclose(in);
  if (stop == DumpStop::kRead) {
    Format(kReadError, input.c_str());
    return kPrintReadError;
  }
  if (stop == DumpStop::kWrite) {
    if (failure.partial)
      quillet::plat::RemoveFile(dump.c_str());  // a cut dump would pass for whole
    Format(failure.opening ? kCannotCreateFile : kCannotWriteFile, dump.c_str(),
           failure.reason.c_str());
    return kPrintCannotWriteDump;
  }
  return kPrintDone;
}
