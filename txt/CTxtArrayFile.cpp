// CTxtArray: loading from files and CSV files, saving to a file.
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/FileSystem.h"
#include "platform/FileWrite.h"
#include "platform/Memory.h"
#include "platform/SysError.h"
#include "txt/CTxtArray.h"
#include "txt/LineReader.h"
#include "txt/LineStore.h"

namespace {

// A new item holding exactly the n characters at chars (as SetTxt would
// make it: a buffer of n + 2 bytes). Throws std::bad_alloc without memory,
// as the item's own allocation does: a line is never loaded empty.
CTxt* NewItem(const char* chars, int n) {
  char* buffer = static_cast<char*>(quillet::plat::AllocText(static_cast<std::size_t>(n) + 2));
  if (buffer == nullptr) throw std::bad_alloc();
  CTxt* item = new CTxt;
  std::memcpy(buffer, chars, static_cast<std::size_t>(n));
  buffer[n] = '\0';
  item->data = buffer;
  item->length = n;
  item->capacity = n + 2;
  return item;
}

void ReportFileError(CTxt& message, const char* format, const char* path, int error) {
  message.Format(format, path != nullptr ? path : "",
                 quillet::plat::RuntimeErrorText(error).c_str());
}

// Quotes toggle a quoted state and are dropped; commas outside quotes become
// TABs. Done in place: the result is never longer.
void ConvertCsvLine(CTxt& line) {
  if (line.data == nullptr) return;
  bool quoted = false;
  int out = 0;
  for (int i = 0; i < line.length; ++i) {
    const char c = line.data[i];
    if (c == '"')
      quoted = !quoted;
    else
      line.data[out++] = (c == ',' && !quoted) ? '\t' : c;
  }
  line.data[out] = '\0';
  line.length = out;
}

}  // namespace

int ReadFileLine(char* buffer, int size, std::FILE* file) {
  if (buffer == nullptr || file == nullptr || size < 1) return -1;
  int stored = 0;
  for (;;) {
    const int c = std::getc(file);
    if (c == EOF) return -1;
    if (c == '\n') break;
    if (c == '\r') {
      // The LF of a CR LF pair goes with the CR; any other byte starts the
      // next line.
      const int next = std::getc(file);
      if (next != '\n' && next != EOF) std::ungetc(next, file);
      break;
    }
    if (stored < size - 1) buffer[stored++] = static_cast<char>(c);
  }
  buffer[stored] = '\0';
  return stored;
}

int CTxtArray::LoadFromFile(const char* path, CTxt& message) {
  std::FILE* file = quillet::plat::OpenFileStream(path, "rb");
  if (file == nullptr) {
    ReportFileError(message, "Cannot open %s (%s)", path, errno);
    return -1;
  }
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
  RemoveAll();
  std::unique_ptr<char[]> line(new char[kLineBuffer + 1]);
  while (ReadFileLine(line.get(), kLineBuffer, file) >= 0)
    AddLoaded(NewItem(line.get(), static_cast<int>(std::strlen(line.get()))));
  return GetSize();
}

// Adds the reader's lines until its source ends or maxLines (> 0) items are
// held. Lines lying wholly in the reader's buffer are copied once, straight
// into their item; the others go through ReadLine.
void CTxtArray::ReadAllLines(int maxLines, std::size_t textBytes) {
  if (!store_) store_.reset(new quillet::txt::LineStore);
  if (textBytes > 0) store_->ReserveText(textBytes);
  std::unique_ptr<char[]> line;
  for (;;) {
    if (maxLines > 0 && GetSize() >= maxLines) return;
    const char* chars = nullptr;
    int n = ReadLineInPlace(kLineBuffer - 1, &chars);
    if (n == kLineNotInPlace) {
      if (!line) line.reset(new char[kLineBuffer + 1]);
      n = ReadLine(line.get(), kLineBuffer);
      if (n < 0) return;
      chars = line.get();
    }
    // Kept in the store: a few blocks for the items and their texts.
    CTxt* item = store_->NewItem(chars, n);
    AddLoaded(item != nullptr ? item : NewItem(chars, n));
  }
}

void CTxtArray::AddLoaded(CTxt* item) {
  if (AddOwned(item) < 0) throw std::bad_alloc();
}

int CTxtArray::LoadFromFileBuf(const char* path, CTxt& message, int maxLines) {
  const int opened = OpenLineReader(path);
  if (opened == 0) {
    ReportFileError(message, "Cannot open %s (%s)", path, errno);
    return -1;
  }
  ClearForLoad();
  // A whole file's texts take at most its size and one NUL more (every
  // other line gives its line end's byte for its NUL): they get one block.
  std::size_t textBytes = 0;
  quillet::plat::FileInfo info;
  if (maxLines <= 0 && quillet::plat::StatPath(path, info) && info.size >= 0 && info.size < INT_MAX)
    textBytes = static_cast<std::size_t>(info.size) + 1;
  try {
    if (opened == 1) ReadAllLines(maxLines, textBytes);
  } catch (...) {
    CloseLineReader();
    throw;
  }
  CloseLineReader();
  return GetSize();
}

int CTxtArray::LoadFromCSV(const char* path, CTxt& message) {
  const int n = LoadFromFileBuf(path, message, 0);
  for (int i = 0; i < n; ++i)
    if (CTxt* line = GetAt(i)) ConvertCsvLine(*line);
  return n;
}

int CTxtArray::SaveToFile(const char* path, CTxt& message, int maxLines, int append) {
  const int lines = (maxLines > 0 && maxLines < GetSize()) ? maxLines : GetSize();
  // The whole text is made first and written at once, so a failure leaves
  // the file as it was.
  std::string text;
  for (int i = 0; i < lines; ++i) {
    const CTxt* item = GetAt(i);
    if (item != nullptr && item->data != nullptr) text += item->data;
    text += "\r\n";
  }
  quillet::plat::FileWriteFailure failure;
  const auto mode =
      append == 1 ? quillet::plat::FileWriteMode::kAppend : quillet::plat::FileWriteMode::kReplace;
  if (!quillet::plat::WriteFileContent(path, text.data(), text.size(), mode, false, failure)) {
    message.Format(failure.opening ? "Cannot open %s (%s)" : "Cannot write %s (%s)",
                   path != nullptr ? path : "", failure.reason.c_str());
    return -1;
  }
  message.Format(lines > 1 ? "Saved %d lines to %s" : "Saved %d line to %s", lines, path);
  return 0;
}
