// The system errors a write can meet, for tests that inject them into every
// write path: the same table on every system, each error with its runtime
// code (errno, what a stream reports) and the system's own code (what
// ReplaceFileContent and the append file report; on Windows GetLastError's).
#ifndef QUILLET_TESTS_COMMON_WRITEFAULTS_H
#define QUILLET_TESTS_COMMON_WRITEFAULTS_H

#include <cerrno>
#include <map>
#include <string>

#include "platform/SysError.h"
#include "tests/common/TestDir.h"

namespace quillet::test {

struct WriteFault {
  const char* name;
  int runtime;  ///< errno
  int system;   ///< errno / GetLastError
};

inline constexpr WriteFault kWriteFaults[] = {
#ifdef _WIN32
    {"disk full", ENOSPC, 112},      // ERROR_DISK_FULL
    {"access denied", EACCES, 5},    // ERROR_ACCESS_DENIED
    {"write protected", EROFS, 19},  // ERROR_WRITE_PROTECT
    {"device error", EIO, 1117},     // ERROR_IO_DEVICE
#else
    {"disk full", ENOSPC, ENOSPC},
    {"access denied", EACCES, EACCES},
    {"write protected", EROFS, EROFS},
    {"device error", EIO, EIO},
#endif
};

/// The reason a writer gives for a file in a folder that does not exist:
/// the system's, which Windows words as a missing path.
inline std::string MissingFolderReason() {
#ifdef _WIN32
  return plat::SystemErrorReason(3);  // ERROR_PATH_NOT_FOUND
#else
  return plat::SystemErrorReason(ENOENT);
#endif
}

/// Every file below folder (its path relative to folder, '/' separators)
/// with its bytes; a folder maps to "<folder>". A write that failed must
/// leave this as it was: no old byte lost, no temporary file left.
inline std::map<std::string, std::string> FolderContent(const std::string& folder) {
  std::map<std::string, std::string> content;
  for (const auto& entry : EntriesBelow(folder)) {
    const std::string name = entry.lexically_relative(FsPath(folder)).generic_u8string();
    const std::string full = folder + "/" + name;
    content[name] = std::filesystem::is_directory(entry) ? "<folder>" : ReadBytes(full);
  }
  return content;
}

}  // namespace quillet::test

#endif
