// CTxtArray: an ordered list of CTxt lines that owns its items. A slot may be
// a hole (null) after SetAt or Insert beyond the end; holes and items without
// text never match in the searches and compare unequal in Compare.
//
// Key/value lines have the form 'key|value' (the value may hold more '|').
// Messages of the file operations are written into the caller's CTxt.
// Pointers from GetAt/GetAtTxt stay valid until the item is removed or
// replaced, or the list is sorted (sorting creates new items).
#ifndef QUILLET_TXT_CTXTARRAY_H
#define QUILLET_TXT_CTXTARRAY_H

#include <string>
#include <vector>

#include "txt/CTxt.h"
#include "txt/SPtrArray.h"

class CTxtArray {
 public:
  /// Buffer the file loaders read a line into: at most 99,999 characters.
  static constexpr int kLineBuffer = 100000;
  /// Longest key FindValue compares (strfld into 100 bytes).
  static constexpr int kMaxKey = 99;

  /// Comparison for SortCust: receives the two items' characters.
  using CompareFn = int (*)(const void*, const void*);

  // Members, in this order.
  SPtrArray items;  ///< CTxt* per line, in list order; null for a hole
  int listStyle;    ///< entry form of directory listings: 0 path, 1 creation
                    ///< time, 2 last-write time, 3 modification seconds

  CTxtArray();
  CTxtArray(const CTxtArray&) = delete;
  CTxtArray& operator=(const CTxtArray&) = delete;
  ~CTxtArray();

  /// Items, holes included.
  int GetSize() const { return items.GetSize(); }
  /// Appends a new item (null text: an item without buffer). Result: its index.
  int Add(const char* text);
  /// Adds text unless FindString finds it. Result: 1 added, 0 already there.
  int AddIfNew(const char* text);
  /// The index FindString finds, or else the index of the newly added item.
  int AddIfNewIdx(const char* text);
  /// A new item before index; at or beyond the end it lands at index with
  /// holes in between.
  void Insert(int index, const char* text);
  /// Sets the item's text (null: no buffer); at a hole or beyond the end a
  /// new item is stored there. Result: 0, or -1 for a negative index.
  int SetAt(int index, const char* text);
  /// Destroys the item and closes the gap. Result: 0, or -1 outside the list.
  int RemoveAt(int index);
  /// Destroys every item and releases the items array.
  void RemoveAll();
  /// The item, or null outside the list or for a hole.
  CTxt* GetAt(int index) const;
  /// The item's characters (GetData), or null outside the list, for a hole
  /// or for an item without buffer.
  const char* GetAtTxt(int index) const;
  /// out becomes every item followed by delimiter. Result: number of items.
  int GetDelimTxt(CTxt& out, char delimiter) const;

  /// Sorts without regard to case: bytes compared with A-Z folded to a-z.
  /// Every item becomes a new object; holes become ''.
  void Sort();
  /// Sorts with cmp, which receives the two items' characters.
  void SortCust(CompareFn cmp);

  /// First item equal to text without regard to case; -1 when none.
  int FindString(const char* text) const;
  /// First item beginning with text (case folded), from the first item
  /// (fromEnd 0) or backwards from the last. -1 when none.
  int FindStringStart(const char* text, int fromEnd) const;
  /// First item containing text anywhere (case folded). -1 when none.
  int FindStringSegment(const char* text) const;
  /// First 'key|value' line whose key equals key (case folded): value becomes
  /// everything after its first '|'. -1 when none; then value becomes
  /// "<key> to found" when reportMissing is 1, else stays as it was.
  int FindValue(const char* key, CTxt& value, int reportMissing) const;
  /// Empties value, then FindValue.
  int FindValueReset(const char* key, CTxt& value, int reportMissing) const;
  /// Sets the line "key|value" in place or adds it; a null value removes the
  /// line. Result: the index set, added or removed; -1 when a null value
  /// found nothing.
  int SetValue(const char* key, const char* value);
  /// 0 equal; -1 the counts differ; -2 some pair differs (case folded).
  int Compare(const CTxtArray* other) const;

  /// Replaces the list by the lines of text (CR dropped, LF ends a line, a
  /// last line only when it has characters). Result: number of items.
  int LoadFromTxt(const char* text);
  /// append 0 clears first; then every item text of other is added.
  int LoadFromTxtArray(const CTxtArray* other, int append);
  /// Replaces the list by the strings, in order.
  int LoadFromStrArray(const std::vector<std::string>& strings);
  /// clear 1 empties first; then every field of text, blanks trimmed at both
  /// ends, is added unless empty. Result: number of items.
  int LoadFromFields(const char* text, char delimiter, int clear);
  /// Replaces the list by the file's lines, read one byte at a time (a last
  /// line without line end is not delivered). Result: items, or -1 with
  /// "Cannot open <path> (<reason>)" in message and the list unchanged.
  int LoadFromFile(const char* path, CTxt& message);
  /// Replaces the list by the file's lines through the LineReader; maxLines
  /// > 0 stops after that many. Result: items, or -1 as LoadFromFile.
  int LoadFromFileBuf(const char* path, CTxt& message, int maxLines);
  /// LoadFromFileBuf, then quotes toggle a quoted state and are dropped, and
  /// commas outside quotes become TABs. Result as LoadFromFileBuf.
  int LoadFromCSV(const char* path, CTxt& message);
  /// Writes the items (at most maxLines when > 0) each followed by CR LF,
  /// appending when append is 1. Result: 0 with "Saved %d line(s) to %s" in
  /// message; -1 with "Cannot open <path> (<reason>)".
  int SaveToFile(const char* path, CTxt& message, int maxLines, int append);

 private:
  void AddOwned(CTxt* item);
  void SortSlots(CompareFn cmp);
};

#endif
