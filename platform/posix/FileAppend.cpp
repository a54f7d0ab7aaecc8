/*
 * Appends bytes to a file opened write-only for appending, through an AppendFile that owns its
 * descriptor. The caller opens, appends, then ends with one of three closes, each of which frees
 * the object. A test hook can make the open, a write or the commit fail with a chosen code, a
 * write only after a set number of bytes.
 */
#include "platform/FileAppend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace quillet::plat {

class AppendFile {
 public:
  int fd = -1;
};

namespace {

// Injected failures; writers on several threads read them.
std::atomic<FileAppendStep> injectedStep{FileAppendStep::kNone};
std::atomic<int> injectedCode{0};
std::atomic<std::size_t> bytesBeforeFailure{0};

bool Injected(FileAppendStep step) { return injectedStep.load() == step; }

// How many of count bytes the injected write failure still lets through.
std::size_t InjectedAllowance(std::size_t count) {
  // Takes at most the bytes still allowed from the shared budget by compare-exchange, so writers
  // together pass no more than bytesBefore; budget 10, count 4 takes 4, leaving 6.
  std::size_t left = bytesBeforeFailure.load();
  std::size_t take;
  do {
    take = count < left ? count : left;
  } while (!bytesBeforeFailure.compare_exchange_weak(left, left - take));
  return take;
}

}  // namespace

AppendFile* OpenAppendFile(const char* path, int& code) {
  if (Injected(FileAppendStep::kOpen)) {
    code = injectedCode.load();
    return nullptr;
  }
  if (path == nullptr) {
    code = EINVAL;
    return nullptr;
  }
  int fd;
  do {
    // A signal interrupting open is retried; other errors go to code.
    fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    code = errno;
    return nullptr;
  }
  AppendFile* file = new AppendFile;
  file->fd = fd;
  return file;
}

std::size_t AppendToFile(AppendFile* file, const void* bytes, std::size_t count, int& code) {
  std::size_t allowed = count;
  if (Injected(FileAppendStep::kWrite)) allowed = InjectedAllowance(count);
  const char* from = static_cast<const char*>(bytes);
  std::size_t done = 0;
  while (done < allowed) {
    const ssize_t n = write(file->fd, from + done, allowed - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes would never advance done, so it ends the call with EIO.
    if (n <= 0) {
      code = n < 0 ? errno : EIO;
      return done;
    }
    done += static_cast<std::size_t>(n);
  }
  // Bytes held back by the injected budget report the injected code; the returned count tells how
  // many arrived.
  if (done < count) code = injectedCode.load();
  return done;
}

int CommitAndCloseFile(AppendFile* file) {
  int code = 0;
  struct stat st;
  if (Injected(FileAppendStep::kCommit))
    code = injectedCode.load();
  else if (fstat(file->fd, &st) == 0 && !S_ISREG(st.st_mode))
    code = 0;  // a device or a pipe has no storage to commit to
  else if (fsync(file->fd) != 0)
    code = errno;
  // A close error never replaces an earlier commit error, and EINTR from close is not reported.
  if (close(file->fd) != 0 && code == 0 && errno != EINTR) code = errno;
  delete file;
  return code;
}

int StartCommitAndCloseFile(AppendFile* file) {
#ifdef __linux__
  // Writeback is only started, not awaited; nothing here waits for the data to reach storage.
  sync_file_range(file->fd, 0, 0, SYNC_FILE_RANGE_WRITE);  // only a head start
#endif
  const int code = close(file->fd) != 0 && errno != EINTR ? errno : 0;
  delete file;
  return code;
}

void CloseAppendFile(AppendFile* file) {
  if (file == nullptr) return;
  close(file->fd);
  delete file;
}

// The step is stored last, so a writer that sees it finds the code and budget already set.
void InjectFileAppendFailure(FileAppendStep step, int code, std::size_t bytesBefore) {
  injectedCode = code;
  bytesBeforeFailure = bytesBefore;
  injectedStep = step;
}

}  // namespace quillet::plat
