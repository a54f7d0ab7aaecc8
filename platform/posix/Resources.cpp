#include "platform/Resources.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace quillet::plat {

namespace {

struct StringEntry {
  unsigned int id;
  const char* text;
};

const StringEntry kStringTable[] = {
#define QUILLET_STRING(symbol, id, text) {id, text},
#include "txt/StringTable.def"
#undef QUILLET_STRING
};

// ---- The message formatter: the insert syntax of the Windows formatter ----

constexpr int kMaxInsert = 99;

// What an insert takes from the argument list.
enum class ArgKind { Unused, Int, Long, LongLong, Pointer };

struct Insert {
  int number;              // 1..99
  std::string conversion;  // printf conversion without '%', "s" by default
};

// A parsed message: literal text and inserts in order of appearance.
struct Piece {
  std::string literal;
  int insert = 0;  // 0: literal piece
  std::string conversion;
};

ArgKind KindOfConversion(const std::string& conversion) {
  char conv = conversion.back();
  if (conv == 's' || conv == 'p' || conv == 'S') return ArgKind::Pointer;
  if (conversion.find("ll") != std::string::npos || conversion.find("I64") != std::string::npos ||
      conversion.find('j') != std::string::npos || conversion.find('z') != std::string::npos ||
      conversion.find('t') != std::string::npos)
    return ArgKind::LongLong;
  if (conversion.find('l') != std::string::npos) return ArgKind::Long;
  return ArgKind::Int;
}

// The system formatter takes integers, characters, texts and pointers;
// it has no floating-point conversions.
bool ValidConversion(const std::string& conversion) {
  if (conversion.empty() || conversion.find('*') != std::string::npos) return false;
  return std::strchr("diouxXcsSp", conversion.back()) != nullptr;
}

// Splits the format into pieces. false for a malformed insert.
bool ParseMessage(const char* format, std::vector<Piece>& pieces) {
  std::string literal;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      literal += *p;
      continue;
    }
    char c = *++p;
    if (c == '\0') return false;
    if (c == '0') break;  // %0 ends the output
    if (c >= '1' && c <= '9') {
      int number = c - '0';
      if (p[1] >= '0' && p[1] <= '9') number = number * 10 + (*++p - '0');
      std::string conversion = "s";
      if (p[1] == '!') {
        const char* end = std::strchr(p + 2, '!');
        if (end == nullptr) return false;
        conversion.assign(p + 2, end);
        if (!ValidConversion(conversion)) return false;
        p = end;
      }
      pieces.push_back({literal, 0, {}});
      literal.clear();
      pieces.push_back({{}, number, conversion});
      continue;
    }
    switch (c) {
      case 'n':
        literal += "\r\n";
        break;
      case 'r':
        literal += '\r';
        break;
      case 't':
        literal += '\t';
        break;
      default:
        literal += c;
        break;  // %% %. %! and "% " give the character
    }
  }
  pieces.push_back({literal, 0, {}});
  return true;
}

// One argument fetched from the list, by its kind.
struct ArgValue {
  ArgKind kind = ArgKind::Unused;
  long long integer = 0;
  const void* pointer = nullptr;
};

// Fetches arguments 1..highest in order; unused numbers are taken as
// pointer-sized integers, as the system formatter's argument array has them.
bool FetchArguments(const std::vector<Piece>& pieces, std::va_list args,
                    std::vector<ArgValue>& values) {
  std::vector<ArgKind> kinds(kMaxInsert + 1, ArgKind::Unused);
  int highest = 0;
  for (const Piece& piece : pieces) {
    if (piece.insert == 0) continue;
    ArgKind kind = KindOfConversion(piece.conversion);
    if (kinds[piece.insert] != ArgKind::Unused && kinds[piece.insert] != kind) return false;
    kinds[piece.insert] = kind;
    if (piece.insert > highest) highest = piece.insert;
  }
  values.assign(highest + 1, ArgValue());
  std::va_list list;
  va_copy(list, args);
  for (int i = 1; i <= highest; ++i) {
    ArgValue& v = values[i];
    v.kind = kinds[i];
    switch (kinds[i]) {
      case ArgKind::Int:
        v.integer = va_arg(list, int);
        break;
      case ArgKind::Long:
        v.integer = va_arg(list, long);
        break;
      case ArgKind::LongLong:
        v.integer = va_arg(list, long long);
        break;
      case ArgKind::Pointer:
        v.pointer = va_arg(list, const void*);
        break;
      case ArgKind::Unused:
        (void)va_arg(list, long);
        break;
    }
  }
  va_end(list);
  return true;
}

std::string FormatOne(const std::string& conversion, const ArgValue& v) {
  std::string fmt = "%" + conversion;
  // The Windows-only length prefix I64 becomes ll for the C library.
  std::size_t i64 = fmt.find("I64");
  if (i64 != std::string::npos) fmt.replace(i64, 3, "ll");
  int n = 0;
  std::vector<char> out(64);
  for (int round = 0; round < 2; ++round) {
    switch (v.kind) {
      case ArgKind::Pointer:
        if (conversion.back() == 's' && v.pointer == nullptr)
          n = std::snprintf(out.data(), out.size(), "%s", "(null)");
        else
          n = std::snprintf(out.data(), out.size(), fmt.c_str(), v.pointer);
        break;
      case ArgKind::Int:
        n = std::snprintf(out.data(), out.size(), fmt.c_str(), static_cast<int>(v.integer));
        break;
      case ArgKind::Long:
        n = std::snprintf(out.data(), out.size(), fmt.c_str(), static_cast<long>(v.integer));
        break;
      default:
        n = std::snprintf(out.data(), out.size(), fmt.c_str(), v.integer);
        break;
    }
    if (n < 0) return std::string();
    if (static_cast<std::size_t>(n) < out.size()) break;
    out.resize(static_cast<std::size_t>(n) + 1);
  }
  return std::string(out.data(), static_cast<std::size_t>(n));
}

}  // namespace

bool LoadStringResource(unsigned int id, std::string& out) {
  for (const StringEntry& entry : kStringTable) {
    if (entry.id == id) {
      out = entry.text;
      return true;
    }
  }
  out.clear();
  return false;
}

bool FormatSystemMessage(const char* format, std::va_list args, std::string& out) {
  if (format == nullptr) return false;
  std::vector<Piece> pieces;
  std::vector<ArgValue> values;
  if (!ParseMessage(format, pieces) || !FetchArguments(pieces, args, values)) return false;
  std::string text;
  for (const Piece& piece : pieces)
    text += piece.insert == 0 ? piece.literal : FormatOne(piece.conversion, values[piece.insert]);
  if (text.empty()) return false;  // the system formatter gives no buffer then
  out.swap(text);
  return true;
}

}  // namespace quillet::plat
