/*
 * Parses the three HTTP date forms into a CQZVDateTime. The text is lowercased and split into
 * words, and the word count and the zone word pick the form. Small readers then fill a Parts
 * record, whose -1 and 0 defaults mark fields not yet read. ParseHttpDate range-checks everything,
 * including the month's real length, and writes its output only on success.
 */
#include "app/cli/HttpDate.h"

#include <cstring>
#include <vector>

#include "txt/AsciiCase.h"

namespace quillet::cli {

namespace {

const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                               "jul", "aug", "sep", "oct", "nov", "dec"};

// The text split at blanks (and at commas, which only follow day names).
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == ',') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      // Lowercasing here lets every later comparison use lowercase names, so "NOV", "Nov" and
      // "nov" all match.
      word += AsciiToLower(c);
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// A number of 1..maxDigits decimal digits and nothing else; -1 otherwise.
int Number(const std::string& text, std::size_t maxDigits) {
  // Callers pass at most 4 digits, so n stays below 10000 and cannot overflow; "+5", "5 " or ""
  // give -1.
  if (text.empty() || text.size() > maxDigits) return -1;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// 1..12 for a month's three-letter name; 0 otherwise.
int MonthOf(const std::string& name) {
  for (int i = 0; i < 12; ++i)
    if (name == kMonths[i]) return i + 1;
  return 0;
}

bool IsDayName(const std::string& word) {
  static const char* const kDays[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
  static const char* const kLongDays[] = {"sunday",   "monday", "tuesday", "wednesday",
                                          "thursday", "friday", "saturday"};
  for (int i = 0; i < 7; ++i)
    if (word == kDays[i] || word == kLongDays[i]) return true;
  return false;
}

bool IsZone(const std::string& word) { return word == "gmt" || word == "utc"; }

struct Parts {
  // A reader that fails leaves -1 (or month 0), and ParseHttpDate's range check rejects it.
  int year = -1, month = 0, day = -1, hour = -1, minute = -1, second = -1;
};

// 'hh:mm:ss'.
bool ReadTime(const std::string& text, Parts& parts) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  parts.hour = Number(text.substr(0, 2), 2);
  parts.minute = Number(text.substr(3, 2), 2);
  parts.second = Number(text.substr(6, 2), 2);
  return parts.hour >= 0 && parts.minute >= 0 && parts.second >= 0;
}

// 'dd-Mon-yy' of the RFC 850 form.
bool ReadDashedDate(const std::string& text, Parts& parts) {
  if (text.size() != 9 || text[2] != '-' || text[6] != '-') return false;
  parts.day = Number(text.substr(0, 2), 2);
  parts.month = MonthOf(text.substr(3, 3));
  const int yy = Number(text.substr(7, 2), 2);
  if (yy < 0) return false;
  // Two-digit years pivot at 70: "94" gives 1994, "05" gives 2005.
  parts.year = yy < 70 ? 2000 + yy : 1900 + yy;
  return true;
}

bool ReadWords(const std::vector<std::string>& w, Parts& parts) {
  if (w.empty() || !IsDayName(w[0])) return false;
  // Words gives ["sun","06","nov","1994","08:49:37","gmt"]; the count of 6 and the zone in the
  // last word pick this form.
  if (w.size() == 6 && IsZone(w[5])) {  // Sun, 06 Nov 1994 08:49:37 GMT
    parts.day = Number(w[1], 2);
    parts.month = MonthOf(w[2]);
    parts.year = Number(w[3], 4);
    return ReadTime(w[4], parts);
  }
  if (w.size() == 4 && IsZone(w[3]))  // Sunday, 06-Nov-94 08:49:37 GMT
    return ReadDashedDate(w[1], parts) && ReadTime(w[2], parts);
  // The asctime form has no zone word; its padded "Nov  6" still splits into "nov" and "6", since
  // runs of blanks yield no empty words.
  if (w.size() == 5) {  // Sun Nov  6 08:49:37 1994
    parts.month = MonthOf(w[1]);
    parts.day = Number(w[2], 2);
    parts.year = Number(w[4], 4);
    return ReadTime(w[3], parts);
  }
  return false;
}

}  // namespace

bool ParseHttpDate(const std::string& text, CQZVDateTime& utc) {
  Parts p;
  if (!ReadWords(Words(text), p)) return false;
  // A month of 0 (unknown name) fails p.month < 1, and DayMonth rejects days such as Feb 30 in the
  // given year.
  if (p.year < CQZVDateTime::kFirstYear || p.year > CQZVDateTime::kLastYear || p.month < 1 ||
      p.day < 1 || p.day > CQZVDateTime::DayMonth(p.year, p.month) || p.hour > 23 ||
      p.minute > 59 || p.second > 60)
    return false;
  CQZVDateTime value;
  value.year = static_cast<unsigned char>(p.year - CQZVDateTime::kFirstYear);
  value.month = static_cast<unsigned char>(p.month);
  value.day = static_cast<unsigned char>(p.day);
  value.SetTime(static_cast<unsigned char>(p.hour), static_cast<unsigned char>(p.minute),
                static_cast<unsigned char>(p.second == 60 ? 59 : p.second));
  // utc is assigned only here, so every false return leaves it untouched.
  utc = value;
  return true;
}

}  // namespace quillet::cli
