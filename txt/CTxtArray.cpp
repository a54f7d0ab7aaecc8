// CTxtArray: items, searching, sorting, key/value lines and loading from
// texts; the two CTxt operations over lists.
#include "txt/CTxtArray.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/Memory.h"
#include "txt/AsciiCase.h"
#include "txt/LineStore.h"
#include "txt/TextHelpers.h"

namespace {

// Characters of an item up to its first NUL (SetAt may have stored one
// inside `length`); 0 for a hole or an item without text.
std::size_t PlainLength(const CTxt* item) {
  if (item == nullptr || item->data == nullptr || item->length <= 0) return 0;
  const void* nul = std::memchr(item->data, '\0', static_cast<std::size_t>(item->length));
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - item->data)
             : static_cast<std::size_t>(item->length);
}

// The text an item contributes to joined texts and sorting: '' for holes
// and items without text.
const char* TextOrEmpty(const CTxt* item) {
  return item != nullptr && item->data != nullptr ? item->data : "";
}

// t becomes exactly the n bytes at chars (NULs included), by the growth rule
// of SetTxt: a new buffer of n + 2 bytes only when the old one is too small.
void SetBytes(CTxt& t, const char* chars, std::size_t n) {
  if (n > static_cast<std::size_t>(INT_MAX) - 2) return;
  const int length = static_cast<int>(n);
  if (t.data == nullptr || length + 2 > t.capacity) {
    char* buffer = static_cast<char*>(quillet::plat::AllocText(n + 2));
    if (buffer == nullptr) return;
    std::memcpy(buffer, chars, n);
    quillet::txt::ReleaseOwnedBuffer(t);
    t.data = buffer;
    t.capacity = length + 2;
  } else {
    std::memmove(t.data, chars, n);
  }
  t.data[length] = '\0';
  t.length = length;
}

// ---- Sorting comparisons (qsort over an array of text pointers) ------------

int CompareFolded(const void* a, const void* b) {
  const unsigned char* x = *static_cast<const unsigned char* const*>(a);
  const unsigned char* y = *static_cast<const unsigned char* const*>(b);
  for (;; ++x, ++y) {
    const int fx = static_cast<unsigned char>(quillet::AsciiToLower(static_cast<char>(*x)));
    const int fy = static_cast<unsigned char>(quillet::AsciiToLower(static_cast<char>(*y)));
    if (fx != fy) return fx - fy;
    if (fx == 0) return 0;
  }
}

// The caller's comparison during SortCust, which hands it the texts
// themselves rather than pointers to the array's slots.
thread_local CTxtArray::CompareFn customCompare = nullptr;

int CompareWithCustom(const void* a, const void* b) {
  return customCompare(*static_cast<const char* const*>(a), *static_cast<const char* const*>(b));
}

}  // namespace

// ---- Items ----------------------------------------------------------------

CTxtArray::CTxtArray() : listStyle(0) {}

CTxtArray::~CTxtArray() { RemoveAll(); }

int CTxtArray::AddOwned(CTxt* item) {
  const int index = items.Add(item);
  if (index < 0) DeleteItem(item);
  return index;
}

void CTxtArray::DeleteItem(CTxt* item) {
  if (item != nullptr && store_ && store_->Holds(item))
    item->~CTxt();  // its lent text stays in the store
  else
    delete item;
}

int CTxtArray::Add(const char* text) { return AddOwned(new CTxt(text)); }

int CTxtArray::AddIfNew(const char* text) {
  if (FindString(text) >= 0) return 0;
  Add(text);
  return 1;
}

int CTxtArray::AddIfNewIdx(const char* text) {
  const int found = FindString(text);
  return found >= 0 ? found : Add(text);
}

void CTxtArray::Insert(int index, const char* text) {
  if (index < 0) return;
  CTxt* item = new CTxt(text);
  const int before = items.GetSize();
  items.InsertAt(index, item, 1);
  if (items.GetSize() == before) delete item;  // no room could be made
}

int CTxtArray::SetAt(int index, const char* text) {
  if (index < 0) return -1;
  if (CTxt* item = GetAt(index)) {
    item->SetTxt(text);
    return 0;
  }
  CTxt* item = new CTxt(text);
  items.SetAtGrow(index, item);
  if (items.GetAt(index) == item) return 0;
  delete item;
  return -1;
}

int CTxtArray::RemoveAt(int index) {
  if (index < 0 || index >= GetSize()) return -1;
  DeleteItem(GetAt(index));
  items.RemoveAt(index, 1);
  return 0;
}

void CTxtArray::RemoveAll() {
  for (int i = 0; i < items.GetSize(); ++i) DeleteItem(static_cast<CTxt*>(items.GetAt(i)));
  items.RemoveAll();
  store_.reset();
}

void CTxtArray::ClearForLoad() {
  for (int i = 0; i < items.GetSize(); ++i) DeleteItem(static_cast<CTxt*>(items.GetAt(i)));
  items.RemoveAt(0, items.GetSize());  // keeps the slot array
  if (store_) store_->Recycle();
}

CTxt* CTxtArray::GetAt(int index) const { return static_cast<CTxt*>(items.GetAt(index)); }

const char* CTxtArray::GetAtTxt(int index) const {
  const CTxt* item = GetAt(index);
  return item != nullptr ? item->GetData() : nullptr;
}

int CTxtArray::GetDelimTxt(CTxt& out, char delimiter) const {
  std::string all;
  for (int i = 0; i < GetSize(); ++i) {
    const CTxt* item = GetAt(i);
    all.append(TextOrEmpty(item), PlainLength(item));
    all.push_back(delimiter);
  }
  SetBytes(out, all.data(), all.size());
  return GetSize();
}

// ---- Sorting ------------------------------------------------------------------

// The list becomes new items holding texts, in that order.
void CTxtArray::ReplaceItems(const std::vector<const char*>& texts) {
  std::vector<CTxt*> fresh;
  fresh.reserve(texts.size());
  for (const char* text : texts) fresh.push_back(new CTxt(text));
  RemoveAll();
  for (CTxt* item : fresh) AddOwned(item);
}

void CTxtArray::Sort() {
  std::vector<const char*> texts;
  texts.reserve(static_cast<std::size_t>(GetSize()));
  for (int i = 0; i < GetSize(); ++i) texts.push_back(TextOrEmpty(GetAt(i)));
  if (texts.size() > 1) std::qsort(texts.data(), texts.size(), sizeof(const char*), CompareFolded);
  ReplaceItems(texts);
}

void CTxtArray::SortCust(CompareFn cmp) {
  if (cmp == nullptr) return;
  std::vector<const char*> texts;
  texts.reserve(static_cast<std::size_t>(GetSize()));
  for (int i = 0; i < GetSize(); ++i) texts.push_back(TextOrEmpty(GetAt(i)));
  const CompareFn outer = customCompare;  // a comparison may itself sort a list
  customCompare = cmp;
  if (texts.size() > 1)
    std::qsort(texts.data(), texts.size(), sizeof(const char*), CompareWithCustom);
  customCompare = outer;
  ReplaceItems(texts);
}

// ---- Searching ------------------------------------------------------------------

int CTxtArray::FindString(const char* text) const {
  if (text == nullptr) return -1;
  for (int i = 0; i < GetSize(); ++i) {
    const char* item = GetAtTxt(i);
    if (item != nullptr && StrCompareNoCase(item, text, 1) == 0) return i;
  }
  return -1;
}

int CTxtArray::FindStringStart(const char* text, int fromEnd) const {
  if (text == nullptr) return -1;
  const int n = GetSize();
  for (int k = 0; k < n; ++k) {
    const int i = fromEnd == 0 ? k : n - 1 - k;
    const char* item = GetAtTxt(i);
    // Mode 2 with the text first: 0 exactly when the item begins with it.
    if (item != nullptr && StrCompareNoCase(text, item, 2) == 0) return i;
  }
  return -1;
}

int CTxtArray::FindStringSegment(const char* text) const {
  if (text == nullptr) return -1;
  for (int i = 0; i < GetSize(); ++i) {
    const char* item = GetAtTxt(i);
    if (item != nullptr && StrFindNoCase(item, text) >= 0) return i;
  }
  return -1;
}

int CTxtArray::FindValue(const char* key, CTxt& value, int reportMissing) const {
  if (key != nullptr) {
    char field[kMaxKey + 1];
    for (int i = 0; i < GetSize(); ++i) {
      const char* item = GetAtTxt(i);
      if (item == nullptr) continue;
      strfld(item, '|', 1, 1, field, sizeof field);
      if (StrCompareNoCase(field, key, 1) != 0) continue;
      GetFieldTxt(item, '|', 2, 99, value);
      return i;
    }
  }
  if (reportMissing == 1) value.Format("%s to found", key != nullptr ? key : "");
  return -1;
}

int CTxtArray::FindValueReset(const char* key, CTxt& value, int reportMissing) const {
  value.Empty();
  return FindValue(key, value, reportMissing);
}

int CTxtArray::SetValue(const char* key, const char* value) {
  if (key == nullptr) return -1;
  CTxt ignored;
  int index = FindValue(key, ignored, 0);
  if (value == nullptr) {
    if (index >= 0) RemoveAt(index);
    return index;
  }
  const std::string line = std::string(key) + "|" + value;
  if (index >= 0)
    SetAt(index, line.c_str());
  else
    index = Add(line.c_str());
  return index;
}

int CTxtArray::Compare(const CTxtArray* other) const {
  if (other == nullptr || other->GetSize() != GetSize()) return -1;
  for (int i = 0; i < GetSize(); ++i) {
    const char* mine = GetAtTxt(i);
    const char* theirs = other->GetAtTxt(i);
    if (mine == nullptr || theirs == nullptr || StrCompareNoCase(mine, theirs, 1) != 0) return -2;
  }
  return 0;
}

// ---- Loading from texts ------------------------------------------------------------

int CTxtArray::LoadFromTxt(const char* text) {
  // A copy first: the text may be one of the items about to go.
  const std::string source = text != nullptr ? text : "";
  RemoveAll();
  std::string line;
  for (const char* p = source.c_str(); *p != '\0'; ++p) {
    if (*p == '\r') continue;
    if (*p == '\n') {
      Add(line.c_str());
      line.clear();
    } else {
      line.push_back(*p);
    }
  }
  if (!line.empty()) Add(line.c_str());
  return GetSize();
}

int CTxtArray::LoadFromTxtArray(const CTxtArray* other, int append) {
  // The new items are made first: other may be this list.
  std::vector<CTxt*> fresh;
  const int n = other != nullptr ? other->GetSize() : 0;
  fresh.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) fresh.push_back(new CTxt(other->GetAtTxt(i)));
  if (append == 0) RemoveAll();
  for (CTxt* item : fresh) AddOwned(item);
  return GetSize();
}

int CTxtArray::LoadFromStrArray(const std::vector<std::string>& strings) {
  RemoveAll();
  for (const std::string& s : strings) Add(s.c_str());
  return GetSize();
}

int CTxtArray::LoadFromFields(const char* text, char delimiter, int clear) {
  // A copy first: the text may be one of the items about to go.
  const std::string source = text != nullptr ? text : "";
  if (clear == 1) RemoveAll();
  const int fields = CountDelim(source.c_str(), delimiter);
  CTxt field;
  for (int i = 1; i <= fields; ++i) {
    GetFieldTxt(source.c_str(), delimiter, i, i, field);
    field.Trim(' ');
    if (field.IsFilled()) Add(field.GetData());
  }
  return GetSize();
}

// ---- The two CTxt operations over lists ---------------------------------------------

int CTxt::LoadFromArray(const CTxtArray* list) {
  const int n = list != nullptr ? list->GetSize() : 0;
  std::string all;
  for (int i = 0; i < n; ++i) {
    const CTxt* item = list->GetAt(i);
    all.append(TextOrEmpty(item), PlainLength(item));
    all.append("\r\n");
  }
  SetBytes(*this, all.data(), all.size());
  return n;
}

int CTxt::FindStringArray(const std::vector<std::string>& strings, const char* text) {
  if (text == nullptr) return -1;
  for (std::size_t i = 0; i < strings.size(); ++i)
    if (StrCompareNoCase(strings[i].c_str(), text, 1) == 0) return static_cast<int>(i);
  return -1;
}
