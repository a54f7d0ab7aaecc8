#include "support/IniFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileIdentity.h"
#include "platform/FileReplace.h"
#include "platform/FileSystem.h"
#include "platform/SysError.h"
#include "txt/AsciiCase.h"

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr char kUtf16LeByteOrderMark[] = "\xFF\xFE";
constexpr char kUtf16BeByteOrderMark[] = "\xFE\xFF";
constexpr char kNewFileLineEnd[] = "\r\n";

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// A name as the profile rules compare it: without the blanks around it.
std::string TrimmedName(const char* name) {
  std::size_t begin = 0, end = std::strlen(name);
  while (begin < end && IsBlank(name[begin])) ++begin;
  while (end > begin && IsBlank(name[end - 1])) --end;
  return std::string(name + begin, end - begin);
}

// ---- The file as lines --------------------------------------------------

// One line: its content [begin, contentEnd), then its line end up to next.
struct Line {
  std::size_t begin = 0;
  std::size_t contentEnd = 0;
  std::size_t next = 0;
};

enum class LineKind { Blank, Section, Key, Other };

// What a line holds. For a section: its name; for a key: its name and its
// value (blanks around both removed; value may be empty).
struct Entry {
  LineKind kind = LineKind::Other;
  std::size_t nameBegin = 0, nameEnd = 0;
  std::size_t valueBegin = 0, valueEnd = 0;
};

struct Document {
  const std::string& text;
  std::vector<Line> lines;
  std::vector<Entry> entries;
};

// Lines end at LF (a CR before it belongs to the line end); where no LF is
// left in the file, at CR.
std::vector<Line> SplitLines(const std::string& text) {
  std::vector<Line> lines;
  std::size_t pos = text.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
  while (pos < text.size()) {
    Line line;
    line.begin = pos;
    std::size_t lf = text.find('\n', pos);
    std::size_t cr = lf == std::string::npos ? text.find('\r', pos) : std::string::npos;
    if (lf != std::string::npos) {
      line.contentEnd = (lf > pos && text[lf - 1] == '\r') ? lf - 1 : lf;
      line.next = lf + 1;
    } else if (cr != std::string::npos) {
      line.contentEnd = cr;
      line.next = cr + 1;
    } else {
      line.contentEnd = line.next = text.size();
    }
    lines.push_back(line);
    pos = line.next;
  }
  return lines;
}

void TrimSpan(const std::string& text, std::size_t& begin, std::size_t& end) {
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
}

Entry ParseLine(const std::string& text, const Line& line) {
  Entry e;
  std::size_t begin = line.begin, end = line.contentEnd;
  TrimSpan(text, begin, end);
  if (begin == end) {
    e.kind = LineKind::Blank;
    return e;
  }
  if (text[begin] == '[') {
    std::size_t close = text.rfind(']', end - 1);
    if (close != std::string::npos && close > begin) {
      e.kind = LineKind::Section;
      e.nameBegin = begin + 1;
      e.nameEnd = close;
      TrimSpan(text, e.nameBegin, e.nameEnd);
      return e;
    }
  }
  const void* eq = std::memchr(text.data() + begin, '=', end - begin);
  if (eq == nullptr) return e;  // Other: a line without '=' holds no value
  std::size_t at = static_cast<const char*>(eq) - text.data();
  e.kind = LineKind::Key;
  e.nameBegin = begin;
  e.nameEnd = at;
  TrimSpan(text, e.nameBegin, e.nameEnd);
  e.valueBegin = at + 1;
  e.valueEnd = end;
  TrimSpan(text, e.valueBegin, e.valueEnd);
  return e;
}

Document Parse(const std::string& text) {
  Document doc{text, SplitLines(text), {}};
  doc.entries.reserve(doc.lines.size());
  for (const Line& line : doc.lines) doc.entries.push_back(ParseLine(text, line));
  return doc;
}

bool NameIs(const Document& doc, const Entry& e, const std::string& name) {
  return e.nameEnd - e.nameBegin == name.size() &&
         quillet::AsciiEqualFolded(doc.text.data() + e.nameBegin, name.data(), name.size());
}

// ---- Sections and keys --------------------------------------------------

// The lines [first, end) of the first section of a name; header is the
// index of its "[name]" line, -1 for the lines before the first section.
struct SectionPlace {
  bool found = false;
  int header = -1;
  int first = 0;
  int end = 0;
};

SectionPlace FindSection(const Document& doc, const std::string& name) {
  SectionPlace place;
  const int count = static_cast<int>(doc.entries.size());
  int i = 0;
  if (name.empty()) {
    place.found = true;  // the lines before the first section
  } else {
    for (; i < count; ++i)
      if (doc.entries[i].kind == LineKind::Section && NameIs(doc, doc.entries[i], name)) break;
    if (i == count) return place;
    place.found = true;
    place.header = i++;
  }
  place.first = i;
  while (i < count && doc.entries[i].kind != LineKind::Section) ++i;
  place.end = i;
  return place;
}

// Index of the first key line of that name in the section, or -1.
int FindKey(const Document& doc, const SectionPlace& place, const std::string& key) {
  for (int i = place.first; i < place.end; ++i)
    if (doc.entries[i].kind == LineKind::Key && NameIs(doc, doc.entries[i], key)) return i;
  return -1;
}

// The value of a key as the caller receives it: one pair of enclosing
// quotes removed.
std::string Unquoted(const std::string& text, const Entry& e) {
  std::size_t begin = e.valueBegin, end = e.valueEnd;
  if (end - begin >= 2 && (text[begin] == '"' || text[begin] == '\'') &&
      text[end - 1] == text[begin]) {
    ++begin;
    --end;
  }
  return text.substr(begin, end - begin);
}

// The default as the profile functions hand it out: trailing blanks
// removed, but never its first character.
std::string DefaultValue(const char* deflt) {
  std::string value = deflt ? deflt : "";
  while (value.size() > 1 && value.back() == ' ') value.pop_back();
  return value;
}

// ---- Changing the text --------------------------------------------------

// The line end new lines get: that of the file's first line.
std::string LineEndOf(const std::string& text, const std::vector<Line>& lines) {
  for (const Line& line : lines)
    if (line.next > line.contentEnd)
      return text.substr(line.contentEnd, line.next - line.contentEnd);
  return kNewFileLineEnd;
}

// Lines end at LF, and only in the last stretch of the file without LF at
// CR alone: lines inserted at `at` in such a stretch end with CR alone too,
// or the LF would join the CR-ended lines before it into one. Elsewhere they
// end like the file's lines (eol).
std::string InsertedLineEnd(const std::string& text, std::size_t at, const std::string& eol) {
  if (text.find('\n', at) != std::string::npos) return eol;
  const std::size_t lastLf = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
  const std::size_t stretch = lastLf == std::string::npos ? 0 : lastLf + 1;
  return text.find('\r', stretch) < at ? "\r" : eol;
}

// What goes before lines inserted at `at` so that the line before them
// ends: nothing after a line end, the inserted lines' end after a line
// without one.
std::string EndOfLineBefore(const std::string& text, std::size_t at, const std::string& end) {
  if (at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r') return "";
  return end;
}

// The values of a write, placed in a parsed text in one pass where writing
// them one by one would put them: a value replaced in place, a key added
// after the last line of its section (several in the order written), a
// section appended at the end of the file.
class Edits {
 public:
  explicit Edits(const Document& doc) : doc_(doc) {}

  void Add(const std::string& section, const std::string& key, const std::string& value) {
    const SectionPlace place = FindSection(doc_, section);
    if (place.found) {
      const int k = FindKey(doc_, place, key);
      if (k >= 0) {
        auto kept = replaced_.find(k);
        replaced_[k] = kept == replaced_.end() ? value : LeadingBlanks(kept->second) + value;
        return;
      }
      Put(added_[LastLine(place)], key, value);
      return;
    }
    for (NewSection& s : appended_)
      if (SameName(s.name, section)) return Put(s.keys, key, value);
    appended_.push_back({section, {{key, value}}});
  }

  std::string Text() const {
    const std::string& text = doc_.text;
    const std::string eol = LineEndOf(text, doc_.lines);
    std::string out;
    out.reserve(text.size() + 256);
    std::size_t pos = 0;
    auto r = replaced_.begin();
    auto a = added_.begin();
    while (r != replaced_.end() || a != added_.end()) {
      if (r != replaced_.end() && (a == added_.end() || r->first <= a->first)) {
        const std::size_t from = doc_.entries[r->first].valueBegin;
        out.append(text, pos, from - pos).append(r->second);
        pos = doc_.lines[r->first].contentEnd;
        ++r;
      } else {
        const std::size_t at = doc_.lines[a->first].next;
        const std::string end = InsertedLineEnd(text, at, eol);
        out.append(text, pos, at - pos).append(EndOfLineBefore(text, at, end));
        for (const KeyValue& kv : a->second) out.append(kv.key).append("=").append(kv.value) += end;
        pos = at;
        ++a;
      }
    }
    out.append(text, pos, std::string::npos);
    for (const NewSection& s : appended_) {
      const std::string end = InsertedLineEnd(out, out.size(), eol);
      out += EndOfLineBefore(out, out.size(), end) + "[" + s.name + "]" + end;
      for (const KeyValue& kv : s.keys) out.append(kv.key).append("=").append(kv.value) += end;
    }
    return out;
  }

 private:
  struct KeyValue {
    std::string key, value;
  };
  struct NewSection {
    std::string name;
    std::vector<KeyValue> keys;
  };

  static bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && quillet::AsciiEqualFolded(a.data(), b.data(), a.size());
  }

  // A value written over another keeps the blanks that began it: the old
  // value is replaced from its first character that is not a blank.
  static std::string LeadingBlanks(const std::string& value) {
    std::size_t n = 0;
    while (n < value.size() && IsBlank(value[n])) ++n;
    return value.substr(0, n);
  }

  static void Put(std::vector<KeyValue>& keys, const std::string& key, const std::string& value) {
    for (KeyValue& kv : keys)
      if (SameName(kv.key, key)) {
        kv.value = LeadingBlanks(kv.value) + value;
        return;
      }
    keys.push_back({key, value});
  }

  // The line new keys of the section go after: its last line that is not
  // blank, or its header.
  int LastLine(const SectionPlace& place) const {
    int last = place.header;
    for (int i = place.first; i < place.end; ++i)
      if (doc_.entries[i].kind != LineKind::Blank) last = i;
    return last;
  }

  const Document& doc_;
  std::map<int, std::string> replaced_;         ///< key line -> its new value
  std::map<int, std::vector<KeyValue>> added_;  ///< line -> the keys added after it
  std::vector<NewSection> appended_;
};

// ---- UTF-16 files --------------------------------------------------------

// How a file holds its text.
enum class FileForm {
  kBytes,    ///< the text is the file's bytes
  kUtf16Le,  ///< FF FE, then UTF-16 units, low byte first
  kUtf16Be,  ///< FE FF, then UTF-16 units, high byte first
};

FileForm FormOf(const std::string& bytes) {
  if (bytes.compare(0, 2, kUtf16LeByteOrderMark) == 0) return FileForm::kUtf16Le;
  if (bytes.compare(0, 2, kUtf16BeByteOrderMark) == 0) return FileForm::kUtf16Be;
  return FileForm::kBytes;
}

// The byte of a unit that comes first in a file of that form.
bool HighByteFirst(FileForm form) { return form == FileForm::kUtf16Be; }

void AppendUtf8(unsigned code, std::string& text) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The UTF-8 text of a UTF-16 file's units after its mark. A unit of a pair
// standing alone gets the three bytes of its own value, so that a rewrite
// gives it back unchanged. false when the bytes are no whole units (the
// text then holds the whole units).
bool TextOfUtf16(const std::string& bytes, FileForm form, std::string& text) {
  text.clear();
  text.reserve(bytes.size());
  const std::size_t end = bytes.size() - (bytes.size() % 2);
  const std::size_t low = HighByteFirst(form) ? 1 : 0;
  auto unitAt = [&bytes, low](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[at + low])) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1 - low])) << 8;
  };
  for (std::size_t at = 2; at < end; at += 2) {
    unsigned code = unitAt(at);
    if (code >= 0xD800 && code < 0xDC00 && at + 2 < end) {
      const unsigned low = unitAt(at + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        at += 2;
      }
    }
    AppendUtf8(code, text);
  }
  return end == bytes.size();
}

// The bytes of a UTF-16 file of that form holding text (UTF-8, a lone unit
// of a pair in its three bytes as TextOfUtf16 gives it). false when text is
// not such UTF-8.
bool Utf16OfText(const std::string& text, FileForm form, std::string& bytes) {
  const bool highFirst = HighByteFirst(form);
  bytes.assign(highFirst ? kUtf16BeByteOrderMark : kUtf16LeByteOrderMark);
  bytes.reserve(2 + 2 * text.size());
  auto unit = [&bytes, highFirst](unsigned u) {
    const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
    bytes += highFirst ? high : low;
    bytes += highFirst ? low : high;
  };
  for (std::size_t at = 0; at < text.size();) {
    const unsigned lead = static_cast<unsigned char>(text[at]);
    std::size_t length;
    unsigned code, least;
    if (lead < 0x80) {
      length = 1, code = lead, least = 0;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      length = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      length = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      length = 4, code = lead & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (at + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned next = static_cast<unsigned char>(text[at + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF) return false;
    at += length;
    if (code < 0x10000) {
      unit(code);
    } else {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    }
  }
  return true;
}

// ---- Files, read once and kept while they do not change ----------------

/// Attempts of a write whose file another writer changed in between.
constexpr int kWriteAttempts = 3;

// A settings file as read: its version, its form, its text (a UTF-16
// file's in UTF-8) and the text as lines.
struct ParsedFile {
  ParsedFile(const quillet::plat::FileVersion& read, FileForm kind, std::string content, bool whole)
      : version(read), form(kind), text(std::move(content)), exact(whole), doc(Parse(text)) {}
  ParsedFile(const ParsedFile&) = delete;
  ParsedFile& operator=(const ParsedFile&) = delete;

  const quillet::plat::FileVersion version;
  const FileForm form;
  const std::string text;
  const bool exact;    ///< text gives the file's bytes back (a UTF-16 file of whole units)
  const Document doc;  ///< refers to text
};

struct FileCache {
  std::mutex lock;
  std::map<std::string, std::shared_ptr<const ParsedFile>> files;
};

FileCache& Cache() {
  static FileCache cache;
  return cache;
}

std::atomic<int> fileReads{0};

bool LoadFile(const char* path, std::string& text) {
  ++fileReads;
  std::FILE* f = quillet::plat::OpenFileStream(path, "rb");
  if (f == nullptr) return false;
  text.clear();
  char block[65536];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) text.append(block, n);
  bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok;
}

// The file at path as it is now: the copy kept from an earlier read while
// the file is still that version, else read afresh (and kept). null when
// there is no file or it cannot be read; `missing` tells which.
std::shared_ptr<const ParsedFile> CurrentFile(const char* path, bool& missing) {
  missing = false;
  quillet::plat::FileVersion version;
  if (!quillet::plat::ReadFileVersion(path, version)) {
    missing = !quillet::plat::PathExists(path);
    std::lock_guard<std::mutex> hold(Cache().lock);
    Cache().files.erase(path);
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> hold(Cache().lock);
    auto kept = Cache().files.find(path);
    if (kept != Cache().files.end() && kept->second->version == version) return kept->second;
  }
  std::string bytes;
  if (!LoadFile(path, bytes)) return nullptr;
  std::shared_ptr<const ParsedFile> file;
  const FileForm form = FormOf(bytes);
  if (form != FileForm::kBytes) {
    std::string text;
    const bool whole = TextOfUtf16(bytes, form, text);
    file = std::make_shared<const ParsedFile>(version, form, std::move(text), whole);
  } else {
    file = std::make_shared<const ParsedFile>(version, FileForm::kBytes, std::move(bytes), true);
  }
  std::lock_guard<std::mutex> hold(Cache().lock);
  Cache().files[path] = file;
  return file;
}

// Makes the file hold text, the way modules are written: a new file beside
// it, committed and moved over it (its mode kept; a link followed), so a
// full disk or a crash never leaves it cut short. With `expected`, a file
// that another writer changed since that version is not overwritten
// (false with refused set). On failure the system's code is left as the
// last system error.
bool ReplaceText(const char* path, const std::string& text,
                 const quillet::plat::FileVersion* expected, bool& refused) {
  quillet::plat::FileReplaceOptions options;
  options.expected = expected;
  quillet::plat::FileReplaceError error;
  refused = false;
  if (quillet::plat::ReplaceFileContent(path, text.data(), text.size(), error, options))
    return true;
  refused = error.refusal == quillet::plat::FileReplaceRefusal::kChanged;
  quillet::plat::SetLastSystemError(error.code);
  return false;
}

bool HasLineBreak(const char* text) { return std::strpbrk(text, "\r\n") != nullptr; }

bool WritableArguments(const char* section, const char* key, const char* value, const char* path) {
  if (!section || !key || !value || !path) return false;
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
  std::string name = TrimmedName(key);
  return !TrimmedName(section).empty() && !name.empty() && name[0] != '[' &&
         name.find('=') == std::string::npos;
}

// The text of doc with every value written, in order.
std::string WithValues(const Document& doc, const IniValue* values, int count) {
  Edits edits(doc);
  for (int i = 0; i < count; ++i)
    edits.Add(TrimmedName(values[i].section), TrimmedName(values[i].key), values[i].value);
  return edits.Text();
}

}  // namespace

int IniReadString(const char* section, const char* key, const char* deflt, char* out, int outSize,
                  const char* path) {
  if (outSize < 1) return 0;
  std::string value = DefaultValue(deflt);
  bool missing = false;
  std::shared_ptr<const ParsedFile> file;
  if (section && key && path) file = CurrentFile(path, missing);
  if (file) {
    SectionPlace place = FindSection(file->doc, TrimmedName(section));
    int k = place.found ? FindKey(file->doc, place, TrimmedName(key)) : -1;
    if (k >= 0) value = Unquoted(file->text, file->doc.entries[k]);
  }
  std::size_t n = value.size() < static_cast<std::size_t>(outSize - 1) ? value.size() : outSize - 1;
  std::memcpy(out, value.data(), n);
  out[n] = '\0';
  return static_cast<int>(n);
}

bool IniWriteString(const char* section, const char* key, const char* value, const char* path) {
  const IniValue one{section, key, value};
  return IniWriteStrings(&one, 1, path);
}

bool IniWriteStrings(const IniValue* values, int count, const char* path) {
  bool valid = path != nullptr && count >= 0 && (values != nullptr || count == 0);
  for (int i = 0; valid && i < count; ++i)
    valid = WritableArguments(values[i].section, values[i].key, values[i].value, path);
  if (!valid) {
    quillet::plat::SetLastSystemError(EINVAL);
    return false;
  }
  if (count == 0) return true;
  for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
    bool missing = false;
    const std::shared_ptr<const ParsedFile> file = CurrentFile(path, missing);
    if (!file && !missing) return false;  // there, but not readable: never overwritten
    static const std::string kNoText;
    const std::string& before = file ? file->text : kNoText;
    const std::string after = WithValues(file ? file->doc : Parse(kNoText), values, count);
    if (file && after == before) return true;
    std::string bytes;
    if (file && file->form != FileForm::kBytes) {
      // A UTF-16 file stays UTF-16 in its byte order, and is never rewritten
      // without a unit it holds.
      if (!file->exact || !Utf16OfText(after, file->form, bytes)) {
        quillet::plat::SetLastSystemError(EILSEQ);
        return false;
      }
    } else {
      bytes = after;
    }
    bool refused = false;
    if (ReplaceText(path, bytes, file ? &file->version : nullptr, refused)) return true;
    if (!refused) return false;
    // Another writer changed the file since it was read: apply the values to
    // its text instead of undoing its change.
  }
  return false;
}

int IniFileReadCount() { return fileReads; }
