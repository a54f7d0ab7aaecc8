// Process-wide allocator for text buffers. Every CTxt buffer comes from here
// and goes back here, so a buffer may be released by any module of the process.
#ifndef QUILLET_PLATFORM_MEMORY_H
#define QUILLET_PLATFORM_MEMORY_H

#include <cstddef>

namespace quillet::plat {

/// A block of `bytes` bytes from the text allocator (malloc / CoTaskMemAlloc);
/// null when the allocator refuses. The caller owns it and releases it with
/// FreeText.
void* AllocText(std::size_t bytes);

/// Returns a block of AllocText to the allocator; null is ignored.
void FreeText(void* block);

/// Blocks below this size are left to fault their pages in one by one.
constexpr std::size_t kPrefaultMinimum = 1 << 20;

/// For a block about to be written from start to end: asks the system for
/// large pages where the block spans them (Linux's transparent huge pages:
/// one page fault for 2 MiB instead of 512), and to give its other pages
/// memory now in one request rather than one page fault per page. Nothing
/// happens for a block below kPrefaultMinimum, where the system has no such
/// request, or when it declines; the block's content is left as it is
/// either way.
void PrefaultBlock(void* block, std::size_t bytes);

}  // namespace quillet::plat

#endif
