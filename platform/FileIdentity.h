// Whether two paths lead to the same file.
#ifndef QUILLET_PLATFORM_FILEIDENTITY_H
#define QUILLET_PLATFORM_FILEIDENTITY_H

namespace quillet::plat {

/// true when both paths exist and name the same file (same device and file
/// number, so also through links, "." and ".." or another spelling); false
/// otherwise, also when either does not exist.
bool SameFile(const char* a, const char* b);

}  // namespace quillet::plat

#endif
