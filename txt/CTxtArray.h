// CTxtArray: an ordered list of CTxt lines that owns its items. A slot may be
// a hole (null) after SetAt or Insert beyond the end; holes and items without
// text never match in the searches and compare unequal in Compare.
//
// Key/value lines have the form 'key|value' (the value may hold more '|').
// Messages of the file operations are written into the caller's CTxt.
// Pointers from GetAt/GetAtTxt stay valid until the item is removed or
// replaced, or the list is sorted (sorting creates new items).
#ifndef QUILLET_TXT_CTXTARRAY_H
#define QUILLET_TXT_CTXTARRAY_H

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CTxt.h"
#include "SPtrArray.h"

namespace quillet::txt {
class LineStore;
}

class CTxtArray {
 public:
  /// Size the file loaders read a line with (into kLineBuffer + 1 bytes):
  /// at most kLineBuffer - 1 = 99,999 characters; the rest of a longer line
  /// is skipped.
  static constexpr int kLineBuffer = 100000;
  /// Longest key FindValue compares (strfld into 100 bytes).
  static constexpr int kMaxKey = 99;

  /// Comparison for SortCust: receives the two items' characters (each
  /// argument is a `const char*` to a NUL-terminated text).
  using CompareFn = int (*)(const void*, const void*);

  // Members, in this order.
  /// CTxt* per line, in list order; null for a hole. The list owns them:
  /// take items out only through RemoveAt, SetAt and RemoveAll (lines read
  /// from a file lie in blocks of the list's and must not be deleted).
  SPtrArray items;
  int listStyle;  ///< entry form of directory listings: 0 path, 1 creation
                  ///< time, 2 last-write time, 3 modification seconds

  CTxtArray();
  CTxtArray(const CTxtArray&) = delete;
  CTxtArray& operator=(const CTxtArray&) = delete;
  ~CTxtArray();

  /// Items, holes included.
  int GetSize() const { return items.GetSize(); }
  /// Appends a new item (null text: an item without buffer). Result: its
  /// index; -1 when no memory.
  int Add(const char* text);
  /// Adds text unless FindString finds it. Result: 1 added, 0 already there.
  int AddIfNew(const char* text);
  /// The index FindString finds, or else the index of the newly added item.
  int AddIfNewIdx(const char* text);
  /// A new item (null text: without buffer) before index; at or beyond the
  /// end it lands at index with holes in between. Nothing for index < 0.
  void Insert(int index, const char* text);
  /// Sets the item's text (null: no buffer); at a hole or beyond the end a
  /// new item is stored there, the slots in between become holes.
  /// Result: 0, or -1 for a negative index (or no memory).
  int SetAt(int index, const char* text);
  /// Destroys the item and closes the gap. Result: 0, or -1 outside the list.
  int RemoveAt(int index);
  /// Destroys every item and releases the items array.
  void RemoveAll();
  /// The item, or null outside the list or for a hole.
  CTxt* GetAt(int index) const;
  /// The item's characters (GetData), or null outside the list, for a hole
  /// or for an item without buffer.
  const char* GetAtTxt(int index) const;
  /// out becomes every item text followed by delimiter (the last one too;
  /// holes and items without text give the delimiter alone; no items: '').
  /// Result: number of items.
  int GetDelimTxt(CTxt& out, char delimiter) const;

  /// Sorts without regard to case: unsigned bytes compared with A-Z folded
  /// to a-z (so '_' sorts before the letters); a text sorts before the
  /// longer texts it begins. Every item becomes a new object; holes and
  /// items without text become ''. Equal texts end in no defined order.
  void Sort();
  /// Sorts with cmp (qsort-style, receiving the two items' texts; '' for
  /// holes); then as Sort. Nothing for a null cmp.
  void SortCust(CompareFn cmp);

  // The searches: holes, items without text and a null text never match.

  /// First item equal to text without regard to case; -1 when none.
  int FindString(const char* text) const;
  /// First item beginning with text (case folded, over the text's length),
  /// searched from the first item (fromEnd 0) or backwards from the last
  /// (any other value). -1 when none.
  int FindStringStart(const char* text, int fromEnd) const;
  /// First item containing text anywhere (case folded). -1 when none.
  int FindStringSegment(const char* text) const;
  /// First 'key|value' line whose key (its first field of at most kMaxKey
  /// characters) equals key, case folded: value becomes everything after its
  /// first '|' (at most 9,999 characters; '' for a line without '|') and the
  /// result is its index. -1 when none (so always for keys longer than
  /// kMaxKey); then value becomes "<key> to found" when reportMissing is 1,
  /// else stays as it was.
  int FindValue(const char* key, CTxt& value, int reportMissing) const;
  /// Empties value (no buffer), then FindValue.
  int FindValueReset(const char* key, CTxt& value, int reportMissing) const;
  /// Sets the line "key|value" in place of the line FindValue finds, or adds
  /// it; a null value removes that line. Result: the index set, added or
  /// removed; -1 when a null value found nothing, and for a null key (then
  /// nothing changes).
  int SetValue(const char* key, const char* value);
  /// 0 equal; -1 the counts differ (or other is null); -2 some pair at the
  /// same index differs (case folded; a hole or item without text never
  /// equals).
  int Compare(const CTxtArray* other) const;

  // Loading: the Load operations that replace the list do so only once
  // their source could be opened.

  /// Replaces the list by the lines of text: CR dropped wherever it stands,
  /// LF ends a line ('' for an empty one), a last line without LF only when
  /// it has characters. A null text empties the list. Result: number of items.
  int LoadFromTxt(const char* text);
  /// append 0 clears first; then every item text of other is added in order
  /// (holes and items without text give items without buffer). other may be
  /// this list. Result: number of items.
  int LoadFromTxtArray(const CTxtArray* other, int append);
  /// Replaces the list by the strings, in order (each up to its first NUL).
  int LoadFromStrArray(const std::vector<std::string>& strings);
  /// clear 1 empties first; then every field 1..CountDelim of text (as
  /// GetFieldTxt takes it), blanks trimmed at both ends, is added unless
  /// empty. Result: number of items.
  int LoadFromFields(const char* text, char delimiter, int clear);
  /// Replaces the list by the file's lines, read one byte at a time with
  /// ReadFileLine (so a last line without line end is not delivered).
  /// Result: items, or -1 with "Cannot open <path> (<reason>)" in message
  /// and the list unchanged (a folder cannot be opened either). Without
  /// memory for a line the file loaders throw std::bad_alloc, as `new`
  /// does: a line is never dropped or loaded empty.
  int LoadFromFile(const char* path, CTxt& message);
  /// Replaces the list by the file's lines read through the LineReader
  /// (a last line without line end is delivered); maxLines > 0 stops after
  /// that many. Result: items; -1 as LoadFromFile; 0 with an empty list when
  /// the reader gets no buffer. The reader is idle afterwards.
  int LoadFromFileBuf(const char* path, CTxt& message, int maxLines);
  /// LoadFromFileBuf without limit, then in every line a '"' toggles a
  /// quoted state and is dropped, and a ',' outside quotes becomes TAB.
  /// Result as LoadFromFileBuf.
  int LoadFromCSV(const char* path, CTxt& message);
  /// Writes the items (at most maxLines when > 0) each as its text and
  /// CR LF, appending when append is 1, else replacing the file. Result: 0
  /// with "Saved %d lines to %s" (or "Saved %d line to %s" for 0 or 1
  /// lines) in message; -1 with "Cannot open <path> (<reason>)", or with
  /// "Cannot write <path> (<reason>)" when writing or closing failed. The
  /// text is written at once and a failure leaves the file as it was: a
  /// plain file replaced keeps its old bytes, an append is taken back.
  int SaveToFile(const char* path, CTxt& message, int maxLines, int append);

  // ---- Folder listings -------------------------------------------------
  //
  // The listings append to the list (they never empty it first) and give
  // the number of items it then holds; they never fail: a folder that does
  // not exist or cannot be read (and a null or empty Dir) adds nothing, and
  // entries without status, or whose times cannot be read, are left out.
  //
  // A file's entry depends on listStyle: 0 (and any value but 1..3) the
  // path; 1 "YYYYMMDD|HHMMSS.mmm|path" of its creation time, 2 the same of
  // its last write, both in local time with the UTC offset in force now
  // (so the text sort is oldest first); 3 "%09u|path" of StatFileTime. The
  // path is Dir, '/' (none after a Dir ending in '/' or '\') and the name,
  // normalised with MakeFn for files and left as built for folders.
  //
  // Arguments of the LoadFromDir family: Dir the folder; Desc 1 descends
  // into subfolders; File 1 lists files only (subfolders neither listed nor
  // entered); Path null or '' lists every entry, "!EXT" every entry but only
  // files of extension EXT (any case; folders are then not listed), any
  // other pattern is matched by the system's search against the names in
  // Dir ('*', '?', any case; subfolders are entered only when they match);
  // nLev the level, 0 for the caller's own call; logLevel 1 traces each
  // call and each file found (source "LoadFromDir", level 1), 2 also every
  // entry looked at. A folder is listed after its own contents.
  //
  // Each folder is read once per listing, by its identity: a folder reached
  // again (through a loop, or by a second link to it) is listed where it is
  // reached but not entered, so its contents appear once, under the first
  // path that reaches it: in the sorted order for a listing that is sorted
  // (LoadFromDir and the others at level 0), in the search's order for the
  // unsorted ones. The system's own folders (/proc, /sys, /dev and what is
  // mounted there; plat::IsSystemFolder) are never entered, Dir included.

  /// Result of SaveToNextFile for a template without "%%".
  static constexpr int kNoSequencePlaceholder = -10;

  /// Appends the entries in the order the system's search delivers them.
  /// Result: number of items.
  int LoadFromDirNoSort(const char* Dir, int Desc, int File, const char* Path, int nLev,
                        int logLevel);
  /// LoadFromDirNoSort; then, for nLev 0, the whole list (earlier items
  /// too) is sorted as Sort does. Result: number of items.
  int LoadFromDir(const char* Dir, int Desc, int File, const char* Path, int nLev, int logLevel);
  /// A path a listing could not look into, and the system's reason.
  struct UnreadablePath {
    std::string path;
    std::string reason;
  };
  /// LoadFromDir, telling what it could not look into: every folder whose
  /// search failed for another reason than finding nothing (no permission,
  /// a name longer than the system takes) is appended to unreadable, Dir
  /// itself included. Result: number of items.
  int LoadFromDirReporting(const char* Dir, int Desc, int File, const char* Path,
                           std::vector<UnreadablePath>& unreadable);
  /// listStyle becomes 1 (and stays); then LoadFromDir, except that only
  /// the two sort lines are traced. Result: number of items.
  int LoadFromDirSortTime(const char* Dir, int Desc, int File, const char* Path, int nLev,
                          int logLevel);
  /// listStyle becomes style (and stays); otherwise as LoadFromDirSortTime.
  int LoadFromDirSortTimeStyle(int style, const char* Dir, int Desc, int File, const char* Path,
                               int nLev, int logLevel);
  /// Appends every file of Dir whose extension equals Ext (any case; every
  /// file for a null or empty Ext); recurse 1 also searches all subfolders.
  /// Folders are never listed; nothing is sorted. Traces as LoadFromDir
  /// does, with the source "LoadFromTree". Result: number of items.
  int LoadFromFilesFromTree(const char* Dir, const char* Ext, int nLev, int logLevel, int recurse);
  /// Saves the list (SaveToFile, whole, replacing) under the first free name
  /// CTxt::GetNextFile makes from templ. Result: 0 with "Saved %d lines to
  /// <name>" in message; -1 with SaveToFile's message; kNoSequencePlaceholder
  /// with "Missing Sequence Placeholder (%) in: <templ>" when templ has no
  /// "%%" (nothing is written then).
  int SaveToNextFile(const char* templ, CTxt& message);

  // ---- Another program's list view -------------------------------------

  /// Results of LoadFromLC besides the number of lines.
  static constexpr int kLcNotListView = -1;  ///< also where no such list views exist
  static constexpr int kLcNoPid = -2;
  static constexpr int kLcNoAccess = -3;
  static constexpr int kLcRemoteMemory = -4;
  /// Rows read from a list view that reports no items.
  static constexpr int kLcUncountedRows = 1000;
  /// Longest cell text read, in characters; the rest of a longer cell is cut.
  static constexpr int kLcMaxCellText = 511;

  /// Replaces the list by the rows of a report-style list view owned by
  /// another program, and may select one of its rows. Windows only: window
  /// is the list view's HWND. One line per row, from row 0 to the list's
  /// item count - 1 (kLcUncountedRows rows when it reports 0 or fewer): the
  /// texts of columns 0..columns-1, each followed by '|' when columns > 1
  /// (so 'a|b|'); columns 1 gives the first column alone, columns < 1 an
  /// empty line per row.
  /// selection holds, on entry, the 1-based row to select (a decimal
  /// number): that row becomes the only selected row and the focus, cut and
  /// drop-highlight marks of every row are cleared; 0, a negative number or
  /// no number leaves every row as it is.
  /// Result: the number of lines, or, with the list empty and selection
  /// replaced by the message:
  ///   kLcNotListView "HWND %p not SysListView32" (a handle of no window too,
  ///     whose class cannot be read); elsewhere than on Windows always, with
  ///     "Reading another program's list view is available only on Windows";
  ///   kLcNoPid "Cannot get PID for HWND %p";
  ///   kLcNoAccess "Cannot access PID %d for HWND %p";
  ///   kLcRemoteMemory "Cannot allocate memory in PID %d for HWND %p (<reason>)",
  ///     or "Cannot read memory of PID ..." / "Cannot write memory of PID ..."
  ///     when the process's memory fails during the reading (the process
  ///     ended, for instance).
  /// The call waits for the list view to answer each request.
  int LoadFromLC(void* window, CTxt& selection, int columns);

 private:
  int AddOwned(CTxt* item);
  /// Adds a line a loader read; throws std::bad_alloc when the list cannot
  /// hold it (the item is released), so no line is ever dropped silently.
  void AddLoaded(CTxt* item);
  /// Destroys an item: in place when the store holds it, else with delete.
  void DeleteItem(CTxt* item);
  /// Adds the line reader's lines; textBytes > 0: room for that many bytes
  /// of text is reserved in one block first.
  void ReadAllLines(int maxLines, std::size_t textBytes);
  /// Destroys every item, keeping the items array and the store's blocks
  /// for the lines of the next file.
  void ClearForLoad();
  void ReplaceItems(const std::vector<const char*>& texts);

  /// The items loaded from a file and their texts, in a few blocks (null
  /// until a file is loaded); released when the list is emptied.
  std::unique_ptr<quillet::txt::LineStore> store_;
};

/// Reads one line of an open file a byte at a time into buffer (at most
/// size-1 bytes, NUL terminated; the rest of a longer line is dropped). LF
/// ends a line; so does CR, together with an LF right after it. Result: the
/// bytes stored; -1 at the end of the file, also when the last line has
/// characters but no line end (that line is not delivered), and for a null
/// buffer or file or a size below 1.
int ReadFileLine(char* buffer, int size, std::FILE* file);

#endif
