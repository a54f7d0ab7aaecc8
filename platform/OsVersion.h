// The version of the running operating system.
#ifndef QUILLET_PLATFORM_OSVERSION_H
#define QUILLET_PLATFORM_OSVERSION_H

#include "platform/OsVersionInfo.h"

namespace quillet::plat {

/// The running system's version: Windows, as the system reports it whatever
/// the program's compatibility settings (RtlGetVersion, else
/// GetVersionExA); elsewhere the kernel release of uname, read as
/// major.minor. 0.0 when the system does not tell.
OsVersionInfo RunningSystemVersion();

}  // namespace quillet::plat

#endif
