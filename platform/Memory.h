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

}  // namespace quillet::plat

#endif
