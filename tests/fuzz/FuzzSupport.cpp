#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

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
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  Require(static_cast<bool>(out), "cannot write the scratch file");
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
// QUILLET_HOME exist before any library code runs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quillet::fuzz::ScratchDir();
  return 0;
}
