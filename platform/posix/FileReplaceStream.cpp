#include "platform/FileReplaceStream.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string>

#include "platform/FileReplaceFaults.h"
#include "platform/posix/FileOwnership.h"
#include "platform/posix/KeptCopy.h"
#include "platform/posix/ReplaceFiles.h"

namespace quillet::plat {

struct FileReplaceStream::State {
  std::string final;  ///< the target, links followed
  replace::Existing existing;
  std::string temp;  ///< the new file's name; '' while it has none
  int fd = -1;       ///< the new file, open while a replacement is
  std::size_t size = 0;  ///< bytes written so far
};

namespace {

using replace::Fail;

// Removes the new file and closes it; errno stays as it was.
void Drop(std::string& temp, int& fd) {
  const int code = errno;
  if (!temp.empty()) unlink(temp.c_str());
  if (fd >= 0) close(fd);
  temp.clear();
  fd = -1;
  errno = code;
}

// Writes count bytes at offset, as far as an injected failure lets them.
bool WritePiece(int fd, const void* bytes, std::size_t count, std::size_t offset) {
  int injected = 0;
  const std::size_t allowed = faults::ReplaceWriteAllowance(count, &injected);
  if (!replace::WriteAllAt(fd, bytes, allowed, offset)) return false;
  if (injected == 0) return true;
  errno = injected;
  return false;
}

// The rewrite in place, for a target whose owner the new file cannot take:
// it needs the content at once, and reads it from the new file (mapped, so
// that it takes no memory of the process's own).
bool RewriteFromNewFile(FileReplaceStream::State& s, FileReplaceError& error) {
  // A nameless new file is reached through its descriptor's entry.
  const std::string name = !s.temp.empty() ? s.temp : "/proc/self/fd/" + std::to_string(s.fd);
  const int reader = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (reader < 0) {
    Drop(s.temp, s.fd);
    return Fail(error, FileReplaceStep::kCarry, s.final);
  }
  void* bytes = nullptr;
  if (s.size > 0) {
    bytes = mmap(nullptr, s.size, PROT_READ, MAP_SHARED, reader, 0);
    if (bytes == MAP_FAILED) {
      const int code = errno;
      close(reader);
      Drop(s.temp, s.fd);
      errno = code;
      return Fail(error, FileReplaceStep::kCarry, s.final);
    }
  }
  close(reader);
  const bool rewritten =
      replace::ReplaceInPlace(s.fd, s.temp, s.final, s.existing, s.size > 0 ? bytes : "", s.size,
                              FileReplaceOptions{}, error);
  if (s.size > 0) munmap(bytes, s.size);
  s.fd = -1;  // closed by the rewrite
  s.temp.clear();
  return rewritten;
}

}  // namespace

FileReplaceStream::FileReplaceStream() = default;

FileReplaceStream::~FileReplaceStream() { Abandon(); }

bool FileReplaceStream::IsOpen() const { return state_ != nullptr && state_->fd >= 0; }

bool FileReplaceStream::Open(const char* target, FileReplaceError& error) {
  error = FileReplaceError{};
  Abandon();
  faults::ArmReplaceFaults(target);
  if (target == nullptr || *target == '\0') {
    errno = EINVAL;
    return Fail(error, FileReplaceStep::kCheck, target != nullptr ? target : "");
  }
  if (state_ == nullptr) state_.reset(new (std::nothrow) State);
  if (state_ == nullptr) {
    errno = ENOMEM;
    return Fail(error, FileReplaceStep::kCreate, target);
  }
  State& s = *state_;
  s = State{};
  if (!replace::FinalName(target, s.final)) return Fail(error, FileReplaceStep::kCheck, target);
  if (!replace::CheckTarget(s.final, true, s.existing))
    return Fail(error, FileReplaceStep::kCheck, s.final);
  if (s.existing.exists && !replace::RecoverKeptCopies(s.final, error, nullptr)) return false;
  replace::RemoveLeftovers(s.final);
  s.fd = replace::CreateNewFile(s.final, s.temp);
  if (s.fd < 0) return Fail(error, FileReplaceStep::kCreate, s.final);
  return true;
}

bool FileReplaceStream::Write(const void* bytes, std::size_t size, FileReplaceError& error) {
  error = FileReplaceError{};
  if (!IsOpen() || (bytes == nullptr && size > 0)) {
    errno = EINVAL;
    return Fail(error, FileReplaceStep::kWrite, state_ != nullptr ? state_->final : "");
  }
  State& s = *state_;
  if (!WritePiece(s.fd, bytes, size, s.size)) {
    Drop(s.temp, s.fd);
    return Fail(error, FileReplaceStep::kWrite, s.final);
  }
  s.size += size;
  return true;
}

bool FileReplaceStream::Commit(FileReplaceError& error) {
  error = FileReplaceError{};
  if (!IsOpen()) {
    errno = EINVAL;
    return Fail(error, FileReplaceStep::kCommit, state_ != nullptr ? state_->final : "");
  }
  State& s = *state_;
  auto abandon = [&](FileReplaceStep step) {
    Drop(s.temp, s.fd);
    return Fail(error, step, s.final);
  };
  // Owner and mode after the content: a write by an unprivileged process
  // clears the set-user-ID and set-group-ID bits.
  if (!s.existing.exists) {
    if (fchmod(s.fd, replace::NewFileMode()) != 0) return abandon(FileReplaceStep::kCreate);
  } else if (!CarryOwnership(s.fd, s.final, s.existing.st)) {
    return RewriteFromNewFile(s, error);
  }
  if (!replace::Commit(s.fd)) return abandon(FileReplaceStep::kCommit);
  if (!replace::NameNewFile(s.fd, s.final, s.temp)) return abandon(FileReplaceStep::kMove);
  if (!replace::MoveOver(s.temp, s.final)) return abandon(FileReplaceStep::kMove);
  // Closing releases the lock; the content was committed before the move.
  close(s.fd);
  s.fd = -1;
  s.temp.clear();
  return true;
}

void FileReplaceStream::Abandon() {
  if (state_ != nullptr) Drop(state_->temp, state_->fd);
}

}  // namespace quillet::plat
