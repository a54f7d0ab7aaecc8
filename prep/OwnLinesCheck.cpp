#include "prep/OwnLinesCheck.h"

#include <cstring>
#include <string>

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

// What follows the kept lines: the end, or the section that is replaced.
LineAlteration ReasonAtRest(const char* rest, std::size_t left, bool sectionFollows) {
  if (!sectionFollows) {
    if (left == 0) return LineAlteration::kNone;
    return rest[0] == kCtrlZ ? LineAlteration::kCtrlZ
           : rest[0] == '\0' ? LineAlteration::kNul
                             : LineAlteration::kChanged;
  }
  for (int i = 0; i < kSectionMarkerLength; ++i) {
    if (static_cast<std::size_t>(i) >= left) return LineAlteration::kChanged;
    if (quillet::AsciiToLower(rest[i]) != quillet::AsciiToLower(kSectionMarker[i]))
      return ReasonInLine(rest[i]);
  }
  return LineAlteration::kNone;
}

}  // namespace

AlteredLine FindAlteredLine(const char* raw, std::size_t size, const CTxtArray& lines, int count,
                            bool sectionFollows) {
  std::size_t p = 0;
  for (int i = 0; i < count; ++i) {
    const CTxt* item = lines.GetAt(i);
    const char* text = item != nullptr && item->data != nullptr ? item->data : "";
    const std::size_t length = std::strlen(text);
    const std::size_t left = size - p;
    if (left < length || std::memcmp(raw + p, text, length) != 0) {
      std::size_t k = 0;
      while (k < left && k < length && raw[p + k] == text[k]) ++k;
      return {i + 1, k < left ? ReasonInLine(raw[p + k]) : LineAlteration::kChanged};
    }
    const std::size_t end = p + length;
    if (end == size) {
      // Only the last line may end with the bytes themselves.
      if (i + 1 < count || sectionFollows) return {i + 2, LineAlteration::kChanged};
      p = end;
    } else if (raw[end] == '\n') {
      p = end + 1;
    } else if (raw[end] == '\r' && end + 1 < size && raw[end + 1] == '\n') {
      p = end + 2;
    } else {
      return {i + 1, ReasonAfterLine(raw[end], static_cast<int>(length))};
    }
  }
  const LineAlteration rest = ReasonAtRest(raw + p, size - p, sectionFollows);
  if (rest == LineAlteration::kNone) return {};
  return {count + 1, rest};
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
