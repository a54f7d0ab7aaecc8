/*
 * Implements the grid's growable pointer list and its list of 'key|value' text lines. FindValue,
 * FindValueReset and SetValue all locate a line through FindKey, so each of them acts on the same
 * first matching line.
 */
#include "controls/GridContainers.h"

#include "txt/TextHelpers.h"

int GridPtrList::Add(void* element) {
  items_.push_back(element);
  return GetSize() - 1;
}

void GridPtrList::RemoveAt(int index, int count) {
  auto first = items_.begin() + index;
  items_.erase(first, first + count);
}

int GridLineList::Add(const char* text) {
  // A null text is stored as an empty line, so GetAtTxt never returns null for an index inside the
  // list.
  lines_.emplace_back(text ? text : "");
  return GetSize() - 1;
}

const char* GridLineList::GetAtTxt(int index) const {
  if (index < 0 || index >= GetSize()) return nullptr;
  return lines_[static_cast<size_t>(index)].c_str();
}

int GridLineList::FindKey(const char* key) const {
  if (key == nullptr) return -1;
  for (int i = 0; i < GetSize(); ++i) {
    const std::string& line = lines_[static_cast<size_t>(i)];
    // The key is the text before the first '|', and a line without '|' is all key: "3+1|255" gives
    // "3+1", "abc" gives "abc".
    std::string lineKey = line.substr(0, line.find('|'));
    // Only the stored key is cut to kMaxKey characters before comparing; the key searched for is
    // passed as is.
    if (lineKey.size() > static_cast<size_t>(kMaxKey)) lineKey.resize(kMaxKey);
    // The first match wins, so a later line with the same key is never found.
    if (StrCompareNoCase(lineKey.c_str(), key, 1) == 0) return i;
  }
  return -1;
}

int GridLineList::FindValue(const char* key, CTxt& value, int reportMissing) const {
  const int index = FindKey(key);
  if (index < 0) {
    if (reportMissing == 1) value.Format("%s to found", key ? key : "");
    return -1;
  }
  const std::string& line = lines_[static_cast<size_t>(index)];
  const size_t bar = line.find('|');
  // A line without '|' yields an empty value rather than a failure.
  value.SetTxt(bar == std::string::npos ? "" : line.c_str() + bar + 1);
  return index;
}

int GridLineList::FindValueReset(const char* key, CTxt& value, int reportMissing) const {
  value.Empty();
  return FindValue(key, value, reportMissing);
}

int GridLineList::SetValue(const char* key, const char* value) {
  const int index = FindKey(key);
  if (value == nullptr) {
    // A null value deletes the matching line; the result is its former index, or -1 when nothing
    // matched.
    if (index >= 0) lines_.erase(lines_.begin() + index);
    return index;
  }
  // For example, SetValue("3+1", "255") writes "3+1|255", replacing the first line keyed "3+1" or
  // appending it.
  std::string line = std::string(key ? key : "") + "|" + value;
  if (index >= 0) {
    lines_[static_cast<size_t>(index)] = line;
    return index;
  }
  lines_.push_back(line);
  return GetSize() - 1;
}
