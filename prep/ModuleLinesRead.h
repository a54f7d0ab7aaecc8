// Reading a module's lines without reading past its first NUL byte. A NUL
// is never the module's own code (the line reader ends a line there, and
// preparing refuses such a module); a file of a few lines, a NUL and then a
// gigabyte of anything is therefore read no further than the NUL.
#ifndef QUILLET_PREP_MODULELINESREAD_H
#define QUILLET_PREP_MODULELINESREAD_H

class CTxt;
class CTxtArray;

namespace quillet::prep {

/// The line that holds the first NUL byte of the file at path, numbered
/// from 1 as the line reader (CTxtArray::LoadFromFileBuf) delivers lines:
/// LF, NUL and Ctrl-Z end a line, CR is no line's end. The file is read in
/// blocks up to that byte. Result: the line; 0 when the reader would end
/// before any NUL (the file ends, or a Ctrl-Z begins a line); -1 when the
/// file cannot be opened or read (the reason is left as the last system
/// error).
int FindNulLine(const char* path);

/// lines becomes what CTxtArray::LoadFromFileBuf(path, message, 0) gives,
/// but the reading stops after the line that holds the file's first NUL
/// byte (that line ends at the NUL, as the reader ends it). nulLine becomes
/// that line (1-based), or 0 when the lines were read to the reader's end.
/// Result: the number of lines, or -1 with LoadFromFileBuf's message.
int LoadModuleLines(const char* path, CTxtArray& lines, CTxt& message, int& nulLine);

}  // namespace quillet::prep

#endif
