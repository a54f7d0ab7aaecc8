// Writing values as texts: the numbered styles, month and week-day names,
// the current date, and durations.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "datetime/CQZVDateTime.h"
#include "datetime/DateTimeNames.h"
#include "txt/CTxt.h"

using namespace quillet::dt;

namespace {

// The arguments a style's format takes, one letter each.
constexpr char kArgYear = 'Y';       // year field + 1900
constexpr char kArgYy = 'y';         // year field % 100
constexpr char kArgMonth = 'M';      // month
constexpr char kArgMonthName = 'N';  // abbreviated month name
constexpr char kArgQuarter = 'Q';    // (month - 1) / 3 + 1
constexpr char kArgDay = 'D';        // day
constexpr char kArgHour = 'h';       // hour, 24-hour clock
constexpr char kArgHour12 = 'H';     // hour, 12-hour clock (AM 0..12, PM 13..)
constexpr char kArgMinute = 'm';
constexpr char kArgSecond = 's';

struct Style {
  const char* format;    // printf format (the "AM" form where the style has two)
  const char* pmFormat;  // the "PM" form, or null
  const char* args;      // one letter per conversion, in order
};

constexpr Style kStyles[CQZVDateTime::kStyleCount] = {
    {"%04d%02d%02d %02d:%02d:%02d", nullptr, "YMDhms"},
    {"%04d%02d%02d", nullptr, "YMD"},
    {"%02d:%02d:%02d", nullptr, "hms"},
    {"%d/%d/%02d %02d:%02d:%02d", nullptr, "MDyhms"},
    {"%d/%d/%02d", nullptr, "MDy"},
    {"%02d:%02d", nullptr, "hm"},
    {"%d/%d/%04d", nullptr, "MDY"},
    {"%02d:%02d:%02dAM", "%02d:%02d:%02dPM", "Hms"},
    {"%02d:%02dAM", "%02d:%02dPM", "Hm"},
    {"%d/%d/%04d %02d:%02d:%02d", nullptr, "MDYhms"},
    {"%04d%02d%02d_%02d%02d%02d", nullptr, "YMDhms"},
    {"%02d%02d%02d", nullptr, "hms"},
    {"%02d/%02d/%04d", nullptr, "MDY"},
    {"%02d/%02d/%04d %02d:%02d", nullptr, "MDYhm"},
    {"%02d/%02d", nullptr, "MD"},
    {"%02d/%02d/%04d %02d:%02dAM", "%02d/%02d/%04d %02d:%02dPM", "MDYHm"},
    {"%02d/%02d/%04d %02d:%02d:%02dAM", "%02d/%02d/%04d %02d:%02d:%02dPM", "MDYHms"},
    {"%02d/%02d/%04d %02d:%02d:%02d", nullptr, "MDYhms"},
    {"%d/%d/%04d,%02d:%02d:%02d", nullptr, "MDYhms"},
    {"%02d/%02d/%04d|%02d:%02d:%02d", nullptr, "MDYhms"},
    {"%d/%04d", nullptr, "MY"},
    {"%04d-Q%d", nullptr, "YQ"},
    {"%s/%04d", nullptr, "NY"},
    {"%s/%02d", nullptr, "Ny"},
    {"%02d/%02d/%04d,%02d:%02d:%02d", nullptr, "MDYhms"},
    {"%02d/%02d/%04d,%02d:%02d", nullptr, "MDYhm"},
    {"%d/%d", nullptr, "MD"},
    {"%d/%d/%d %02d:%02d", nullptr, "MDYhm"},
};

// Longest text a style writes: 26 characters with every field at 255.
constexpr int kStyleBuffer = 64;

constexpr char kDaysFormat[] = "%.3f Days";
constexpr char kHoursFormat[] = "%.2f Hrs";
constexpr char kOneMinuteText[] = "1 Min";
constexpr char kWholeMinutesFormat[] = "%.0f Mins";
constexpr char kMinutesFormat[] = "%.2f Mins";
constexpr char kSecondsFormat[] = "%02" PRId64 " Secs";
constexpr char kClockFormat[] = "%02" PRId64 ":%02" PRId64 ":%02" PRId64;
constexpr char kNegativeClockFormat[] = "-%02" PRId64 ":%02" PRId64 ":%02" PRId64;

constexpr std::int64_t kSecondsPerDay = 86400;

// "00" to "99", two characters each.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Appends a decimal number as printf's "%d" / "%0<width>d" writes it. The
// fields' usual two and four digits are copied in pairs.
char* AppendNumber(char* out, int value, int width, bool zeroPad) {
  if (zeroPad && width == 2 && value >= 0 && value < 100) {
    std::memcpy(out, kDigitPairs + 2 * value, 2);
    return out + 2;
  }
  if (zeroPad && width == 4 && value >= 1000 && value < 10000) {
    std::memcpy(out, kDigitPairs + 2 * (value / 100), 2);
    std::memcpy(out + 2, kDigitPairs + 2 * (value % 100), 2);
    return out + 4;
  }
  char digits[12];
  int n = 0;
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  const int used = n + (value < 0 ? 1 : 0);
  if (!zeroPad)
    for (int i = used; i < width; ++i) *out++ = ' ';
  if (value < 0) *out++ = '-';
  if (zeroPad)
    for (int i = used; i < width; ++i) *out++ = '0';
  while (n > 0) *out++ = digits[--n];
  return out;
}

// Fills out (kStyleBuffer bytes) from a format of literal characters and
// "%d", "%0<w>d" and "%s" conversions, taking numbers and the one text in
// order. The formats are the style table's own, so the text is what
// printf would write. Result: the length written.
int FormatStyle(char* out, const char* format, const int* numbers, const char* text) {
  char* const start = out;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      *out++ = *p;
      continue;
    }
    ++p;
    const bool zeroPad = *p == '0';
    if (zeroPad) ++p;
    int width = 0;
    while (*p >= '1' && *p <= '9') width = width * 10 + (*p++ - '0');
    if (*p == 's') {
      const std::size_t n = std::strlen(text);
      std::memcpy(out, text, n);
      out += n;
    } else {
      out = AppendNumber(out, *numbers++, width, zeroPad);
    }
  }
  *out = '\0';
  return static_cast<int>(out - start);
}

// Copies count bytes (1..kStyleBuffer) in fixed-size, overlapping blocks,
// which the compiler writes inline: a style's text is short, and a call of
// the C library's copy costs more than the copy.
void CopyShort(char* to, const char* from, int count) {
  if (count >= 16) {
    for (int i = 0; i + 16 < count; i += 16) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + count - 16, from + count - 16, 16);
  } else if (count >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else {
    for (int i = 0; i < count; ++i) to[i] = from[i];
  }
}

// Replaces target's text: in its own buffer when the text fits there (as
// CTxt keeps a buffer that is large enough), else through SetTxt.
void StoreText(CTxt& target, const char* text, int length) {
  if (target.data == nullptr || length + 2 > target.capacity) {
    target.SetTxt(text);
    return;
  }
  CopyShort(target.data, text, length + 1);
  target.length = length;
}

// The abbreviated month name, or "?%d".
const char* MonthAbbreviation(int month, char* buffer, std::size_t size) {
  if (month >= 1 && month <= 12) return kMonthAbbreviations[month - 1];
  std::snprintf(buffer, size, kUnnamedFormat, month);
  return buffer;
}

}  // namespace

void CQZVDateTime::GetTxt(CTxt& target, int style) const {
  if (style < 0 || style >= kStyleCount) return;
  const Style& s = kStyles[style];
  const bool pm = hour >= 13;
  int numbers[6];
  int count = 0;
  char nameBuffer[16];
  const char* name = "";
  for (const char* a = s.args; *a != '\0'; ++a) {
    switch (*a) {
      case kArgYear:
        numbers[count++] = GetYear();
        break;
      case kArgYy:
        numbers[count++] = year % 100;
        break;
      case kArgMonth:
        numbers[count++] = month;
        break;
      case kArgQuarter:
        numbers[count++] = (month - 1) / 3 + 1;
        break;
      case kArgDay:
        numbers[count++] = day;
        break;
      case kArgHour:
        numbers[count++] = hour;
        break;
      case kArgHour12:
        numbers[count++] = pm ? hour - 12 : hour;
        break;
      case kArgMinute:
        numbers[count++] = minute;
        break;
      case kArgSecond:
        numbers[count++] = second;
        break;
      case kArgMonthName:
        name = MonthAbbreviation(month, nameBuffer, sizeof nameBuffer);
        break;
    }
  }
  char text[kStyleBuffer];
  const int length =
      FormatStyle(text, pm && s.pmFormat != nullptr ? s.pmFormat : s.format, numbers, name);
  StoreText(target, text, length);
}

void CQZVDateTime::GetStr(std::string& target, int style) const {
  CTxt text;
  GetTxt(text, style);
  target = static_cast<const char*>(text);
}

void CQZVDateTime::GetMonthTxt(int month, CTxt& target, int abbreviated) {
  if (month < 1 || month > 12) {
    target.Format(kUnnamedFormat, month);
    return;
  }
  target.SetTxt(abbreviated != 0 ? kMonthAbbreviations[month - 1] : kMonthNames[month - 1]);
}

void CQZVDateTime::GetWeekDayTxt(int day, CTxt& target, int abbreviated, int mondayBased) {
  int d = day % 7;
  if (mondayBased == 1 && ++d == 7) d = 0;
  if (d < 0 || d > 6) {
    target.Format(kUnnamedFormat, d);
    return;
  }
  target.SetTxt(abbreviated != 0 ? kWeekDayAbbreviations[d] : kWeekDayNames[d]);
}

void CQZVDateTime::GetCurrDateCTxt(CTxt& target) {
  CQZVDateTime now;
  now.SetNow();
  now.GetTxt(target, 12);
}

void CQZVDateTime::GetCurrDateTimeCTxt(CTxt& target) {
  CQZVDateTime now;
  now.SetNow();
  now.GetTxt(target, 9);
}

void CQZVDateTime::GetCurrDateStr(std::string& target) {
  CQZVDateTime now;
  now.SetNow();
  now.GetStr(target, 12);
}

void CQZVDateTime::GetCurrDateTimeStr(std::string& target) {
  CQZVDateTime now;
  now.SetNow();
  now.GetStr(target, 9);
}

int CQZVDateTime::GetDurTxt(CTxt& target, const CQZVDateTime* other) const {
  const std::int64_t d = GetDiffSecBig(other);
  const double seconds = static_cast<double>(d);
  if (d >= kSecondsPerDay) {
    target.Format(kDaysFormat, seconds * static_cast<double>(kDaysPerSecond));
    return 3;
  }
  if (d >= 3600) {
    target.Format(kHoursFormat, seconds * static_cast<double>(kHoursPerSecond));
    return 2;
  }
  if (d == 60) {
    target.SetTxt(kOneMinuteText);
    return 1;
  }
  if (d > 60) {
    target.Format(d % 60 == 0 ? kWholeMinutesFormat : kMinutesFormat,
                  seconds * static_cast<double>(kMinutesPerSecond));
    return 1;
  }
  target.Format(kSecondsFormat, d);
  return 0;
}

int CQZVDateTime::GetDurTxtHMS(CTxt& target, const CQZVDateTime* other) const {
  const std::int64_t d = GetDiffSecBig(other);
  if (d >= kSecondsPerDay) {
    target.Format(kDaysFormat, static_cast<double>(d) * static_cast<double>(kDaysPerSecond));
    return 2;
  }
  const std::int64_t magnitude = d < 0 ? -d : d;
  target.Format(d < 0 ? kNegativeClockFormat : kClockFormat, magnitude / 3600,
                magnitude % 3600 / 60, magnitude % 60);
  return 1;
}
