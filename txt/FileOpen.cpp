/*
 * Opens a file stream through the platform layer, then closes it and reports EISDIR when the path
 * turns out to be a folder.
 */
#include "txt/FileOpen.h"

#include <cerrno>

#include "platform/FileSystem.h"

namespace quillet::txt {

std::FILE* OpenFileNotFolder(const char* path, const char* mode) {
  if (path == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  std::FILE* file = quillet::plat::OpenFileStream(path, mode);
  if (file == nullptr) return nullptr;
  quillet::plat::FileInfo info;
  // A failed stat is not an error here: the stream already opened is returned.
  if (quillet::plat::StatPath(path, info) && info.isDirectory) {
    std::fclose(file);
    errno = EISDIR;
    return nullptr;
  }
  return file;
}

}  // namespace quillet::txt
