// Times the date-time library against the rules and tools a user would
// otherwise have, side by side in one run:
//
//   quillet_bench_datetime [values=1000000] [runs=5]
//
//  1. ShiftDate over +-90,000 days and SetDTJul over the farthest day numbers
//     the year field holds (about +-46,000 days from today), against the
//     day-stepping rule (the tests' reference, one day at a time). SetDTJul
//     starts from the local clock on both sides; its ratio is shown for
//     whole calls and for what follows the clock read (the goal).
//  2. SetDT(text) on `values` texts of the three common forms
//     ('20100605 14:21:44', '2010-06-05', '06/05/2010') against the C
//     library's strptime on the same texts.
//  3. GetTxt style 0 of `values` values against strftime("%Y%m%d %H:%M:%S").
//
// Prints the best time of each side and the three ratios; the exit code is
// 1 when a ratio misses its goal (arithmetic at least 1000 times faster;
// parsing and formatting no slower than the C library) or the two sides
// disagree.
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

}  // namespace

int main(int argc, char** argv) {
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
  std::vector<std::string> texts(static_cast<std::size_t>(values));
  const char* const strptimeFormats[3] = {"%Y%m%d %H:%M:%S", "%Y-%m-%d", "%m/%d/%Y"};
  for (int i = 0; i < values; ++i) {
    const int y = 1990 + static_cast<int>(random() % 40), m = 1 + static_cast<int>(random() % 12),
              d = 1 + static_cast<int>(random() % 28), h = static_cast<int>(random() % 24),
              mi = static_cast<int>(random() % 60), s = static_cast<int>(random() % 60);
    char text[32];
    if (i % 3 == 0)
      std::snprintf(text, sizeof text, "%04d%02d%02d %02d:%02d:%02d", y, m, d, h, mi, s);
    else if (i % 3 == 1)
      std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    else
      std::snprintf(text, sizeof text, "%02d/%02d/%04d", m, d, y);
    texts[static_cast<std::size_t>(i)] = text;
  }
  // The loops only touch their results; the two sides are compared apart.
  long long parsedSum = 0, strptimeSum = 0;
  const double parseMs = BestOf(runs, [&] {
    parsedSum = 0;
    return Time([&] {
      CQZVDateTime v;
      for (const std::string& t : texts) {
        v.SetDT(t.c_str());
        parsedSum += v.day;
      }
    });
  });
  const double strptimeMs = BestOf(runs, [&] {
    strptimeSum = 0;
    return Time([&] {
      struct tm parts;
      for (int i = 0; i < values; ++i) {
        std::memset(&parts, 0, sizeof parts);
        strptime(texts[static_cast<std::size_t>(i)].c_str(), strptimeFormats[i % 3], &parts);
        strptimeSum += parts.tm_mday;
      }
    });
  });
  for (int i = 0; i < values; i += 997) {
    CQZVDateTime v;
    v.SetDT(texts[static_cast<std::size_t>(i)].c_str());
    struct tm p;
    std::memset(&p, 0, sizeof p);
    strptime(texts[static_cast<std::size_t>(i)].c_str(), strptimeFormats[i % 3], &p);
    const long long theirs = (p.tm_year + 1900LL) * 10000000000LL + (p.tm_mon + 1) * 100000000LL +
                             p.tm_mday * 1000000LL + p.tm_hour * 10000 + p.tm_min * 100 + p.tm_sec;
    if (v.GetDT() != theirs) {
      std::printf("SetDT and strptime read '%s' differently\n",
                  texts[static_cast<std::size_t>(i)].c_str());
      ok = false;
      break;
    }
  }
  if (parsedSum != strptimeSum) ok = false;
  std::printf("SetDT(text) x %d            %9.1f ms\n", values, parseMs);
  std::printf("strptime x %d               %9.1f ms\n", values, strptimeMs);
  ok = Report({"SetDT(text) / strptime", parseMs, strptimeMs, false}) && ok;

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
