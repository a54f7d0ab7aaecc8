// SPtrArray: growth rule, element operations, sorting, class information.
#include "txt/SPtrArray.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Distinct fake elements: the array never dereferences them.
char pool[64];
// Each index from 0 to 63 gives its own address in pool, which is why callers reduce their
// counters with % 64. A higher index gives a higher address, so elements sort in the order of
// their indexes.
void* P(int i) { return &pool[i]; }
// The pool indexes 1, 2, 3 and 9 make the addresses rise in the order a, b, c, p, which the
// sorting tests' expected orders depend on.
const void* const a = P(1);
const void* const b = P(2);
const void* const c = P(3);
const void* const p = P(9);

// Reads only indexes 0 to GetSize()-1 through GetAt, so spare slots never enter these comparisons.
std::vector<const void*> Elements(const SPtrArray& array) {
  std::vector<const void*> out;
  for (int i = 0; i < array.GetSize(); ++i) out.push_back(array.GetAt(i));
  return out;
}

// Add takes a non-const void*, so the const is cast away.
void Fill(SPtrArray& array, std::initializer_list<const void*> elements) {
  for (const void* e : elements) array.Add(const_cast<void*>(e));
}

// Every slot between size and capacity is null: slots that come into use
// later without a value must read as null.
void ExpectSpareSlotsNull(const SPtrArray& array) {
  // Reads the raw fields instead of calling GetAt, because GetAt returns null outside the elements
  // anyway. Only the slots themselves can show a stale value.
  for (int i = array.size; i < array.capacity; ++i) {
    SCOPED_TRACE("slot " + std::to_string(i));
    EXPECT_EQ(array.data[i], nullptr);
  }
}

// A default array owns no slots. Its upper bound reads -1 while it holds no elements.
TEST(SPtrArrayGrowth, NewArrayFields) {
  SPtrArray array;
  EXPECT_EQ(array.data, nullptr);
  EXPECT_EQ(array.size, 0);
  EXPECT_EQ(array.capacity, 0);
  EXPECT_EQ(array.growBy, 0);
  EXPECT_EQ(array.initialSize, SPtrArray::kInitialSize);
  EXPECT_EQ(array.GetUpperBound(), -1);
}

// The first Add allocates initialSize slots (10). Each later growth adds capacity/4, clamped to
// 4..1024: 10/4=2 rounds up to 4 (14), 14 gives 18 and then 22, 22/4=5 gives 27, 27/4=6 gives 33,
// 33/4=8 gives 41, and 41/4=10 gives 51.
TEST(SPtrArrayGrowth, AddFollowsQuarterStepsBetween4And1024) {
  // Capacity after each count of Adds where it changes.
  struct Step {
    int count;
    int capacity;
  };
  const Step steps[] = {{1, 10},  {10, 10}, {11, 14}, {14, 14}, {15, 18},
                        {19, 22}, {23, 27}, {28, 33}, {34, 41}, {42, 51}};
  SPtrArray array;
  int added = 0;
  for (const Step& step : steps) {
    while (added < step.count) {
      // Add returns the new element's index, which equals the count added before it.
      ASSERT_EQ(array.Add(P(added % 64)), added);
      ++added;
    }
    SCOPED_TRACE("after " + std::to_string(step.count) + " elements");
    EXPECT_EQ(array.capacity, step.capacity);
    EXPECT_EQ(array.size, step.count);
  }
}

TEST(SPtrArrayGrowth, StepIsCappedAt1024AndExactBeyondTheStep) {
  SPtrArray array;
  ASSERT_EQ(array.SetSize(8000), 0);
  EXPECT_EQ(array.capacity, 8000);
  // Index 7999 lies inside the 8000 reserved slots. Only size moves, to 8000, and slots 0 to 7998
  // stay null.
  array.SetAtGrow(7999, P(1));
  EXPECT_EQ(array.capacity, 8000);
  array.Add(P(2));  // 8000 / 4 = 2000, cut to 1024
  EXPECT_EQ(array.capacity, 9024);
  ASSERT_EQ(array.SetSize(20000), 0);  // beyond capacity + step: exactly n
  EXPECT_EQ(array.capacity, 20000);
  // SetSize only reserves slots, so the 8001 elements stay as they are.
  EXPECT_EQ(array.size, 8001);
  EXPECT_EQ(array.GetAt(7999), P(1));
  EXPECT_EQ(array.GetAt(8000), P(2));
  ExpectSpareSlotsNull(array);
}

TEST(SPtrArrayGrowth, LongRunOfAddsKeepsEveryElement) {
  // Many growth steps of a large array: elements and null spare slots survive.
  SPtrArray array;
  const int n = 200000;
  int capacity = 0;
  for (int i = 0; i < n; ++i) {
    // Predicts a growth only when the array is full and already allocated, because the first Add
    // uses initialSize instead. The same clamp applies, so beyond a capacity of 4096 every step is
    // 1024.
    if (array.size == array.capacity && array.capacity > 0) {
      int step = array.capacity / 4;
      step = step < 4 ? 4 : (step > 1024 ? 1024 : step);
      capacity = array.capacity + step;
    }
    array.Add(P(i % 64));
    // The prediction is checked right after the Add that caused it and then cleared. Adds that fit
    // in place are not checked.
    if (capacity != 0) {
      ASSERT_EQ(array.capacity, capacity);
      capacity = 0;
    }
  }
  ASSERT_EQ(array.size, n);
  for (int i = 0; i < n; ++i) ASSERT_EQ(array.GetAt(i), P(i % 64)) << i;
  ExpectSpareSlotsNull(array);
}

TEST(SPtrArrayGrowth, FixedStepFromSetSizeInit) {
  SPtrArray array;
  // A first size of 3 with a fixed step of 7: the first Add allocates 3 slots, and the fourth Add
  // grows to 3 + 7 = 10.
  array.SetSizeInit(3, 7);
  EXPECT_EQ(array.initialSize, 3);
  EXPECT_EQ(array.growBy, 7);
  array.Add(P(0));
  EXPECT_EQ(array.capacity, 3);
  for (int i = 1; i < 4; ++i) array.Add(P(i));
  EXPECT_EQ(array.capacity, 10);
  array.SetSizeInit(0, -1);  // -1 keeps the step, 0 keeps the first size
  EXPECT_EQ(array.growBy, 7);
  EXPECT_EQ(array.initialSize, 3);
  // A negative first size is ignored like 0. A step of 0 switches back to the quarter rule.
  array.SetSizeInit(-4, 0);
  EXPECT_EQ(array.growBy, 0);
  EXPECT_EQ(array.initialSize, 3);
}

TEST(SPtrArrayGrowth, SetSizeMakesRoomRemembersFirstSizeAndZeroReleases) {
  SPtrArray array;
  // Reserves 100 slots without adding elements and records 100 as the first size for later
  // allocations.
  ASSERT_EQ(array.SetSize(100), 0);
  EXPECT_EQ(array.capacity, 100);
  EXPECT_EQ(array.size, 0);
  EXPECT_EQ(array.initialSize, 100);
  ExpectSpareSlotsNull(array);
  ASSERT_EQ(array.SetSize(50), 0);  // never shrinks
  EXPECT_EQ(array.capacity, 100);

  // Releases the slots and returns size and capacity to zero, but initialSize keeps 100.
  ASSERT_EQ(array.SetSize(0), 0);
  EXPECT_EQ(array.data, nullptr);
  EXPECT_EQ(array.capacity, 0);
  EXPECT_EQ(array.size, 0);
  array.Add(P(1));  // the remembered first size
  EXPECT_EQ(array.capacity, 100);

  // A negative size is refused with -1 and changes nothing.
  EXPECT_EQ(array.SetSize(-1), -1);
  EXPECT_EQ(array.capacity, 100);
  EXPECT_EQ(array.size, 1);
}

TEST(SPtrArrayElements, SetAtGrowOnEmptyArrayLeavesNullsBefore) {
  SPtrArray array;
  // Index 5 fits in the first allocation of 10. Size becomes index + 1 = 6, and slots 0 to 4 stay
  // null.
  array.SetAtGrow(5, const_cast<void*>(p));
  EXPECT_EQ(array.capacity, 10);
  EXPECT_EQ(array.size, 6);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(array.GetAt(i), nullptr) << i;
  EXPECT_EQ(array.GetAt(5), p);
  array.SetAtGrow(2, const_cast<void*>(a));  // inside: size stays
  EXPECT_EQ(array.size, 6);
  EXPECT_EQ(array.GetAt(2), a);
  array.SetAtGrow(-1, const_cast<void*>(a));          // ignored
  array.SetAtGrow(2147483647, const_cast<void*>(a));  // no room: nothing stored
  EXPECT_EQ(array.size, 6);
}

TEST(SPtrArrayElements, InsertAndRemoveTable) {
  struct Case {
    const char* name;
    std::vector<const void*> before;
    int index;
    int count;
    std::vector<const void*> after;
  };
  const Case cases[] = {
      {"in the middle", {a, b, c}, 1, 2, {a, p, p, b, c}},
      {"at the front", {a, b}, 0, 1, {p, a, b}},
      {"at the end", {a, b}, 2, 1, {a, b, p}},
      {"beyond the end leaves nulls", {a}, 3, 2, {a, nullptr, nullptr, p, p}},
      {"beyond capacity",
       {a},
       12,
       1,
       {a, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, p}},
      // Between size and capacity, with the copies reaching past the capacity.
      {"past capacity from inside it",
       {a, b},
       8,
       5,
       {a, b, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, p, p, p, p, p}},
      {"count 0 changes nothing", {a, b}, 1, 0, {a, b}},
      {"negative index changes nothing", {a, b}, -1, 1, {a, b}},
  };
  // Each case starts from a fresh array built with Add, so capacity begins at 10. The case at
  // index 8 with count 5 ends at size 13 and must grow during the insertion.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SPtrArray array;
    for (const void* e : k.before) array.Add(const_cast<void*>(e));
    // Inserts count copies of p at index. An index at or beyond the size first pads with nulls up
    // to the index, so {a} at 3 with count 2 gives size 5.
    array.InsertAt(k.index, const_cast<void*>(p), k.count);
    EXPECT_EQ(Elements(array), k.after);
    EXPECT_GE(array.capacity, array.size);
    ExpectSpareSlotsNull(array);
  }
}

TEST(SPtrArrayElements, RemoveAtClosesTheGapAndClearsVacatedSlots) {
  SPtrArray array;
  Fill(array, {a, b, c});
  array.InsertAt(1, const_cast<void*>(p), 2);
  // The call shifts b and c down over the two copies of p, leaving {a,b,c}. Slots 3 and 4 held b
  // and c before and must now be null.
  array.RemoveAt(1, 2);
  EXPECT_EQ(Elements(array), (std::vector<const void*>{a, b, c}));
  ExpectSpareSlotsNull(array);
  // A slot freed by RemoveAt that comes into use again reads null.
  array.SetAtGrow(4, const_cast<void*>(p));
  EXPECT_EQ(Elements(array), (std::vector<const void*>{a, b, c, nullptr, p}));

  array.RemoveAt(3, 99);  // count cut to what is there
  EXPECT_EQ(Elements(array), (std::vector<const void*>{a, b, c}));
  // For RemoveAt an index equal to the size lies outside the elements. InsertAt treats the same
  // index as an append.
  array.RemoveAt(3, 1);  // outside: nothing
  array.RemoveAt(-1, 1);
  array.RemoveAt(0, 0);
  EXPECT_EQ(Elements(array), (std::vector<const void*>{a, b, c}));
}

TEST(SPtrArrayElements, IndexesOutsideTheElementsAreHarmless) {
  SPtrArray array;
  EXPECT_EQ(array.GetAt(0), nullptr);
  Fill(array, {a, b});
  EXPECT_EQ(array.GetAt(-1), nullptr);
  EXPECT_EQ(array.GetAt(2), nullptr);  // inside capacity, outside the elements
  EXPECT_EQ(static_cast<const SPtrArray&>(array)[5], nullptr);
  // Slot 2 exists inside the capacity, yet SetAt ignores it. Unlike SetAtGrow, SetAt never extends
  // the size.
  array.SetAt(2, const_cast<void*>(c));
  array.SetAt(-3, const_cast<void*>(c));
  array.ElementAt(40) = const_cast<void*>(c);
  array[-2] = const_cast<void*>(c);
  // The write through the reference ElementAt(40) handed out is not kept: reading it again gives
  // null, and the elements are unchanged.
  EXPECT_EQ(array.ElementAt(40), nullptr);
  EXPECT_EQ(Elements(array), (std::vector<const void*>{a, b}));
  ExpectSpareSlotsNull(array);
  array[1] = const_cast<void*>(c);
  array.SetAt(0, const_cast<void*>(p));
  EXPECT_EQ(Elements(array), (std::vector<const void*>{p, c}));
}

TEST(SPtrArrayElements, InsertArrayAppendAndCopy) {
  SPtrArray array, other, empty;
  Fill(array, {a, b});
  Fill(other, {c, p});
  // Inserts the other array's elements in their order at index 1.
  array.InsertAt(1, &other);
  EXPECT_EQ(Elements(array), (std::vector<const void*>{a, c, p, b}));
  array.InsertAt(0, &empty);
  array.InsertAt(0, static_cast<const SPtrArray*>(nullptr));
  EXPECT_EQ(array.size, 4);
  // From {a,c,p,b}, the copy of all four goes in at 1, giving a, then a,c,p,b, then c,p,b.
  array.InsertAt(1, &array);  // itself: the elements as they were before
  EXPECT_EQ(Elements(array), (std::vector<const void*>{a, a, c, p, b, c, p, b}));

  SPtrArray list;
  Fill(list, {a});
  // Append returns the index where the appended elements start, which is the old size: 1, then 3,
  // then 6 for the empty array.
  EXPECT_EQ(list.Append(other), 1);
  EXPECT_EQ(list.Append(list), 3);
  EXPECT_EQ(Elements(list), (std::vector<const void*>{a, c, p, a, c, p}));
  EXPECT_EQ(list.Append(empty), 6);

  // Copy replaces the contents with the other array's elements. Copying itself keeps them, and
  // copying an empty array leaves no elements with null spare slots.
  list.Copy(other);
  EXPECT_EQ(Elements(list), (std::vector<const void*>{c, p}));
  ExpectSpareSlotsNull(list);
  list.Copy(list);
  EXPECT_EQ(Elements(list), (std::vector<const void*>{c, p}));
  list.Copy(empty);
  EXPECT_EQ(list.size, 0);
  ExpectSpareSlotsNull(list);
  empty.Copy(array);
  EXPECT_EQ(Elements(empty), Elements(array));
}

TEST(SPtrArrayElements, FreeExtraDropDataAndFind) {
  SPtrArray array;
  Fill(array, {a, b, c});
  // Searches the elements in order and returns -1 when the value is not among them.
  EXPECT_EQ(array.GetPtrIndex(b), 1);
  EXPECT_EQ(array.GetPtrIndex(p), -1);
  EXPECT_EQ(array.GetPtrIndex(nullptr), -1);  // spare slots do not count
  // Cuts the capacity down to the size.
  array.FreeExtra();
  EXPECT_EQ(array.capacity, 3);
  EXPECT_EQ(Elements(array), (std::vector<const void*>{a, b, c}));
  // The array is full at capacity 3, and 3/4 rounds up to the minimum step of 4, giving 7.
  array.Add(const_cast<void*>(p));  // growth goes on from the exact capacity
  EXPECT_EQ(array.capacity, 7);
  ExpectSpareSlotsNull(array);

  void** taken = array.GetData();
  array.SetSizeInit(3, 5);
  // The slot block is handed over, not freed: taken still holds a, b, c, p. Every field returns to
  // a fresh array's values, including the step and first size set just before.
  array.DropData();
  EXPECT_EQ(array.data, nullptr);
  EXPECT_EQ(array.size, 0);
  EXPECT_EQ(array.capacity, 0);
  EXPECT_EQ(array.growBy, 0);
  EXPECT_EQ(array.initialSize, SPtrArray::kInitialSize);
  EXPECT_EQ(taken[3], p);
  std::free(taken);  // the caller took it over

  // After DropData the first Add allocates the default first size again.
  array.Add(const_cast<void*>(a));
  array.RemoveAt(0);
  array.FreeExtra();  // no elements: no slots
  EXPECT_EQ(array.data, nullptr);
  EXPECT_EQ(array.capacity, 0);
}

// Sorting comparisons receive pointers to the slots.
int BySlotAddress(const void* x, const void* y) {
  // Each argument is dereferenced once to reach the stored element. Comparing those addresses
  // inside pool orders them by pool index.
  const char* ex = *static_cast<char* const*>(x);
  const char* ey = *static_cast<char* const*>(y);
  return ex < ey ? -1 : (ex > ey ? 1 : 0);
}

TEST(SPtrArraySorting, SortUsesSlotPointers) {
  SPtrArray array;
  Fill(array, {c, a, p, b});
  array.Sort(BySlotAddress);
  EXPECT_EQ(Elements(array), (std::vector<const void*>{a, b, c, p}));
  SPtrArray one;
  Fill(one, {b});
  // A single element is left as it was.
  one.Sort(BySlotAddress);
  EXPECT_EQ(Elements(one), (std::vector<const void*>{b}));
}

TEST(SPtrArraySorting, SortIntoTable) {
  struct Case {
    const char* name;
    std::vector<const void*> source;
    std::vector<const void*> destinationBefore;
    std::vector<const void*> destinationAfter;
  };
  const Case cases[] = {
      {"one element leaves the destination untouched", {c}, {a, b}, {a, b}},
      {"empty source leaves it untouched", {}, {a}, {a}},
      {"same size is overwritten", {c, a}, {p, p}, {a, c}},
      {"other size is rebuilt", {c, b, a}, {p}, {a, b, c}},
      {"empty destination", {b, a}, {}, {a, b}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SPtrArray source, destination;
    for (const void* e : k.source) source.Add(const_cast<void*>(e));
    for (const void* e : k.destinationBefore) destination.Add(const_cast<void*>(e));
    // Writes a sorted copy into destination. A source with fewer than two elements leaves it
    // untouched, a source of the same size overwrites it in place, and any other size rebuilds it.
    source.SortInto(BySlotAddress, &destination);
    EXPECT_EQ(Elements(destination), k.destinationAfter);
    EXPECT_EQ(Elements(source), k.source);  // never changed
  }
}

TEST(SPtrArraySorting, SortIntoAnotherSizeSetsTheDestinationsGrowth) {
  SPtrArray source, destination;
  Fill(source, {c, b, a});
  destination.SetSizeInit(50, 2);
  Fill(destination, {p});
  // The sizes 3 and 1 differ, so destination is rebuilt. Its capacity, first size and step all
  // become the source's size, 3, replacing SetSizeInit(50, 2).
  source.SortInto(BySlotAddress, &destination);
  EXPECT_EQ(destination.capacity, 3);
  EXPECT_EQ(destination.initialSize, 3);
  EXPECT_EQ(destination.growBy, 3);
}

TEST(SPtrArrayClass, RuntimeClassInformation) {
  SPtrArray array;
  const CObject& object = array;
  // Fetched through a CObject reference, so the class comes from the virtual call. Schema 0xFFFF
  // goes with CreateObject returning null, and the base chain reaches CObject but not CException.
  CRuntimeClass* cls = object.GetRuntimeClass();
  ASSERT_EQ(cls, &SPtrArray::classSPtrArray);
  EXPECT_STREQ(cls->m_lpszClassName, "SPtrArray");
  EXPECT_EQ(cls->m_nObjectSize, static_cast<int>(sizeof(SPtrArray)));
  EXPECT_EQ(cls->m_wSchema, 0xFFFFu);
  EXPECT_EQ(cls->CreateObject(), nullptr);
  ASSERT_NE(cls->m_pfnGetBaseClass, nullptr);
  EXPECT_EQ(cls->m_pfnGetBaseClass(), &CObject::classCObject);
  EXPECT_EQ(SPtrArray::_GetBaseClass(), &CObject::classCObject);
  EXPECT_TRUE(object.IsKindOf(&CObject::classCObject));
  EXPECT_TRUE(object.IsKindOf(&SPtrArray::classSPtrArray));
  EXPECT_FALSE(object.IsKindOf(&CException::classCException));
}

TEST(SPtrArrayClass, DeletingThroughTheBaseReleasesOnlyTheSlots) {
  int element = 7;
  // Deleting through CObject* relies on a virtual destructor reaching SPtrArray's. The element
  // lives on the stack, so its value must stay 7.
  CObject* object = new SPtrArray;
  static_cast<SPtrArray*>(object)->Add(&element);
  object->AssertValid();
  delete object;  // the element is not the array's to release
  EXPECT_EQ(element, 7);
}

}  // namespace
