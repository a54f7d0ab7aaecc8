// Giving a new file everything an existing file has besides its content
// and attributes: owner, group and DACL, and its named (alternate) streams.
#ifndef QUILLET_PLATFORM_WIN32_FILEOWNERSHIP_H
#define QUILLET_PLATFORM_WIN32_FILEOWNERSHIP_H

#include <windows.h>

#include <string>

namespace quillet::plat {

/// The access a new file's handle needs for CarryOwnership (its owner has
/// it always; the right to set an owner is asked for apart, and only when
/// the owner or group differ).
inline constexpr DWORD kCarryAccess = READ_CONTROL | WRITE_DAC;

/// Gives the new file (open as `file` with kCarryAccess, at `newPath`) the
/// owner, group and DACL of the existing file at `target` (as they are,
/// inherited entries and protection included), then reads them back to
/// check; copies each of the target's named streams into the new file.
/// Result: true when the new file has them all; false with the last error
/// (ERROR_INVALID_OWNER: this process may not give it that owner) when one
/// is missing or different.
bool CarryOwnership(HANDLE file, const std::string& newPath, const std::string& target);

}  // namespace quillet::plat

#endif
