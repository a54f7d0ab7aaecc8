/*
 * Writes contents to a path by replacement (ReplaceFileContent or FileReplaceStream), or through
 * runtime streams for devices and appends, and turns each failure into a FileWriteFailure. Replace
 * and ContentWriter::Open fall back to a "wb" stream only when the check step reports
 * kNotRegularFileError. Append notes the file's size first so a failed write can be cut back. A
 * mutex-guarded, process-wide record of injected stream failures is consulted by WriteFileStream
 * and by the open and close hooks of the stream backends.
 */
#include "platform/FileWrite.h"

#include <cerrno>
#include <mutex>
#include <set>

#include "platform/FileReplace.h"
#include "platform/FileStreamFaults.h"
#include "platform/FileSystem.h"
#include "platform/SysError.h"

namespace quillet::plat {

namespace {

// ---- Injected failures ------------------------------------------------------

struct StreamFaults {
  // Every faults function and InjectFileStreamFailure hold this lock while they read or change the
  // record.
  std::mutex lock;
  FileStreamStep step = FileStreamStep::kNone;
  int code = 0;
  // One count shared by all covered streams and lowered by each write.
  std::size_t budget = 0;  // bytes WriteFileStream still takes (kWrite)
  std::string onlyFor;
  // Filled by StreamOpened, emptied by a kNone injection, and an entry is dropped when its stream
  // closes.
  std::set<std::FILE*> marked;  // streams the injection applies to
};

StreamFaults& Faults() {
  static StreamFaults faults;
  return faults;
}

bool WritingMode(const char* mode) { return mode != nullptr && (mode[0] == 'w' || mode[0] == 'a'); }

bool Applies(const StreamFaults& f, const char* path) {
  // The path is compared as a plain string, so "a.txt" and "./a.txt" count as different paths.
  return f.step != FileStreamStep::kNone && (f.onlyFor.empty() || f.onlyFor == path);
}

// Whether the injection reaches a stream already open: every one without a
// path given, else those opened for that path.
bool Covers(const StreamFaults& f, std::FILE* stream) {
  // Without onlyFor, every stream is covered, including streams opened before the injection.
  return f.onlyFor.empty() || f.marked.count(stream) > 0;
}

// ---- Whole contents -----------------------------------------------------------

bool Failed(FileWriteFailure& failure, bool opening, const std::string& reason,
            bool partial = false) {
  // Always returns false, so callers can return its result directly.
  failure.opening = opening;
  failure.reason = reason;
  failure.partial = partial;
  return false;
}

// A code of 0 becomes EIO, so the reason is never empty; WriteThroughStream relies on that,
// because an empty reason means success there.
std::string RuntimeReason(int code) { return RuntimeErrorText(code != 0 ? code : EIO); }

// Writes through a stream in `streamMode`; the failure says why.
bool WriteThroughStream(const char* path, const char* streamMode, const void* bytes,
                        std::size_t size, bool commit, FileWriteFailure& failure) {
  std::FILE* stream = OpenFileStream(path, streamMode);
  if (stream == nullptr) return Failed(failure, true, RuntimeReason(errno));
  std::string reason;
  // Cleared so that an errno left by an earlier call is not reported as this write's reason.
  errno = 0;
  if (size > 0 && !WriteFileStream(stream, bytes, size)) reason = RuntimeReason(errno);
  if (reason.empty() && commit) {
    const int code = CommitFile(stream);
    if (code != 0) reason = SystemErrorReason(code);
  }
  // The stream is closed even after a failure, but a close error is reported only when nothing
  // failed before it.
  const int closeError = CloseFileStream(stream);
  if (reason.empty() && closeError != 0) reason = RuntimeReason(closeError);
  // Any failure after the open counts as partial, because bytes may already have reached the
  // target.
  return reason.empty() || Failed(failure, false, reason, true);
}

// Why a replacement failed, in words: the system's reason, or the refusal.
std::string ReplaceReason(const FileReplaceError& error) {
  switch (error.refusal) {
    case FileReplaceRefusal::kNotKept:
      return "a new file cannot keep its owner, group, permissions or attributes, and it has " +
             std::to_string(error.links) + " names (hard links)";
    case FileReplaceRefusal::kKeptCopy:
      return "an interrupted rewrite kept its old content in '" + error.keptCopy +
             "', and the file changed since";
    default:
      break;
  }
  std::string reason = SystemErrorReason(error.code);
  // A code that the system does not word still gives a reason that is not empty.
  if (reason.empty()) reason = "error " + std::to_string(error.code);
  if (!error.keptCopy.empty()) reason += "; its old content is whole in '" + error.keptCopy + "'";
  return reason;
}

// Whether a replacement that failed at step could not even begin.
bool FailedOpening(FileReplaceStep step) {
  // These four steps are reported with opening set.
  return step == FileReplaceStep::kCheck || step == FileReplaceStep::kCreate ||
         step == FileReplaceStep::kCarry || step == FileReplaceStep::kKeepCopy;
}

// A replacement's failure as WriteFileContent words it: only a rewrite in
// place whose old content could not be put back leaves the file other than
// it was (its old content is whole in the kept copy).
bool ReplaceFailed(const FileReplaceError& error, FileWriteFailure& failure) {
  // Only kRestore is partial, because then the target was left other than it was.
  return Failed(failure, FailedOpening(error.step), ReplaceReason(error),
                error.step == FileReplaceStep::kRestore);
}

bool Replace(const char* path, const void* bytes, std::size_t size, bool commit,
             FileWriteFailure& failure) {
  FileReplaceError error;
  if (ReplaceFileContent(path, bytes, size, error)) return true;
  // What is neither a plain file nor a folder (a device) takes a stream.
  if (error.step == FileReplaceStep::kCheck && error.code == kNotRegularFileError)
    return WriteThroughStream(path, "wb", bytes, size, commit, failure);
  return ReplaceFailed(error, failure);
}

bool Append(const char* path, const void* bytes, std::size_t size, bool commit,
            FileWriteFailure& failure) {
  FileInfo before;
  // The size noted here is what a failed append is cut back to.
  const bool existed = PathExists(path) && StatPath(path, before);
  if (WriteThroughStream(path, "ab", bytes, size, commit, failure)) return true;
  // The open failed, so nothing was written and there is nothing to take back.
  if (failure.opening) return false;
  // Whatever reached the file is taken back, so the call leaves it as it was.
  const int undone = existed ? CutFile(path, before.size) : RemoveFile(path);
  // The failure stays partial only when the undo itself fails.
  failure.partial = undone != 0;
  return false;
}

}  // namespace

ContentWriter::~ContentWriter() { Abandon(); }

bool ContentWriter::Open(const char* path, FileWriteFailure& failure) {
  failure = FileWriteFailure();
  // A replacement or stream left open from earlier is dropped before a new one starts.
  Abandon();
  if (path == nullptr) return Failed(failure, true, RuntimeReason(EINVAL));
  FileReplaceError error;
  if (replacement_.Open(path, error)) return true;
  // What is neither a plain file nor a folder (a device) takes a stream.
  if (error.step != FileReplaceStep::kCheck || error.code != kNotRegularFileError)
    return ReplaceFailed(error, failure);
  // device_ is set only for kNotRegularFileError at kCheck; otherwise every call goes to
  // replacement_.
  device_ = OpenFileStream(path, "wb");
  return device_ != nullptr || Failed(failure, true, RuntimeReason(errno));
}

bool ContentWriter::Write(const void* bytes, std::size_t size, FileWriteFailure& failure) {
  failure = FileWriteFailure();
  if (device_ != nullptr) {
    errno = 0;
    // An empty piece always succeeds on a device.
    if (size == 0 || WriteFileStream(device_, bytes, size)) return true;
    const std::string reason = RuntimeReason(errno);
    // After a failed write the stream is closed, so the writer is no longer open.
    Abandon();
    return Failed(failure, false, reason, true);
  }
  FileReplaceError error;
  if (replacement_.Write(bytes, size, error)) return true;
  return ReplaceFailed(error, failure);
}

bool ContentWriter::Finish(FileWriteFailure& failure) {
  failure = FileWriteFailure();
  if (device_ != nullptr) {
    const int closeError = CloseFileStream(device_);
    // Cleared so a later Abandon or the destructor does not close the stream a second time.
    device_ = nullptr;
    return closeError == 0 || Failed(failure, false, RuntimeReason(closeError), true);
  }
  FileReplaceError error;
  if (replacement_.Commit(error)) return true;
  return ReplaceFailed(error, failure);
}

void ContentWriter::Abandon() {
  // A close error is not reported when writing is abandoned.
  if (device_ != nullptr) CloseFileStream(device_);
  device_ = nullptr;
  replacement_.Abandon();
}

bool WriteFileStream(std::FILE* stream, const void* bytes, std::size_t count) {
  int code = 0;
  // The allowance may be smaller than count, and code is non-zero when an injection stops the
  // write.
  const std::size_t allowed = faults::WriteAllowance(stream, count, code);
  errno = 0;
  // With a budget of 3 and a count of 5, fwrite takes 3 bytes and the call then fails with the
  // injected code. With a budget of 0, fwrite is skipped.
  if (allowed > 0 && std::fwrite(bytes, 1, allowed, stream) != allowed) {
    // A failed fwrite always leaves a non-zero errno for the caller.
    if (errno == 0) errno = EIO;
    return false;
  }
  if (code != 0) {
    errno = code;
    return false;
  }
  return true;
}

bool WriteFileContent(const char* path, const void* bytes, std::size_t size, FileWriteMode mode,
                      bool commit, FileWriteFailure& failure) {
  failure = FileWriteFailure();
  if (path == nullptr) return Failed(failure, true, RuntimeReason(EINVAL));
  // Callees never receive a null pointer for the bytes.
  if (bytes == nullptr) bytes = "";
  return mode == FileWriteMode::kAppend ? Append(path, bytes, size, commit, failure)
                                        : Replace(path, bytes, size, commit, failure);
}

void InjectFileStreamFailure(FileStreamStep step, int code, std::size_t bytesBefore,
                             const std::string& onlyFor) {
  StreamFaults& f = Faults();
  std::lock_guard<std::mutex> hold(f.lock);
  f.step = step;
  f.code = code;
  f.budget = bytesBefore;
  f.onlyFor = onlyFor;
  // Any other step leaves the marked streams of an earlier injection in the set, and they stay
  // covered.
  if (step == FileStreamStep::kNone) f.marked.clear();
}

namespace faults {

std::size_t WriteAllowance(std::FILE* stream, std::size_t count, int& code) {
  StreamFaults& f = Faults();
  std::lock_guard<std::mutex> hold(f.lock);
  code = 0;
  if (f.step != FileStreamStep::kWrite || !Covers(f, stream)) return count;
  const std::size_t allowed = count < f.budget ? count : f.budget;
  f.budget -= allowed;
  if (allowed < count) code = f.code;
  return allowed;
}

int OpenFailure(const char* path, const char* mode) {
  StreamFaults& f = Faults();
  std::lock_guard<std::mutex> hold(f.lock);
  // Reading modes and a null path are never made to fail.
  if (!WritingMode(mode) || path == nullptr || !Applies(f, path)) return 0;
  return f.step == FileStreamStep::kOpen ? f.code : 0;
}

void StreamOpened(std::FILE* stream, const char* path, const char* mode) {
  StreamFaults& f = Faults();
  std::lock_guard<std::mutex> hold(f.lock);
  // A stream is marked only when the injection applies at open time, so an onlyFor injection
  // reaches only streams opened after it.
  if (stream != nullptr && WritingMode(mode) && path != nullptr && Applies(f, path))
    f.marked.insert(stream);
}

int CloseFailure(std::FILE* stream) {
  StreamFaults& f = Faults();
  std::lock_guard<std::mutex> hold(f.lock);
  // Worked out before the erase, because after it Covers would be false for an onlyFor injection.
  const bool covered = Covers(f, stream);
  f.marked.erase(stream);
  return covered && f.step == FileStreamStep::kClose ? f.code : 0;
}

}  // namespace faults

}  // namespace quillet::plat
