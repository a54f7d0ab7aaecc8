// ReplaceHelper: replaces one file's content as the prepare command does,
// for the kill-safety test of the rewrite in place. `ReplaceHelper TARGET
// SOURCE` writes SOURCE's bytes into TARGET through ReplaceFileContent,
// with the new file's taking on of the target's owner made to fail, so that
// the target is rewritten in place under a kept copy of its old content, as
// it is for a module whose owner this process may not give a file to.
// Exit code: 0 replaced, 1 not replaced, 2 wrong arguments or no SOURCE.
#include <cstdio>
#include <string>

#include "platform/FileReplace.h"

namespace {

#ifdef _WIN32
constexpr int kOwnerRefused = 1307;  // ERROR_INVALID_OWNER
#else
constexpr int kOwnerRefused = 1;  // EPERM
#endif

bool ReadWhole(const char* path, std::string& bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  char block[1 << 16];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, n);
  const bool read = std::ferror(file) == 0;
  std::fclose(file);
  return read;
}

}  // namespace

int main(int argc, char** argv) {
  std::string bytes;
  if (argc != 3 || !ReadWhole(argv[2], bytes)) return 2;
  quillet::plat::InjectFileReplaceFailure(quillet::plat::FileReplaceStep::kCarry, kOwnerRefused);
  quillet::plat::FileReplaceError error;
  return quillet::plat::ReplaceFileContent(argv[1], bytes.data(), bytes.size(), error) ? 0 : 1;
}
