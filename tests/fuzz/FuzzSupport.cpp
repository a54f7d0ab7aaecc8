#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "txt/LineReader.h"

namespace quillet::fuzz {
namespace {

struct Scratch {
  std::string path;
  Scratch() {
    // Memory-backed where there is such a folder: the targets write a file
    // per input, and the settings writer forces each write to the disk.
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    if (std::filesystem::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0) {
      base = "/dev/shm";
    }
    std::string templ = base + "/quillet-fuzz.XXXXXX";
    if (!mkdtemp(templ.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    path = templ;
    setenv("QUILLET_HOME", (path + "/home").c_str(), 1);
    std::filesystem::create_directories(path + "/home");
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

const std::string& ScratchDir() {
  static Scratch scratch;
  return scratch.path;
}

std::string ScratchFile(const char* name) { return ScratchDir() + "/" + name; }

void WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  // The system's calls directly: a stream would allocate its buffer for
  // every input.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  Require(fd >= 0, "cannot open the scratch file");
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  Require(close(fd) == 0 && done == size, "cannot write the scratch file");
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

void SplitAtNul(const std::uint8_t* data, std::size_t size, std::string* parts, int count) {
  const char* text = reinterpret_cast<const char*>(data);
  std::size_t at = 0;
  for (int i = 0; i < count; ++i) {
    parts[i].clear();
    if (at > size) continue;
    std::size_t end = at;
    if (i + 1 < count) {
      while (end < size && text[end] != '\0') ++end;
    } else {
      end = size;
    }
    parts[i].assign(text + at, end - at);
    at = end + 1;
  }
}

}  // namespace quillet::fuzz

// libFuzzer calls this once before the first input: the scratch folder and
// QUILLET_HOME exist before any library code runs. The line reader gets its
// smallest buffer: the inputs are a few kilobytes, so only a small buffer
// makes their lines cross the reader's refills (and a file then costs no
// large allocation).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quillet::fuzz::ScratchDir();
  setenv("BGETLRAM", std::to_string(kLineReaderMinBuffer).c_str(), 1);
  return 0;
}
