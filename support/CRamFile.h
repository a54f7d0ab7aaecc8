// CRamFile: an output file with a large memory buffer in front of it. Writes
// go into the buffer; the buffer is appended to the file on disk when a
// write would overflow it, on Flush and on Close. Flush and Close also
// commit the file: they return when the storage device holds every byte
// written so far. A flush that Write makes itself, its buffer full, starts
// that transfer without waiting for it, so that writing goes at the speed of
// the system's file cache. It can also load a whole file (or its first part)
// into memory for reading, and append the contents of other files to its
// output.
//
// Writing: OpenRF opens the file and keeps it open until the first flush;
// every later flush opens the file, appends and closes it again.
// Each object owns a recursive lock. Write, Flush(1), Format, FormatV and
// Append hold it for their whole work, so several threads may write through
// one object: every block lands whole in the file, in the order the writers
// took the lock. (While the process has a single thread there is no other
// writer, and they take no lock.) OpenRF, ReadRF, SetAppendSize, Reset, Close and the move
// operations are for one thread at a time, with no writer at work.
//
// Failures: OpenRF and ReadRF put their message into the caller's CTxt.
// Every other operation keeps the message of its failure in the object
// (GetRamMessage). A write to disk that fails is never passed over: the
// result is kDiskError, and the bytes that did not reach the file stay in
// the buffer, where the next flush tries them again (a "Cannot open" or
// "Cannot write" failure), or they did reach the file but perhaps not the
// device ("Cannot commit"). Only a block larger than the capacity, which
// goes to the file directly, has no buffer to stay in: its result tells that
// it did not land whole.
//
// Copying is refused: a copy would hold the same unwritten bytes and write
// them into the file a second time. An object can be moved (construction
// and assignment), which hands its buffers, file and lock over whole.
#ifndef QUILLET_SUPPORT_CRAMFILE_H
#define QUILLET_SUPPORT_CRAMFILE_H

#include <cstdarg>
#include <cstddef>

#include "../txt/CTxt.h"

namespace quillet::plat {
class AppendFile;
}  // namespace quillet::plat
namespace quillet::support {
class WriterLock;
}  // namespace quillet::support

class CRamFile {
 public:
  /// Buffer size OpenRF and ReadRF use when given a size of 0 or less.
  static constexpr int kDefaultSize = 20000000;
  /// Smallest buffer OpenRF makes for writing; smaller sizes are raised to it.
  static constexpr int kMinWriteSize = 1000000;
  /// A capacity below this refuses every write.
  static constexpr int kMinCapacity = 100;
  /// Characters Format and FormatV format in their kept buffer (which holds
  /// one more byte for the terminator); a longer text is formatted in a
  /// buffer of its own for that call and written whole.
  static constexpr int kFormatBufferChars = 100000;
  /// Bytes the append buffer holds beyond its size.
  static constexpr int kAppendSlack = 16;
  /// Largest file one Append takes: the largest append buffer an int sizes.
  static constexpr int kMaxAppendSize = 2147483647 - kAppendSlack;

  // Results of the writing operations.
  /// Not open for writing (capacity below kMinCapacity), a negative length,
  /// or null data: nothing was written.
  static constexpr int kWriteRefused = -1;
  /// No memory for a buffer.
  static constexpr int kNoMemory = -2;
  /// Writing to the file failed; see the file comment for where the bytes are.
  static constexpr int kDiskError = -3;

  /// Closed, without buffers; the lock is created.
  CRamFile();
  CRamFile(const CRamFile&) = delete;
  CRamFile& operator=(const CRamFile&) = delete;
  /// Takes over other's buffers, file, counters, name, message and lock;
  /// other is left as a new object.
  CRamFile(CRamFile&& other);
  /// Closes this object as the destructor does, then takes over other as
  /// the move constructor does. Result: this object.
  CRamFile& operator=(CRamFile&& other);
  /// Close with mode 'R'. When that flush fails, its message goes to the log
  /// (LogTrace, source "CRamFile") and the bytes are dropped; call Close
  /// first to handle the failure yourself. Then the lock is destroyed.
  ~CRamFile();

  /// Opens path for buffered appending. A size of 0 or less becomes
  /// kDefaultSize, one below kMinWriteSize becomes kMinWriteSize; a buffer
  /// already held that is at least that large stays in use (the capacity is
  /// then its size). keep 0 deletes the file first (also when read-only);
  /// with keep 0 a pipe, device or socket at path is never removed but
  /// refused: -1 "Cannot open <path> (Not a regular file)".
  /// Bytes still buffered for an earlier file are flushed to it first.
  /// Result: 0; -1 "Cannot open <path> (<reason>)"; -2 "OpenRF: Out of
  /// memory (<path>)" (the file is not held open then); kDiskError when the
  /// earlier file's bytes could not be flushed (its message; nothing changed).
  int OpenRF(const char* path, CTxt& message, int size, int keep);
  /// Loads the file, or its first `maximum` bytes (0 or less: kDefaultSize),
  /// into a buffer of that many bytes and a zero byte (GetRamPtr). An object
  /// open for writing flushes its bytes to its file first and is then closed
  /// for writing. Result: the bytes loaded; -1 "File empty or missing <path>
  /// (Size=<size>)" (size 0 empty, -2 no path, -3 unknown to the file
  /// system), "Cannot open <path> (<reason>)" or "Cannot read <path>
  /// (<reason>)"; -2 "OpenRF: Out of memory (<path>)"; kDiskError as OpenRF.
  int ReadRF(const char* path, CTxt& message, int maximum);

  /// Appends length bytes behind the buffered ones, flushing first when they
  /// would not fit. A block larger than the capacity is written straight to
  /// the file, after the buffered bytes. Result: length; kWriteRefused;
  /// kDiskError (nothing of the block is buffered; with a block larger than
  /// the capacity its first part may be in the file).
  int Write(const void* data, int length);
  /// printf-style: formats and Writes the result whole, however long (see
  /// kFormatBufferChars). Result: Write's, or kNoMemory.
  int Format(const char* format, ...);
  /// Format with a variable argument list; a null format writes nothing.
  int FormatV(const char* format, std::va_list args);
  /// Writes the whole contents of the file at path through the append buffer
  /// (grown to twice the file's size when too small) and Write. Result: the
  /// bytes written (the file's size; 0 for an empty file); -1 "File empty or
  /// missing <path> (Size=<size>)", "Append: <path> is too large for one
  /// append (more than <kMaxAppendSize> bytes)", "Cannot open <path>
  /// (<reason>)" or "Cannot read <path> (<reason>)"; kNoMemory; Write's
  /// failures.
  int Append(const char* path);
  /// Makes the append buffer hold at least size bytes (plus kAppendSlack,
  /// zeroed): a larger one stays as it is, otherwise a new one replaces it.
  /// Result: the append buffer's size; kNoMemory (the object then has none).
  int SetAppendSize(int size);
  /// Appends the buffered bytes to the file, commits it (also the bytes of
  /// earlier flushes that Write made) and closes it, and empties the buffer.
  /// lock 1 takes the lock; any other value is for a caller that holds it or
  /// writes from one thread only. Result: 0 (also with nothing to flush);
  /// kDiskError with the message.
  int Flush(int lock);
  /// Flush(1); with mode 'R' also Reset, but only when the flush succeeded
  /// (the bytes stay buffered otherwise). Result: 0 or Flush's failure.
  int Close(char mode);
  /// Releases every buffer and closes a file still held open; buffered bytes
  /// are dropped. Counters become 0; the file name stays.
  void Reset();

  /// 1 when open for writing (capacity above 0 and a buffer), else 0.
  int IsOpen() const;
  /// The buffer (null when there is none); every byte after the used ones
  /// is 0, so after a flush the whole buffer is.
  unsigned char* GetRamPtr() const;
  /// The path of the last successful OpenRF or ReadRF; never null.
  const char* GetRamFilename() const;
  /// Bytes in the buffer.
  int GetUsed() const;
  /// Bytes the buffer takes before it is flushed; 0 when not open for writing.
  int GetCapacity() const;
  /// message becomes the message of the last failure of Write, Format,
  /// Flush, Close or Append since OpenRF ('' when none). Result: its length.
  int GetRamMessage(CTxt& message) const;

 private:
  int FlushLocked(bool commit);
  int WriteBufferToFile(bool commit);
  int WriteToFile(const void* bytes, int count, bool commit);
  quillet::plat::AppendFile* HeldOrReopenedFile();
  int CloseWrittenFile(bool commit, std::size_t done);
  void CloseHeldFile();
  void TakeOver(CRamFile& other);

  // Members, in the order of the exported layout.
  unsigned char* buffer_;               ///< allocatedSize_ + 1 bytes, or null
  CTxt fileName_;                       ///< path of the last OpenRF or ReadRF
  char* formatBuffer_;                  ///< kFormatBufferChars + 1 bytes once formatted
  quillet::plat::AppendFile* file_;     ///< held from OpenRF to the first flush
  int used_;                            ///< bytes in the buffer
  int capacity_;                        ///< bytes before a flush; 0: not open for writing
  int allocatedSize_;                   ///< bytes of the buffer (one more is allocated)
  quillet::support::WriterLock* lock_;  ///< owned; serialises the writers
  unsigned char* appendBuffer_;         ///< appendSize_ + kAppendSlack bytes, or null
  int appendSize_;                      ///< 0: no append buffer
  CTxt message_;                        ///< last failure of a writing operation
  bool uncommitted_;                    ///< bytes went to the file without a commit
};

#endif
