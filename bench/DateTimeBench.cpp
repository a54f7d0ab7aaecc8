// Times the date-time library against the rules and tools a user would
// otherwise have, side by side in one run:
//
//   quillet_bench_datetime [values=1000000] [runs=5]
//   quillet_bench_datetime --parse common|general setdt|strptime [passes=2000]
//
//  1. ShiftDate over +-90,000 days and SetDTJul over the farthest day numbers
//     the year field holds (about +-46,000 days from today), against the
//     day-stepping rule (the tests' reference, one day at a time). SetDTJul
//     starts from the local clock on both sides; its ratio is shown for
//     whole calls and for what follows the clock read (the goal).
//  2. SetDT(text) on `values` texts of the three common forms
//     ('20100605 14:21:44', '2010-06-05', '06/05/2010'), and on as many of
//     twelve general forms (slashes, dashes and dots, two-digit years, month
//     names, AM and PM, seconds, blank runs: '6/5/2010 10:21 PM',
//     '05-Jun-2010 22:21:44', '05.06.2010 22:21', ...), each against the C
//     library's strptime on the same texts with the format that fits each.
//  3. GetTxt style 0 of `values` values against strftime("%Y%m%d %H:%M:%S").
//
// Prints the best time of each side and the ratios; the exit code is 1 when
// a ratio misses its goal (arithmetic at least 1000 times faster; parsing
// and formatting no slower than the C library) or the two sides disagree.
//
// With --parse, the program parses one side's texts only: 1,200 texts of
// the common or the general forms, `passes` times over, and prints a sum of
// what it read. Two such runs, one per side, time the parsers as whole
// processes; the texts cost both the same.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "datetime/CQZVDateTime.h"
#include "tests/datetime/SteppingReference.h"
#include "txt/CTxt.h"

using namespace quillet::bench;
using quillet::test::RefDate;
using quillet::test::RefOf;
using quillet::test::RefStepDays;
using quillet::test::RefWithDate;

namespace {

constexpr int kShiftDays = 90000;

CQZVDateTime At(int year, int month, int day, int hour, int minute, int second) {
  CQZVDateTime v;
  v.year = static_cast<unsigned char>(year - 1900);
  v.month = static_cast<unsigned char>(month);
  v.day = static_cast<unsigned char>(day);
  v.SetTime(static_cast<unsigned char>(hour), static_cast<unsigned char>(minute),
            static_cast<unsigned char>(second));
  return v;
}

// ShiftDate by the stepping rule: one day at a time.
void SteppedShiftDate(CQZVDateTime& v, int days) {
  RefDate date = RefOf(v);
  RefStepDays(date, days);
  v = RefWithDate(v, date);
}

// SetDTJul by the stepping rule: today at 00:00:00 moved one day at a time.
int SteppedSetDTJul(CQZVDateTime& v, int julian) {
  v.SetNow();
  v.SetTimeSec(0);
  const int k = julian - v.GetJulian();
  SteppedShiftDate(v, k);
  return k;
}

struct Ratio {
  const char* what;
  double ours;
  double theirs;
  bool fasterBy1000;  // else: at most as long
};

bool Report(const Ratio& r) {
  const double ratio = r.ours / r.theirs;
  const bool met = r.fasterBy1000 ? r.theirs / r.ours >= 1000.0 : ratio <= 1.0;
  if (r.fasterBy1000)
    std::printf("ratio %-40s %10.1f times faster (goal: 1000)%s\n", r.what, r.theirs / r.ours,
                met ? "" : "  MISSED");
  else
    std::printf("ratio %-40s %10.3f (goal: at most 1)%s\n", r.what, ratio, met ? "" : "  MISSED");
  return met;
}

// ---- Texts to parse --------------------------------------------------------------------

enum class FormSet { kCommon, kGeneral };

// A text and the strptime format that fits it; `agrees` when SetDT reads
// the text as strptime does (the other forms SetDT reads its own way, or
// not at all: they are timed, not compared).
struct ParseText {
  std::string text;
  const char* format;
  bool agrees;
};

const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// One text of form `form` of the set for the given parts (hour12 1..11 with
// pm for the AM/PM forms).
ParseText MakeText(FormSet set, int form, int y, int m, int d, int h, int mi, int s) {
  const int h12 = h % 12 == 0 ? 11 : h % 12;
  const char* const half = h >= 12 ? "PM" : "AM";
  char t[64];
  auto text = [&t](const char* format, bool agrees) { return ParseText{t, format, agrees}; };
  if (set == FormSet::kCommon) {
    switch (form % 3) {
      case 0:
        std::snprintf(t, sizeof t, "%04d%02d%02d %02d:%02d:%02d", y, m, d, h, mi, s);
        return text("%Y%m%d %H:%M:%S", true);
      case 1:
        std::snprintf(t, sizeof t, "%04d-%02d-%02d", y, m, d);
        return text("%Y-%m-%d", true);
      default:
        std::snprintf(t, sizeof t, "%02d/%02d/%04d", m, d, y);
        return text("%m/%d/%Y", true);
    }
  }
  switch (form % 12) {
    case 0:
      std::snprintf(t, sizeof t, "%d/%d/%04d %d:%02d %s", m, d, y, h12, mi, half);
      return text("%m/%d/%Y %I:%M %p", true);
    case 1:
      std::snprintf(t, sizeof t, "%d/%d/%04d %d:%02d:%02d %s", m, d, y, h12, mi, s, half);
      return text("%m/%d/%Y %I:%M:%S %p", true);
    case 2:
      std::snprintf(t, sizeof t, "%02d/%02d/%02d %02d:%02d", m, d, y % 100, h, mi);
      return text("%m/%d/%y %H:%M", true);
    case 3:
      std::snprintf(t, sizeof t, "%04d-%02d-%02d %d:%02d %s", y, m, d, h12, mi, half);
      return text("%Y-%m-%d %I:%M %p", true);
    case 4:
      std::snprintf(t, sizeof t, "%02d-%02d-%02d %02d:%02d", y % 100, m, d, h, mi);
      return text("%y-%m-%d %H:%M", true);
    case 5:
      std::snprintf(t, sizeof t, "%02d.%02d.%04d %02d:%02d", d, m, y, h, mi);
      return text("%d.%m.%Y %H:%M", false);
    case 6:
      std::snprintf(t, sizeof t, "%s %d %04d %d:%02d %s", kMonthNames[m - 1], d, y, h12, mi, half);
      return text("%b %d %Y %I:%M %p", false);
    case 7:
      std::snprintf(t, sizeof t, "%02d-%s-%04d %02d:%02d:%02d", d, kMonthNames[m - 1], y, h, mi, s);
      return text("%d-%b-%Y %H:%M:%S", false);
    case 8:
      std::snprintf(t, sizeof t, "%04d%02d%02d %d:%02d %s", y, m, d, h12, mi, half);
      return text("%Y%m%d %I:%M %p", true);
    case 9:
      // Hour 0 is left out: SetDT reads "0021" as 21 whole hours.
      std::snprintf(t, sizeof t, "%d/%d/%04d %02d%02d", m, d, y, h == 0 ? 1 : h, mi);
      return text("%m/%d/%Y %H%M", true);
    case 10:
      std::snprintf(t, sizeof t, "%02d/%02d/%04d  %02d:%02d:%02d", m, d, y, h, mi, s);
      return text("%m/%d/%Y %H:%M:%S", true);
    default:
      std::snprintf(t, sizeof t, "%d/%d/%02d", m, d, y % 100);
      return text("%m/%d/%y", true);
  }
}

// `count` texts of the set, the forms in turn, dates of 1990-2029 (whose
// two-digit years both sides read alike) but 2000: a text that begins with
// '00' has no leading number for SetDT.
std::vector<ParseText> MakeParseTexts(FormSet set, int count, std::mt19937& random) {
  std::vector<ParseText> texts;
  texts.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    int y = 1990 + static_cast<int>(random() % 40);
    const int m = 1 + static_cast<int>(random() % 12), d = 1 + static_cast<int>(random() % 28),
              h = static_cast<int>(random() % 24), mi = static_cast<int>(random() % 60),
              s = static_cast<int>(random() % 60);
    if (y == 2000) y = 2010;
    texts.push_back(MakeText(set, i, y, m, d, h, mi, s));
  }
  return texts;
}

// The loops only touch their results; the two sides are compared apart.
long long SumSetDT(const std::vector<ParseText>& texts, int passes) {
  long long sum = 0;
  CQZVDateTime v;
  for (int pass = 0; pass < passes; ++pass)
    for (const ParseText& t : texts) {
      sum += v.SetDT(t.text.c_str());
      sum += v.day + v.hour;
    }
  return sum;
}

long long SumStrptime(const std::vector<ParseText>& texts, int passes) {
  long long sum = 0;
  struct tm parts;
  for (int pass = 0; pass < passes; ++pass)
    for (const ParseText& t : texts) {
      std::memset(&parts, 0, sizeof parts);
      sum += strptime(t.text.c_str(), t.format, &parts) == nullptr;
      sum += parts.tm_mday + parts.tm_hour;
    }
  return sum;
}

// Every text of the forms both sides read alike gives the same date and time.
bool SidesAgree(const std::vector<ParseText>& texts) {
  for (const ParseText& t : texts) {
    if (!t.agrees) continue;
    CQZVDateTime v;
    const int result = v.SetDT(t.text.c_str());
    struct tm p;
    std::memset(&p, 0, sizeof p);
    const char* end = strptime(t.text.c_str(), t.format, &p);
    const long long theirs = (p.tm_year + 1900LL) * 10000000000LL + (p.tm_mon + 1) * 100000000LL +
                             p.tm_mday * 1000000LL + p.tm_hour * 10000 + p.tm_min * 100 + p.tm_sec;
    if (result != 0 || end == nullptr || v.GetDT() != theirs) {
      std::printf("SetDT and strptime read '%s' differently\n", t.text.c_str());
      return false;
    }
  }
  return true;
}

// --parse: one side over the texts of one set, `passes` times.
int ParseOneSide(int argc, char** argv) {
  const bool general = argc > 2 && std::strcmp(argv[2], "general") == 0;
  const bool common = argc > 2 && std::strcmp(argv[2], "common") == 0;
  const bool ours = argc > 3 && std::strcmp(argv[3], "setdt") == 0;
  const bool theirs = argc > 3 && std::strcmp(argv[3], "strptime") == 0;
  const int passes = argc > 4 ? std::atoi(argv[4]) : 2000;
  if ((!general && !common) || (!ours && !theirs) || passes < 1) {
    std::fprintf(stderr, "usage: %s --parse common|general setdt|strptime [passes=2000]\n",
                 argv[0]);
    return 2;
  }
  std::mt19937 random(20100605);
  const std::vector<ParseText> texts =
      MakeParseTexts(general ? FormSet::kGeneral : FormSet::kCommon, 1200, random);
  const long long sum = ours ? SumSetDT(texts, passes) : SumStrptime(texts, passes);
  std::printf("%s %s: %zu texts x %d passes, sum %lld\n", argv[2], argv[3], texts.size(), passes,
              sum);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--parse") == 0) return ParseOneSide(argc, argv);
  const int values = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  if (values < 3 || runs < 1) {
    std::fprintf(stderr, "usage: %s [values=1000000] [runs=5]\n", argv[0]);
    return 2;
  }
  bool ok = true;

  // ---- 1. Day arithmetic -------------------------------------------------------------
  // 1901-01-01 + 90,000 days is 2147-05-30; back again, and so on.
  const CQZVDateTime start = At(1901, 1, 1, 10, 21, 44);
  const int shiftRounds = 2000;
  CQZVDateTime fast = start;
  const double shiftMs = BestOf(runs, [&] {
    fast = start;
    return Time([&] {
      for (int i = 0; i < shiftRounds; ++i) fast.ShiftDate(i % 2 == 0 ? kShiftDays : -kShiftDays);
    });
  });
  const int steppedRounds = 20;
  CQZVDateTime stepped = start;
  const double steppedMs = BestOf(runs, [&] {
    stepped = start;
    return Time([&] {
      for (int i = 0; i < steppedRounds; ++i)
        SteppedShiftDate(stepped, i % 2 == 0 ? kShiftDays : -kShiftDays);
    });
  });
  CQZVDateTime check = start, reference = start;
  check.ShiftDate(kShiftDays);
  SteppedShiftDate(reference, kShiftDays);
  if (std::memcmp(&check, &reference, sizeof check) != 0) {
    std::printf("ShiftDate(%d) and the stepping rule disagree\n", kShiftDays);
    ok = false;
  }
  const double shiftNs = shiftMs * 1e6 / shiftRounds;
  const double steppedNs = steppedMs * 1e6 / steppedRounds;
  std::printf("ShiftDate(+-%d)            %12.1f ns per call\n", kShiftDays, shiftNs);
  std::printf("day-stepping rule           %12.1f ns per call\n", steppedNs);
  ok = Report({"ShiftDate / stepping (+-90,000 days)", shiftNs, steppedNs, true}) && ok;

  CQZVDateTime first = At(1900, 1, 1, 0, 0, 0), last = At(2155, 12, 31, 0, 0, 0);
  const int julians[2] = {first.GetJulian(), last.GetJulian()};
  CQZVDateTime jul;
  int movedFast = 0, movedStepped = 0;
  const double julMs = BestOf(runs, [&] {
    return Time([&] {
      for (int i = 0; i < shiftRounds; ++i) movedFast = jul.SetDTJul(julians[i % 2]);
    });
  });
  const double julSteppedMs = BestOf(runs, [&] {
    return Time([&] {
      for (int i = 0; i < steppedRounds; ++i) movedStepped = SteppedSetDTJul(jul, julians[i % 2]);
    });
  });
  CQZVDateTime a, b;
  if (a.SetDTJul(julians[0]) != SteppedSetDTJul(b, julians[0]) ||
      std::memcmp(&a, &b, sizeof a) != 0) {
    std::printf("SetDTJul and the stepping rule disagree\n");
    ok = false;
  }
  (void)movedFast;
  (void)movedStepped;
  // Both sides read the local clock first (SetNow), which no arithmetic
  // can speed up; it is timed alone and shown apart.
  CQZVDateTime clock;
  const double clockMs = BestOf(runs, [&] {
    return Time([&] {
      for (int i = 0; i < shiftRounds; ++i) {
        clock.SetNow();
        clock.SetTimeSec(0);
      }
    });
  });
  const double julNs = julMs * 1e6 / shiftRounds;
  const double julSteppedNs = julSteppedMs * 1e6 / steppedRounds;
  const double clockNs = clockMs * 1e6 / shiftRounds;
  std::printf("SetDTJul (%d and %d days)  %12.1f ns per call\n", a.SetDTJul(julians[0]),
              a.SetDTJul(julians[1]), julNs);
  std::printf("day-stepping rule           %12.1f ns per call\n", julSteppedNs);
  std::printf("the local clock read in each %11.1f ns per call (SetNow)\n", clockNs);
  std::printf("ratio %-40s %10.1f times faster (the clock read bounds it)\n",
              "SetDTJul / stepping, whole calls", julSteppedNs / julNs);
  const double julDayNs = julNs - clockNs > 1.0 ? julNs - clockNs : 1.0;
  ok =
      Report({"SetDTJul / stepping, past the clock", julDayNs, julSteppedNs - clockNs, true}) && ok;

  // ---- 2. Parsing ----------------------------------------------------------------------
  std::mt19937 random(20100605);
  for (const FormSet set : {FormSet::kCommon, FormSet::kGeneral}) {
    const std::vector<ParseText> parseTexts = MakeParseTexts(set, values, random);
    const char* const name = set == FormSet::kCommon ? "common" : "general";
    long long parsedSum = 0;
    const double parseMs =
        BestOf(runs, [&] { return Time([&] { parsedSum = SumSetDT(parseTexts, 1); }); });
    long long strptimeSum = 0;
    const double strptimeMs =
        BestOf(runs, [&] { return Time([&] { strptimeSum = SumStrptime(parseTexts, 1); }); });
    (void)parsedSum;
    (void)strptimeSum;
    ok = SidesAgree(parseTexts) && ok;
    std::printf("SetDT(text), %-7s x %d  %9.1f ms\n", name, values, parseMs);
    std::printf("strptime,    %-7s x %d  %9.1f ms\n", name, values, strptimeMs);
    const std::string what = std::string("SetDT(text) / strptime, ") + name + " forms";
    ok = Report({what.c_str(), parseMs, strptimeMs, false}) && ok;
  }
  std::vector<std::string> texts(static_cast<std::size_t>(values));
  {
    const std::vector<ParseText> common = MakeParseTexts(FormSet::kCommon, values, random);
    for (int i = 0; i < values; ++i)
      texts[static_cast<std::size_t>(i)] = common[static_cast<std::size_t>(i)].text;
  }

  // ---- 3. Formatting ----------------------------------------------------------------------
  std::vector<CQZVDateTime> dates(static_cast<std::size_t>(values));
  std::vector<struct tm> parts(static_cast<std::size_t>(values));
  for (int i = 0; i < values; ++i) {
    CQZVDateTime& v = dates[static_cast<std::size_t>(i)];
    v.SetDT(texts[static_cast<std::size_t>(i)].c_str());
    v.SetTimeSec(static_cast<int>(random() % 86400));
    struct tm& p = parts[static_cast<std::size_t>(i)];
    std::memset(&p, 0, sizeof p);
    p.tm_year = v.year;
    p.tm_mon = v.month - 1;
    p.tm_mday = v.day;
    p.tm_hour = v.hour;
    p.tm_min = v.minute;
    p.tm_sec = v.second;
  }
  std::size_t ourLength = 0, theirLength = 0;
  const double formatMs = BestOf(runs, [&] {
    ourLength = 0;
    return Time([&] {
      CTxt text;
      for (const CQZVDateTime& v : dates) {
        v.GetTxt(text, 0);
        ourLength += static_cast<std::size_t>(text.length);
      }
    });
  });
  const double strftimeMs = BestOf(runs, [&] {
    theirLength = 0;
    return Time([&] {
      char text[32];
      for (const struct tm& p : parts)
        theirLength += strftime(text, sizeof text, "%Y%m%d %H:%M:%S", &p);
    });
  });
  for (int i = 0; i < values; i += 997) {
    CTxt ours;
    dates[static_cast<std::size_t>(i)].GetTxt(ours, 0);
    char theirs[32];
    strftime(theirs, sizeof theirs, "%Y%m%d %H:%M:%S", &parts[static_cast<std::size_t>(i)]);
    if (std::strcmp(ours, theirs) != 0) {
      std::printf("GetTxt wrote '%s', strftime '%s'\n", static_cast<const char*>(ours), theirs);
      ok = false;
      break;
    }
  }
  if (ourLength != theirLength) ok = false;
  std::printf("GetTxt style 0 x %d        %9.1f ms\n", values, formatMs);
  std::printf("strftime x %d              %9.1f ms\n", values, strftimeMs);
  ok = Report({"GetTxt style 0 / strftime", formatMs, strftimeMs, false}) && ok;
  return ok ? 0 : 1;
}
