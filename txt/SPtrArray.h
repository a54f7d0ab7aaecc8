// SPtrArray: a growable array of untyped pointers. It owns its slot array,
// never what the pointers point to. Element operations do not test their
// index unless stated.
//
// Growth: the first allocation has `initialSize` slots (10 unless set);
// later the step is `growBy`, or with growBy 0 a quarter of the capacity,
// at least 4 and at most 1024 slots. Slots that come into use without a
// value hold null.
#ifndef QUILLET_TXT_SPTRARRAY_H
#define QUILLET_TXT_SPTRARRAY_H

#include "txt/CObject.h"

class SPtrArray : public CObject {
 public:
  /// Slots of the first allocation of a new array.
  static constexpr int kInitialSize = 10;
  /// Bounds of the automatic growth step.
  static constexpr int kMinGrowStep = 4;
  static constexpr int kMaxGrowStep = 1024;

  /// Comparison for Sort/SortInto: receives pointers to two slots.
  using CompareFn = int (*)(const void*, const void*);

  // Fields, in this order.
  void** data;      ///< the slots; null when none are allocated
  int size;         ///< slots in use
  int capacity;     ///< slots allocated
  int growBy;       ///< growth step; 0 = automatic
  int initialSize;  ///< slots of the first allocation

  SPtrArray();
  SPtrArray(const SPtrArray&) = delete;
  SPtrArray& operator=(const SPtrArray&) = delete;
  /// Releases the slot array, not the elements.
  ~SPtrArray() override;

  CRuntimeClass* GetRuntimeClass() const override;
  void AssertValid() const override;
  void Dump(CDumpContext& context) const override;
  /// Class information: name "SPtrArray", base CObject, schema 0xFFFF,
  /// no creation by name.
  static CRuntimeClass classSPtrArray;
  static CRuntimeClass* _GetBaseClass();

  int GetSize() const { return size; }
  int GetUpperBound() const { return size - 1; }
  void* GetAt(int index) const { return data[index]; }
  void* operator[](int index) const { return data[index]; }
  void*& ElementAt(int index) { return data[index]; }
  void*& operator[](int index) { return data[index]; }
  void SetAt(int index, void* element) { data[index] = element; }
  void** GetData() { return data; }
  const void* const* GetData() const { return data; }
  void** GetRawData() { return data; }

  /// growBy = step unless step is -1; initialSize = first when first > 0.
  void SetSizeInit(int first, int step);
  /// Makes room for n slots; `size` changes only for n = 0, which releases
  /// everything. Result: 0, or -1 when memory cannot be obtained (the array
  /// is unchanged).
  int SetSize(int n);
  /// Stores element at index, making room first when index >= capacity
  /// (nothing is stored when room cannot be made); size becomes index + 1
  /// when it was smaller.
  void SetAtGrow(int index, void* element);
  /// SetAtGrow at `size`. Result: the new element's index.
  int Add(void* element);
  /// Inserts count copies of element before index (beyond the end: slots in
  /// between are null).
  void InsertAt(int index, void* element, int count = 1);
  /// Inserts all elements of other before index; nothing for an empty other.
  void InsertAt(int index, const SPtrArray* other);
  /// Removes count elements from index; the rest move down. index and
  /// count must lie within the elements in use.
  void RemoveAt(int index, int count = 1);
  /// As SetSize(0).
  void RemoveAll();
  /// Appends all elements of other. Result: the former size.
  int Append(const SPtrArray& other);
  /// This array becomes a copy of other's elements.
  void Copy(const SPtrArray& other);
  /// Shrinks the slot array to exactly `size` slots (none for size 0).
  void FreeExtra();
  /// Forgets the slot array without releasing it (the caller took it over
  /// with GetData); the fields return to those of a new array.
  void DropData();
  /// Index of the first slot holding exactly element; -1 when none.
  int GetPtrIndex(const void* element) const;
  /// Sorts the elements with the standard qsort and cmp (which receives
  /// pointers to slots). Fewer than 2 elements: nothing happens.
  void Sort(CompareFn cmp);
  /// Writes the elements, sorted, into destination (resized to this size
  /// first); this array is unchanged. Fewer than 2 elements: nothing happens.
  void SortInto(CompareFn cmp, SPtrArray* destination) const;

 private:
  int GrowStep() const;
  bool Reallocate(int newCapacity);
};

#endif
