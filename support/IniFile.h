// A reader and writer of settings files of the Windows profile (ini) kind,
// in plain C++, keeping the rules of the system's profile functions:
//
//  - a line "[name]" opens a section (blanks inside the brackets do not
//    count); a line "key=value" below it belongs to it; lines before the
//    first section belong to the section named '';
//  - section and key names are compared without regard to case (ASCII),
//    and the blanks around them do not count;
//  - only the first section of a name is searched, and in it the first key
//    of a name;
//  - a value read loses the blanks around it, and then a pair of single or
//    double quotes that encloses the whole value;
//  - a write creates the file, the section (at the end of the file) and the
//    key (after the last line of its section) as needed, or replaces the
//    value in place; every other line stays byte for byte as it was, and
//    new lines end like the file's first line (CR LF in a new file).
//
// Texts are bytes, except in a file that starts with a UTF-16 byte-order
// mark: FF FE (the form Windows' profile functions keep for such a file, and
// the one Quillet gives its settings file on Windows when a value needs a
// character the ANSI code page lacks) or FE FF (high byte first). Its text
// is read as UTF-16 in that byte order and given in UTF-8, and a write keeps
// the file UTF-16 in the same byte order, every other unit as it was. A
// UTF-8 byte-order mark at the start of the file is passed over. A file is
// read once and kept while it stays the same version (same file, size and
// times: platform/FileIdentity.h), so a large file costs one read a process,
// and a change by another process is seen at the next call. A write
// reaches the file before the call returns, and never cuts it short: the
// new text goes into a new file beside it that replaces it whole
// (platform/FileReplace.h).
#ifndef QUILLET_SUPPORT_INIFILE_H
#define QUILLET_SUPPORT_INIFILE_H

/// Copies the value of key in section of the file at path into out (at most
/// outSize-1 characters and a NUL), or deflt without its trailing blanks
/// (null: '') when the file, the section or the key is missing or the key
/// line has no '='. A null section, key or path counts as missing.
/// Result: characters copied; 0, and out untouched, when outSize < 1.
int IniReadString(const char* section, const char* key, const char* deflt, char* out, int outSize,
                  const char* path);

/// Writes key=value into section of the file at path (see above). Result:
/// true when the file holds the value afterwards (also when it held it
/// before and nothing was written); false, and the file unchanged, when the
/// write is refused:
///  - an argument is null, section or key is '' (blanks do not count);
///  - section, key or value holds a line break, key holds '=' or begins
///    with '[' (the line would read back as something else);
///  - the file exists but cannot be read, or cannot be written (read-only
///    file, missing folder);
///  - the file is UTF-16 and the value is not UTF-8 (it has no UTF-16
///    form), or the file's bytes are not whole UTF-16 units.
/// A failure of the system half-way through (a full disk) leaves the file
/// as it was too. On false the system's reason is the last system error.
/// A file another writer changed since it was read is read again and the
/// value applied to its text.
bool IniWriteString(const char* section, const char* key, const char* value, const char* path);

/// One value of IniWriteStrings: key=value in section.
struct IniValue {
  const char* section;
  const char* key;
  const char* value;
};

/// Writes count values into the file at path, in order, each as
/// IniWriteString would, in one rewrite of the file. Result: true when the
/// file holds every value afterwards; false, and the file unchanged, when
/// the write is refused for any of them (the reasons of IniWriteString;
/// values null with count > 0, or count < 0, count as a bad argument).
bool IniWriteStrings(const IniValue* values, int count, const char* path);

/// For tests: how many times this process has read a settings file from
/// the disk.
int IniFileReadCount();

#endif
