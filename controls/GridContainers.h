// The two containers the grid keeps: a list of owned objects and the
// per-cell colour lines. They offer the operations of the library's
// SPtrArray and CTxtArray that the grid uses, with the same names and
// results, so the grid and its owners read the same either way; the two
// aliases at the end choose the types.
#ifndef QUILLET_CONTROLS_GRIDCONTAINERS_H
#define QUILLET_CONTROLS_GRIDCONTAINERS_H

#include <string>
#include <vector>

#include "txt/CTxt.h"

/// Growable list of untyped pointers; never owns what they point to.
class GridPtrList {
 public:
  int GetSize() const { return static_cast<int>(items_.size()); }
  /// The element at index; the index is not tested.
  void* GetAt(int index) const { return items_[static_cast<size_t>(index)]; }
  /// Appends element. Result: its index.
  int Add(void* element);
  /// Removes count elements from index; both must lie within the list.
  void RemoveAt(int index, int count = 1);
  void RemoveAll() { items_.clear(); }

 private:
  std::vector<void*> items_;
};

/// Ordered list of 'key|value' text lines.
class GridLineList {
 public:
  /// Longest key FindValue compares.
  static constexpr int kMaxKey = 99;

  int GetSize() const { return static_cast<int>(lines_.size()); }
  /// Appends a line (null: ""). Result: its index.
  int Add(const char* text);
  /// The line's characters; null outside the list.
  const char* GetAtTxt(int index) const;
  /// First line whose key (the text before its first '|', at most kMaxKey
  /// characters) equals key, ASCII case folded: value becomes everything
  /// after that '|'. -1 when none; then value becomes "<key> to found" when
  /// reportMissing is 1, else stays as it was.
  int FindValue(const char* key, CTxt& value, int reportMissing) const;
  /// Empties value, then FindValue.
  int FindValueReset(const char* key, CTxt& value, int reportMissing) const;
  /// Sets the line "key|value" in place or appends it; a null value removes
  /// the line. Result: the index set, added or removed; -1 when a null value
  /// found nothing.
  int SetValue(const char* key, const char* value);
  void RemoveAll() { lines_.clear(); }

 private:
  int FindKey(const char* key) const;
  std::vector<std::string> lines_;
};

/// The types the grid keeps its owned objects and cell colours in.
using GridOwnedList = GridPtrList;
using GridCellColorList = GridLineList;

#endif
