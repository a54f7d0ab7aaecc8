// Times writing records through CRamFile::Write (its default buffer of
// 20,000,000 bytes) against the same records through fwrite with a buffer of
// the same size (setvbuf), in the same run, into files of the same folder.
//
//   quillet_bench_ramfile [megabytes=1024] [record=100] [runs=3]
//   quillet_bench_ramfile --one ramfile|stdio PATH [megabytes=1024] [record=100]
//
// Each side writes `megabytes` MB in records of `record` bytes and closes
// its file; the time includes the close. The RAM file commits its file to
// the device at every flush (its buffer full, and the close); fwrite does
// not, so a third line shows fwrite followed by one fsync before its close,
// for comparison. Each side runs `runs` times after a warm-up round, in
// turns; the best times and the ratio are printed, and both files must hold
// the same bytes. The files live in a fresh temporary folder, removed at
// the end.
//
// With --one, a single side writes PATH once and the program ends: two such
// commands, one per side, into the same file on a tmpfs (/dev/shm), are the
// pair to time side by side from outside, as whole processes:
//
//   quillet_bench_ramfile --one ramfile /dev/shm/ramfile-bench.bin
//   quillet_bench_ramfile --one stdio /dev/shm/ramfile-bench.bin
//
// The sides ramfile-mt and stdio-mt first start a thread that only waits,
// so that the process has two: each write then takes its lock (the C
// library's streams, like CRamFile, take none while a process has one).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "support/CRamFile.h"
#include "txt/CTxt.h"

namespace fs = std::filesystem;
using namespace quillet::bench;

namespace {

constexpr std::size_t kStdioBuffer = 20000000;

// 1,000 different records of `size` bytes, written in turn.
std::vector<std::string> Records(int size) {
  std::vector<std::string> records(1000);
  for (std::size_t r = 0; r < records.size(); ++r) {
    std::string& record = records[r];
    record.resize(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
      record[static_cast<std::size_t>(i)] = static_cast<char>('!' + (r * 7 + i) % 90);
    if (size > 1) record.back() = '\n';
  }
  return records;
}

bool WriteRamFile(const std::string& path, const std::vector<std::string>& records,
                  long long count) {
  CRamFile file;
  CTxt message;
  if (file.OpenRF(path.c_str(), message, 0, 0) != 0) {
    std::fprintf(stderr, "%s\n", static_cast<const char*>(message));
    return false;
  }
  const int size = static_cast<int>(records[0].size());
  bool ok = true;
  for (long long i = 0; i < count; ++i)
    ok = file.Write(records[static_cast<std::size_t>(i % 1000)].data(), size) == size && ok;
  return file.Close('R') == 0 && ok;
}

bool WriteStdio(const std::string& path, const std::vector<std::string>& records, long long count,
                bool sync) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  // The buffer is given: with a null one, glibc keeps its own of st_blksize
  // bytes whatever size is asked for.
  std::vector<char> buffer(kStdioBuffer);
  if (std::setvbuf(file, buffer.data(), _IOFBF, buffer.size()) != 0) {
    std::fclose(file);
    return false;
  }
  const std::size_t size = records[0].size();
  bool ok = true;
  for (long long i = 0; i < count; ++i)
    ok = std::fwrite(records[static_cast<std::size_t>(i % 1000)].data(), 1, size, file) == size &&
         ok;
  if (sync) ok = std::fflush(file) == 0 && fsync(fileno(file)) == 0 && ok;
  return std::fclose(file) == 0 && ok;
}

bool SameFiles(const std::string& a, const std::string& b) {
  if (fs::file_size(a) != fs::file_size(b)) return false;
  std::FILE* fa = std::fopen(a.c_str(), "rb");
  std::FILE* fb = std::fopen(b.c_str(), "rb");
  bool same = fa != nullptr && fb != nullptr;
  std::vector<char> x(1 << 20), y(1 << 20);
  while (same) {
    const std::size_t n = std::fread(x.data(), 1, x.size(), fa);
    same = std::fread(y.data(), 1, y.size(), fb) == n &&
           std::equal(x.begin(), x.begin() + n, y.begin());
    if (n == 0) break;
  }
  if (fa != nullptr) std::fclose(fa);
  if (fb != nullptr) std::fclose(fb);
  return same;
}

// One side, once, into path (emptied first). Result: the exit status.
int WriteOnce(const std::string& side, const std::string& path, long long megabytes, int record) {
  const bool threaded = side == "ramfile-mt" || side == "stdio-mt";
  const bool ramFile = side == "ramfile" || side == "ramfile-mt";
  if ((!ramFile && side != "stdio" && side != "stdio-mt") || path.empty() || megabytes < 1 ||
      record < 1 || record > 1000000) {
    std::fprintf(stderr,
                 "usage: quillet_bench_ramfile --one ramfile|stdio|ramfile-mt|stdio-mt PATH "
                 "[megabytes=1024] [record=100]\n");
    return 2;
  }
  const long long count = (megabytes << 20) / record;
  const std::vector<std::string> records = Records(record);
  std::error_code ignored;
  fs::remove(path, ignored);
  std::promise<void> done;
  std::thread waiter;
  if (threaded) waiter = std::thread([&] { done.get_future().wait(); });
  const bool ok =
      ramFile ? WriteRamFile(path, records, count) : WriteStdio(path, records, count, false);
  if (threaded) {
    done.set_value();
    waiter.join();
  }
  if (!ok) std::fprintf(stderr, "writing %s failed\n", path.c_str());
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--one")
    return WriteOnce(argc > 2 ? argv[2] : "", argc > 3 ? argv[3] : "",
                     argc > 4 ? std::atoll(argv[4]) : 1024, argc > 5 ? std::atoi(argv[5]) : 100);
  const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 1024;
  const int record = argc > 2 ? std::atoi(argv[2]) : 100;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
  if (megabytes < 1 || record < 1 || record > 1000000 || runs < 1) {
    std::fprintf(stderr, "usage: %s [megabytes=1024] [record=100] [runs=3]\n", argv[0]);
    return 2;
  }
  const long long count = (megabytes << 20) / record;
  const std::vector<std::string> records = Records(record);
  const fs::path folder = MakeTempFolder();
  const std::string ramPath = (folder / "ramfile.bin").string();
  const std::string stdioPath = (folder / "stdio.bin").string();
  const std::string syncPath = (folder / "stdio-sync.bin").string();

  bool ok = true;
  double ram = 1e300, stdio = 1e300, synced = 1e300;
  for (int i = 0; i <= runs; ++i) {  // the first round warms up
    fs::remove(ramPath);
    fs::remove(stdioPath);
    fs::remove(syncPath);
    const double r = Time([&] { ok = WriteRamFile(ramPath, records, count) && ok; });
    const double s = Time([&] { ok = WriteStdio(stdioPath, records, count, false) && ok; });
    const double f = Time([&] { ok = WriteStdio(syncPath, records, count, true) && ok; });
    if (i == 0) continue;
    ram = std::min(ram, r);
    stdio = std::min(stdio, s);
    synced = std::min(synced, f);
  }
  const bool same = ok && SameFiles(ramPath, stdioPath);
  fs::remove_all(folder);

  std::printf("%lld records of %d bytes (%lld MB), best of %d runs\n", count, record, megabytes,
              runs);
  std::printf("CRamFile::Write, 20,000,000-byte buffer   %9.1f ms\n", ram);
  std::printf("fwrite, setvbuf 20,000,000 bytes          %9.1f ms\n", stdio);
  std::printf("fwrite, the same, fsync before fclose     %9.1f ms\n", synced);
  std::printf("ratio CRamFile / fwrite: %.2f\n", ram / stdio);
  std::printf("ratio CRamFile / fwrite with fsync: %.2f\n", ram / synced);
  if (!same) {
    std::printf("the files differ or a write failed\n");
    return 1;
  }
  return 0;
}
