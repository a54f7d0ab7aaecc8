// A system's version numbers, as the system layer reads them and the
// launcher's replaceable version source (support/Launcher.h) gives them.
#ifndef QUILLET_PLATFORM_OSVERSIONINFO_H
#define QUILLET_PLATFORM_OSVERSIONINFO_H

struct OsVersionInfo {
  int major = 0;
  int minor = 0;
  /// true on Windows, where the numbers are the system's own (6.1 for
  /// Windows 7, 4.10 for Windows 98); false elsewhere, where they are the
  /// kernel's (6.1 for Linux 6.1).
  bool windows = false;
};

#endif
