// CTxt storage, setting, editing and searching.
#include "txt/CTxt.h"

#include <cstring>
#include <string>

#include "platform/Memory.h"
#include "txt/AsciiCase.h"
#include "txt/LineStore.h"

namespace {

// The search covers only listLength bytes, so the list's terminator is never part of it and a NUL
// character is never found in a list.
bool InList(const char* list, std::size_t listLength, char c) {
  return std::memchr(list, c, listLength) != nullptr;
}

}  // namespace

// ---- Construction, lifetime and access -----------------------------------

CTxt::CTxt() { Reset(); }

CTxt::CTxt(const char* text) {
  Reset();
  if (text != nullptr) SetTxt(text);
}

CTxt::CTxt(const CTxt& other) {
  Reset();
  if (other.data != nullptr) SetFromRange(other.data, other.length);
}

CTxt::CTxt(CTxt&& other) noexcept
    : data(other.data), length(other.length), capacity(other.capacity) {
  // other no longer refers to the buffer this object has just taken over, so destroying or
  // emptying other cannot reach it.
  other.Reset();
  // A buffer lent by a line list stays with the list: the new object gets
  // a copy of its own (without memory it gets no buffer).
  if (capacity < 0) {
    // The fields are saved before Reset clears them. With data null, SetFromRange always allocates
    // a fresh buffer, so the lent block is only read, never written.
    const char* lent = data;
    const int count = length;
    Reset();
    SetFromRange(lent, count);
  }
}

CTxt::~CTxt() { Empty(); }

void CTxt::Reset() {
  data = nullptr;
  length = 0;
  capacity = 0;
}

void CTxt::Empty() {
  quillet::txt::ReleaseOwnedBuffer(*this);
  Reset();
}

void CTxt::ReleaseBuffer() { Empty(); }

void CTxt::Shutdown() {}

CTxt::operator const char*() const {
  // Reading an object without buffer gives it one holding ''.
  if (data == nullptr) const_cast<CTxt*>(this)->MakeEmpty();
  return data != nullptr ? data : "";
}

// ---- Storage helpers -----------------------------------------------------

// Makes room for newLength characters by the exact growth rule. With
// keepText the current characters are carried over. false when the
// allocator refuses (the object is unchanged).
bool CTxt::Grow(int newLength, bool keepText) {
  // Room is needed for the text, the terminator and one spare byte: a capacity of 10 holds up to 8
  // characters. A negative (lent) capacity never passes this test, so such a buffer is always
  // replaced.
  if (data != nullptr && newLength + 2 <= capacity) return true;
  char* buffer =
      static_cast<char*>(quillet::plat::AllocText(static_cast<std::size_t>(newLength) + 2));
  if (buffer == nullptr) return false;
  // The new buffer reads as '' when no text is carried over; length is left as it was.
  buffer[0] = '\0';
  // length + 1 bytes are copied so the old terminator comes along.
  if (keepText && data != nullptr) std::memcpy(buffer, data, static_cast<std::size_t>(length) + 1);
  quillet::txt::ReleaseOwnedBuffer(*this);
  data = buffer;
  capacity = newLength + 2;
  return true;
}

// The object becomes the count characters at from (which may lie in its own
// buffer). Result: the new length, or -1 when no buffer could be had.
int CTxt::SetFromRange(const char* from, int count) {
  if (count < 0) count = 0;
  // Exact growth: count 5 fits a capacity of 7, but with a capacity of 6 a new buffer of exactly 7
  // bytes is taken.
  if (data == nullptr || count + 2 > capacity) {
    char* buffer =
        static_cast<char*>(quillet::plat::AllocText(static_cast<std::size_t>(count) + 2));
    if (buffer == nullptr) return -1;
    // The copy is made before the old buffer is released, so from may point into this object's own
    // buffer (Trim passes data + start).
    if (count > 0) std::memcpy(buffer, from, static_cast<std::size_t>(count));
    buffer[count] = '\0';
    quillet::txt::ReleaseOwnedBuffer(*this);
    data = buffer;
    capacity = count + 2;
  } else {
    // memmove, because from may overlap data.
    if (count > 0) std::memmove(data, from, static_cast<std::size_t>(count));
    data[count] = '\0';
  }
  length = count;
  return length;
}

// ---- Setting and appending -----------------------------------------------

void CTxt::SetTxt(const char* text) {
  if (text == nullptr) {
    Empty();
    return;
  }
  SetFromRange(text, static_cast<int>(std::strlen(text)));
}

CTxt& CTxt::operator=(const char* text) {
  SetTxt(text);
  return *this;
}

CTxt& CTxt::operator=(const CTxt& other) {
  if (other.data != nullptr && other.data != data) SetTxt(other.data);
  return *this;
}

int CTxt::AddTxt(const char* text) {
  if (text == nullptr) text = "";
  int n = static_cast<int>(std::strlen(text));
  int newLength = length + n;
  // Example: length 3, capacity 5, appending "ab": 5 + 2 > 5, so a 7-byte buffer replaces the old
  // one. On allocation failure, the unchanged length is returned.
  if (data == nullptr || newLength + 2 > capacity) {
    char* buffer =
        static_cast<char*>(quillet::plat::AllocText(static_cast<std::size_t>(newLength) + 2));
    if (buffer == nullptr) return length;
    if (length > 0) std::memcpy(buffer, data, static_cast<std::size_t>(length));
    std::memcpy(buffer + length, text, static_cast<std::size_t>(n));
    quillet::txt::ReleaseOwnedBuffer(*this);
    data = buffer;
    capacity = newLength + 2;
  } else {
    // text may lie inside data; n was measured before anything moved.
    std::memmove(data + length, text, static_cast<std::size_t>(n));
  }
  // Neither copy includes a terminator, so both branches end the text here.
  data[newLength] = '\0';
  length = newLength;
  return length;
}

CTxt& CTxt::operator+=(const char* text) {
  AddTxt(text);
  return *this;
}

int CTxt::Add(char ch) {
  // On a failed allocation, the text and length stay as they were.
  if (!Grow(length + 1, true)) return length;
  data[length++] = ch;
  data[length] = '\0';
  return length;
}

void CTxt::SetTxtFixLen(const char* text, int width) {
  // "%-*.*s" then TrimRight(' '): the first `width` characters (all of them
  // for a negative width) without the blanks at their end.
  if (text == nullptr) text = "";
  int n = static_cast<int>(std::strlen(text));
  // Example: "ab  cd" with width 4 gives "ab  ", and the loop below trims it to "ab".
  if (width >= 0 && width < n) n = width;
  while (n > 0 && text[n - 1] == ' ') --n;
  SetFromRange(text, n);
}

void CTxt::MakeEmpty() {
  // The existing buffer is kept and only the terminator is written.
  if (data != nullptr) {
    data[0] = '\0';
    length = 0;
    return;
  }
  SetFromRange("", 0);
}

void CTxt::MakeLength(int n) {
  // For n below length, length is above 0, so data holds a buffer. Other values of n are ignored.
  if (n >= 0 && n < length) {
    data[n] = '\0';
    length = n;
  }
}

int CTxt::FillChar(char ch, int n) {
  // FillChar('-', 0) gives "-". The text is not carried over because every byte is overwritten.
  if (n < 1) n = 1;
  if (!Grow(n, false)) return length;
  std::memset(data, ch, static_cast<std::size_t>(n));
  data[n] = '\0';
  length = n;
  return length;
}

// ---- Editing ----------------------------------------------------------------

int CTxt::InsertAt(int position, const char* text) {
  if (text == nullptr || *text == '\0') return length;
  if (position < 0) position = 0;
  if (position > length) position = length;
  // The result is built apart from data, so text may point into this object's buffer. Example:
  // "abc", position 1, "XY" gives "aXYbc".
  std::string result;
  result.reserve(static_cast<std::size_t>(length) + std::strlen(text));
  result.append(data != nullptr ? data : "", static_cast<std::size_t>(position));
  result.append(text);
  if (data != nullptr) result.append(data + position, static_cast<std::size_t>(length - position));
  return SetFromRange(result.data(), static_cast<int>(result.size()));
}

int CTxt::InsertAt(int position, char ch) {
  const char one[2] = {ch, '\0'};
  // Passed as a C string, a NUL would read as '' and change nothing, so it is inserted by length
  // and counts in the new length.
  if (ch == '\0') {
    // A NUL is placed like any character; build the result by length.
    if (position < 0) position = 0;
    if (position > length) position = length;
    std::string result(data != nullptr ? data : "", static_cast<std::size_t>(length));
    result.insert(static_cast<std::size_t>(position), 1, '\0');
    return SetFromRange(result.data(), static_cast<int>(result.size()));
  }
  return InsertAt(position, one);
}

int CTxt::RemoveRange(int position, int count) {
  // The tests run in this order. An empty text gives -2 for position 0.
  if (position < 0) return -1;
  if (position >= length) return -2;
  if (count < 1) return -3;
  // Example: "abcdef" with RemoveRange(4, 5) is cut to a count of 2, giving "abcd". The + 1 below
  // also moves the terminator.
  if (count > length - position) count = length - position;
  std::memmove(data + position, data + position + count,
               static_cast<std::size_t>(length - position - count) + 1);
  length -= count;
  return length;
}

// Shared scan of ReplaceInText and RemoveFromText.
int CTxt::ReplaceFolded(const char* find, const char* replacement) {
  // This test comes first, so an empty object with an empty find gives -1.
  if (IsEmpty()) return -1;
  if (find == nullptr || *find == '\0') return length;
  if (replacement == nullptr) replacement = "";
  const std::size_t findLength = std::strlen(find);
  const std::size_t total = static_cast<std::size_t>(length);
  std::string result;
  result.reserve(total);
  std::size_t i = 0;
  while (i < total) {
    // A match is skipped whole, so matches never overlap: "aaa" with find "aa" and replacement "b"
    // gives "ba". "AbC" with find "b" matches through folding.
    if (total - i >= findLength && quillet::AsciiEqualFolded(data + i, find, findLength)) {
      result.append(replacement);
      i += findLength;
    } else {
      result.push_back(data[i++]);
    }
  }
  return SetFromRange(result.data(), static_cast<int>(result.size()));
}

int CTxt::ReplaceInText(const char* find, const char* replacement) {
  return ReplaceFolded(find, replacement);
}

int CTxt::RemoveFromText(const char* find) { return ReplaceFolded(find, nullptr); }

// Keeps the characters whose presence in list equals `keep`.
int CTxt::KeepIf(const char* list, bool keep) {
  // Compaction is in place: out never passes i, so no writes go past the text. A null list matches
  // nothing: keep false keeps everything, keep true empties the text. Example: "a1b2" with list
  // "12" and keep true gives "12".
  if (IsEmpty()) return -1;
  if (list == nullptr) list = "";
  const std::size_t listLength = std::strlen(list);
  int out = 0;
  for (int i = 0; i < length; ++i)
    if (InList(list, listLength, data[i]) == keep) data[out++] = data[i];
  data[out] = '\0';
  length = out;
  return length;
}

int CTxt::RemoveCharList(const char* list) { return KeepIf(list, false); }

int CTxt::ExtractChar(const char* list) { return KeepIf(list, true); }

int CTxt::RemoveChar(char ch) {
  if (IsEmpty()) return -1;
  int out = 0;
  for (int i = 0; i < length; ++i)
    if (data[i] != ch) data[out++] = data[i];
  data[out] = '\0';
  length = out;
  return length;
}

int CTxt::Replace(char from, char to) {
  // Unlike RemoveChar, an empty text gives 0, not -1.
  if (IsEmpty()) return 0;
  int replaced = 0;
  for (int i = 0; i < length; ++i) {
    if (data[i] == from) {
      data[i] = to;
      ++replaced;
    }
  }
  return replaced;
}

int CTxt::Trim(char ch) {
  if (IsEmpty()) return 0;
  // Trailing characters are removed first, and start stops at end, so a text made only of ch
  // becomes ''. Example: "--a-" gives "a".
  int end = length;
  while (end > 0 && data[end - 1] == ch) --end;
  int start = 0;
  while (start < end && data[start] == ch) ++start;
  // The source lies in this object's own buffer; SetFromRange moves it down in place, or copies it
  // out first when it needs a new buffer (always for a negative capacity).
  return SetFromRange(data + start, end - start);
}

int CTxt::TrimRight(char ch) {
  if (IsEmpty()) return 0;
  int end = length;
  while (end > 0 && data[end - 1] == ch) --end;
  int removed = length - end;
  data[end] = '\0';
  length = end;
  return removed;
}

int CTxt::TrimNum(int withParens) {
  // Tested here so that an object without buffer gives 0 rather than KeepIf's -1. Example: "(1,5)"
  // with withParens 1 gives "(15)".
  if (data == nullptr || length <= 0) return 0;
  return KeepIf(withParens == 0 ? "0123456789.E+-" : "0123456789.E+-()", true);
}

void CTxt::MakeUpper() {
  for (int i = 0; i < length; ++i) data[i] = quillet::AsciiToUpper(data[i]);
}

void CTxt::MakeLower() {
  for (int i = 0; i < length; ++i) data[i] = quillet::AsciiToLower(data[i]);
}

// ---- Searching and fields --------------------------------------------------

int CTxt::FindChar(char ch) const {
  if (IsEmpty()) return -1;
  // The search covers length bytes, so a NUL stored inside the text is found too.
  const void* hit = std::memchr(data, ch, static_cast<std::size_t>(length));
  return hit ? static_cast<int>(static_cast<const char*>(hit) - data) : -2;
}

int CTxt::FindCharList(const char* list) const {
  if (IsEmpty()) return -1;
  if (list == nullptr) list = "";
  const std::size_t listLength = std::strlen(list);
  for (int i = 0; i < length; ++i)
    if (InList(list, listLength, data[i])) return i;
  return -2;
}

int CTxt::GetField(const char* source, char delimiter, int trimBlanks) {
  // The old text is released first, so a null source or an empty field leaves the object without
  // buffer and with length 0.
  Empty();
  if (source == nullptr) return 0;
  const char* end = delimiter != '\0' ? std::strchr(source, delimiter) : nullptr;
  // Example: "ab ;cd" with ';' and trimBlanks 1 gives n = 3, which the loop below trims to "ab".
  int n = end ? static_cast<int>(end - source) : static_cast<int>(std::strlen(source));
  if (trimBlanks == 1)
    while (n > 0 && source[n - 1] == ' ') --n;
  if (n > 0) SetFromRange(source, n);
  return length;
}
