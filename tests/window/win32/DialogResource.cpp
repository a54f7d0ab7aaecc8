/*
 * Loads a dialog template from the running program's own resources and parses it into a
 * DialogResource: the header, the optional font block, then each control item. The Reader holds a
 * bounds-checked cursor over the bytes, and every read goes through Take, so a read past the end
 * clears ok() and yields zero instead of touching memory beyond the resource. ReadDialogResource
 * accepts only the extended template layout, version 1 with signature 0xFFFF. It sets found only
 * when every read stayed in bounds; a missing resource, a failed lock or a wrong layout returns a
 * default DialogResource.
 */
#include "DialogResource.h"

#include <cstdint>
#include <cstring>

namespace quillet::test {

namespace {

// Walks the resource's bytes: WORDs, DWORDs and the sz_Or_Ord fields.
class Reader {
 public:
  // The cursor starts at data; begin_ stays there so AlignDword can measure offsets from the
  // resource's start.
  Reader(const unsigned char* data, std::size_t size)
      : begin_(data), at_(data), end_(data + size) {}

  bool ok() const { return ok_; }
  WORD Word() {
    WORD value = 0;
    Take(&value, sizeof value);
    return value;
  }
  DWORD Dword() {
    DWORD value = 0;
    Take(&value, sizeof value);
    return value;
  }
  short Short() { return static_cast<short>(Word()); }
  BYTE Byte() {
    BYTE value = 0;
    Take(&value, sizeof value);
    return value;
  }
  // Reads 16-bit units up to a terminating 0 and keeps the low byte of each as a char; a failed
  // read also ends the loop.
  std::string String() {
    std::string text;
    for (WORD c = Word(); ok_ && c != 0; c = Word()) text += static_cast<char>(c);
    return text;
  }
  // A name or an ordinal: 0xFFFF and a number, or a string.
  std::string NameOrOrdinal(int& ordinal) {
    // An ordinal of -1 tells the caller the field was not an ordinal; a leading 0 means no name
    // and returns "".
    ordinal = -1;
    const WORD first = Word();
    if (first == 0) return "";
    if (first == 0xFFFF) {
      ordinal = Word();
      return "";
    }
    // The first unit, already consumed to test for 0 or 0xFFFF, is the name's first character.
    std::string text(1, static_cast<char>(first));
    return text + String();
  }
  // Each item starts on a 4-byte boundary counted from the resource's start, not from any address.
  void AlignDword() {
    while (ok_ && (at_ - begin_) % 4 != 0) ++at_;
  }
  void Skip(std::size_t count) {
    if (static_cast<std::size_t>(end_ - at_) < count)
      ok_ = false;
    else
      at_ += count;
  }

 private:
  // A short read leaves out untouched and the cursor where it was, so the callers'
  // zero-initialised values come back as 0.
  void Take(void* out, std::size_t count) {
    if (static_cast<std::size_t>(end_ - at_) < count) {
      ok_ = false;
      return;
    }
    std::memcpy(out, at_, count);
    at_ += count;
  }
  const unsigned char* begin_;
  const unsigned char* at_;
  const unsigned char* end_;
  bool ok_ = true;
};

// Maps an ordinal class atom to its name, e.g. 0x82 gives "STATIC"; any other atom gives "#" and
// its number, e.g. "#133".
std::string PredefinedClass(int atom) {
  switch (atom) {
    case 0x80:
      return "BUTTON";
    case 0x81:
      return "EDIT";
    case 0x82:
      return "STATIC";
    case 0x83:
      return "LISTBOX";
    case 0x84:
      return "SCROLLBAR";
    case 0x85:
      return "COMBOBOX";
    default:
      return "#" + std::to_string(atom);
  }
}

}  // namespace

DialogResource ReadDialogResource(int id) {
  DialogResource dialog;
  // A null module handle searches the executable's own resources.
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5) /* RT_DIALOG */);
  if (found == nullptr) return dialog;
  HGLOBAL loaded = LoadResource(nullptr, found);
  const auto* data = static_cast<const unsigned char*>(LockResource(loaded));
  if (data == nullptr) return dialog;
  Reader in(data, SizeofResource(nullptr, found));
  const WORD version = in.Word();
  const WORD signature = in.Word();
  // Only the extended layout is parsed; an older template returns found false.
  if (version != 1 || signature != 0xFFFF) return dialog;
  in.Dword();  // help id
  dialog.exStyle = in.Dword();
  dialog.style = in.Dword();
  // The number of control items that follow the header.
  const WORD count = in.Word();
  // The dialog's x and y, read only to move past them.
  in.Short();
  in.Short();
  dialog.cx = in.Short();
  dialog.cy = in.Short();
  int ordinal = 0;
  in.NameOrOrdinal(ordinal);  // menu
  in.NameOrOrdinal(ordinal);  // class
  dialog.caption = in.String();
  // The font block is present only when one of these style bits is set; without it the caption is
  // followed directly by the first item.
  if (dialog.style & (DS_SETFONT | DS_SHELLFONT)) {
    dialog.fontPoints = in.Word();
    in.Word();  // weight
    in.Byte();  // italic
    in.Byte();  // character set
    dialog.fontName = in.String();
  }
  // Stops as soon as a read has failed, so a truncated resource yields only the items read before
  // the end.
  for (WORD i = 0; i < count && in.ok(); ++i) {
    in.AlignDword();
    DialogResourceItem item;
    in.Dword();  // help id
    item.exStyle = in.Dword();
    item.style = in.Dword();
    item.x = in.Short();
    item.y = in.Short();
    item.cx = in.Short();
    item.cy = in.Short();
    item.id = static_cast<int>(in.Dword());
    item.windowClass = in.NameOrOrdinal(ordinal);
    // An ordinal class becomes its predefined name, replacing the "" that NameOrOrdinal returned.
    if (ordinal >= 0) item.windowClass = PredefinedClass(ordinal);
    item.text = in.NameOrOrdinal(ordinal);
    // Text given as an ordinal (e.g. a resource id) is kept as "#" and the number.
    if (ordinal >= 0) item.text = "#" + std::to_string(ordinal);
    const WORD extra = in.Word();
    // The item's creation data is skipped by the length given in its first word.
    in.Skip(extra);
    dialog.items.push_back(item);
  }
  // found is true only if every field above was read in bounds.
  dialog.found = in.ok();
  return dialog;
}

}  // namespace quillet::test
