// The one process-wide buffered line reader, over a file or over a memory
// block that the caller holds. Only one source is set at a time in the whole
// process; reading lines is meant for one thread.
//
// Lines end at LF, NUL or Ctrl-Z (the byte is consumed, not stored); CR is
// dropped wherever it stands; a last line without line end is delivered;
// an empty line ended by Ctrl-Z ends the text.
#ifndef QUILLET_TXT_LINEREADER_H
#define QUILLET_TXT_LINEREADER_H

/// Buffer size of a file source when BGETLRAM is not set.
constexpr int kLineReaderDefaultBuffer = 300000;
/// Smallest buffer of a file source; a smaller BGETLRAM is raised to it.
constexpr int kLineReaderMinBuffer = 1010;

/// Makes the file at path the source. The buffer (when none is held) has
/// BGETLRAM bytes (decimal, at least kLineReaderMinBuffer) or
/// kLineReaderDefaultBuffer. Result: 1 opened; 0 cannot open (the system
/// error is left for the caller); -2 no memory.
int OpenLineReader(const char* path);

/// Makes the caller's block the source; it becomes the buffer itself (never
/// copied nor released by the reader). Result: 0; -1 null block; -2 size < 1.
int OpenLineReaderMemory(char* block, int size);

/// Delivers the next line into buffer (at most size-1 bytes, NUL
/// terminated; the rest of a longer line is skipped). Result: bytes stored,
/// or -1 at the end of the source (also when a file shrank while read).
int ReadLine(char* buffer, int size);

/// Closes the file source and releases the buffer; the next open reads
/// BGETLRAM again.
void CloseLineReader();

/// Gives up a memory source without releasing the block; all state 0.
void ResetLineReader();

/// Size of the buffer the reader holds now (0 when none); for diagnostics.
int LineReaderBufferSize();

#endif
