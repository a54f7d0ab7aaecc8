#include "platform/Memory.h"

#include <cstdlib>

namespace quillet::plat {

void* AllocText(std::size_t bytes) { return std::malloc(bytes); }

void FreeText(void* block) { std::free(block); }

}  // namespace quillet::plat
