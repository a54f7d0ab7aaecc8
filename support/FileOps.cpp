#include "support/FileOps.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/FileIdentity.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "txt/TextHelpers.h"

namespace {

// 0 when the folder exists afterwards (made now or before), else -1. The
// text before a leading separator names the root folder.
int MakeOneFolder(const std::string& path) {
  const char* folder = path.empty() ? "/" : path.c_str();
  return (quillet::plat::MakeFolder(folder) == 0 || quillet::plat::IsFolder(folder)) ? 0 : -1;
}

bool SameName(const char* a, const char* b) {
  if (std::strlen(a) != std::strlen(b)) return false;
  return quillet::plat::kFileNamesIgnoreCase ? StrCompareNoCase(a, b, 1) == 0
                                             : std::strcmp(a, b) == 0;
}

// The largest copy buffer the allocator grants, or null.
char* CopyBuffer(int& size) {
  for (size = kFileCopyBufferMax; size >= kFileCopyBufferMin; size -= kFileCopyBufferStep)
    if (void* block = std::malloc(static_cast<std::size_t>(size))) return static_cast<char*>(block);
  return nullptr;
}

// Copies the open source to the open target in blocks of the buffer's size.
int CopyBlocks(std::FILE* from, std::FILE* to, char* buffer, int size) {
  std::size_t n;
  while ((n = std::fread(buffer, 1, static_cast<std::size_t>(size), from)) > 0)
    if (std::fwrite(buffer, 1, n, to) != n) return kFileCopyShortWrite;
  // A read error ends the copy like the end of the file, but the copy is
  // then incomplete and must not count as done.
  return std::ferror(from) ? kFileCopyCannotRead : kFileCopyDone;
}

// Opens both files and copies; the target is made only when the source can
// be read.
int CopyOpenFiles(const char* source, const char* target, char* buffer, int size) {
  quillet::plat::FileInfo info;
  std::FILE* from = quillet::plat::OpenFileStream(source, "rb");
  if (from == nullptr) return kFileCopyCannotRead;
  if (quillet::plat::StatPath(source, info) && info.isDirectory) {
    std::fclose(from);
    return kFileCopyCannotRead;
  }
  std::FILE* to = quillet::plat::OpenFileStream(target, "wb");
  if (to == nullptr) {
    std::fclose(from);
    return kFileCopyCannotOpenTarget;
  }
  int result = CopyBlocks(from, to, buffer, size);
  std::fclose(from);
  if (quillet::plat::CloseFileStream(to) != 0 && result == kFileCopyDone)
    result = kFileCopyShortWrite;
  return result;
}

}  // namespace

int MakeDirPath(const char* path, int parentsOnly) {
  if (path == nullptr || std::strlen(path) > static_cast<std::size_t>(kMakeDirPathMax)) return -1;
  std::string made;
  int result = 0;
  for (const char* p = path; *p; ++p) {
    if (p[0] == '\\' && p[1] == '\\') {
      made += "\\\\";
      ++p;
    } else if (*p == '\\' || *p == '/') {
      result = MakeOneFolder(made);
      made += '/';
    } else {
      made += *p;
    }
  }
  return parentsOnly ? result : MakeOneFolder(made);
}

void ToForwardSlashes(char* path) {
  if (path == nullptr) return;
  std::size_t i = 0;
  for (; path[i]; ++i) {
    if (path[i] != '\\') continue;
    if (path[i + 1] == '\\')
      ++i;
    else
      path[i] = '/';
  }
  while (i > 1 && path[i - 1] == '/') path[--i] = '\0';
}

int FileCopy(const char* source, const char* target) {
  if (source == nullptr) return kFileCopyNoSource;
  if (target == nullptr) return kFileCopyCannotOpenTarget;
  if (SameName(source, target) || quillet::plat::SameFile(source, target)) return kFileCopyDone;
  if (!quillet::plat::PathExists(source)) return kFileCopyNoSource;
  if (quillet::plat::PathExists(target) && quillet::plat::RemoveFile(target) != 0)
    return kFileCopyTargetNotDeleted;
  int size = 0;
  char* buffer = CopyBuffer(size);
  if (buffer == nullptr) return kFileCopyNoBuffer;
  int result = CopyOpenFiles(source, target, buffer, size);
  std::free(buffer);
  if (result == kFileCopyDone && !quillet::plat::PathExists(target)) return kFileCopyTargetMissing;
  return result;
}
