/*
 * Hands out CTxt items and their NUL-terminated texts from two pools of large malloc blocks, one
 * for the item cells and one for the characters. NewItem takes a cell first, then room for the
 * text, and hands the cell back when the text cannot be had. Recycle resets every block's used
 * count so later items reuse the same blocks in order. The destructor frees the blocks without
 * destroying the items in them.
 */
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
  for (const Block& block : cells_.blocks) std::free(block.begin);
  for (const Block& block : texts_.blocks) std::free(block.begin);
}

// Scans forward from the current block. A block too small for this request is skipped for good,
// except the last, which stays current.
char* LineStore::Take(Pool& pool, std::size_t bytes, std::size_t firstSize, std::size_t maxSize) {
  for (; pool.current < pool.blocks.size(); ++pool.current) {
    Block& block = pool.blocks[pool.current];
    if (block.size - block.used >= bytes) {
      char* at = block.begin + block.used;
      block.used += bytes;
      return at;
    }
    if (pool.current + 1 == pool.blocks.size()) break;  // the last block stays current
  }
  // Text blocks grow 256 KiB, 512 KiB, 1 MiB and so on up to 64 MiB. A single request beyond the
  // cap gets a block of exactly its size.
  std::size_t size = pool.blocks.empty() ? firstSize : pool.blocks.back().size * 2;
  if (size > maxSize) size = maxSize;
  if (size < bytes) size = bytes;
  Block block;
  block.begin = static_cast<char*>(std::malloc(size));
  if (block.begin == nullptr) return nullptr;
  plat::PrefaultBlock(block.begin, size);  // cells and texts fill it from the start
  block.size = size;
  block.used = bytes;
  // When the vector cannot grow, the new block is freed and the pool stays as it was.
  try {
    pool.blocks.push_back(block);
  } catch (const std::bad_alloc&) {
    std::free(block.begin);
    return nullptr;
  }
  pool.current = pool.blocks.size() - 1;
  return block.begin;
}

// Valid only right after Take on the same pool, since it subtracts from whichever block is
// current.
void LineStore::GiveBack(Pool& pool, std::size_t bytes) { pool.blocks[pool.current].used -= bytes; }

CTxt* LineStore::NewItem(const char* chars, int n) {
  if (n < 0) n = 0;
  // Cells are handed out in steps of sizeof(CTxt) from blocks that malloc
  // aligns for any object, so each cell is aligned for a CTxt.
  char* cell = Take(cells_, sizeof(CTxt), kFirstCellBlock, kMaxCellBlock);
  if (cell == nullptr) return nullptr;
  char* text = Take(texts_, static_cast<std::size_t>(n) + 1, kFirstTextBlock, kMaxTextBlock);
  if (text == nullptr) {
    GiveBack(cells_, sizeof(CTxt));
    return nullptr;
  }
  if (n > 0) std::memcpy(text, chars, static_cast<std::size_t>(n));
  text[n] = '\0';
  CTxt* item = new (cell) CTxt;
  item->data = text;
  item->length = n;
  // A negative capacity marks the text as lent while keeping its room, NUL included: n 5 gives -6.
  item->capacity = -(n + 1);
  return item;
}

// Only the used part of each cell block counts, so cells returned by GiveBack or emptied by
// Recycle are not held.
bool LineStore::Holds(const CTxt* item) const {
  const char* at = reinterpret_cast<const char*>(item);
  for (const Block& block : cells_.blocks)
    if (at >= block.begin && at < block.begin + block.used) return true;
  return false;
}

void LineStore::ReserveText(std::size_t bytes) {
  std::vector<Block>& blocks = texts_.blocks;
  // Blocks before current are full, so only current and later ones are checked.
  for (std::size_t i = texts_.current; i < blocks.size(); ++i)
    if (blocks[i].size - blocks[i].used >= bytes) return;
  Block block;
  block.begin = static_cast<char*>(std::malloc(bytes));
  if (block.begin == nullptr) return;
  plat::PrefaultBlock(block.begin, bytes);  // the texts will fill it
  block.size = bytes;
  // It goes after the blocks in use, ahead of the empty ones.
  std::size_t at = texts_.current;
  // When the current block already holds texts, the new block goes after it and becomes current,
  // and the old block's remaining room is left unused.
  if (at < blocks.size() && blocks[at].used > 0) ++at;
  try {
    blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(at), block);
  } catch (const std::bad_alloc&) {
    std::free(block.begin);
    return;
  }
  texts_.current = at;
}

// Blocks keep their prefaulted pages; the next Take starts again at block 0.
void LineStore::Recycle() {
  for (Pool* pool : {&cells_, &texts_}) {
    for (Block& block : pool->blocks) block.used = 0;
    pool->current = 0;
  }
}

}  // namespace quillet::txt
