// The version of the running operating system.
#ifndef QUILLET_PLATFORM_OSVERSION_H
#define QUILLET_PLATFORM_OSVERSION_H

namespace quillet::plat {

/// A system's version numbers.
struct SystemVersion {
  int major = 0;
  int minor = 0;
  /// true on Windows, where the numbers are the system's own (6.1 for
  /// Windows 7, 4.10 for Windows 98); false elsewhere, where they are the
  /// kernel's (6.1 for Linux 6.1).
  bool windows = false;
};

/// The running system's version: Windows, as the system reports it whatever
/// the program's compatibility settings (RtlGetVersion, else
/// GetVersionExA); elsewhere the kernel release of uname, read as
/// major.minor. 0.0 when the system does not tell.
SystemVersion RunningSystemVersion();

}  // namespace quillet::plat

#endif
