#include "platform/FileReplaceStream.h"

#include <windows.h>

#include <new>
#include <string>

#include "platform/FileReplaceFaults.h"
#include "platform/win32/FileOwnership.h"
#include "platform/win32/KeptCopy.h"
#include "platform/win32/ReplaceFiles.h"

namespace quillet::plat {

struct FileReplaceStream::State {
  std::string final;  ///< the target, links resolved
  DWORD attributes = INVALID_FILE_ATTRIBUTES;  ///< the target's; none when it does not exist
  std::string temp;                            ///< the new file's name
  HANDLE file = INVALID_HANDLE_VALUE;          ///< the new file, open while a replacement is
  std::size_t size = 0;                        ///< bytes written so far
};

namespace {

using replace::Fail;

// Closes the new file if it is open and deletes it; the last error stays
// as it was.
void Drop(FileReplaceStream::State& s) {
  const DWORD code = GetLastError();
  if (s.file != INVALID_HANDLE_VALUE) CloseHandle(s.file);
  s.file = INVALID_HANDLE_VALUE;
  if (!s.temp.empty()) replace::DeleteQuietly(s.temp);
  s.temp.clear();
  SetLastError(code);
}

// Writes count bytes, as far as an injected failure lets them.
bool WritePiece(HANDLE file, const void* bytes, std::size_t count) {
  int injected = 0;
  const std::size_t allowed = faults::ReplaceWriteAllowance(count, &injected);
  if (!replace::WriteAllHere(file, bytes, allowed)) return false;
  if (injected == 0) return true;
  SetLastError(static_cast<DWORD>(injected));
  return false;
}

// The rewrite in place, for a target whose owner or security the new file
// cannot take: it needs the content at once, and reads it back from the
// new file (committed and closed).
bool RewriteFromNewFile(FileReplaceStream::State& s, FileReplaceError& error) {
  std::string bytes;
  bool read = false;
  try {
    read = replace::ReadWholeFile(s.temp, bytes);
    if (!read && GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_READ_FAULT);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  }
  if (!read) {
    Drop(s);
    return Fail(error, FileReplaceStep::kCarry, s.final);
  }
  const bool rewritten =
      replace::ReplaceInPlace(s.temp, s.final, bytes.data(), bytes.size(), FileReplaceOptions{}, error);
  s.temp.clear();  // the rewrite removed it, or keeps it beside its copy
  return rewritten;
}

}  // namespace

FileReplaceStream::FileReplaceStream() = default;

FileReplaceStream::~FileReplaceStream() { Abandon(); }

bool FileReplaceStream::IsOpen() const {
  return state_ != nullptr && state_->file != INVALID_HANDLE_VALUE;
}

bool FileReplaceStream::Open(const char* target, FileReplaceError& error) {
  error = FileReplaceError{};
  Abandon();
  faults::ArmReplaceFaults(target);
  if (target == nullptr || *target == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return Fail(error, FileReplaceStep::kCheck, target != nullptr ? target : "");
  }
  if (state_ == nullptr) state_.reset(new (std::nothrow) State);
  if (state_ == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return Fail(error, FileReplaceStep::kCreate, target);
  }
  State& s = *state_;
  s = State{};
  if (!replace::FinalName(target, s.final)) return Fail(error, FileReplaceStep::kCheck, target);
  if (!replace::CheckTarget(s.final, &s.attributes))
    return Fail(error, FileReplaceStep::kCheck, s.final);
  if (s.attributes != INVALID_FILE_ATTRIBUTES &&
      !replace::RecoverKeptCopies(s.final, error, nullptr))
    return false;
  replace::RemoveLeftovers(s.final);
  s.file = replace::CreateBeside(s.final, s.attributes, s.temp);
  if (s.file == INVALID_HANDLE_VALUE) {
    s.temp.clear();  // nothing was made under it
    return Fail(error, FileReplaceStep::kCreate, s.final);
  }
  return true;
}

bool FileReplaceStream::Write(const void* bytes, std::size_t size, FileReplaceError& error) {
  error = FileReplaceError{};
  if (!IsOpen() || (bytes == nullptr && size > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return Fail(error, FileReplaceStep::kWrite, state_ != nullptr ? state_->final : "");
  }
  State& s = *state_;
  if (!WritePiece(s.file, bytes, size)) {
    Drop(s);
    return Fail(error, FileReplaceStep::kWrite, s.final);
  }
  s.size += size;
  return true;
}

bool FileReplaceStream::Commit(FileReplaceError& error) {
  error = FileReplaceError{};
  if (!IsOpen()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return Fail(error, FileReplaceStep::kCommit, state_ != nullptr ? state_->final : "");
  }
  State& s = *state_;
  const bool exists = s.attributes != INVALID_FILE_ATTRIBUTES;
  const bool carried = !exists || CarryOwnership(s.file, s.temp, s.final);
  const HANDLE file = s.file;
  s.file = INVALID_HANDLE_VALUE;  // closed by the commit, whatever it reports
  if (!replace::CommitAndClose(file)) {
    Drop(s);
    return Fail(error, FileReplaceStep::kCommit, s.final);
  }
  if (!carried) return RewriteFromNewFile(s, error);
  if (!replace::MoveOver(s.temp, s.final)) {
    Drop(s);
    return Fail(error, FileReplaceStep::kMove, s.final);
  }
  s.temp.clear();
  return true;
}

void FileReplaceStream::Abandon() {
  if (state_ != nullptr) Drop(*state_);
}

}  // namespace quillet::plat
