#include "platform/Memory.h"

#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

// Linux 5.14 and later; older kernels refuse the request, which is harmless.
#if defined(__linux__) && !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23
#endif

namespace quillet::plat {

void* AllocText(std::size_t bytes) { return std::malloc(bytes); }

void FreeText(void* block) { std::free(block); }

namespace {

void Populate(std::uintptr_t start, std::uintptr_t end) {
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
}

}  // namespace

void PrefaultBlock(void* block, std::size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
  if (block == nullptr || bytes < kPrefaultMinimum) return;
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) return;
  // Only whole pages inside the block: the pages at its ends may hold other data.
  const auto begin = reinterpret_cast<std::uintptr_t>(block);
  const auto mask = static_cast<std::uintptr_t>(page) - 1;
  const auto start = (begin + mask) & ~mask;
  const auto end = (begin + bytes) & ~mask;
  // The huge pages inside the block fault in whole, one fault for 512
  // pages; asking for them costs nothing where the system has none (its
  // pages then fault one by one as before). Mapping them ahead would cost
  // more than the faults.
#if defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;  // x86-64's and arm64's
  const auto hugeStart = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const auto hugeEnd = (begin + bytes) & ~(kHugePage - 1);
  if (hugeEnd > hugeStart &&
      madvise(reinterpret_cast<void*>(hugeStart), hugeEnd - hugeStart, MADV_HUGEPAGE) == 0) {
    Populate(start, hugeStart);
    Populate(hugeEnd, end);
    return;
  }
#endif
  Populate(start, end);
#else
  (void)block;
  (void)bytes;
#endif
}

}  // namespace quillet::plat
