/*
 * Helpers shared by the POSIX replacement steps: hidden names beside a target, suffix swaps
 * between new file and kept copy, whole positioned reads and writes, folder commits and error
 * recording. RandomBesideName and IsBesideNameOf agree on the shape dot, name, dot, kRandomLength
 * letters, suffix. Fail reads errno, so it must run before anything else changes it.
 */
#include "platform/posix/ReplaceFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace quillet::plat::replace {

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Path unchanged when it lacks the from suffix; "/d/.f.aB3xYz.tmp" with ".tmp" to ".old" gives
// "/d/.f.aB3xYz.old".
std::string Exchanged(const std::string& path, const char* from, const char* to) {
  const std::string suffix = from;
  if (!EndsWith(path, suffix)) return path;
  return path.substr(0, path.size() - suffix.size()) + to;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsBesideNameOf(const std::string& entry, const std::string& name, const char* suffix) {
  const std::string prefix = "." + name + ".";
  const std::string end = suffix;
  // Length is checked first so exactly kRandomLength characters sit between prefix and suffix; for
  // name "f" and ".tmp", 3 plus 6 plus 4 gives 13.
  if (entry.size() != prefix.size() + kRandomLength + end.size()) return false;
  return entry.compare(0, prefix.size(), prefix) == 0 && EndsWith(entry, end);
}

std::string RandomBesideName(const std::string& target, const char* suffix) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Seeded once per process, mixing in the pid so processes started together draw different names.
  static std::mt19937 random(std::random_device{}() ^ static_cast<unsigned>(getpid()));
  std::string name = FolderOf(target) + "/." + NameOf(target) + ".";
  for (std::size_t i = 0; i < kRandomLength; ++i)
    name += kLetters[random() % (sizeof kLetters - 1)];
  return name + suffix;
}

std::string KeptCopyFor(const std::string& newFile) {
  return Exchanged(newFile, kNewSuffix, kKeptSuffix);
}

std::string NewFileFor(const std::string& keptCopy) {
  return Exchanged(keptCopy, kKeptSuffix, kNewSuffix);
}

bool WriteAllAt(int fd, const void* bytes, std::size_t size, std::size_t offset) {
  const char* from = static_cast<const char*>(bytes);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd, from + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // A zero-byte write would loop forever, so it is reported as EIO.
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, std::string& bytes) {
  bytes.clear();
  char block[1 << 16];
  // Reads by offset from 0, leaving the descriptor's own position untouched.
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, block, sizeof block, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(block, static_cast<std::size_t>(n));
    at += n;
  }
}

void CommitFolder(const std::string& folder) {
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: a folder that cannot be opened is skipped without error.
  if (dir < 0) return;
  fsync(dir);
  close(dir);
}

bool Fail(FileReplaceError& error, FileReplaceStep step, const std::string& path) {
  error.step = step;
  // A failure that left errno at 0 still reports EIO, keeping code 0 for Refuse's refusals.
  error.code = errno != 0 ? errno : EIO;
  error.path = path;
  return false;
}

bool Refuse(FileReplaceError& error, FileReplaceStep step, const std::string& path,
            FileReplaceRefusal refusal, int links) {
  error.step = step;
  error.code = 0;
  error.path = path;
  error.refusal = refusal;
  error.links = links;
  return false;
}

}  // namespace quillet::plat::replace
