#include "txt/LineStore.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace quillet::txt {

namespace {

constexpr std::size_t kFirstCellBlock = 4096 * sizeof(CTxt);
constexpr std::size_t kMaxCellBlock = std::size_t{1} << 24;
constexpr std::size_t kFirstTextBlock = std::size_t{1} << 18;
constexpr std::size_t kMaxTextBlock = std::size_t{1} << 26;

}  // namespace

LineStore::~LineStore() {
  for (const Block& block : cells_) std::free(block.begin);
  for (const Block& block : texts_) std::free(block.begin);
}

char* LineStore::Take(std::vector<Block>& blocks, std::size_t bytes, std::size_t firstSize,
                      std::size_t maxSize) {
  if (!blocks.empty() && blocks.back().size - blocks.back().used >= bytes) {
    Block& last = blocks.back();
    char* at = last.begin + last.used;
    last.used += bytes;
    return at;
  }
  std::size_t size = blocks.empty() ? firstSize : blocks.back().size * 2;
  if (size > maxSize) size = maxSize;
  if (size < bytes) size = bytes;
  Block block;
  block.begin = static_cast<char*>(std::malloc(size));
  if (block.begin == nullptr) return nullptr;
  block.size = size;
  block.used = bytes;
  try {
    blocks.push_back(block);
  } catch (const std::bad_alloc&) {
    std::free(block.begin);
    return nullptr;
  }
  return block.begin;
}

CTxt* LineStore::NewItem(const char* chars, int n) {
  if (n < 0) n = 0;
  // Cells are handed out in steps of sizeof(CTxt) from blocks that malloc
  // aligns for any object, so each cell is aligned for a CTxt.
  char* cell = Take(cells_, sizeof(CTxt), kFirstCellBlock, kMaxCellBlock);
  if (cell == nullptr) return nullptr;
  char* text = Take(texts_, static_cast<std::size_t>(n) + 1, kFirstTextBlock, kMaxTextBlock);
  if (text == nullptr) {
    cells_.back().used -= sizeof(CTxt);
    return nullptr;
  }
  if (n > 0) std::memcpy(text, chars, static_cast<std::size_t>(n));
  text[n] = '\0';
  CTxt* item = new (cell) CTxt;
  item->data = text;
  item->length = n;
  item->capacity = -(n + 1);
  return item;
}

bool LineStore::Holds(const CTxt* item) const {
  const char* at = reinterpret_cast<const char*>(item);
  for (const Block& block : cells_)
    if (at >= block.begin && at < block.begin + block.used) return true;
  return false;
}

}  // namespace quillet::txt
