#include "txt/SPtrArray.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kSlot = sizeof(void*);

// Largest slot count a capacity may hold: an int, and a byte count that
// fits the address space.
constexpr long long kMaxSlots = static_cast<long long>(SIZE_MAX / kSlot) < INT_MAX
                                    ? static_cast<long long>(SIZE_MAX / kSlot)
                                    : INT_MAX;

// Capacities up to this many slots are allocated exactly.
constexpr long long kExactSlots = 4096;

// Slots physically allocated for a capacity. Large capacities get a block of
// the next size in the series 2^k, 1.5 * 2^k, so that the small growth steps
// of a large array (at most kMaxGrowStep slots each) mostly find their room
// already there instead of copying the whole array every time. The capacity
// itself, and so the growth sequence callers see, is unaffected.
long long PhysicalSlots(long long capacity) {
  if (capacity <= kExactSlots) return capacity;
  long long block = kExactSlots;
  while (block < capacity) {
    const long long half = block / 2;
    if (block + half >= capacity) {
      block += half;
      break;
    }
    block *= 2;
  }
  return block < kMaxSlots ? block : kMaxSlots;
}

void NullSlots(void** from, long long count) {
  if (count > 0) std::memset(from, 0, static_cast<std::size_t>(count) * kSlot);
}

}  // namespace

// ---- Run-time class information ----------------------------------------

CRuntimeClass SPtrArray::classSPtrArray = {"SPtrArray", sizeof(SPtrArray), 0xFFFF, nullptr,
                                           &SPtrArray::_GetBaseClass};

CRuntimeClass* SPtrArray::_GetBaseClass() { return &CObject::classCObject; }
CRuntimeClass* SPtrArray::GetRuntimeClass() const { return &classSPtrArray; }
void SPtrArray::AssertValid() const {}
void SPtrArray::Dump(CDumpContext&) const {}

// ---- Lifetime --------------------------------------------------------------

SPtrArray::SPtrArray()
    : data(nullptr), size(0), capacity(0), growBy(0), initialSize(kInitialSize) {}

SPtrArray::~SPtrArray() { std::free(data); }

void SPtrArray::DropData() {
  data = nullptr;
  size = capacity = growBy = 0;
  initialSize = kInitialSize;
}

// ---- Room --------------------------------------------------------------------

void SPtrArray::SetSizeInit(int first, int step) {
  if (step != -1) growBy = step;
  if (first > 0) initialSize = first;
}

int SPtrArray::GrowStep() const {
  if (growBy != 0) return growBy;
  int step = capacity / 4;
  if (step < kMinGrowStep) step = kMinGrowStep;
  if (step > kMaxGrowStep) step = kMaxGrowStep;
  return step;
}

// Gives the array newCapacity slots; the block is resized (realloc) only
// when the capacity leaves its physical size class. New slots are null.
// false when the heap refuses (the array is unchanged).
bool SPtrArray::Reallocate(long long newCapacity) {
  if (newCapacity < 1 || newCapacity > kMaxSlots) return false;
  const long long physical = PhysicalSlots(newCapacity);
  if (data == nullptr || physical != PhysicalSlots(capacity)) {
    void* moved = std::realloc(data, static_cast<std::size_t>(physical) * kSlot);
    if (moved == nullptr) return false;
    data = static_cast<void**>(moved);
  }
  if (newCapacity > capacity) NullSlots(data + capacity, newCapacity - capacity);
  capacity = static_cast<int>(newCapacity);
  return true;
}

int SPtrArray::SetSize(int n) {
  if (n == 0) {
    std::free(data);
    data = nullptr;
    size = capacity = 0;
    return 0;
  }
  if (n < 0) return -1;
  if (data == nullptr) {
    if (initialSize < n) initialSize = n;
    capacity = 0;
    if (!Reallocate(initialSize)) return -1;
    size = 0;
    return 0;
  }
  if (n <= capacity) return 0;
  long long grown = static_cast<long long>(capacity) + GrowStep();
  if (n >= grown) grown = n;
  return Reallocate(grown) ? 0 : -1;
}

void SPtrArray::FreeExtra() {
  if (capacity <= size) return;
  if (size == 0) {
    SetSize(0);
    return;
  }
  void* shrunk = std::realloc(data, static_cast<std::size_t>(PhysicalSlots(size)) * kSlot);
  if (shrunk == nullptr) return;
  data = static_cast<void**>(shrunk);
  capacity = size;
}

// ---- Elements ----------------------------------------------------------------

void*& SPtrArray::ElementAt(int index) {
  if (InUse(index)) return data[index];
  static thread_local void* scratch;
  scratch = nullptr;
  return scratch;
}

void SPtrArray::SetAtGrow(int index, void* element) {
  if (index < 0 || index == INT_MAX) return;
  if (index >= capacity && SetSize(index + 1) != 0) return;
  data[index] = element;
  if (size <= index) size = index + 1;
}

int SPtrArray::Add(void* element) {
  const int index = size;
  SetAtGrow(index, element);
  return size > index ? index : -1;
}

// Opens count null slots at index: elements from index on move up; an index
// at or beyond the end leaves the slots up to it null. Afterwards size
// covers index + count. false when room cannot be made.
bool SPtrArray::MakeGap(int index, int count) {
  if (index < 0 || count < 1) return false;
  const long long end = static_cast<long long>(index < size ? size : index) + count;
  if (end > INT_MAX) return false;
  if (end > capacity && SetSize(static_cast<int>(end)) != 0) return false;
  if (index < size) {
    std::memmove(data + index + count, data + index,
                 static_cast<std::size_t>(size - index) * kSlot);
    NullSlots(data + index, count);
  }
  size = static_cast<int>(end);
  return true;
}

void SPtrArray::InsertAt(int index, void* element, int count) {
  if (!MakeGap(index, count)) return;
  for (int i = 0; i < count; ++i) data[index + i] = element;
}

void SPtrArray::InsertAt(int index, const SPtrArray* other) {
  if (other == nullptr || other->size == 0) return;
  // The elements are taken before the gap opens: other may be this array.
  std::vector<void*> elements(other->data, other->data + other->size);
  if (!MakeGap(index, static_cast<int>(elements.size()))) return;
  std::memcpy(data + index, elements.data(), elements.size() * kSlot);
}

void SPtrArray::RemoveAt(int index, int count) {
  if (!InUse(index) || count < 1) return;
  if (count > size - index) count = size - index;
  const int after = size - index - count;
  std::memmove(data + index, data + index + count, static_cast<std::size_t>(after) * kSlot);
  NullSlots(data + size - count, count);
  size -= count;
}

void SPtrArray::RemoveAll() { SetSize(0); }

int SPtrArray::Append(const SPtrArray& other) {
  const int former = size;
  const int n = other.size;
  if (n == 0) return former;
  if (static_cast<long long>(former) + n > INT_MAX || SetSize(former + n) != 0) return former;
  std::memmove(data + former, other.data, static_cast<std::size_t>(n) * kSlot);
  size = former + n;
  return former;
}

void SPtrArray::Copy(const SPtrArray& other) {
  if (&other == this) return;
  const int n = other.size;
  if (n > capacity && SetSize(n) != 0) return;
  if (n > 0) std::memcpy(data, other.data, static_cast<std::size_t>(n) * kSlot);
  if (size > n) NullSlots(data + n, size - n);
  size = n;
}

int SPtrArray::GetPtrIndex(const void* element) const {
  for (int i = 0; i < size; ++i)
    if (data[i] == element) return i;
  return -1;
}

// ---- Sorting -------------------------------------------------------------------

void SPtrArray::Sort(CompareFn cmp) {
  if (size < 2 || cmp == nullptr) return;
  std::qsort(data, static_cast<std::size_t>(size), kSlot, cmp);
}

void SPtrArray::SortInto(CompareFn cmp, SPtrArray* destination) const {
  if (size < 2 || cmp == nullptr || destination == nullptr) return;
  const int n = size;
  if (destination->size != n) {
    destination->RemoveAll();
    destination->SetSizeInit(n, n);
    destination->SetAtGrow(n - 1, nullptr);
    if (destination->size != n) return;
  }
  if (destination != this)
    std::memcpy(destination->data, data, static_cast<std::size_t>(n) * kSlot);
  std::qsort(destination->data, static_cast<std::size_t>(n), kSlot, cmp);
}
