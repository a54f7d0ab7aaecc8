// Every date and time parser on any text. Input: a selector byte, text.
// Properties: nothing is read outside the text; a value a parser accepts is
// valid; the direct readings of the common forms agree with the general ones.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "datetime/CQZVDateTime.h"
#include "datetime/DateTimeText.h"
#include "txt/AsciiCase.h"

using quillet::fuzz::Require;
using namespace quillet::dt;

namespace {

std::string Trimmed(const std::string& text) {
  std::size_t a = 0, b = text.size();
  while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
  while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
  return text.substr(a, b - a);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int selector = data[0];
  // The parsers take NUL-terminated texts: the text ends at its first NUL.
  const std::string text(std::string(reinterpret_cast<const char*>(data + 1), size - 1).c_str());

  ParseDateText(text.c_str());
  ParseTimeText(text.c_str());
  MatchMonthName(text.c_str(), 0);
  MatchWeekDayName(text.c_str());
  TimeNumberOfInteger(text.c_str());
  TimeNumberOfFields(text.c_str(), selector & 1);

  int date = 0, time = 0;
  if (ReadCommonDateTime(text.c_str(), &date, &time)) {
    const TextReading general = ReadDateTimeText(Trimmed(text).c_str());
    Require(general.kind == TextReading::kDateTime && general.date == date && general.time == time,
            "the common forms' reading differs from the general one");
  }

  if (ReadCommonDate(text.c_str(), &date))
    Require(ParseDateText(text.c_str()) == date,
            "the common date's reading differs from the general one");
  bool endsWithPm = false;
  if (ReadCommonTime(text.c_str(), &time, &endsWithPm)) {
    const std::string trimmed = Trimmed(text);
    Require(ParseTimeText(trimmed.c_str()) == time,
            "the common time's reading differs from the general one");
    const std::size_t n = trimmed.size();
    Require(endsWithPm == (n >= 2 && quillet::AsciiToUpper(trimmed[n - 2]) == 'P' &&
                           quillet::AsciiToUpper(trimmed[n - 1]) == 'M'),
            "the common time's trailing PM differs");
  }

  CQZVDateTime value;
  if (value.SetDT(text.c_str()) == 0 && !Trimmed(text).empty()) {
    Require(value.IsValid() || value.GetDate(0) == 0, "SetDT accepted an invalid value");
  }
  CQZVDateTime other;
  other.SetTime(text.c_str());
  other.SetDate(text.c_str());
  other.SetDTCheck(text.c_str());
  other.SetDTDash(text.c_str(), 1 + selector % 3);
  other.SetDT64(text.c_str());
  return 0;
}
