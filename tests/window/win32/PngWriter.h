// A small PNG writer for the window tests' pictures: 8-bit RGB, one IDAT
// chunk of stored (uncompressed) deflate blocks. Portable: no window
// system needed.
#ifndef QUILLET_TESTS_WINDOW_WIN32_PNGWRITER_H
#define QUILLET_TESTS_WINDOW_WIN32_PNGWRITER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillet::test {

/// A picture: width × height pixels, row by row from the top, each
/// 0x00RRGGBB (the layout of a 32-bit top-down DIB; the high byte is
/// ignored).
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)] &
           0xFFFFFFu;
  }
};

/// CRC-32 of PNG chunks and zip (polynomial 0xEDB88320), continuing from crc
/// (0 to start).
std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc = 0);
/// Adler-32 of a zlib stream, continuing from adler (1 to start).
std::uint32_t Adler32(const std::uint8_t* bytes, std::size_t count, std::uint32_t adler = 1);
/// A zlib stream of bytes in stored blocks (at most 65535 bytes each).
std::vector<std::uint8_t> ZlibStored(const std::vector<std::uint8_t>& bytes);
/// The PNG file of the picture.
std::vector<std::uint8_t> EncodePng(const Picture& picture);
/// Writes the PNG file of the picture at path (UTF-8). false when it cannot
/// be written or the picture is empty.
bool WritePng(const std::string& path, const Picture& picture);

}  // namespace quillet::test

#endif
