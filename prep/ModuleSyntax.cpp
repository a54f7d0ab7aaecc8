#include "prep/ModuleSyntax.h"

#include <cstring>

#include "txt/AsciiCase.h"
#include "txt/CTxt.h"
#include "txt/TextHelpers.h"

namespace quillet::prep {

static_assert(sizeof(kSectionMarker) - 1 == kSectionMarkerLength,
              "the section marker is compared over its whole length");

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

/// Characters of kOptimizeCall, by which the text before the call is cut.
constexpr int kOptimizeCallLength = sizeof(kOptimizeCall) - 1;

// Index of the first occurrence of call (a name ending in '(') in text, case
// folded; -1 when none. The same as StrFindNoCase for such a pattern, but it
// visits only the parentheses, which most lines have few of.
int FindCallNoCase(const std::string& text, const char* call) {
  const std::size_t length = std::strlen(call);
  for (std::size_t at = text.find('('); at != std::string::npos; at = text.find('(', at + 1)) {
    if (at + 1 < length) continue;
    const std::size_t start = at + 1 - length;
    std::size_t i = 0;
    while (i < length && quillet::AsciiToLower(text[start + i]) == quillet::AsciiToLower(call[i]))
      ++i;
    if (i == length) return static_cast<int>(start);
  }
  return -1;
}

// The character before p in line, blanks skipped; null at the line's start.
const char* PreviousNonBlank(const char* line, const char* p) {
  while (p > line) {
    --p;
    if (!IsBlank(*p)) return p;
  }
  return nullptr;
}

// Whether call (a name ending in '(') stands in line once its blanks are
// removed, case folded: the answer of FindCallNoCase on the line without
// blanks, found on the line as it is. Most lines hold no call, and this way
// they cost no copy.
bool HasCallIgnoringBlanks(const char* line, const char* call) {
  const int last = static_cast<int>(std::strlen(call)) - 1;  // the '('
  for (const char* paren = std::strchr(line, '('); paren != nullptr;
       paren = std::strchr(paren + 1, '(')) {
    const char* p = paren;
    int i = last - 1;
    for (; i >= 0; --i) {
      p = PreviousNonBlank(line, p);
      if (p == nullptr || quillet::AsciiToLower(*p) != quillet::AsciiToLower(call[i])) break;
    }
    if (i < 0) return true;
  }
  return false;
}

}  // namespace

void RemoveBlanks(const char* line, std::string& out) {
  out.clear();
  if (line == nullptr) return;
  for (const char* p = line; *p != '\0'; ++p)
    if (!IsBlank(*p)) out.push_back(*p);
}

int IsSectionMarkerLine(const char* line) {
  if (line == nullptr) return 0;
  for (int i = 0; i < kSectionMarkerLength; ++i)
    if (line[i] == '\0' ||
        quillet::AsciiToLower(line[i]) != quillet::AsciiToLower(kSectionMarker[i]))
      return 0;
  return 1;
}

int BeginsWithoutBlanks(const char* line, const char* prefix) {
  if (line == nullptr || prefix == nullptr) return 0;
  const char* p = line;
  for (const char* want = prefix; *want != '\0'; ++want) {
    while (IsBlank(*p)) ++p;
    if (*p == '\0' || quillet::AsciiToLower(*p) != quillet::AsciiToLower(*want)) return 0;
    ++p;
  }
  return 1;
}

int CallsBacktest(const char* line, std::string& /*scratch*/) {
  if (line == nullptr) return 0;
  return HasCallIgnoringBlanks(line, kBacktestCall) ? 1 : 0;
}

int MatchInputLine(const char* line, CTxt& name, CTxt& optimization, std::string& scratch) {
  // A line without the call is no input, whatever else it holds.
  if (line == nullptr || !HasCallIgnoringBlanks(line, kOptimizeCall)) return 0;
  RemoveBlanks(line, scratch);
  const char* text = scratch.c_str();
  if (BeginsWithoutBlanks(text, "//")) return 0;
  const int call = FindCallNoCase(scratch, kOptimizeCall);
  if (call < 0) return 0;
  // The text up to and including the call's opening parenthesis must hold
  // an assignment; its left side is the input's name.
  const std::string beforeCall =
      scratch.substr(0, static_cast<std::size_t>(call) + kOptimizeCallLength);
  if (CountDelim(beforeCall.c_str(), '=') < 2) return 0;
  CTxt left;
  GetFieldTxt(beforeCall.c_str(), '=', 1, 1, left);
  if (BeginsWithoutBlanks(left, "if(")) return 0;
  CTxt right, arguments, first;
  GetFieldTxt(text, '=', 2, 99, right);
  // The first argument of the first call right of the '=' is the input's
  // display name, which must be quoted.
  GetFieldTxt(right, '(', 2, 99, arguments);
  GetFieldTxt(arguments, ',', 1, 1, first);
  if (CharIndex('"', first) < 0) return 0;
  name = left;
  optimization = right;
  return 1;
}

}  // namespace quillet::prep
