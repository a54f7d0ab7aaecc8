/*
 * Turns a ListViewItem into the bytes a list view of the given pointer width reads. The five
 * leading 4-byte members keep fixed places, and the rest take the offsets of kOffsets32 or
 * kOffsets64, written little-endian over zeroed padding. A 32-bit layout refuses a text address
 * above 4 GB or a parameter outside int32.
 */
#include "platform/ListViewItem.h"

#include <cstring>

namespace quillet::plat {

namespace {

// Offsets of the members in each layout; the five 4-byte members before the
// text pointer lie at 0, 4, 8, 12 and 16 in both.
struct Offsets {
  std::size_t text, textMax, image, param, indent;
};
constexpr Offsets kOffsets32 = {20, 24, 28, 32, 36};
// The text pointer moves up from 20 to 24 to be 8-aligned. The request ends at 48 + 4 = 52, padded
// to 56.
constexpr Offsets kOffsets64 = {24, 32, 36, 40, 48};

// Writes the low byte first and keeps only `bytes` bytes, so 0x1234 in 4 bytes becomes 34 12 00
// 00.
void Put(unsigned char* out, std::size_t offset, std::uint64_t value, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i)
    out[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

bool ParamFits32(std::int64_t param) { return param >= INT32_MIN && param <= INT32_MAX; }

}  // namespace

std::size_t ListViewItemBytes(PointerWidth width) {
  return width == PointerWidth::k32 ? kListViewItemBytes32 : kListViewItemBytes64;
}

bool AddressFits(std::uint64_t address, PointerWidth width) {
  return width == PointerWidth::k64 || address <= UINT32_MAX;
}

std::size_t PackListViewItem(const ListViewItem& item, PointerWidth width, unsigned char* out) {
  const bool narrow = width == PointerWidth::k32;
  // The check comes before memset, so a refusal leaves out untouched.
  if (narrow && (!AddressFits(item.text, width) || !ParamFits32(item.param))) return 0;
  const std::size_t bytes = ListViewItemBytes(width);
  const Offsets& at = narrow ? kOffsets32 : kOffsets64;
  const std::size_t pointer = narrow ? 4 : 8;
  std::memset(out, 0, bytes);
  Put(out, 0, item.mask, 4);
  // The uint32 cast keeps the two's-complement bits, so -1 becomes FF FF FF FF.
  Put(out, 4, static_cast<std::uint32_t>(item.item), 4);
  Put(out, 8, static_cast<std::uint32_t>(item.subItem), 4);
  Put(out, 12, item.state, 4);
  Put(out, 16, item.stateMask, 4);
  Put(out, at.text, item.text, pointer);
  Put(out, at.textMax, static_cast<std::uint32_t>(item.textMax), 4);
  Put(out, at.image, static_cast<std::uint32_t>(item.image), 4);
  Put(out, at.param, static_cast<std::uint64_t>(item.param), pointer);
  Put(out, at.indent, static_cast<std::uint32_t>(item.indent), 4);
  return bytes;
}

}  // namespace quillet::plat
