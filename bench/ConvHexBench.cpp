// Times CTxt::ConvHex both ways against xxd on the same bytes, in the same
// run, with a warm cache: encoding a generated binary file against
// `xxd -p FILE`, and decoding the hexadecimal text against `xxd -r -p FILE`.
//
//   quillet_bench_convhex [megabytes=100] [runs=3]
//
// xxd ships in Debian's package xxd; when it is missing:
//   sudo apt-get install xxd
//
// Both sides go from file to file, as a user would run them: ConvHex is
// timed with LoadFromFile before it and SaveToFile after it (the conversion
// alone is printed too); xxd writes into a file. The bytes are random and
// hold no zero byte, so the decoded text is the whole file again. Each side
// runs `runs` times after a warm-up round; the best times and the ratios
// are printed. Both sides must give the same results (xxd's lines and lower
// case aside). The files live in a fresh temporary folder, removed at the end.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "bench/BenchSupport.h"
#include "txt/CTxt.h"

namespace fs = std::filesystem;
using namespace quillet::bench;

namespace {

std::string ReadWholeFile(const std::string& path) {
  std::string bytes(static_cast<std::size_t>(fs::file_size(path)), '\0');
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::string();
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  return bytes;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

// Random bytes 1..255.
std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937_64 random(seed);
  std::string bytes(n, '\0');
  std::size_t i = 0;
  while (i < n) {
    std::uint64_t word = random();
    for (int k = 0; k < 8 && i < n; ++k, word >>= 8)
      if ((word & 0xFF) != 0) bytes[i++] = static_cast<char>(word & 0xFF);
  }
  return bytes;
}

// xxd's form of a hexadecimal text: without its line ends, in upper case.
std::string Normalised(std::string hex) {
  hex.erase(std::remove(hex.begin(), hex.end(), '\n'), hex.end());
  for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return hex;
}

struct Timing {
  double fileToFile = 0;  ///< load, convert, save
  double convertOnly = 0;
};

// The best of `runs`: LoadFromFile(in), ConvHex(toHex), SaveToFile(out).
Timing TimeConvHex(int runs, const std::string& in, const std::string& out, int toHex) {
  Timing best{1e300, 1e300};
  for (int i = 0; i <= runs; ++i) {  // the first round warms up
    CTxt text;
    double convert = 0;
    const double whole = Time([&] {
      if (text.LoadFromFile(in.c_str()) < 0) return;
      convert = Time([&] { text.ConvHex(toHex); });
      text.SaveToFile(out.c_str(), 0);
    });
    if (i == 0) continue;
    best.fileToFile = std::min(best.fileToFile, whole);
    best.convertOnly = std::min(best.convertOnly, convert);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 100;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  if (megabytes < 1 || runs < 1) {
    std::fprintf(stderr, "usage: %s [megabytes=100] [runs=3]\n", argv[0]);
    return 2;
  }
  if (!RunQuiet("xxd", {"-p", "/dev/null"})) {
    std::fprintf(stderr, "xxd cannot be run; install it: sudo apt-get install xxd\n");
    return 1;
  }

  const fs::path folder = MakeTempFolder();
  const std::string binary = (folder / "data.bin").string();
  const std::string hex = (folder / "data.hex").string();
  const std::string ours = (folder / "ours.out").string();
  const std::string theirs = (folder / "xxd.out").string();
  const std::string original = RandomBytes(static_cast<std::size_t>(megabytes) << 20, 20240615u);
  if (!WriteWholeFile(binary, original)) {
    std::fprintf(stderr, "cannot write %s\n", binary.c_str());
    fs::remove_all(folder);
    return 1;
  }
  std::printf("data: %lld MB of random bytes 1..255, best of %d runs\n", megabytes, runs);

  // Encoding: ConvHex(1) into `hex`, which is then the input of both decoders.
  const Timing encode = TimeConvHex(runs, binary, hex, 1);
  bool xxdRan = true;
  const double xxdEncode = BestOf(runs, [&] {
    return Time([&] { xxdRan = RunQuiet("xxd", {"-p", binary}, theirs) && xxdRan; });
  });
  const bool sameHex = Normalised(ReadWholeFile(theirs)) == ReadWholeFile(hex);

  // Decoding the same hexadecimal text.
  const Timing decode = TimeConvHex(runs, hex, ours, 0);
  const double xxdDecode = BestOf(runs, [&] {
    return Time([&] { xxdRan = RunQuiet("xxd", {"-r", "-p", hex}, theirs) && xxdRan; });
  });
  const bool sameBytes = ReadWholeFile(ours) == original && ReadWholeFile(theirs) == original;
  fs::remove_all(folder);

  if (!xxdRan) {
    std::printf("xxd failed\n");
    return 1;
  }
  std::printf("encode  ConvHex(1) file to file %9.1f ms  (conversion alone %.1f ms)\n",
              encode.fileToFile, encode.convertOnly);
  std::printf("        xxd -p                  %9.1f ms\n", xxdEncode);
  std::printf("decode  ConvHex(0) file to file %9.1f ms  (conversion alone %.1f ms)\n",
              decode.fileToFile, decode.convertOnly);
  std::printf("        xxd -r -p               %9.1f ms\n", xxdDecode);
  std::printf("ratio ConvHex(1) / xxd -p:    %.2f\n", encode.fileToFile / xxdEncode);
  std::printf("ratio ConvHex(0) / xxd -r -p: %.2f\n", decode.fileToFile / xxdDecode);
  if (!sameHex || !sameBytes) {
    std::printf("results differ: hex %s, bytes %s\n", sameHex ? "same" : "DIFFERENT",
                sameBytes ? "same" : "DIFFERENT");
    return 1;
  }
  return 0;
}
