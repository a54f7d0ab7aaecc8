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

void PrefaultBlock(void* block, std::size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
  if (block == nullptr || bytes < kPrefaultMinimum) return;
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) return;
  // Only whole pages inside the block: the pages at its ends may hold other data.
  const auto mask = static_cast<std::uintptr_t>(page) - 1;
  const auto start = (reinterpret_cast<std::uintptr_t>(block) + mask) & ~mask;
  const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~mask;
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
  (void)block;
  (void)bytes;
#endif
}

}  // namespace quillet::plat
