/*
 * Reports the running Windows version. It asks ntdll's RtlGetVersion first and falls back to
 * GetVersionExA. The result is marked as Windows even when both lookups fail, in which case major
 * and minor keep their defaults.
 */
#include "platform/OsVersion.h"

#include <windows.h>

namespace quillet::plat {

namespace {

// RtlGetVersion reports the true version; GetVersionExA reports at most 6.2
// to a program without a compatibility manifest.
using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);

bool TrueVersion(DWORD& major, DWORD& minor) {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  if (ntdll == nullptr) return false;
  auto rtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof info;
  // RtlGetVersion returns an NTSTATUS, where 0 means success.
  if (rtlGetVersion == nullptr || rtlGetVersion(&info) != 0) return false;
  major = info.dwMajorVersion;
  minor = info.dwMinorVersion;
  return true;
}

}  // namespace

OsVersionInfo RunningSystemVersion() {
  OsVersionInfo version;
  // Set before either lookup, so that a failed lookup still returns a Windows result.
  version.windows = true;
  DWORD major = 0, minor = 0;
  if (!TrueVersion(major, minor)) {
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExA(&info)) return version;
#pragma GCC diagnostic pop
    major = info.dwMajorVersion;
    minor = info.dwMinorVersion;
  }
  version.major = static_cast<int>(major);
  version.minor = static_cast<int>(minor);
  return version;
}

}  // namespace quillet::plat
