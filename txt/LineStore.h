// Storage a line list lends to the items it loads from a file: the items
// themselves and their texts lie in a few large blocks instead of two
// allocations a line. An item's lent text is marked by a negative capacity
// (CTxt.h): the item never releases it, and any change that needs more room
// moves the item into a buffer of its own. The list destroys its lent items
// in place and releases the blocks when it is emptied. Not installed.
#ifndef QUILLET_TXT_LINESTORE_H
#define QUILLET_TXT_LINESTORE_H

#include <cstddef>
#include <vector>

#include "platform/Memory.h"
#include "txt/CTxt.h"

namespace quillet::txt {

/// Whether t's buffer is lent by the line list t belongs to.
inline bool IsLent(const CTxt& t) { return t.capacity < 0; }

/// Releases t's buffer when t owns it; a lent one stays with its list. The
/// fields are left as they are.
inline void ReleaseOwnedBuffer(CTxt& t) {
  if (!IsLent(t)) plat::FreeText(t.data);
}

class LineStore {
 public:
  LineStore() = default;
  /// Releases the blocks; the items in them must have been destroyed.
  ~LineStore();
  LineStore(const LineStore&) = delete;
  LineStore& operator=(const LineStore&) = delete;

  /// A new item in the store holding the n characters at chars and a NUL,
  /// its buffer lent (capacity -(n + 1)). null when no memory can be had.
  CTxt* NewItem(const char* chars, int n);
  /// Whether item is one of the store's items (destroy it in place, never
  /// with delete).
  bool Holds(const CTxt* item) const;
  /// Makes room for `bytes` characters (their NULs included) in one block,
  /// so that texts adding up to that much share it. Nothing happens when a
  /// block ahead already has that room, or when the memory cannot be had
  /// (the texts then go into blocks grown one after the other).
  void ReserveText(std::size_t bytes);
  /// Empties the store and keeps its blocks for the next items, whose pages
  /// are then already in memory. The items must have been destroyed.
  void Recycle();

 private:
  struct Block {
    char* begin = nullptr;
    std::size_t size = 0;
    std::size_t used = 0;
  };
  /// Blocks of one kind; those before `current` are full, those after it
  /// are still empty.
  struct Pool {
    std::vector<Block> blocks;
    std::size_t current = 0;
  };
  /// Room for `bytes` in the current block or a later one, or a new block
  /// of at least `bytes` (each new block twice as large as the last, from
  /// firstSize up to maxSize). null when no memory can be had.
  static char* Take(Pool& pool, std::size_t bytes, std::size_t firstSize, std::size_t maxSize);
  /// Returns the last `bytes` taken from the current block.
  static void GiveBack(Pool& pool, std::size_t bytes);

  Pool cells_;  ///< the CTxt objects
  Pool texts_;  ///< their characters
};

}  // namespace quillet::txt

#endif
