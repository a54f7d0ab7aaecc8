#include "platform/FileIdentity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <vector>

#include "platform/WorkingFolder.h"

namespace quillet::plat {

namespace {

// The most symbolic links one resolution follows: the system's own limit
// (MAXSYMLINKS of Linux), beyond which it reports a loop.
constexpr int kMaxLinksFollowed = 40;

// The parts of path between its separators, without the empty ones and ".".
std::vector<std::string> PartsOf(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start && path.compare(start, end - start, ".") != 0)
      parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string Joined(const std::vector<std::string>& parts) {
  if (parts.empty()) return "/";
  std::string path;
  for (const std::string& part : parts) path += "/" + part;
  return path;
}

// Whether the system takes path to name a folder: it ends in a separator
// or in the part ".".
bool EndsAsFolder(const std::string& path) {
  return path.back() == '/' || path == "." ||
         (path.size() >= 2 && path.compare(path.size() - 2, 2, "/.") == 0);
}

bool ReadLink(const std::string& path, std::string& target) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) < buffer.size()) {
      target.assign(buffer.data(), static_cast<std::size_t>(n));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// One resolution: the parts kept so far (from the root) and the parts still
// to take, to which a link's target is added in front when a ".." must go
// through it.
struct Resolution {
  std::vector<std::string> kept;
  std::deque<std::string> pending;
  int linksFollowed = 0;
  MissingParts missing;
};

// A ".." after the kept parts: the parent of the folder they name. A link
// is replaced by its target, followed by the "..". 0, or the system's error.
int StepUp(Resolution& r) {
  if (r.kept.empty()) return 0;  // the root is its own parent
  const std::string here = Joined(r.kept);
  struct stat st;
  int error = 0;
  std::string target;
  if (lstat(here.c_str(), &st) != 0)
    error = errno;
  else if (S_ISLNK(st.st_mode) && ++r.linksFollowed > kMaxLinksFollowed)
    error = ELOOP;
  else if (S_ISLNK(st.st_mode) && !ReadLink(here, target))
    error = errno;
  else if (!S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode))
    error = ENOTDIR;
  if (error != 0 && r.missing == MissingParts::kRefused) return error;
  r.kept.pop_back();
  // Taken back by name, or the parent of a real folder: done.
  if (error != 0 || !S_ISLNK(st.st_mode)) return 0;
  if (target[0] == '/') r.kept.clear();
  r.pending.push_front("..");
  const std::vector<std::string> parts = PartsOf(target);
  r.pending.insert(r.pending.begin(), parts.begin(), parts.end());
  return 0;
}

// A path that the system takes for a folder must be one.
int FolderError(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

int ResolvePath(const char* path, MissingParts missing, std::string& resolved) {
  resolved.clear();
  if (path == nullptr || *path == '\0') return ENOENT;
  std::string whole = path;
  if (whole[0] != '/') {
    const std::string current = CurrentFolder();
    if (current.empty()) return errno != 0 ? errno : ENOENT;
    whole = current + "/" + whole;
  }
  Resolution r{{}, {}, 0, missing};
  const std::vector<std::string> parts = PartsOf(whole);
  r.pending.assign(parts.begin(), parts.end());
  while (!r.pending.empty()) {
    std::string part = std::move(r.pending.front());
    r.pending.pop_front();
    if (part != "..") {
      r.kept.push_back(std::move(part));
      continue;
    }
    if (const int error = StepUp(r)) return error;
  }
  const std::string result = Joined(r.kept);
  if (missing == MissingParts::kRefused && EndsAsFolder(whole))
    if (const int error = FolderError(result)) return error;
  resolved = result;
  return 0;
}

bool SameFile(const char* a, const char* b) {
  struct stat sa, sb;
  if (a == nullptr || b == nullptr || stat(a, &sa) != 0 || stat(b, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool ReadFileVersion(const char* path, FileVersion& version) {
  struct stat st;
  if (path == nullptr || stat(path, &st) != 0) return false;
  version.device = static_cast<std::uint64_t>(st.st_dev);
  version.file = static_cast<std::uint64_t>(st.st_ino);
  version.size = static_cast<std::int64_t>(st.st_size);
  version.written = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  version.changed = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  version.links = static_cast<int>(st.st_nlink);
  return true;
}

bool SystemFileName(const char* path, std::string& name) {
  struct stat st;
  const bool found = path != nullptr && lstat(path, &st) == 0;
  name = found ? path : "";
  return found;
}

}  // namespace quillet::plat
