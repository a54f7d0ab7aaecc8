// Times CTxtArray::LoadFromFileBuf on a large generated text file against
// `wc -l` on the same file, in the same run, with a warm cache.
//
//   quillet_bench_linelist [megabytes=100] [runs=5]
//
// Prints the best time of each and their ratio, and two figures that explain
// the rest: the reader alone (ReadLine over the file, no list), and the
// storage floor: what one CTxt object and one text block per line cost when
// the lines are already in memory (allocation and copy only). The file lives
// in a fresh temporary folder that is removed at the end.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/TextFileGenerator.h"
#include "platform/Memory.h"
#include "txt/CTxtArray.h"
#include "txt/LineReader.h"

namespace fs = std::filesystem;
using namespace quillet::bench;

namespace {

// Start and length (without CR LF) of every line of a CR LF text.
std::vector<std::pair<std::size_t, int>> LineSpans(const std::string& text) {
  std::vector<std::pair<std::size_t, int>> spans;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    spans.emplace_back(start, static_cast<int>(i - start - 1));
    start = i + 1;
  }
  return spans;
}

// Storage floor: one CTxt with an exact text block per line, lines copied
// from memory. Only the making is timed.
double StorageFloor(const std::string& text,
                    const std::vector<std::pair<std::size_t, int>>& spans) {
  std::vector<CTxt*> items(spans.size());
  const double ms = Time([&] {
    for (std::size_t i = 0; i < spans.size(); ++i) {
      CTxt* item = new CTxt;
      const int n = spans[i].second;
      item->data = static_cast<char*>(quillet::plat::AllocText(static_cast<std::size_t>(n) + 2));
      std::memcpy(item->data, text.data() + spans[i].first, static_cast<std::size_t>(n));
      item->data[n] = '\0';
      item->length = n;
      item->capacity = n + 2;
      items[i] = item;
    }
  });
  for (CTxt* item : items) delete item;
  return ms;
}

std::string ReadWholeFile(const std::string& path) {
  std::string text(static_cast<std::size_t>(fs::file_size(path)), '\0');
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::string();
  text.resize(std::fread(text.data(), 1, text.size(), file));
  std::fclose(file);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 100;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  if (megabytes < 1 || runs < 1) {
    std::fprintf(stderr, "usage: %s [megabytes=100] [runs=5]\n", argv[0]);
    return 2;
  }

  const fs::path folder = MakeTempFolder();
  const std::string path = (folder / "sample.txt").string();
  const long long written = quillet::bench::WriteSampleText(path, megabytes << 20, 20240607u);
  if (written < 0) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    fs::remove_all(folder);
    return 1;
  }
  std::printf("file: %s, %.1f MB, %lld lines (CR LF)\n", path.c_str(),
              static_cast<double>(fs::file_size(path)) / (1 << 20), written);

  int loaded = 0;
  // The call alone: the list is made before and destroyed after the clock.
  const double loadMs = BestOf(runs, [&] {
    auto lines = std::make_unique<CTxtArray>();
    CTxt message;
    return Time([&] { loaded = lines->LoadFromFileBuf(path.c_str(), message, 0); });
  });
  std::unique_ptr<char[]> line(new char[CTxtArray::kLineBuffer + 1]);
  long long readCount = 0;
  const double readMs = BestOf(runs, [&] {
    return Time([&] {
      readCount = 0;
      if (OpenLineReader(path.c_str()) != 1) return;
      while (ReadLine(line.get(), CTxtArray::kLineBuffer) >= 0) ++readCount;
      CloseLineReader();
    });
  });
  bool wcRan = true;
  const double wcMs = BestOf(runs, [&] {
    return Time([&] { wcRan = RunQuiet("wc", {"-l", path}) && wcRan; });
  });
  const std::string text = ReadWholeFile(path);
  const auto spans = LineSpans(text);
  const double floorMs = BestOf(runs, [&] { return StorageFloor(text, spans); });
  fs::remove_all(folder);

  std::printf("LoadFromFileBuf           %9.1f ms  (%d lines; the call alone)\n", loadMs, loaded);
  std::printf("ReadLine loop, no list    %9.1f ms  (%lld lines)\n", readMs, readCount);
  std::printf("storage floor, no reading %9.1f ms  (%zu objects + text blocks)\n", floorMs,
              spans.size());
  if (!wcRan) {
    std::printf("wc -l could not be run\n");
    return 1;
  }
  std::printf("wc -l, process included  %9.1f ms\n", wcMs);
  std::printf("ratio LoadFromFileBuf / wc -l: %.2f\n", loadMs / wcMs);
  return loaded == written ? 0 : 1;
}
