#include "platform/Memory.h"

#include <objbase.h>

namespace quillet::plat {

// The COM task allocator is one heap per process, shared by every module, so
// a text buffer may be released by a different DLL than the one that made it.
void* AllocText(std::size_t bytes) { return CoTaskMemAlloc(bytes); }

void FreeText(void* block) { CoTaskMemFree(block); }

// The pages of a fresh block come in as it is written; nothing to ask for.
void PrefaultBlock(void*, std::size_t) {}

}  // namespace quillet::plat
