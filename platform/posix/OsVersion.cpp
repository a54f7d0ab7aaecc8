#include "platform/OsVersion.h"

#include <sys/utsname.h>

#include <cstdio>

namespace quillet::plat {

OsVersionInfo RunningSystemVersion() {
  OsVersionInfo version;
  struct utsname names;
  if (uname(&names) != 0) return version;
  int major = 0, minor = 0;
  // A release such as "6.1.0-18-amd64": the first two numbers count.
  if (std::sscanf(names.release, "%d.%d", &major, &minor) == 2 && major >= 0 && minor >= 0) {
    version.major = major;
    version.minor = minor;
  }
  return version;
}

}  // namespace quillet::plat
