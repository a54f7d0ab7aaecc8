// Giving a new file everything an existing file has besides its content:
// owner, group, permission bits and extended attributes (ACLs among them).
#ifndef QUILLET_PLATFORM_POSIX_FILEOWNERSHIP_H
#define QUILLET_PLATFORM_POSIX_FILEOWNERSHIP_H

#include <sys/stat.h>

#include <string>

namespace quillet::plat {

/// Gives the open new file fd the owner, group and permission bits
/// (set-ID and sticky bits included) of `st`, the status of the existing
/// file at `path`, and exactly the extended attributes this process sees
/// on it (values as they are; attributes the new file got from its folder,
/// an inherited ACL, are removed), then reads them back to check.
/// Result: true when the new file has them all; false with errno (EPERM:
/// the owner or an attribute may not be given) when one is missing or
/// different.
bool CarryOwnership(int fd, const std::string& path, const struct stat& st);

}  // namespace quillet::plat

#endif
