#include "prep/OwnLinesCheck.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/ReadOnlyFile.h"
#include "prep/ModuleSyntax.h"
#include "txt/AsciiCase.h"
#include "txt/CTxt.h"
#include "txt/CTxtArray.h"

namespace quillet::prep {

namespace {

constexpr char kCtrlZ = 0x1A;
/// The longest line the reader keeps whole.
constexpr int kLongestLine = CTxtArray::kLineBuffer - 1;

// Why the byte at which a line's characters stop matching is not kept.
LineAlteration ReasonInLine(char byte) {
  return byte == '\r' ? LineAlteration::kLoneCr : LineAlteration::kChanged;
}

// Why a line's characters are followed by a byte that is not a line end.
LineAlteration ReasonAfterLine(char byte, int length) {
  switch (byte) {
    case '\0':
      return LineAlteration::kNul;
    case kCtrlZ:
      return LineAlteration::kCtrlZ;
    case '\r':
      return LineAlteration::kLoneCr;
    default:
      return length >= kLongestLine ? LineAlteration::kTooLong : LineAlteration::kChanged;
  }
}

// What follows the last kept line: the end of the bytes.
LineAlteration ReasonAtEnd(const char* rest, std::size_t left) {
  if (left == 0) return LineAlteration::kNone;
  return rest[0] == kCtrlZ ? LineAlteration::kCtrlZ
         : rest[0] == '\0' ? LineAlteration::kNul
                           : LineAlteration::kChanged;
}

// Whether the bytes at rest begin with the section marker, as a section's
// first and last lines do.
LineAlteration ReasonAtMarker(const char* rest, std::size_t left) {
  for (int i = 0; i < kSectionMarkerLength; ++i) {
    if (static_cast<std::size_t>(i) >= left) return LineAlteration::kChanged;
    if (quillet::AsciiToLower(rest[i]) != quillet::AsciiToLower(kSectionMarker[i]))
      return ReasonInLine(rest[i]);
  }
  return LineAlteration::kNone;
}

bool EndsReaderLine(char byte) { return byte == '\n' || byte == '\0' || byte == kCtrlZ; }

}  // namespace

namespace {

// The bytes compared, seen from the current position: Ahead(n) makes at
// least n bytes after it readable (fewer only where the bytes end) and
// tells how many are; At() points at them; Skip(n) moves past n of them.

// All bytes in memory.
class MemoryBytes {
 public:
  MemoryBytes(const char* raw, std::size_t size) : raw_(raw), size_(size) {}
  std::size_t Ahead(std::size_t) { return size_ - position_; }
  const char* At() const { return raw_ + position_; }
  void Skip(std::size_t n) { position_ += n; }
  bool Failed() const { return false; }

 private:
  const char* raw_;
  std::size_t size_;
  std::size_t position_ = 0;
};

/// Bytes a file is read with at a time; a line of the longest length the
/// reader keeps and its line end fit many times over.
constexpr std::size_t kFileWindow = 256 * 1024;

// A file read block by block into a window that slides along it.
class FileBytes {
 public:
  bool Open(const char* path) {
    if (!file_.Open(path)) return false;
    window_.reset(new (std::nothrow) char[capacity_]);
    return window_ != nullptr;
  }
  std::size_t Ahead(std::size_t n) {
    while (end_ - begin_ < n && !ended_) Read(n);
    return end_ - begin_;
  }
  const char* At() const { return window_.get() + begin_; }
  void Skip(std::size_t n) { begin_ += n; }
  bool Failed() const { return failed_; }

 private:
  // Moves the unread bytes to the window's start (making the window larger
  // when n bytes would not fit) and reads more after them.
  void Read(std::size_t n) {
    const std::size_t unread = end_ - begin_;
    if (n > capacity_) {
      std::unique_ptr<char[]> larger(new (std::nothrow) char[n]);
      if (!larger) {
        failed_ = ended_ = true;
        return;
      }
      std::memcpy(larger.get(), At(), unread);
      window_ = std::move(larger);
      capacity_ = n;
    } else if (begin_ > 0) {
      std::memmove(window_.get(), At(), unread);
    }
    begin_ = 0;
    end_ = unread;
    const long got = file_.ReadSome(window_.get() + end_, capacity_ - end_);
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
      return;
    }
    failed_ = got < 0;
    ended_ = true;
  }

  quillet::plat::ReadOnlyFile file_;
  std::unique_ptr<char[]> window_;
  std::size_t capacity_ = kFileWindow;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  bool failed_ = false;
};

// Moves past one line of an old section as the reader delimits it: through
// the next LF, NUL or Ctrl-Z. false when the bytes end first.
template <typename Bytes>
bool SkipReaderLine(Bytes& bytes) {
  for (;;) {
    const std::size_t left = bytes.Ahead(1);
    if (left == 0) return false;
    const char* raw = bytes.At();
    for (std::size_t k = 0; k < left; ++k) {
      if (EndsReaderLine(raw[k])) {
        bytes.Skip(k + 1);
        return true;
      }
    }
    bytes.Skip(left);
  }
}

// Passes over the old section [first, last] of `count` lines. Result: the
// line that does not fit; {} with `ended` when the section ends the lines
// (what follows it goes with it).
template <typename Bytes>
AlteredLine PassSection(Bytes& bytes, const LineSpan& section, int count, bool& ended) {
  ended = false;
  for (int k = section.first; k < count && k <= section.last; ++k) {
    // Its first line, and its last when lines follow it, is a marker line
    // (a section left open runs to the end).
    const bool marker = k == section.first || (k == section.last && k + 1 < count);
    if (marker) {
      const std::size_t left = bytes.Ahead(static_cast<std::size_t>(kSectionMarkerLength));
      const LineAlteration reason = ReasonAtMarker(bytes.At(), left);
      if (reason != LineAlteration::kNone) return {k + 1, reason};
    }
    if (k + 1 >= count) {
      ended = true;
      return {};
    }
    if (!SkipReaderLine(bytes)) return {k + 2, LineAlteration::kChanged};
  }
  return {};
}

// The check itself, over either kind of bytes. Each line needs its own
// length and two bytes more (its line end) in view; fewer means the bytes
// end within them, and then `ahead` is all that is left.
template <typename Bytes>
AlteredLine FindAltered(Bytes& bytes, const CTxtArray& lines, int count,
                        const OldSections& sections) {
  std::size_t next = 0;  // the next old section
  for (int i = 0; i < count; ++i) {
    if (next < sections.size() && i == sections[next].first) {
      bool ended = false;
      const AlteredLine section = PassSection(bytes, sections[next], count, ended);
      if (section.line != 0 || ended) return section;
      i = sections[next++].last;
      continue;
    }
    const CTxt* item = lines.GetAt(i);
    const char* text = item != nullptr && item->data != nullptr ? item->data : "";
    const std::size_t length = std::strlen(text);
    const std::size_t left = bytes.Ahead(length + 2);
    const char* raw = bytes.At();
    if (left < length || std::memcmp(raw, text, length) != 0) {
      std::size_t k = 0;
      while (k < left && k < length && raw[k] == text[k]) ++k;
      return {i + 1, k < left ? ReasonInLine(raw[k]) : LineAlteration::kChanged};
    }
    if (length == left) {
      // Only the last line may end with the bytes themselves.
      if (i + 1 < count) return {i + 2, LineAlteration::kChanged};
      bytes.Skip(length);
    } else if (raw[length] == '\n') {
      bytes.Skip(length + 1);
    } else if (raw[length] == '\r' && length + 1 < left && raw[length + 1] == '\n') {
      bytes.Skip(length + 2);
    } else {
      return {i + 1, ReasonAfterLine(raw[length], static_cast<int>(length))};
    }
  }
  const std::size_t left = bytes.Ahead(1);
  const LineAlteration rest = ReasonAtEnd(bytes.At(), left);
  if (rest == LineAlteration::kNone) return {};
  return {count + 1, rest};
}

}  // namespace

AlteredLine FindAlteredLine(const char* raw, std::size_t size, const CTxtArray& lines, int count,
                            const OldSections& sections) {
  MemoryBytes bytes(raw, size);
  return FindAltered(bytes, lines, count, sections);
}

bool FindAlteredLineInFile(const char* path, const CTxtArray& lines, int count,
                           const OldSections& sections, AlteredLine& altered) {
  FileBytes bytes;
  if (!bytes.Open(path)) return false;
  const AlteredLine found = FindAltered(bytes, lines, count, sections);
  if (bytes.Failed()) return false;
  altered = found;
  return true;
}

void DescribeAlteredLine(const AlteredLine& altered, CTxt& message) {
  constexpr char kPrefix[] = "Cannot keep the module's own code unchanged: line %d ";
  if (altered.reason == LineAlteration::kTooLong) {
    message.Format((std::string(kPrefix) + "is longer than %d characters").c_str(), altered.line,
                   kLongestLine);
    return;
  }
  const char* why = "changed while the module was read";
  switch (altered.reason) {
    case LineAlteration::kNul:
      why = "holds a NUL byte";
      break;
    case LineAlteration::kCtrlZ:
      why = "holds a Ctrl-Z byte";
      break;
    case LineAlteration::kLoneCr:
      why = "holds a carriage return that does not end the line";
      break;
    default:
      break;
  }
  message.Format((std::string(kPrefix) + "%s").c_str(), altered.line, why);
}

}  // namespace quillet::prep
