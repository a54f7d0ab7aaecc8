// The list-view item request (LVITEM) as bytes, in the layout of a process
// of either pointer width. A list view of another process reads the request
// from its own memory, so it must be written there in that process's layout,
// whatever the width of the program writing it.
#ifndef QUILLET_PLATFORM_LISTVIEWITEM_H
#define QUILLET_PLATFORM_LISTVIEWITEM_H

#include <cstddef>
#include <cstdint>

namespace quillet::plat {

/// The pointer width of a process: 4 bytes (32-bit) or 8 bytes (64-bit).
enum class PointerWidth { k32 = 4, k64 = 8 };

/// Bytes of a request up to and including its indent, in each layout:
/// 32-bit: ten 4-byte members; 64-bit: the text pointer and the parameter
/// 8-byte aligned, the whole padded to 8 bytes.
constexpr std::size_t kListViewItemBytes32 = 40;
constexpr std::size_t kListViewItemBytes64 = 56;
constexpr std::size_t kMaxListViewItemBytes = kListViewItemBytes64;

/// The members of a request that the list view reads, up to the indent.
/// `text` and `param` are values of the list view's process (an address
/// there, an LPARAM there).
struct ListViewItem {
  std::uint32_t mask = 0;
  std::int32_t item = 0;
  std::int32_t subItem = 0;
  std::uint32_t state = 0;
  std::uint32_t stateMask = 0;
  std::uint64_t text = 0;
  std::int32_t textMax = 0;
  std::int32_t image = 0;
  std::int64_t param = 0;
  std::int32_t indent = 0;
};

/// kListViewItemBytes32 or kListViewItemBytes64.
std::size_t ListViewItemBytes(PointerWidth width);

/// True when address can be stored in a pointer of that width.
bool AddressFits(std::uint64_t address, PointerWidth width);

/// Writes item into out (ListViewItemBytes(width) bytes) in that layout,
/// little-endian, padding zeroed. Result: the bytes written; 0, with nothing
/// written, when the text address or the parameter does not fit a 32-bit
/// layout (never a cut pointer).
std::size_t PackListViewItem(const ListViewItem& item, PointerWidth width, unsigned char* out);

}  // namespace quillet::plat

#endif
