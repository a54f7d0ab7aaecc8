// CTxt whole-file operations: load a file into a text, save a text to a
// file, and the length-prefixed text record.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/FileWrite.h"
#include "platform/Memory.h"
#include "platform/SysError.h"
#include "txt/CTxt.h"
#include "txt/ResourceIds.h"

namespace {

/// Longest text a file can be loaded into: capacity = length + 2 must fit.
constexpr std::int64_t kMaxLoadLength = INT_MAX - 2;
/// Bytes read at a time once a file turns out longer than its status said.
constexpr std::size_t kReadChunk = 64 * 1024;
/// First buffer for a record's characters; it doubles as characters arrive,
/// so a corrupt count never allocates much more than the data present.
constexpr int kFirstRecordChunk = 1 << 20;

constexpr char kCannotRead[] = "Cannot read '%s' (%s)";
constexpr char kCannotWrite[] = "Cannot write '%s' (%s)";

// The runtime's text for errno (EIO when a failed call left none).
std::string RuntimeReason(int errnoValue) {
  return quillet::plat::RuntimeErrorText(errnoValue != 0 ? errnoValue : EIO);
}

// ---- Loading --------------------------------------------------------------

// A buffer from the text allocator holding a loaded file.
struct Loaded {
  char* buffer = nullptr;
  int length = 0;
  int capacity = 0;
  int error = 0;  // errno of a failure; 0 on success
};

// The size the file system reports for path; 0 when it reports nothing
// (the file may have vanished after it was opened), -1 when too large.
std::int64_t SizeHint(const char* path) {
  quillet::plat::FileInfo info;
  if (!quillet::plat::StatPath(path, info) || info.isDirectory) return 0;
  return info.size > kMaxLoadLength ? -1 : info.size;
}

// Reads the rest of stream after the first `have` bytes; the file grew
// since its status was taken.
bool ReadTail(std::FILE* stream, std::int64_t have, std::string& tail) {
  std::vector<char> chunk(kReadChunk);
  for (;;) {
    std::size_t got = std::fread(chunk.data(), 1, chunk.size(), stream);
    if (got == 0) return true;
    if (have + static_cast<std::int64_t>(tail.size() + got) > kMaxLoadLength) return false;
    tail.append(chunk.data(), got);
  }
}

// Reads stream to its end into a buffer sized by `hint` (the file's size
// when it was opened). A file that shrank gives what was read, one that
// grew is read to its end; nothing is read past the buffer.
Loaded ReadWholeStream(std::FILE* stream, std::int64_t hint) {
  Loaded result;
  if (hint < 0) {
    result.error = EFBIG;
    return result;
  }
  const int size = static_cast<int>(hint);
  char* buffer = static_cast<char*>(quillet::plat::AllocText(static_cast<std::size_t>(size) + 2));
  if (buffer == nullptr) {
    result.error = ENOMEM;
    return result;
  }
  int capacity = size + 2;
  errno = 0;
  int have = static_cast<int>(std::fread(buffer, 1, static_cast<std::size_t>(size), stream));
  std::string tail;
  if (have == size && !ReadTail(stream, have, tail)) result.error = EFBIG;
  if (result.error == 0 && std::ferror(stream)) result.error = errno != 0 ? errno : EIO;
  if (result.error == 0 && !tail.empty()) {
    const int total = have + static_cast<int>(tail.size());
    char* larger =
        static_cast<char*>(quillet::plat::AllocText(static_cast<std::size_t>(total) + 2));
    if (larger == nullptr) {
      result.error = ENOMEM;
    } else {
      std::memcpy(larger, buffer, static_cast<std::size_t>(have));
      std::memcpy(larger + have, tail.data(), tail.size());
      quillet::plat::FreeText(buffer);
      buffer = larger;
      have = total;
      capacity = total + 2;
    }
  }
  if (result.error != 0) {
    quillet::plat::FreeText(buffer);
    return result;
  }
  buffer[have] = '\0';
  result.buffer = buffer;
  result.length = have;
  result.capacity = capacity;
  return result;
}

// ---- Saving ---------------------------------------------------------------

// Writes text's characters to path (append: at its end), committing them
// to the device when asked. A failure leaves the file as it was (a
// replaced file keeps its old bytes, an append is taken back); text then
// becomes the message.
int SaveText(CTxt& text, const char* path, int append, bool commit) {
  const std::string file = path != nullptr ? path : "";  // path may be text's own buffer
  const int count = text.GetData() != nullptr && text.GetLength() > 0 ? text.GetLength() : 0;
  quillet::plat::FileWriteFailure failure;
  const auto mode =
      append == 1 ? quillet::plat::FileWriteMode::kAppend : quillet::plat::FileWriteMode::kReplace;
  if (quillet::plat::WriteFileContent(file.c_str(), text.GetData(), static_cast<std::size_t>(count),
                                      mode, commit, failure))
    return count;
  if (failure.opening)
    text.Format(IDS_CANNOT_OPEN_QUOTED, file.c_str(), failure.reason.c_str());
  else
    text.Format(kCannotWrite, file.c_str(), failure.reason.c_str());
  return -1;
}

// ---- Records ----------------------------------------------------------------

void EncodeCount(int count, unsigned char bytes[4]) {
  const std::uint32_t value = static_cast<std::uint32_t>(count);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

int DecodeCount(const unsigned char bytes[4]) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
  return static_cast<int>(value);
}

bool ValidCount(int count) { return count >= 1 && count <= CTxt::kMaxRecordCount; }

// Reads `count` bytes from the stream's file into a buffer of count + 1
// bytes that grows only as data arrives. Null when fewer bytes come.
char* ReadRecordChars(std::FILE* stream, int count) {
  char* buffer = nullptr;
  int room = 0;
  int have = 0;
  while (have < count) {
    if (have == room) {
      const int next = static_cast<int>(
          std::min<std::int64_t>(count, std::max<std::int64_t>(2LL * room, kFirstRecordChunk)));
      char* larger =
          static_cast<char*>(quillet::plat::AllocText(static_cast<std::size_t>(next) + 1));
      if (larger == nullptr) break;
      if (have > 0) std::memcpy(larger, buffer, static_cast<std::size_t>(have));
      quillet::plat::FreeText(buffer);
      buffer = larger;
      room = next;
    }
    const long got =
        quillet::plat::ReadUnbuffered(stream, buffer + have, static_cast<std::size_t>(room - have));
    if (got <= 0) break;
    have += static_cast<int>(got);
  }
  if (have < count) {
    quillet::plat::FreeText(buffer);
    return nullptr;
  }
  return buffer;
}

}  // namespace

int CTxt::LoadFromFile(const char* path) {
  const std::string file = path != nullptr ? path : "";  // path may be this object's text
  std::FILE* stream = quillet::plat::OpenFileStream(file.c_str(), "rb");
  if (stream == nullptr) {
    const int error = errno;
    Format(IDS_CANNOT_OPEN_QUOTED, file.c_str(), RuntimeReason(error).c_str());
    return -1;
  }
  const Loaded loaded = ReadWholeStream(stream, SizeHint(file.c_str()));
  std::fclose(stream);
  if (loaded.error != 0) {
    Format(kCannotRead, file.c_str(), RuntimeReason(loaded.error).c_str());
    return -1;
  }
  Empty();
  data = loaded.buffer;
  length = loaded.length;
  capacity = loaded.capacity;
  return length;
}

int CTxt::SaveToFile(const char* path, int append) { return SaveText(*this, path, append, false); }

int CTxt::SaveToFileCommit(const char* path, int append) {
  return SaveText(*this, path, append, true);
}

int CTxt::BinarySave(std::FILE* stream) const {
  if (stream == nullptr) return -1;
  const int count = (data != nullptr && length > 0 ? length : 0) + 1;
  if (!ValidCount(count)) return -1;
  unsigned char prefix[4];
  EncodeCount(count, prefix);
  // What the stream still holds belongs before the record.
  std::fflush(stream);
  if (quillet::plat::WriteUnbuffered(stream, prefix, sizeof prefix) != 4) return -1;
  // The characters and their terminator; a text without buffer is just the NUL.
  const char* chars = data != nullptr ? data : "";
  if (quillet::plat::WriteUnbuffered(stream, chars, static_cast<std::size_t>(count)) != count)
    return -2;
  return count + 4;
}

int CTxt::BinaryRead(std::FILE* stream) {
  Empty();
  if (stream == nullptr) return -1;
  unsigned char prefix[4];
  if (quillet::plat::ReadUnbuffered(stream, prefix, sizeof prefix) != 4) return -1;
  const int count = DecodeCount(prefix);
  if (!ValidCount(count)) return -1;
  char* chars = ReadRecordChars(stream, count);
  if (chars == nullptr) return -1;
  if (chars[count - 1] != '\0') {  // not a record: its text must end in NUL
    quillet::plat::FreeText(chars);
    return -1;
  }
  chars[count] = '\0';
  data = chars;
  length = count - 1;
  capacity = count + 1;
  return 0;
}

int CTxt::BinaryRead(const void* record) { return BinaryRead(record, kMaxRecordCount + 4); }

int CTxt::BinaryRead(const void* record, int size) {
  Empty();
  if (record == nullptr || size < 4) return -1;
  const unsigned char* bytes = static_cast<const unsigned char*>(record);
  const int count = DecodeCount(bytes);
  if (!ValidCount(count) || count > size - 4) return -1;
  const char* chars = reinterpret_cast<const char*>(bytes + 4);
  if (chars[count - 1] != '\0') return -1;
  char* buffer = static_cast<char*>(quillet::plat::AllocText(static_cast<std::size_t>(count) + 1));
  if (buffer == nullptr) return -1;
  std::memcpy(buffer, chars, static_cast<std::size_t>(count));
  buffer[count] = '\0';
  data = buffer;
  length = count - 1;
  capacity = count + 1;
  return count + 4;
}
