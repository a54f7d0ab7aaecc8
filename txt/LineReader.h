// The one process-wide buffered line reader, over a file or over a memory
// block that the caller holds. Only one source is set at a time in the whole
// process; reading lines is meant for one thread.
//
// Lines end at LF, NUL or Ctrl-Z (the byte is consumed, not stored); CR is
// dropped wherever it stands ('a\rb' gives 'ab'); a last line without line
// end is delivered; an empty line ended by Ctrl-Z ends the text (a following
// call continues after it).
//
// A file source reads its file in blocks of the buffer's size; a line may
// span any number of blocks. When the file yields fewer bytes than its size
// at open (it shrank, or a read failed), the reading ends there.
#ifndef QUILLET_TXT_LINEREADER_H
#define QUILLET_TXT_LINEREADER_H

/// Buffer size of a file source when BGETLRAM is not set or is not a
/// decimal number.
constexpr int kLineReaderDefaultBuffer = 300000;
/// Smallest buffer of a file source; a smaller (or negative) BGETLRAM is
/// raised to it.
constexpr int kLineReaderMinBuffer = 1010;
/// ReadLineInPlace: the next line cannot be handed out in place; read it
/// with ReadLine.
constexpr int kLineNotInPlace = -2;

/// Makes the file at path the source; a source still set is given up first
/// (a memory block is forgotten, never written to). The buffer (when the
/// reader holds none of its own) has BGETLRAM bytes (decimal, blanks around
/// it allowed, at least kLineReaderMinBuffer) or kLineReaderDefaultBuffer;
/// when that much memory cannot be had, a buffer of the file's size is
/// tried. Result: 1 opened; 0 cannot open (a folder, or a null path, cannot
/// be opened either; errno is left for the caller and the reader holds no
/// buffer); -2 no memory.
int OpenLineReader(const char* path);

/// Makes the caller's block the source (a source still set is given up
/// first); it becomes the buffer itself, never copied, written to nor
/// released by the reader. Result: 0; -1 null block; -2 size < 1 (in both
/// cases nothing changes).
int OpenLineReaderMemory(char* block, int size);

/// Delivers the next line into buffer (at most size-1 bytes, NUL
/// terminated; the rest of a longer line is skipped). Result: bytes stored,
/// or -1 at the end of the source (also without a source, for a null buffer
/// or a size below 1).
int ReadLine(char* buffer, int size);

/// For the library's loaders: hands out the next line without copying when
/// it lies wholly in the buffer, needs no byte dropped (a CR directly before
/// its LF aside) and has at most maxChars characters. Result: its length,
/// with *chars pointing at its characters in the buffer (not terminated;
/// valid until the next call on the reader); kLineNotInPlace otherwise, and
/// then nothing is consumed.
int ReadLineInPlace(int maxChars, const char** chars);

/// Gives up the source: closes a file and releases the reader's own buffer;
/// a memory block is forgotten, not released. The next open reads BGETLRAM
/// again.
void CloseLineReader();

/// Gives up a memory source without releasing the block; all state 0. A
/// file source is given up as CloseLineReader does.
void ResetLineReader();

/// Size of the buffer the reader holds now (0 when none); for diagnostics.
int LineReaderBufferSize();

#endif
