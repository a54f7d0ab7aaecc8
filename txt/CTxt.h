// CTxt: the text type of the whole library. An owned, growable, NUL-terminated
// string of 8-bit characters that knows no encoding.
//
// Storage rules every operation keeps:
//  - `data` is null when the object owns no buffer (the "no buffer" empty
//    form: all fields 0); otherwise data[length] is NUL and capacity >= length+1.
//  - Growth is exact: when a text is set or extended and new length + 2 bytes
//    exceed `capacity` (or there is no buffer), a buffer of exactly
//    new length + 2 bytes replaces the old one. A shorter text keeps its buffer.
//  - Buffers come from the process-wide text allocator, so any module of the
//    process may release them.
//  - The "empty" test is length <= 0; an object holding '' (a buffer with only
//    the terminator) and one without buffer are both empty.
//
// Results follow the library's convention: counts/lengths/indexes >= 0 on
// success, negative codes for failures the row names. Nothing throws except
// FormatMessageA, which throws CMemoryException* as the framework does.
#ifndef QUILLET_TXT_CTXT_H
#define QUILLET_TXT_CTXT_H

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

class CTxtArray;

class CTxt {
 public:
  /// Longest result of Format / FormatV, in characters; longer results are cut.
  static constexpr int kMaxFormatted = 100000;
  /// Longest system message GetSysErrMsg keeps, in characters.
  static constexpr int kMaxSysErrMsg = 999;

  // The three fields are the exported layout of the type, in this order.
  char* data;  ///< characters + NUL, or null when no buffer is owned
  int length;  ///< characters before the terminator
  /// Bytes allocated at data; 0 without buffer. Negative for an item of a
  /// line list loaded from a file, whose buffer the list lends from one
  /// block it holds for all its lines: the object never releases it, and a
  /// change that needs more room moves the text into a buffer of its own.
  int capacity;

  // ---- Construction, lifetime and access --------------------------------

  /// No buffer: all three fields 0.
  CTxt();
  /// As CTxt(), then SetTxt(text) when text is not null.
  CTxt(const char* text);
  /// Deep copy: a copy of an object without buffer has no buffer either.
  CTxt(const CTxt& other);
  /// Takes over other's buffer; other is left without buffer.
  CTxt(CTxt&& other) noexcept;
  /// Same as Empty.
  ~CTxt();

  /// Sets the three fields to 0 without releasing anything (an owned buffer
  /// is abandoned; Empty releases it).
  void Reset();
  /// Releases the buffer; all fields 0.
  void Empty();
  /// Same as Empty.
  void ReleaseBuffer();
  /// Releases the library's static storage. The library holds none, so this
  /// has no effect; it may be called any number of times.
  static void Shutdown();

  int GetLength() const { return length; }
  /// 1 when length <= 0, else 0.
  int IsEmpty() const { return length <= 0 ? 1 : 0; }
  /// 1 when length > 0, else 0.
  int IsFilled() const { return length > 0 ? 1 : 0; }
  /// `data` unchanged: null for an object without buffer.
  char* GetData() const { return data; }
  /// Never null: an object without buffer first gets a buffer holding ''
  /// (as MakeEmpty), then `data` is returned. Logically const.
  operator const char*() const;
  /// The character at index; the index is not tested.
  char GetAt(int index) const { return data[index]; }
  char operator[](int index) const { return data[index]; }
  /// Stores ch at index; the index is not tested and length does not change
  /// (storing NUL shortens the plain text but not `length`).
  void SetAt(int index, char ch) { data[index] = ch; }

  // ---- Setting and appending --------------------------------------------

  /// null: as Empty. Otherwise the object becomes a copy of text (exact growth).
  void SetTxt(const char* text);
  CTxt& operator=(const char* text);
  /// SetTxt with other's characters; nothing happens when other has no
  /// buffer or shares this object's buffer.
  CTxt& operator=(const CTxt& other);
  /// Appends text (null is taken as ''). Appending '' to an object without
  /// buffer gives it a buffer holding ''. Result: the new length.
  int AddTxt(const char* text);
  CTxt& operator+=(const char* text);
  /// Appends one character (NUL too, which then counts in `length`).
  /// Result: the new length.
  int Add(char ch);
  /// The first `width` characters of text, without trailing blanks.
  void SetTxtFixLen(const char* text, int width);
  /// Holds '' and keeps its buffer; an object without buffer gets one.
  void MakeEmpty();
  /// Cuts the text after n characters when n < length (n >= 0); otherwise
  /// nothing changes.
  void MakeLength(int n);
  /// The object becomes n copies of ch (n below 1 counts as 1). Result: new length.
  int FillChar(char ch, int n);

  // ---- Editing (results: the new length unless stated) ------------------

  /// Inserts text before position (beyond the length: appends; <= 0: at the
  /// front). Null or '' changes nothing and gives the current length.
  int InsertAt(int position, const char* text);
  /// The same placement for one character.
  int InsertAt(int position, char ch);
  /// Removes count characters from position (cut to what is left).
  /// -1 position < 0; -2 position >= length (so also for an empty text);
  /// -3 count < 1.
  int RemoveRange(int position, int count);
  /// Replaces every occurrence of find (ASCII case folded, no overlaps, left
  /// to right, replaced text not rescanned) by replacement (null or '':
  /// deletes). -1 when the object is empty; an empty find changes nothing.
  int ReplaceInText(const char* find, const char* replacement);
  /// Deletes every occurrence of find, case folded. -1 when empty.
  int RemoveFromText(const char* find);
  /// Deletes every character occurring in list (case-sensitive). -1 when empty.
  int RemoveCharList(const char* list);
  /// Keeps only the characters occurring in list. -1 when empty.
  int ExtractChar(const char* list);
  /// Deletes every ch. -1 when empty.
  int RemoveChar(char ch);
  /// Every `from` becomes `to`, in place. Result: number replaced; 0 when empty.
  int Replace(char from, char to);
  /// Deletes ch repeated at the end, then at the start. 0 when empty.
  int Trim(char ch);
  /// Deletes ch repeated at the end. Result: number deleted; 0 when empty.
  int TrimRight(char ch);
  /// Keeps only "0123456789.E+-" (withParens 0) or "0123456789.E+-()"
  /// (otherwise), case-sensitive. 0 when the object has no buffer.
  int TrimNum(int withParens);
  /// ASCII letters to upper case; every other byte unchanged.
  void MakeUpper();
  /// ASCII letters to lower case; every other byte unchanged.
  void MakeLower();

  // ---- Searching and fields ---------------------------------------------

  /// Index of the first ch; -1 when empty; -2 when there is none.
  int FindChar(char ch) const;
  /// Index of the first character occurring in list; -1 empty; -2 none.
  int FindCharList(const char* list) const;
  /// The object becomes the part of source before the first delimiter (all of
  /// it when delimiter is NUL or absent); trimBlanks 1 drops trailing blanks
  /// of that part. The previous text is released. Result: the new length.
  int GetField(const char* source, char delimiter, int trimBlanks);

  // ---- Formatting -------------------------------------------------------

  /// printf-style; at most kMaxFormatted characters. Result: the new length.
  int Format(const char* format, ...);
  /// The same with the string resource `resourceId` as the format (an absent
  /// resource gives '').
  int Format(unsigned int resourceId, ...);
  /// Format with a variable argument list.
  int FormatV(const char* format, std::va_list args);
  /// Formats with the system's message formatter (inserts %1, %2!d!, %%).
  /// Throws CMemoryException* (AfxThrowMemoryException) when the formatter
  /// fails or gives nothing; the object then keeps its value.
  void FormatMessageA(const char* format, ...);
  /// The same with the string resource `resourceId` as the format.
  void FormatMessageA(unsigned int resourceId, ...);
  /// The object becomes the system's message for the calling thread's last
  /// error (at most kMaxSysErrMsg characters; empty when the system has no
  /// message). Result: the new length.
  int GetSysErrMsg();

  // ---- Line lists -------------------------------------------------------

  /// The object becomes every item text of list followed by CR LF (items
  /// without text give CR LF alone). Result: the number of items.
  int LoadFromArray(const CTxtArray* list);
  /// Index of the first string equal to text without regard to case; -1 for
  /// none or an empty array.
  static int FindStringArray(const std::vector<std::string>& strings, const char* text);

  // ---- File names (paths use '/'; parts as _splitpath splits them) -------
  //
  // A path splits into drive ('C:' when the second character is ':'),
  // folder (up to and including the last '/' or '\'), name (before the last
  // '.' after the folder) and extension (from that '.', dot included).

  /// Longest drive part GetFileTxt delivers, in characters.
  static constexpr int kMaxDrive = 2;
  /// Longest folder, name or extension part (dot included) GetFileTxt
  /// delivers, in characters; longer parts are cut.
  static constexpr int kMaxPathPart = 255;

  /// out (emptied first; it may be this object) becomes the path part that
  /// `mode` selects, each part cut to its limit: 0 drive, 1 folder, 2 name,
  /// 3 extension without dot, 4 drive+folder, 5 name+extension, 6 path
  /// without extension, 7 whole path, other ''. Result: out's length.
  int GetFileTxt(int mode, CTxt& out) const;
  /// 1 when the parts `mode` selects of this path and `other` are equal
  /// without regard to case (parts taken whole), else 0; 0 for a null other.
  /// Mode 7 first normalises both with MakeFn (this object itself, `other`
  /// only in a copy).
  int IsSameFileTxt(const char* other, int mode);
  /// Forward-slash form: single '\' become '/', a pair of '\' stays; then
  /// every trailing '/' is removed ('C:/' becomes 'C:'). Nothing happens to
  /// an empty object.
  void MakeFn();
  /// Backslash form: '/' become '\', a pair of '\' stays; then trailing '/'
  /// and then trailing '\' are removed. Nothing happens to an empty object.
  void MakeFnDOS();
  /// This path's drive and folder + name + '.' + extension (null: this
  /// path's own extension; an empty extension adds no '.'), with '/'
  /// inserted unless the folder ends in '/'; then MakeFn. Result: 0.
  int MakeFileName(const char* name, const char* extension);
  /// 1 when the extension already equals `extension` (no dot, any case;
  /// null counts as ''); otherwise the extension is replaced or added (''
  /// removes it) and the result is 0.
  int MakeFileExt(const char* extension);
  /// drive, folder, text, ('-' when withDash is not 0), name, extension.
  /// Result: the new length.
  int InsertToFn(const char* text, int withDash);
  /// drive, folder, name, ('-' when withDash is not 0), text, extension.
  /// Result: the new length.
  int AddToFn(const char* text, int withDash);
  /// Appends format (null: "\r\n(File=%s, Line=%d)") filled with path (null
  /// counts as '') and line. Result: the new length.
  int AppendFileLocation(const char* path, int line, const char* format);
  /// out becomes the part (GetFileTxt modes) of this program's executable
  /// path, in '/' form, with the first "/Release/" folder (any case, not at
  /// position 0) removed. '' when the system does not tell the path.
  static void GetExeName(CTxt& out, int mode);
  /// The object becomes the first name for `templ` of which no file or
  /// folder exists: its first "%%..." run (2 or more '%') is replaced by
  /// 1, 2, ... with leading zeros to the run's width. Result: the number
  /// used; -1 (and the message "Missing Sequence Placeholder (%) in: <templ>"
  /// in the object) without "%%".
  int GetNextFile(const char* templ);

  // ---- Whole files -------------------------------------------------------

  /// Largest count N of a length-prefixed record (text length + 1), so
  /// that N + 4 bytes still fit an int.
  static constexpr int kMaxRecordCount = 0x7FFFFFFF - 4;

  /// The object becomes the file's complete content, byte for byte (no
  /// conversion; capacity = length + 2). Result: its length; -1 with the
  /// message "Cannot open '<path>' (<reason>)" in the object, or "Cannot
  /// read '<path>' (<reason>)" when reading fails after the open (a folder,
  /// a device error, a file too large for a text).
  int LoadFromFile(const char* path);
  /// Writes the `length` characters to the file (append 1: at its end;
  /// otherwise replacing its content). Result: the length written; -1 with the
  /// message "Cannot open '<path>' (<reason>)" or "Cannot write '<path>'
  /// (<reason>)" replacing the object's text (keep a copy when the text is
  /// still needed). A failure leaves the file as it was: a plain file
  /// replaced keeps its old bytes, an append is taken back.
  int SaveToFile(const char* path, int append);
  /// As SaveToFile, and the data is committed to the storage device before
  /// the file is closed; a failed commit is a failed write.
  int SaveToFileCommit(const char* path, int append);
  /// Writes one record (int32 little-endian N = length + 1, the characters,
  /// NUL) to the stream's underlying file, bypassing its buffer (what the
  /// buffer holds is flushed first). A text without buffer gives N = 1.
  /// Result: N + 4; -1 the count was not written in full (or a null
  /// stream); -2 the characters were not.
  int BinarySave(std::FILE* stream) const;
  /// Empties the object, then reads one record from the stream's underlying
  /// file: length = N - 1, capacity = N + 1. Result: 0; -1 (the object stays
  /// empty) for a short record, a count outside 1..kMaxRecordCount, or a
  /// record whose last byte is not NUL. Memory grows only as bytes arrive.
  int BinaryRead(std::FILE* stream);
  /// The same from a record in memory; the caller vouches that all N + 4
  /// bytes are readable (use the sized form for untrusted data). Result:
  /// bytes consumed (N + 4); -1 as above.
  int BinaryRead(const void* record);
  /// The same from a block of `size` bytes: -1 also when the record does
  /// not fit in the block.
  int BinaryRead(const void* record, int size);

  // ---- Conversions --------------------------------------------------------
  //
  // They work on bytes: the text is the object's `length` characters. A
  // conversion that rebuilds the text sets the object to its result as SetTxt
  // does, so a zero byte produced inside the result ends the result there.
  // Hexadecimal digits are upper case; the 8-digit form of a 32-bit value is
  // its bits as "%08X" writes them. A result that would not fit a text (more
  // than kMaxConvertedLength characters) leaves the object unchanged and
  // gives kConvertTooLong.

  /// Longest text a conversion delivers, in characters (capacity = length + 2
  /// must fit an int).
  static constexpr int kMaxConvertedLength = 0x7FFFFFFF - 2;
  /// Result of a conversion whose text would be longer than kMaxConvertedLength
  /// (or for which no memory could be had); the object is unchanged.
  static constexpr int kConvertTooLong = -2;

  /// toHex != 0: every byte becomes two hexadecimal digits. toHex 0: every
  /// pair of characters becomes one byte: the pair's leading run of
  /// hexadecimal digits (either case) and blanks, without the blanks at its
  /// end, read as hexadecimal with a blank counting 0 ("41" 'A', "4 " and
  /// " 4" 4, "G1" 0); an odd last character is read alone. Result: the new
  /// length; -1 for an empty text (nothing changes).
  int ConvHex(int toHex);
  /// Shifts each character of 32..126 within that range by key + its
  /// position (key below 1 counts as 1): direction 0 down at even positions
  /// and up at odd ones, any other direction the other way round, so the two
  /// directions with one key undo each other. Other bytes stay. Result: the
  /// new length.
  int ConvProt(int direction, int key);
  /// unescape 0: CR, LF and TAB become "\\r", "\\n" and "\\t" (backslashes in
  /// the text are not escaped). Otherwise "\\n", "\\r" and "\\t" become the
  /// characters again, a backslash before any other character is dropped
  /// with that character, and a backslash at the end is dropped. So only
  /// texts without backslashes survive escaping and unescaping. Result: the
  /// new length.
  int ConvCRLF(int unescape);
  /// '<' "&lt;", '>' "&gt;", '&' "&amp;", '\'' "&apos;", '"' "&quot;"; bytes
  /// below 32, 127 and 128..255 "&#xHH;"; other bytes stay. Result: the new
  /// length (0 for an empty text).
  int ConvTxt2XML();
  /// Does nothing: the text is left unchanged. Result: always 0.
  int ConvXML2Txt();
  /// Decodes, left to right: "&nbsp;" (any case) a blank, "&amp;" (any
  /// case) '&', a backslash the next character as it is (a backslash at the
  /// end is dropped), '+' a blank, "%%" '%', '%' and the next two characters
  /// (blanks when the text ends sooner) one byte read as hexadecimal with a
  /// blank counting as 0 in its place ("%4" at the end gives '@', "%zz" the
  /// byte 0, which ends the result). Other characters, and other entities,
  /// stay. Result: the new length.
  int ConvHTM2TXT();
  /// The object becomes the last 2 (bytes 1), 4 (bytes 2) or 6 (bytes 3)
  /// digits of the 8-digit form of value's low 32 bits, or all 8 (any other
  /// bytes).
  void GetHex(unsigned long value, int bytes);
  /// The object becomes the last 2, 4 or 6 digits (digits 2, 4, 6) of the
  /// 8-digit form of value, or all 8 (any other digits). Result: the new length.
  int MakeHexValue(int value, int digits);
  /// Longest byte array GetHexArray writes out.
  static constexpr int kMaxHexArrayCount = 1000;
  /// The object becomes each of the count bytes as two digits followed by a
  /// comma ("0A,FF,"). A count outside 1..kMaxHexArrayCount, or null bytes
  /// (taken as count 0), sets the object to "GetHexArray(<count>By)".
  void GetHexArray(const unsigned char* bytes, int count);
  /// The object becomes value with precision decimals ("%.*f"; a negative
  /// precision gives 6), without trailing fraction zeros and without a bare
  /// decimal point: 2.5/3 "2.5", 100/2 "100", 0.0/2 "0". Precisions beyond
  /// the 1074 decimals a double can have give the same text as 1074.
  /// Result: the new length.
  int MakeValueTxt(double value, int precision);
  /// What a check (mask 0) gives for a NUL byte, which is never allowed: its
  /// own value, 0, would read as "all allowed". No char widens to it.
  static constexpr int kMaskNulByte = 256;
  /// Characters allowed in a file name: ASCII letters and digits,
  /// "~_+-#$(){}[]" and those of extra (null: none); a NUL byte never is.
  /// mask 0: the first character not allowed as a signed char widened to int
  /// (so bytes 128..255 give negative numbers; a NUL kMaskNulByte), 0 when
  /// all are allowed; the text is unchanged. mask != 0: every character not
  /// allowed becomes '_'; the position of the first one, or -1 when none
  /// was. -1 for an empty text in both modes.
  int MaskNonFilename(int mask, const char* extra);
  /// The same with the characters allowed in an identifier: ASCII letters
  /// and digits, '_' and those of extra.
  int MaskNonVar(int mask, const char* extra);
  /// Every byte outside 32..126 becomes '+'; the length stays. Result: the
  /// number of bytes replaced (0 for an empty text).
  int MaskNonPrintable();

  /// Record widths PrintFile dumps.
  static constexpr int kMinPrintWidth = 1;
  static constexpr int kMaxPrintWidth = 4;
  /// PrintFile writes a "POS<offset>:" line before each record whose offset
  /// is a multiple of this.
  static constexpr int kPrintPosStep = 1000;
  /// Results of PrintFile.
  static constexpr int kPrintDone = 0;
  static constexpr int kPrintEmptyOrMissing = -1;  ///< "Empty or missing file <path> (<size>)"
  static constexpr int kPrintCannotOpen = -2;      ///< "Cannot open file <path> (<reason>)"
  static constexpr int kPrintReadError = -3;       ///< "Read error in workspace file <path>"
  static constexpr int kPrintBadWidth = -4;  ///< "Invalid record width <width> (1 to 4) for <path>"
  static constexpr int kPrintCannotWriteDump = -5;  ///< "Cannot create file <dump> (<reason>)"
                                                    ///< or "Cannot write file <dump> (<reason>)"

  /// Dumps the file at path into a text file beside it, as records of width
  /// bytes: the path with the extension "txt" and "-<width>" added to its name
  /// (data.bin, width 2: data-2.txt), created anew. It holds "FILE:\t<path>",
  /// "LENGTH=<width>:", and per record (a "POS<offset>:" line first at every
  /// kPrintPosStep offset) one line: "[%9d]: " with the offset when numbered
  /// is 1, the record's little-endian value in hexadecimal (2 x width digits)
  /// and in decimal (6 wide for width 2, 12 for 4, 3 otherwise), and its bytes
  /// (width 2 and 4: all, otherwise the first; outside 32..126 as '?');
  /// lines end in CR LF, missing bytes of a last short record count as 0.
  /// Result: kPrintDone (the object keeps its text), or one of the codes
  /// above with the message in the object. The width is checked first. The
  /// file is read and the dump written a piece at a time (the memory taken
  /// does not grow with the file), into a new file that takes the place of
  /// a dump already there only once it is whole: when reading or writing
  /// fails, that dump keeps its bytes and none is left half-written.
  int PrintFile(const char* path, int width, int numbered);

 private:
  int SetFromRange(const char* from, int count);
  int ReplaceFolded(const char* find, const char* replacement);
  int KeepIf(const char* list, bool keep);
  bool Grow(int newLength, bool keepText);
};

#endif
