// CRamFile: the buffered output file and the whole-file image.
#include "support/CRamFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "platform/FileAppend.h"
#include "platform/FileSystem.h"
#include "platform/SysError.h"
#include "platform/ThreadCount.h"
#include "support/Log.h"
#include "support/WriterLock.h"
#include "txt/FileStatus.h"

namespace {

constexpr char kCannotOpen[] = "Cannot open %s (%s)";
constexpr char kCannotRead[] = "Cannot read %s (%s)";
constexpr char kCannotWrite[] = "Cannot write %s (%s)";
constexpr char kCannotCommit[] = "Cannot commit %s (%s)";
constexpr char kOutOfMemory[] = "OpenRF: Out of memory (%s)";
constexpr char kEmptyOrMissing[] = "File empty or missing %s (Size=%d)";
constexpr char kFormatOutOfMemory[] = "Format: Out of memory (%d characters)";
constexpr char kAppendOutOfMemory[] = "Append: Out of memory (%s)";
constexpr char kAppendTooLarge[] = "Append: %s is too large for one append (more than %d bytes)";
constexpr char kCannotFormat[] = "Cannot format '%s'";
/// Size ReadRF reports for a path the file system does not know.
constexpr int kUnknownFileSize = -3;

/// Bytes of the buffer a flush hands to the file per call: a piece is zeroed
/// right after it is written, while it is still in the processor's cache.
constexpr std::size_t kFlushPiece = 256 * 1024;

using quillet::support::WriterLock;

// Holds an object's lock for one scope. A process with one thread has no
// writer to wait for and takes no lock at all: a write then costs no atomic
// operation, as with the C library's streams. The choice is made once per
// scope, so a scope that took the lock releases it.
class Held {
 public:
  explicit Held(WriterLock* lock) : lock_(quillet::plat::ProcessHasOneThread() ? nullptr : lock) {
    if (lock_ != nullptr) lock_->Enter();
  }
  ~Held() {
    if (lock_ != nullptr) lock_->Leave();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

 private:
  WriterLock* lock_;  ///< null: not taken
};

unsigned char* NewZeroedBytes(long long count) {
  return static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(count), 1));
}

std::string OrEmpty(const char* text) { return text != nullptr ? text : ""; }

// Removes the regular file at path (also when read-only) before a fresh
// start; nothing there is fine. Anything else there (a pipe, a device, a
// socket) is never removed: false with kNotRegularFileError in code.
bool RemoveRegularFile(const std::string& path, int& code) {
  quillet::plat::FileInfo info;
  if (quillet::plat::StatPath(path.c_str(), info) && info.isOther) {
    code = quillet::plat::kNotRegularFileError;
    return false;
  }
  DeleteFileIfPresent(path.c_str(), 1);
  return true;
}

// The file's size as ReadRF and Append see it: 0 empty, -2 no path, -3
// (ReadRF) or -1 (Append) unknown to the file system.
int FileSize(const std::string& path, int unknown) {
  const int size = StatFileSize(path.c_str());
  return size == -1 ? unknown : size;
}

// Reads up to count bytes of the open file into `into` and closes it.
// Result: the bytes read (fewer when the file is shorter by now); -1 with
// message set when reading fails.
long long ReadAndClose(std::FILE* file, const std::string& path, unsigned char* into, int count,
                       CTxt& message) {
  errno = 0;
  const std::size_t got = std::fread(into, 1, static_cast<std::size_t>(count), file);
  const int error = std::ferror(file) ? (errno != 0 ? errno : EIO) : 0;
  std::fclose(file);
  if (error != 0) {
    message.Format(kCannotRead, path.c_str(), quillet::plat::RuntimeErrorText(error).c_str());
    return -1;
  }
  return static_cast<long long>(got);
}

// The file at path opened for reading; null with message set.
std::FILE* OpenForReading(const std::string& path, CTxt& message) {
  std::FILE* file = quillet::plat::OpenFileStream(path.c_str(), "rb");
  if (file == nullptr) {
    const int error = errno;
    message.Format(kCannotOpen, path.c_str(), quillet::plat::RuntimeErrorText(error).c_str());
  }
  return file;
}

}  // namespace

// ---- Lifetime -----------------------------------------------------------------

CRamFile::CRamFile()
    : buffer_(nullptr),
      formatBuffer_(nullptr),
      file_(nullptr),
      used_(0),
      capacity_(0),
      allocatedSize_(0),
      lock_(new WriterLock),
      appendBuffer_(nullptr),
      appendSize_(0),
      uncommitted_(false) {}

CRamFile::CRamFile(CRamFile&& other) : CRamFile() { TakeOver(other); }

CRamFile& CRamFile::operator=(CRamFile&& other) {
  if (this == &other) return *this;
  if (Close('R') < 0) {
    LogTrace("CRamFile", 1, "%s", message_.GetData() != nullptr ? message_.GetData() : "");
    Reset();
  }
  TakeOver(other);
  return *this;
}

CRamFile::~CRamFile() {
  if (Close('R') < 0) {
    LogTrace("CRamFile", 1, "%s", message_.GetData() != nullptr ? message_.GetData() : "");
    Reset();
  }
  delete lock_;
}

// Swaps every member with other, whose own were released; other is then
// a new, closed object with this object's former lock.
void CRamFile::TakeOver(CRamFile& other) {
  std::swap(buffer_, other.buffer_);
  std::swap(formatBuffer_, other.formatBuffer_);
  std::swap(file_, other.file_);
  std::swap(used_, other.used_);
  std::swap(capacity_, other.capacity_);
  std::swap(allocatedSize_, other.allocatedSize_);
  std::swap(lock_, other.lock_);
  std::swap(appendBuffer_, other.appendBuffer_);
  std::swap(appendSize_, other.appendSize_);
  std::swap(uncommitted_, other.uncommitted_);
  std::swap(fileName_.data, other.fileName_.data);
  std::swap(fileName_.length, other.fileName_.length);
  std::swap(fileName_.capacity, other.fileName_.capacity);
  std::swap(message_.data, other.message_.data);
  std::swap(message_.length, other.message_.length);
  std::swap(message_.capacity, other.message_.capacity);
  other.fileName_.Empty();
  other.message_.Empty();
}

void CRamFile::Reset() {
  std::free(buffer_);
  std::free(formatBuffer_);
  std::free(appendBuffer_);
  CloseHeldFile();
  buffer_ = nullptr;
  formatBuffer_ = nullptr;
  appendBuffer_ = nullptr;
  used_ = 0;
  capacity_ = 0;
  allocatedSize_ = 0;
  appendSize_ = 0;
  uncommitted_ = false;
}

void CRamFile::CloseHeldFile() {
  quillet::plat::CloseAppendFile(file_);
  file_ = nullptr;
}

// ---- Opening and loading ------------------------------------------------------------

int CRamFile::OpenRF(const char* path, CTxt& message, int size, int keep) {
  const std::string name = OrEmpty(path);  // path may be this object's own name
  if (size <= 0)
    size = kDefaultSize;
  else if (size < kMinWriteSize)
    size = kMinWriteSize;
  // Bytes still buffered belong to the earlier file.
  if (Flush(1) < 0) {
    message = message_;
    return kDiskError;
  }
  CloseHeldFile();
  int code = 0;
  if (keep == 0 && !RemoveRegularFile(name, code)) {
    message.Format(kCannotOpen, name.c_str(), quillet::plat::SystemErrorReason(code).c_str());
    return -1;
  }
  quillet::plat::AppendFile* file = quillet::plat::OpenAppendFile(name.c_str(), code);
  if (file == nullptr) {
    message.Format(kCannotOpen, name.c_str(), quillet::plat::SystemErrorReason(code).c_str());
    return -1;
  }
  file_ = file;
  fileName_ = name.c_str();
  if (buffer_ != nullptr && allocatedSize_ < size) {
    std::free(buffer_);
    buffer_ = nullptr;
    allocatedSize_ = used_ = capacity_ = 0;
  }
  if (buffer_ == nullptr) {
    buffer_ = NewZeroedBytes(static_cast<long long>(size) + 1);
    if (buffer_ == nullptr) {
      CloseHeldFile();
      message.Format(kOutOfMemory, name.c_str());
      return kNoMemory;
    }
    allocatedSize_ = size;
  } else {
    std::memset(buffer_, 0, static_cast<std::size_t>(allocatedSize_) + 1);
  }
  used_ = 0;
  capacity_ = allocatedSize_;
  message_.Empty();
  return 0;
}

int CRamFile::ReadRF(const char* path, CTxt& message, int maximum) {
  const std::string name = OrEmpty(path);
  if (maximum <= 0) maximum = kDefaultSize;
  // Bytes buffered for writing go to their file first (it may be the file
  // read); the image replaces them.
  if (capacity_ > 0) {
    if (Flush(1) < 0) {
      message = message_;
      return kDiskError;
    }
    CloseHeldFile();
    capacity_ = 0;
  }
  const int size = FileSize(name, kUnknownFileSize);
  if (size <= 0) {
    message.Format(kEmptyOrMissing, name.c_str(), size);
    return -1;
  }
  const int n = maximum < size ? maximum : size;
  std::FILE* file = OpenForReading(name, message);
  if (file == nullptr) return -1;
  fileName_ = name.c_str();
  std::free(buffer_);
  buffer_ = NewZeroedBytes(static_cast<long long>(n) + 1);
  allocatedSize_ = used_ = 0;
  if (buffer_ == nullptr) {
    std::fclose(file);
    message.Format(kOutOfMemory, name.c_str());
    return kNoMemory;
  }
  allocatedSize_ = n;
  const long long got = ReadAndClose(file, name, buffer_, n, message);
  if (got < 0) return -1;
  used_ = static_cast<int>(got);
  return used_;
}

// ---- Writing --------------------------------------------------------------------------

int CRamFile::Write(const void* data, int length) {
  if (capacity_ < kMinCapacity || length < 0 || (data == nullptr && length > 0))
    return kWriteRefused;
  if (length == 0) return 0;
  Held held(lock_);
  // The writer does not wait for the device here; Flush and Close do.
  if (length > capacity_ - used_ && FlushLocked(false) < 0) return kDiskError;
  if (length > capacity_) return WriteToFile(data, length, false) < 0 ? kDiskError : length;
  std::memcpy(buffer_ + used_, data, static_cast<std::size_t>(length));
  used_ += length;
  return length;
}

int CRamFile::Format(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const int result = FormatV(format, args);
  va_end(args);
  return result;
}

int CRamFile::FormatV(const char* format, std::va_list args) {
  if (capacity_ < kMinCapacity) return kWriteRefused;
  if (format == nullptr) return 0;
  Held held(lock_);  // the format buffer is shared
  if (formatBuffer_ == nullptr) {
    formatBuffer_ = static_cast<char*>(std::malloc(kFormatBufferChars + 1));
    if (formatBuffer_ == nullptr) {
      message_.Format(kFormatOutOfMemory, kFormatBufferChars);
      return kNoMemory;
    }
  }
  std::va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(formatBuffer_, kFormatBufferChars + 1, format, args);
  int result = 0;
  if (n < 0) {
    message_.Format(kCannotFormat, format);
    result = kWriteRefused;
  } else if (n <= kFormatBufferChars) {
    result = n > 0 ? Write(formatBuffer_, n) : 0;
  } else {
    // Too long for the kept buffer: one of its own, so nothing is cut.
    std::unique_ptr<char[]> whole(new (std::nothrow) char[static_cast<std::size_t>(n) + 1]);
    if (whole == nullptr) {
      message_.Format(kFormatOutOfMemory, n);
      result = kNoMemory;
    } else {
      std::vsnprintf(whole.get(), static_cast<std::size_t>(n) + 1, format, again);
      result = Write(whole.get(), n);
    }
  }
  va_end(again);
  return result;
}

int CRamFile::SetAppendSize(int size) {
  if (appendSize_ > size) return appendSize_;
  std::free(appendBuffer_);
  appendSize_ = 0;
  appendBuffer_ = NewZeroedBytes(static_cast<long long>(size) + kAppendSlack);
  if (appendBuffer_ == nullptr) return kNoMemory;
  appendSize_ = size;
  return size;
}

int CRamFile::Append(const char* path) {
  const std::string name = OrEmpty(path);
  if (capacity_ < kMinCapacity) return kWriteRefused;
  Held held(lock_);  // the append buffer is shared
  const int size = FileSize(name, -1);
  if (size < 0) {
    message_.Format(kEmptyOrMissing, name.c_str(), size);
    return -1;
  }
  if (size == 0) return 0;
  if (size > kMaxAppendSize) {  // sizes beyond an int are reported as INT_MAX
    message_.Format(kAppendTooLarge, name.c_str(), kMaxAppendSize);
    return -1;
  }
  const int twice = size > (INT_MAX - kAppendSlack) / 2 ? INT_MAX - kAppendSlack : 2 * size;
  if (appendBuffer_ == nullptr || appendSize_ < size) SetAppendSize(twice);
  if (appendSize_ < size) SetAppendSize(twice);
  if (appendBuffer_ == nullptr || appendSize_ < size) {
    message_.Format(kAppendOutOfMemory, name.c_str());
    return kNoMemory;
  }
  std::FILE* file = OpenForReading(name, message_);
  if (file == nullptr) return -1;
  const long long got = ReadAndClose(file, name, appendBuffer_, size, message_);
  if (got < 0) return -1;
  const int written = Write(appendBuffer_, static_cast<int>(got));
  return written < 0 ? written : static_cast<int>(got);
}

// ---- Flushing ----------------------------------------------------------------------------

int CRamFile::Flush(int lock) {
  if (lock != 1) return FlushLocked(true);
  Held held(lock_);
  return FlushLocked(true);
}

// Flush with the lock held (or no other thread at work). With commit, waits
// until the device holds every byte written to the file so far, also those
// of earlier flushes that did not wait.
int CRamFile::FlushLocked(bool commit) {
  if (IsOpen() == 0) return 0;
  if (used_ <= 0 && !(commit && uncommitted_)) return 0;
  return WriteBufferToFile(commit) < 0 ? kDiskError : 0;
}

// Appends the buffered bytes to the file in pieces, zeroing each piece as
// soon as the file has it (while it is still in the processor's cache, so the
// zeroing costs little), then commits the file (or, without commit, starts
// the transfer to the device) and closes it. Afterwards every byte of the
// buffer behind used_ is 0. Result: 0, the buffer empty; -1 with message_
// set: the bytes that did not reach the file are moved to the buffer's start
// and used_ counts them (after a failed commit, none).
int CRamFile::WriteBufferToFile(bool commit) {
  if (HeldOrReopenedFile() == nullptr) return -1;
  const std::size_t count = static_cast<std::size_t>(used_);
  std::size_t done = 0;
  int code = 0;
  while (done < count) {
    const std::size_t piece = std::min(count - done, kFlushPiece);
    const std::size_t wrote = quillet::plat::AppendToFile(file_, buffer_ + done, piece, code);
    std::memset(buffer_ + done, 0, wrote);
    done += wrote;
    if (wrote < piece) break;
  }
  const int commitCode = CloseWrittenFile(commit, done);
  if (done < count) {
    message_.Format(kCannotWrite, GetRamFilename(), quillet::plat::SystemErrorReason(code).c_str());
    const std::size_t rest = count - done;
    std::memmove(buffer_, buffer_ + done, rest);
    std::memset(buffer_ + rest, 0, done);
    used_ = static_cast<int>(rest);
    return -1;
  }
  used_ = 0;
  if (commitCode != 0) {
    // The bytes are in the file; only the device may not hold them yet.
    message_.Format(kCannotCommit, GetRamFilename(),
                    quillet::plat::SystemErrorReason(commitCode).c_str());
    return -1;
  }
  return 0;
}

// Appends count bytes that are not the buffer's own (a block larger than the
// capacity) to the file in one write, then commits or starts the transfer
// and closes it. Result: count; -1 with message_ set.
int CRamFile::WriteToFile(const void* bytes, int count, bool commit) {
  if (HeldOrReopenedFile() == nullptr) return -1;
  int code = 0;
  const std::size_t done =
      quillet::plat::AppendToFile(file_, bytes, static_cast<std::size_t>(count), code);
  const int commitCode = CloseWrittenFile(commit, done);
  if (done < static_cast<std::size_t>(count)) {
    message_.Format(kCannotWrite, GetRamFilename(), quillet::plat::SystemErrorReason(code).c_str());
    return -1;
  }
  if (commitCode != 0) {
    message_.Format(kCannotCommit, GetRamFilename(),
                    quillet::plat::SystemErrorReason(commitCode).c_str());
    return -1;
  }
  return count;
}

// The file held open since OpenRF, or the file name opened anew for
// appending; null with message_ set.
quillet::plat::AppendFile* CRamFile::HeldOrReopenedFile() {
  int code = 0;
  if (file_ == nullptr) file_ = quillet::plat::OpenAppendFile(fileName_.GetData(), code);
  if (file_ == nullptr)
    message_.Format(kCannotOpen, GetRamFilename(), quillet::plat::SystemErrorReason(code).c_str());
  return file_;
}

// Commits the file (or starts the transfer to the device) and closes it,
// after `done` bytes were appended. Result: 0 or the commit's error code.
int CRamFile::CloseWrittenFile(bool commit, std::size_t done) {
  const int commitCode = commit ? quillet::plat::CommitAndCloseFile(file_)
                                : quillet::plat::StartCommitAndCloseFile(file_);
  file_ = nullptr;
  // A failed commit is reported once; what is in the file is not written again.
  uncommitted_ = !commit && (uncommitted_ || done > 0);
  return commitCode;
}

int CRamFile::Close(char mode) {
  const int flushed = Flush(1);
  if (flushed < 0) return flushed;
  if (mode == 'R') Reset();
  return 0;
}

// ---- Access ------------------------------------------------------------------------------

int CRamFile::IsOpen() const { return capacity_ > 0 && buffer_ != nullptr ? 1 : 0; }

unsigned char* CRamFile::GetRamPtr() const { return buffer_; }

const char* CRamFile::GetRamFilename() const {
  return fileName_.GetData() != nullptr ? fileName_.GetData() : "";
}

int CRamFile::GetUsed() const {
  Held held(lock_);
  return used_;
}

int CRamFile::GetCapacity() const { return capacity_; }

int CRamFile::GetRamMessage(CTxt& message) const {
  Held held(lock_);
  message.SetTxt(message_.GetData() != nullptr ? message_.GetData() : "");
  return message.GetLength();
}
