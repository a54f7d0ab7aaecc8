#include "platform/posix/FileOwnership.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "platform/FileReplaceFaults.h"

namespace quillet::plat {

namespace {

/// Name and value of each extended attribute of a file.
using Attributes = std::map<std::string, std::string>;

/// Attribute lists and values longer than this are not read (the system's
/// own limit for one value is 64 KiB).
constexpr std::size_t kMaxAttributeBytes = 1u << 20;

/// Where attributes are read from: a path (not followed when it is a
/// link) or an open file.
struct AttributeSource {
  const char* path = nullptr;
  int fd = -1;

  ssize_t List(char* names, std::size_t size) const {
    return fd >= 0 ? flistxattr(fd, names, size) : llistxattr(path, names, size);
  }
  ssize_t Get(const char* name, void* value, std::size_t size) const {
    return fd >= 0 ? fgetxattr(fd, name, value, size) : lgetxattr(path, name, value, size);
  }
};

// The bytes a list or get call gives, asking for the size first and again
// when the value grew in between (ERANGE). false with errno.
template <typename Call>
bool ReadSized(Call call, std::string& bytes) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    const ssize_t size = call(nullptr, 0);
    if (size < 0) return false;
    if (static_cast<std::size_t>(size) > kMaxAttributeBytes) {
      errno = E2BIG;
      return false;
    }
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
    const ssize_t got = call(buffer.data(), buffer.size());
    if (got >= 0) {
      bytes.assign(buffer.data(), static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

// Every attribute the source shows this process. A file system without
// extended attributes has none. false with errno when one cannot be read.
bool ReadAttributes(const AttributeSource& source, Attributes& attributes) {
  attributes.clear();
  std::string names;
  if (!ReadSized([&](char* to, std::size_t size) { return source.List(to, size); }, names))
    return errno == ENOTSUP;
  for (std::size_t at = 0; at < names.size();) {
    const std::string name = names.c_str() + at;
    at += name.size() + 1;
    if (name.empty()) continue;
    std::string value;
    if (ReadSized([&](char* to, std::size_t size) { return source.Get(name.c_str(), to, size); },
                  value)) {
      attributes[name] = value;
    } else if (errno != ENODATA) {  // gone in between: no longer there to keep
      return false;
    }
  }
  return true;
}

// Makes the new file's attributes `wanted`, from `present`. false with errno.
bool WriteAttributes(int fd, const Attributes& wanted, const Attributes& present) {
  for (const auto& [name, value] : present)
    if (wanted.count(name) == 0 && fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA)
      return false;
  for (const auto& [name, value] : wanted) {
    const auto there = present.find(name);
    if (there != present.end() && there->second == value) continue;
    if (fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  return true;
}

// Whether the new file now has what the target has.
bool HasAll(int fd, const struct stat& st, const Attributes& wanted) {
  struct stat now;
  Attributes present;
  return fstat(fd, &now) == 0 && now.st_uid == st.st_uid && now.st_gid == st.st_gid &&
         (now.st_mode & 07777) == (st.st_mode & 07777) &&
         ReadAttributes(AttributeSource{nullptr, fd}, present) && present == wanted;
}

}  // namespace

bool CarryOwnership(int fd, const std::string& path, const struct stat& st) {
  if (faults::ReplaceStepFails(FileReplaceStep::kCarry)) return false;
  // Only a privileged process may give a file away, or to a group it is
  // not in.
  if ((st.st_uid != geteuid() || st.st_gid != getegid()) && fchown(fd, st.st_uid, st.st_gid) != 0)
    return false;
  Attributes wanted, present;
  if (!ReadAttributes(AttributeSource{path.c_str(), -1}, wanted) ||
      !ReadAttributes(AttributeSource{nullptr, fd}, present) ||
      !WriteAttributes(fd, wanted, present))
    return false;
  // The mode last: changing the owner clears the set-ID bits, and an ACL
  // written sets the group bits; an ACL's mask and the mode's group bits are
  // one and the same, so this leaves the ACL as the target has it.
  if (fchmod(fd, st.st_mode & 07777) != 0) return false;
  if (HasAll(fd, st, wanted)) return true;
  // Something was dropped on the way: set-group-ID for a group this
  // process is not in, or an attribute the file system changed.
  errno = EPERM;
  return false;
}

}  // namespace quillet::plat
