/*
 * Writes a picture as a PNG file of 8-bit RGB. EncodePng emits the signature and then three chunks
 * through PutChunk: IHDR from the size, IDAT from ZlibStored over ScanLines, and an empty IEND.
 * PutChunk closes each chunk with Crc32, whose byte table is built once on first use. ZlibStored
 * copies the data into stored blocks and ends with its Adler32. WritePng rejects a picture whose
 * pixel count is not width times height before encoding.
 */
#include "tests/window/win32/PngWriter.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "tests/common/TestDir.h"

namespace quillet::test {

namespace {

// The stored block's LEN field is 16 bits wide, so one block holds at most 65535 bytes.
constexpr std::size_t kMaxStoredBlock = 65535;

const std::array<std::uint32_t, 256>& CrcTable() {
  // The table is built once, on the first call, as a function-local static; each entry is one
  // byte's value after eight shift-and-xor steps with the reflected polynomial.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 24));
  out.push_back(static_cast<std::uint8_t>(value >> 16));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

// A chunk: length, type, data, and the CRC of type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char type[5],
              const std::vector<std::uint8_t>& data) {
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  // The length field sits before typeAt, so the CRC covers only type and data.
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian(out, Crc32(out.data() + typeAt, out.size() - typeAt));
}

// The rows as PNG scan lines: filter type 0, then R, G, B of each pixel.
std::vector<std::uint8_t> ScanLines(const Picture& picture) {
  std::vector<std::uint8_t> lines;
  // Each row takes one filter byte plus three per pixel: a 2×3 picture reserves 3 × (1 + 6) = 21
  // bytes.
  lines.reserve(static_cast<std::size_t>(picture.height) *
                (1 + 3 * static_cast<std::size_t>(picture.width)));
  for (int y = 0; y < picture.height; ++y) {
    // Filter 0 (None) leaves the row's bytes as they are, so no prediction is needed.
    lines.push_back(0);
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t pixel = picture.At(x, y);
      lines.push_back(static_cast<std::uint8_t>(pixel >> 16));
      lines.push_back(static_cast<std::uint8_t>(pixel >> 8));
      lines.push_back(static_cast<std::uint8_t>(pixel));
    }
  }
  return lines;
}

}  // namespace

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc) {
  const auto& table = CrcTable();
  // The running value is inverted on entry and exit, so a result can be passed back as crc to
  // continue over more bytes.
  crc ^= 0xFFFFFFFFu;
  for (std::size_t i = 0; i < count; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::uint32_t Adler32(const std::uint8_t* bytes, std::size_t count, std::uint32_t adler) {
  constexpr std::uint32_t kModulus = 65521;
  // a is the low half and b the high half; from the start value 1, the single byte 0x61 gives a =
  // 0x62, b = 0x62, so 0x00620062.
  std::uint32_t a = adler & 0xFFFF;
  std::uint32_t b = adler >> 16;
  for (std::size_t i = 0; i < count; ++i) {
    a = (a + bytes[i]) % kModulus;
    b = (b + a) % kModulus;
  }
  return (b << 16) | a;
}

std::vector<std::uint8_t> ZlibStored(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> out{0x78, 0x01};  // deflate, 32 KiB window, no preset dictionary
  std::size_t at = 0;
  // The do-while always writes at least one block, so empty input still yields a final stored
  // block of length 0; 70000 bytes become one block of 65535 and a final one of 4465.
  do {
    const std::size_t size = std::min(kMaxStoredBlock, bytes.size() - at);
    const bool last = at + size == bytes.size();
    // The whole byte is written, so the three header bits are padded to the byte boundary that
    // stored data requires.
    out.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00: stored
    // LEN goes little-endian, then NLEN, its ones' complement, in the same order.
    out.push_back(static_cast<std::uint8_t>(size));
    out.push_back(static_cast<std::uint8_t>(size >> 8));
    out.push_back(static_cast<std::uint8_t>(~size));
    out.push_back(static_cast<std::uint8_t>(~size >> 8));
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
               bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
    at += size;
  } while (at < bytes.size());
  // zlib ends with the Adler-32 of the uncompressed bytes, big-endian.
  PutBigEndian(out, Adler32(bytes.data(), bytes.size()));
  return out;
}

std::vector<std::uint8_t> EncodePng(const Picture& picture) {
  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBigEndian(header, static_cast<std::uint32_t>(picture.width));
  PutBigEndian(header, static_cast<std::uint32_t>(picture.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filters, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", ZlibStored(ScanLines(picture)));
  PutChunk(png, "IEND", {});
  return png;
}

bool WritePng(const std::string& path, const Picture& picture) {
  // Without this check, At would index outside pixels.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() !=
          static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height))
    return false;
  const std::vector<std::uint8_t> png = EncodePng(picture);
  std::ofstream file(FsPath(path), std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // The stream's state is sticky, so a failed open or write makes the returned flush false.
  return static_cast<bool>(file.flush());
}

}  // namespace quillet::test
