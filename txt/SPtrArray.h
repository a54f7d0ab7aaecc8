// SPtrArray: a growable array of untyped pointers. It owns its slot array
// (from the general-purpose heap: malloc/realloc/free), never what the
// pointers point to.
//
// Growth: the first allocation has `initialSize` slots (10 unless set);
// later the step is `growBy`, or with growBy 0 a quarter of the capacity,
// at least kMinGrowStep and at most kMaxGrowStep slots; a request beyond
// capacity + step is allocated exactly. Slots that come into use without a
// value hold null: slots beyond `size` are always null.
//
// Indexes outside the elements in use are tolerated: reads give null,
// writes and removals do nothing (ElementAt hands out a scratch slot).
#ifndef QUILLET_TXT_SPTRARRAY_H
#define QUILLET_TXT_SPTRARRAY_H

#include "CObject.h"

class SPtrArray : public CObject {
 public:
  /// Slots of the first allocation of a new array.
  static constexpr int kInitialSize = 10;
  /// Bounds of the automatic growth step.
  static constexpr int kMinGrowStep = 4;
  static constexpr int kMaxGrowStep = 1024;

  /// Comparison for Sort/SortInto: receives pointers to two slots (so each
  /// argument is a `void* const*`), as the standard qsort passes them.
  using CompareFn = int (*)(const void*, const void*);

  // Fields, in this order.
  void** data;      ///< the slots; null when none are allocated
  int size;         ///< slots in use
  int capacity;     ///< slots allocated
  int growBy;       ///< growth step; 0 = automatic
  int initialSize;  ///< slots of the first allocation

  /// No slots; size, capacity, growBy 0; initialSize kInitialSize.
  SPtrArray();
  SPtrArray(const SPtrArray&) = delete;
  SPtrArray& operator=(const SPtrArray&) = delete;
  /// Releases the slot array, not the elements.
  ~SPtrArray() override;

  CRuntimeClass* GetRuntimeClass() const override;
  /// Does nothing.
  void AssertValid() const override;
  /// Does nothing.
  void Dump(CDumpContext& context) const override;
  /// Class information: name "SPtrArray", base CObject, schema 0xFFFF,
  /// no creation by name.
  static CRuntimeClass classSPtrArray;
  /// The class information of CObject.
  static CRuntimeClass* _GetBaseClass();

  int GetSize() const { return size; }
  int GetUpperBound() const { return size - 1; }
  /// The element; null outside 0..size-1.
  void* GetAt(int index) const { return InUse(index) ? data[index] : nullptr; }
  void* operator[](int index) const { return GetAt(index); }
  /// The slot itself. Outside 0..size-1: a scratch slot holding null whose
  /// writes are lost.
  void*& ElementAt(int index);
  void*& operator[](int index) { return ElementAt(index); }
  /// Stores element in the slot; nothing outside 0..size-1.
  void SetAt(int index, void* element) {
    if (InUse(index)) data[index] = element;
  }
  void** GetData() { return data; }
  const void* const* GetData() const { return data; }
  void** GetRawData() { return data; }

  /// growBy = step unless step is -1; initialSize = first when first > 0.
  void SetSizeInit(int first, int step);
  /// Makes room for n slots; `size` changes only for n = 0, which releases
  /// everything. The array never shrinks here. Result: 0, or -1 when memory
  /// cannot be obtained or n is negative (the array is unchanged).
  int SetSize(int n);
  /// Stores element at index, making room first when index >= capacity
  /// (nothing is stored when room cannot be made, nor for index < 0); size
  /// becomes index + 1 when it was smaller.
  void SetAtGrow(int index, void* element);
  /// SetAtGrow at `size`. Result: the new element's index, -1 when no room.
  int Add(void* element);
  /// Inserts count copies of element before index; at or beyond the end
  /// they land at index and the slots in between are null. Nothing happens
  /// for index < 0, count < 1 or when room cannot be made.
  void InsertAt(int index, void* element, int count = 1);
  /// Inserts all elements of other (this array too) before index; nothing
  /// for a null or empty other.
  void InsertAt(int index, const SPtrArray* other);
  /// Removes count elements from index (count cut to the elements in use);
  /// the rest move down. Nothing for an index outside the elements in use
  /// or count < 1.
  void RemoveAt(int index, int count = 1);
  /// As SetSize(0): releases the slot array; size and capacity 0.
  void RemoveAll();
  /// Appends all elements of other (this array too). Result: the former size.
  int Append(const SPtrArray& other);
  /// This array becomes a copy of other's elements (its slot array is kept
  /// when large enough).
  void Copy(const SPtrArray& other);
  /// Shrinks the slot array to exactly `size` slots (none for size 0).
  void FreeExtra();
  /// Forgets the slot array without releasing it (the caller took it over
  /// with GetData and releases it with free); the fields return to those of
  /// a new array.
  void DropData();
  /// Index of the first slot holding exactly element; -1 when none.
  int GetPtrIndex(const void* element) const;
  /// Sorts the elements with the standard qsort and cmp. Fewer than 2
  /// elements: nothing happens. Equal elements end in no defined order.
  void Sort(CompareFn cmp);
  /// Writes the elements, sorted, into destination; this array is unchanged.
  /// A destination of another size is emptied first (its pointers dropped,
  /// not released), gets growth (n, n) and n null slots. Fewer than 2
  /// elements: nothing happens and destination is untouched.
  void SortInto(CompareFn cmp, SPtrArray* destination) const;

 private:
  bool InUse(int index) const { return index >= 0 && index < size; }
  int GrowStep() const;
  bool Reallocate(long long newCapacity);
  bool MakeGap(int index, int count);
};

#endif
