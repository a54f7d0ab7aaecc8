#include "platform/win32/FileOwnership.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/FileReplaceFaults.h"
#include "platform/win32/ReplaceFiles.h"
#include "platform/win32/WideNames.h"

namespace quillet::plat {

namespace {

constexpr SECURITY_INFORMATION kKeptSecurity =
    OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;

/// The unnamed stream, the file's content: not copied as a named one.
constexpr wchar_t kContentStream[] = L"::$DATA";

// The target's security descriptor (self-relative). false with the last error.
bool ReadSecurity(const std::wstring& path, std::vector<char>& descriptor) {
  DWORD needed = 0;
  GetFileSecurityW(path.c_str(), kKeptSecurity, nullptr, 0, &needed);
  if (needed == 0) return false;
  descriptor.assign(needed, 0);
  return GetFileSecurityW(path.c_str(), kKeptSecurity, descriptor.data(), needed, &needed) != 0;
}

bool ReadSecurity(HANDLE file, std::vector<char>& descriptor) {
  DWORD needed = 0;
  GetKernelObjectSecurity(file, kKeptSecurity, nullptr, 0, &needed);
  if (needed == 0) return false;
  descriptor.assign(needed, 0);
  return GetKernelObjectSecurity(file, kKeptSecurity, descriptor.data(), needed, &needed) != 0;
}

bool SameSid(PSID a, PSID b) {
  if (a == nullptr || b == nullptr) return a == b;
  return EqualSid(a, b) != 0;
}

struct Parts {
  PSID owner = nullptr;
  PSID group = nullptr;
  BOOL daclPresent = FALSE;
  PACL dacl = nullptr;
  bool protectedDacl = false;  ///< none of the folder's entries inherited
};

// The owner, group and DACL of a self-relative descriptor.
bool PartsOf(const std::vector<char>& descriptor, Parts& parts) {
  auto* sd = const_cast<char*>(descriptor.data());
  BOOL defaulted = FALSE;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  if (!GetSecurityDescriptorOwner(sd, &parts.owner, &defaulted) ||
      !GetSecurityDescriptorGroup(sd, &parts.group, &defaulted) ||
      !GetSecurityDescriptorDacl(sd, &parts.daclPresent, &parts.dacl, &defaulted) ||
      !GetSecurityDescriptorControl(sd, &control, &revision))
    return false;
  parts.protectedDacl = (control & SE_DACL_PROTECTED) != 0;
  return true;
}

bool SameOwners(const Parts& a, const Parts& b) {
  return SameSid(a.owner, b.owner) && SameSid(a.group, b.group);
}

bool SameDacl(const Parts& a, const Parts& b) {
  if (a.daclPresent != b.daclPresent || a.protectedDacl != b.protectedDacl) return false;
  if (a.dacl == nullptr || b.dacl == nullptr) return a.dacl == b.dacl;
  return a.dacl->AclSize == b.dacl->AclSize && a.dacl->AceCount == b.dacl->AceCount &&
         std::memcmp(a.dacl, b.dacl, a.dacl->AclSize) == 0;
}

// Gives the new file the owner and group of `wanted`, through a handle of
// its own that asks for the right to set them (security only, so the new
// file's handle without sharing does not stand in the way).
bool SetOwners(const std::wstring& newFile, const std::vector<char>& wanted) {
  HANDLE file = CreateFileW(newFile.c_str(), WRITE_OWNER,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool set =
      SetKernelObjectSecurity(file, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION,
                              const_cast<char*>(wanted.data())) != 0;
  const DWORD code = GetLastError();
  CloseHandle(file);
  SetLastError(code);
  return set;
}

// Copies the target's owner, group and DACL onto the new file and checks them.
bool CarrySecurity(HANDLE file, const std::wstring& newFile, const std::wstring& target) {
  std::vector<char> wanted, now;
  Parts want, have;
  if (!ReadSecurity(target, wanted) || !PartsOf(wanted, want)) return false;
  // The DACL's protection goes with it.
  const SECURITY_INFORMATION dacl =
      DACL_SECURITY_INFORMATION | (want.protectedDacl ? PROTECTED_DACL_SECURITY_INFORMATION
                                                      : UNPROTECTED_DACL_SECURITY_INFORMATION);
  if (!SetKernelObjectSecurity(file, dacl, wanted.data())) return false;
  if (!ReadSecurity(file, now) || !PartsOf(now, have)) return false;
  if (!SameOwners(want, have)) {
    if (!SetOwners(newFile, wanted)) return false;
    if (!ReadSecurity(file, now) || !PartsOf(now, have)) return false;
  }
  if (SameOwners(want, have) && SameDacl(want, have)) return true;
  SetLastError(ERROR_INVALID_OWNER);
  return false;
}

// Copies one named stream (":name:$DATA") of the target into the new file.
bool CopyStream(const std::wstring& target, const std::wstring& newFile, const wchar_t* stream) {
  HANDLE from = CreateFileW((target + stream).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (from == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  const bool read = replace::ReadAll(from, bytes);
  CloseHandle(from);
  if (!read) return false;
  HANDLE to = CreateFileW((newFile + stream).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
  if (to == INVALID_HANDLE_VALUE) return false;
  const bool written = replace::WriteAllAtStart(to, bytes.data(), bytes.size());
  const DWORD code = GetLastError();
  CloseHandle(to);
  SetLastError(code);
  return written;
}

// Copies every named stream of the target. A file system that keeps no
// streams (or a system that cannot list them) has none to copy.
bool CarryStreams(const std::wstring& target, const std::wstring& newFile) {
  WIN32_FIND_STREAM_DATA found;
  HANDLE search = FindFirstStreamW(target.c_str(), FindStreamInfoStandard, &found, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    return code == ERROR_HANDLE_EOF || code == ERROR_CALL_NOT_IMPLEMENTED ||
           code == ERROR_INVALID_FUNCTION || code == ERROR_INVALID_PARAMETER ||
           code == ERROR_NOT_SUPPORTED;
  }
  bool copied = true;
  do {
    if (std::wcscmp(found.cStreamName, kContentStream) != 0)
      copied = CopyStream(target, newFile, found.cStreamName);
  } while (copied && FindNextStreamW(search, &found));
  const DWORD code = GetLastError();
  FindClose(search);
  SetLastError(code);
  return copied;
}

}  // namespace

bool CarryOwnership(HANDLE file, const std::string& newPath, const std::string& target) {
  if (faults::ReplaceStepFails(FileReplaceStep::kCarry)) return false;
  std::wstring wideTarget, wideNew;
  if (!SystemPath(target.c_str(), wideTarget) || !SystemPath(newPath.c_str(), wideNew))
    return false;
  return CarrySecurity(file, wideNew, wideTarget) && CarryStreams(wideTarget, wideNew);
}

}  // namespace quillet::plat
