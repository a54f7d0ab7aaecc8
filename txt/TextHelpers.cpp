/*
 * Implements case-folded comparison and search, and splitting text into numbered fields.
 * CountDelim fixes the field count; strfld uses it to resolve negative and 99 numbers, builds a
 * table of field start offsets and copies the span between two entries. GetFieldInt and
 * GetFieldTxt run strfld into a local buffer.
 */
#include "txt/TextHelpers.h"

#include <cctype>
#include <cstring>

#include "txt/AsciiCase.h"
#include "txt/CTxt.h"

namespace {

// The range of `text` that CountDelim examines: [begin, end).
struct FieldRange {
  int begin;
  int end;
};

// With a non-blank delimiter, trailing blanks are dropped; leading blanks are skipped for every
// delimiter.
FieldRange DelimitedRange(const char* text, char delimiter) {
  int end = static_cast<int>(std::strlen(text));
  if (delimiter != ' ')
    while (end > 0 && text[end - 1] == ' ') --end;
  int begin = 0;
  while (begin < end && text[begin] == ' ') ++begin;
  return {begin, end};
}

// true when the delimiter at text[i] separates fields: with the blank as
// delimiter only the last blank of a run does.
bool Separates(const char* text, int i, int end, char delimiter) {
  if (text[i] != delimiter) return false;
  return delimiter != ' ' || i + 1 >= end || text[i + 1] != ' ';
}

// Builds strfld's start table over t: entries 0 and 1 are 0, then the start
// of every following field, then the length of t. Result: the entries used.
int BuildStartTable(const char* t, char delimiter, int* table) {
  int used = 2;
  table[0] = table[1] = 0;
  const int tLength = static_cast<int>(std::strlen(t));
  // The bound keeps one entry free for the end offset written after the loop.
  for (int i = 0; i < tLength && used < kStrfldTableSize - 1; ++i) {
    if (t[i] != delimiter) continue;
    // t[i + 1] is at most the terminating NUL, so only a run's last blank records a start.
    if (delimiter == ' ' && t[i + 1] == ' ') continue;
    table[used++] = i + 1;
  }
  table[used++] = tLength;
  return used;
}

}  // namespace

int StrCompareNoCase(const char* a, const char* b, int mode) {
  if (a == nullptr || b == nullptr) return 3;
  const char* pa = a;
  const char* pb = b;
  while (*pa && *pb) {
    if (quillet::AsciiToLower(*pa) != quillet::AsciiToLower(*pb)) return 1;
    ++pa;
    ++pb;
  }
  if (mode == 1) return (*pa == '\0' && *pb == '\0') ? 0 : 2;
  if (mode == 2) return *pa != '\0' ? 2 : 0;
  return 0;
}

int StrFindNoCase(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr) return -1;
  const int textLength = static_cast<int>(std::strlen(text));
  const int patternLength = static_cast<int>(std::strlen(pattern));
  // Mode 0 accepts the pattern as a prefix at i; an empty pattern therefore matches at 0.
  for (int i = 0; i <= textLength - patternLength; ++i)
    if (StrCompareNoCase(text + i, pattern, 0) == 0) return i;
  return -1;
}

int CharIndex(char ch, const char* text) {
  if (ch == '\0' || text == nullptr) return -1;
  const char* hit = std::strchr(text, ch);
  return hit ? static_cast<int>(hit - text) : -1;
}

int CountDelim(const char* text, char delimiter) {
  if (text == nullptr || *text == '\0') return 0;
  FieldRange r = DelimitedRange(text, delimiter);
  if (r.begin >= r.end) return 0;
  int count = 0;
  for (int i = r.begin; i < r.end; ++i)
    if (Separates(text, i, r.end, delimiter)) ++count;
  // A text not ending in a delimiter has one field more than its separators: "ab,cd,ef" gives 3,
  // "ab,cd," gives 2.
  if (text[r.end - 1] != delimiter) ++count;
  return count;
}

int strfld(const char* text, char delimiter, int first, int last, char* out, int outSize) {
  // Clearing out first makes every early return leave ''.
  if (out != nullptr && outSize > 0) out[0] = '\0';
  if (text == nullptr || out == nullptr || outSize < 1) return -1;
  if (last == 0) last = first;
  if (first != 0 && first > last) return -1;
  int n = CountDelim(text, delimiter);
  if (first == 99 && n < 99) first = n;
  if (first == -99 && n < 99) first = -n;
  if ((first < 0 ? -first : first) > n) return 0;
  if (last > n) last = n;
  if (last < -n) last = -n;
  // Negative numbers count from the end: with 3 fields, -1 becomes 3 and -3 becomes 1.
  if (first < 0) first = n + first + 1;
  if (last < 0) last = n + last + 1;

  const char* t = text;
  // Only the blank delimiter skips leading blanks here; other delimiters keep them in field 1.
  if (delimiter == ' ')
    while (*t == ' ') ++t;
  int table[kStrfldTableSize];
  int used = BuildStartTable(t, delimiter, table);
  // Fields past the recorded delimiters are out of reach.
  if (last + 1 >= used) last = used - 2;
  if (first > last && first != 0) return 0;

  // Field k spans table[k] to table[k + 1], so the copy ends with the field's delimiter:
  // "ab,cd,ef" gives table 0,0,3,6,8, and field 2 copies "cd," (3..6), trimmed below to "cd".
  int from = table[first];
  int to = table[last + 1];
  int count = to - from;
  if (count > outSize - 1) count = outSize - 1;
  if (count < 0) count = 0;
  std::memcpy(out, t + from, static_cast<std::size_t>(count));
  if (count > 0 && out[count - 1] == delimiter) --count;
  out[count] = '\0';
  return count;
}

int GetFieldInt(const char* text, char delimiter, int n) {
  char field[kFieldIntBuffer];
  // A result of 0 or -1 means an empty or missing field, read as 0.
  if (strfld(text, delimiter, n, n, field, sizeof field) <= 0) return 0;
  const char* p = field;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  // Digits beyond the int range stop at its bounds, as strtol would.
  long long value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p++ - '0');
    // Capping at 2147483648 lets a negative field reach INT_MIN exactly, while positives clamp to
    // INT_MAX.
    if (value > 2147483648LL) value = 2147483648LL;
  }
  if (negative) return static_cast<int>(-value);
  return value > 2147483647LL ? 2147483647 : static_cast<int>(value);
}

int GetFieldTxt(const char* text, char delimiter, int first, int last, CTxt& out) {
  char field[kFieldTxtBuffer];
  int result = strfld(text, delimiter, first, last, field, kFieldTxtBuffer);
  // On failure strfld has left field empty, so out becomes ''.
  out = field;
  return result;
}
