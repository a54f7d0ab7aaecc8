// The settings-file reader and writer on any file and any section, key and
// value. Input: file bytes, NUL, section, NUL, key, NUL, value.
// Properties: a write that succeeds reads back (as a read shapes a value:
// blanks around it and enclosing quotes dropped); it changes one line or
// adds the key's line (and its section's), every other line staying as it
// was (lines of a UTF-16 file compared unit by unit); a refused write leaves
// the file byte for byte.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "support/IniFile.h"

using quillet::fuzz::ReadBytes;
using quillet::fuzz::Require;

namespace {

// The reader keeps a file it has read while the file's size and times stay
// the same, and inputs come faster than the clock's step. Each input ends by
// removing its file and reading it once more, which drops the kept copy: the
// next input's file is read afresh, and an input frees all it allocated (or
// libFuzzer would look for a leak after every input).
struct ScratchSettings {
  std::string path = quillet::fuzz::ScratchFile("Settings.ini");
  ~ScratchSettings() {
    std::remove(path.c_str());
    char out[2];
    IniReadString("s", "k", "", out, sizeof out, path.c_str());
  }
};

// A file's text in its own units: bytes, or for a file that starts with a
// UTF-16 byte-order mark (either order), its 16-bit units after the mark (a
// settings file in UTF-16 stays UTF-16 and is compared unit by unit).
std::u16string Units(const std::string& bytes) {
  std::u16string units;
  const bool lowFirst = bytes.compare(0, 2, "\xFF\xFE") == 0;
  if (lowFirst || bytes.compare(0, 2, "\xFE\xFF") == 0) {
    const std::size_t low = lowFirst ? 0 : 1;
    for (std::size_t at = 2; at + 1 < bytes.size(); at += 2) {
      units += static_cast<char16_t>(static_cast<unsigned char>(bytes[at + low]) |
                                     static_cast<unsigned char>(bytes[at + 1 - low]) << 8);
    }
    if (bytes.size() % 2) units += static_cast<char16_t>(0xFFFF);  // an odd last byte stays a difference
  } else {
    for (char c : bytes) units += static_cast<char16_t>(static_cast<unsigned char>(c));
  }
  return units;
}

std::vector<std::u16string> Lines(const std::u16string& text) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The blanks a read drops around a value (line breaks cannot be in one).
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// The value as a read gives it back.
std::string AsRead(std::string value) {
  while (!value.empty() && IsBlank(value.back())) value.pop_back();
  std::size_t lead = 0;
  while (lead < value.size() && IsBlank(value[lead])) ++lead;
  value.erase(0, lead);
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

// Whether after is before with at most one line changed and at most two added.
bool OnlyTheKeysLinesChanged(const std::string& before, const std::string& after) {
  const std::vector<std::u16string> a = Lines(Units(before)), b = Lines(Units(after));
  std::size_t prefix = 0;
  while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
         a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) {
    ++suffix;
  }
  const std::size_t removed = a.size() - prefix - suffix;
  const std::size_t added = b.size() - prefix - suffix;
  return removed <= 1 && added <= removed + 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string parts[4];
  quillet::fuzz::SplitAtNul(data, size, parts, 4);
  const ScratchSettings scratch;
  const std::string& path = scratch.path;
  quillet::fuzz::WriteBytes(path, reinterpret_cast<const std::uint8_t*>(parts[0].data()),
                            parts[0].size());
  const char* section = parts[1].c_str();
  const char* key = parts[2].c_str();
  const char* value = parts[3].c_str();

  const bool written = IniWriteString(section, key, value, path.c_str());
  const std::string after = ReadBytes(path);
  if (!written) {
    Require(after == parts[0], "a refused write changed the file");
    return 0;
  }
  Require(OnlyTheKeysLinesChanged(parts[0], after), "a write changed other lines");
  std::vector<char> out(parts[3].size() + 16);
  IniReadString(section, key, "\x01missing", out.data(), static_cast<int>(out.size()),
                path.c_str());
  Require(std::string(out.data()) == AsRead(value), "a written value reads back otherwise");
  return 0;
}
