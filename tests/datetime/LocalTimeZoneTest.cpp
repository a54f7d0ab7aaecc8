// The members that use the local time zone, under several zones (TZ on
// POSIX; on Windows the system's zone, where only what holds in any zone is
// tested).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "datetime/CQZVDateTime.h"
#include "datetime/ClockServices.h"
#include "tests/common/TestDir.h"
#include "tests/datetime/DateTimeTestSupport.h"
#include "txt/FileStatus.h"

namespace {

namespace fs = std::filesystem;
using quillet::test::DateTimeTest;
using quillet::test::Dt;
using quillet::test::Fields;

constexpr std::int64_t kJune5 = 1275733304;     // 2010-06-05 10:21:44 UTC
constexpr std::int64_t kJanuary1 = 1262347200;  // 2010-01-01 12:00:00 UTC

// The zones, with the local times of kJune5 and kJanuary1 and the length of
// the days on which daylight saving starts and ends in 2010 (local dates).
struct Zone {
  const char* tz;
  const char* june5;
  const char* january1;
  CQZVDateTime springDay;
  int springSeconds;
  CQZVDateTime autumnDay;
  int autumnSeconds;
};

const Zone kZones[] = {
    {"UTC", "2010-06-05 10:21:44", "2010-01-01 12:00:00", Dt(2010, 3, 14), 86400, Dt(2010, 11, 7),
     86400},
    {"America/New_York", "2010-06-05 06:21:44", "2010-01-01 07:00:00", Dt(2010, 3, 14), 82800,
     Dt(2010, 11, 7), 90000},
    {"Europe/Berlin", "2010-06-05 12:21:44", "2010-01-01 13:00:00", Dt(2010, 3, 28), 82800,
     Dt(2010, 10, 31), 90000},
    {"Asia/Kolkata", "2010-06-05 15:51:44", "2010-01-01 17:30:00", Dt(2010, 3, 14), 86400,
     Dt(2010, 11, 7), 86400},
};

void ApplyZone() {
#ifdef _WIN32
  _tzset();
#else
  tzset();
#endif
}

// Sets TZ for the test and puts the previous zone back afterwards.
class LocalTimeZoneTest : public DateTimeTest {
 protected:
  void SetUp() override {
    DateTimeTest::SetUp();
    const char* tz = std::getenv("TZ");
    hadTz_ = tz != nullptr;
    if (hadTz_) previousTz_ = tz;
  }
  void TearDown() override {
    quillet::test::SetEnv("TZ", hadTz_ ? previousTz_.c_str() : nullptr);
    ApplyZone();
    DateTimeTest::TearDown();
  }

  // false (and a failure) when the zone is not known to the system.
  bool UseZone(const Zone& zone) {
    quillet::test::SetEnv("TZ", zone.tz);
    ApplyZone();
    CQZVDateTime january;
    january.SetDTUnix(static_cast<long>(kJanuary1));
    if (Fields(january) == zone.january1) return true;
    ADD_FAILURE() << zone.tz << " is not known: install tzdata (scripts/install-deps.sh does)";
    return false;
  }

  // The current zone's daylight-saving state now, by the C library.
  static bool DaylightSavingNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
#ifdef _WIN32
    localtime_s(&parts, &now);
#else
    localtime_r(&now, &parts);
#endif
    return parts.tm_isdst > 0;
  }

 private:
  bool hadTz_ = false;
  std::string previousTz_;
};

#ifdef _WIN32
#define SKIP_WITHOUT_TZ() GTEST_SKIP() << "the system's zone, not TZ, rules on Windows"
#else
#define SKIP_WITHOUT_TZ() (void)0
#endif

TEST_F(LocalTimeZoneTest, CalendarTimeToLocalTime) {
  SKIP_WITHOUT_TZ();
  for (const Zone& zone : kZones) {
    if (!UseZone(zone)) continue;
    CQZVDateTime v;
    EXPECT_EQ(v.SetDTUnix(static_cast<long>(kJune5)), 0);
    EXPECT_EQ(Fields(v), zone.june5) << zone.tz;
  }
}

TEST_F(LocalTimeZoneTest, SpansCountDaylightSavingChanges) {
  SKIP_WITHOUT_TZ();
  for (const Zone& zone : kZones) {
    if (!UseZone(zone)) continue;
    for (const auto& [day, seconds] : {std::pair{zone.springDay, zone.springSeconds},
                                       std::pair{zone.autumnDay, zone.autumnSeconds}}) {
      CQZVDateTime next = day;
      next.ShiftDate(1);
      EXPECT_EQ(day.GetDiffSec(&next), 86400);
      EXPECT_EQ(day.GetDiffSecSpan(&next), seconds) << zone.tz << " " << Fields(day);
      EXPECT_EQ(next.GetDiffSecSpan(&day), -seconds) << zone.tz;
      CQZVDateTime self = day;
      EXPECT_FLOAT_EQ(self.GetDiffDaysSpan(&next),
                      static_cast<float>(seconds * static_cast<double>(1.0f / 86400.0f)))
          << zone.tz;
    }
  }
}

TEST_F(LocalTimeZoneTest, FileTimesInLocalTime) {
  SKIP_WITHOUT_TZ();
  const std::string path = dir.Write("trades.csv", "x");
  const auto moved =
      fs::last_write_time(path) + std::chrono::seconds(kJune5 - StatFileTime(path.c_str()));
  fs::last_write_time(path, moved);
  for (const Zone& zone : kZones) {
    if (!UseZone(zone)) continue;
    for (char kind : {'M', 'S'}) {
      CQZVDateTime v;
      EXPECT_EQ(v.SetDTFile(path.c_str(), kind), 0);
      EXPECT_EQ(Fields(v), zone.june5) << zone.tz << " " << kind;
    }
  }
}

TEST_F(LocalTimeZoneTest, EasternTimeFollowsTheLocalDaylightSaving) {
  SKIP_WITHOUT_TZ();
  for (const Zone& zone : kZones) {
    if (!UseZone(zone)) continue;
    const int expected = DaylightSavingNow() ? -14400 : -18000;
    EXPECT_EQ(quillet::dt::EstOffsetSeconds(), expected) << zone.tz;
    CQZVDateTime eastern, utc;
    EXPECT_EQ(eastern.SetDT("NowEST"), 0);
    utc.SetDTUnix(static_cast<long>(std::time(nullptr)));
    quillet::test::SetEnv("TZ", "UTC");
    ApplyZone();
    utc.SetDTUnix(static_cast<long>(std::time(nullptr)));
    EXPECT_NEAR(eastern.GetDiffSec(&utc), -expected, 2) << zone.tz;
  }
}

// UTC to local time and the Eastern offset by the zone's rule in force now:
// zones whose daylight saving is in force all year or never (POSIX rules),
// so the result does not hang on today's date.
TEST_F(LocalTimeZoneTest, UtcToLocalAndEasternTimeByTheRuleInForceNow) {
  SKIP_WITHOUT_TZ();
  const struct {
    const char* tz;
    const char* local;  // of 2010-06-05 23:30:00 UTC
    int eastern;
  } cases[] = {
      {"UTC", "2010-06-05 23:30:00", -18000},
      {"XXX-2", "2010-06-06 01:30:00", -18000},                  // UTC+2, no daylight saving
      {"XST-1XDT,J1/0,J365/25", "2010-06-06 01:30:00", -14400},  // UTC+1, daylight saving all year
      {"EST5EDT,J1/0,J365/25", "2010-06-05 19:30:00", -14400},
      {"XST5", "2010-06-05 18:30:00", -18000},
      // Winter time all year, which the zone's rule calls a negative
      // daylight saving (as Europe/Dublin's data do): no summer time.
      {"IST-1GMT0,J1/0,J365/25", "2010-06-05 23:30:00", -18000},
  };
  for (const auto& c : cases) {
    quillet::test::SetEnv("TZ", c.tz);
    ApplyZone();
    CQZVDateTime v = Dt(2010, 6, 5, 23, 30, 0);
    EXPECT_EQ(v.AdjToLocal(), 0);
    EXPECT_EQ(Fields(v), c.local) << c.tz;
    EXPECT_EQ(quillet::dt::EstOffsetSeconds(), c.eastern) << c.tz;
    CQZVDateTime eastern, utc;
    eastern.SetNowEST();
    utc.SetNowGMT();
    EXPECT_NEAR(utc.GetDiffSec(&eastern), c.eastern, 2) << c.tz;
  }
}

TEST_F(LocalTimeZoneTest, UtcToLocalUsesTodaysRuleForEveryDate) {
  SKIP_WITHOUT_TZ();
  quillet::test::SetEnv("TZ", "America/New_York");
  ApplyZone();
  // In January New York keeps standard time; the offset of today counts.
  CQZVDateTime v = Dt(2010, 1, 1, 12, 0, 0);
  v.AdjToLocal();
  EXPECT_EQ(Fields(v), DaylightSavingNow() ? "2010-01-01 08:00:00" : "2010-01-01 07:00:00");
}

// What holds in any zone: a calendar time converted to local time and back
// comes out as it went in (away from the hour that repeats in autumn).
TEST_F(LocalTimeZoneTest, LocalTimeRoundTripInTheCurrentZone) {
  const std::int64_t times[] = {kJanuary1, kJune5, kJanuary1 + 86400 * 200, 43200, 2000000000};
  for (std::int64_t t : times) {
    CQZVDateTime a, b;
    ASSERT_EQ(a.SetDTUnix(static_cast<long>(kJanuary1 - 3 * 86400)), 0);
    ASSERT_EQ(b.SetDTUnix(static_cast<long>(t)), 0);
    EXPECT_EQ(a.GetDiffSecSpan(&b), t - (kJanuary1 - 3 * 86400)) << t;
  }
  CQZVDateTime now, fromClock;
  now.SetNow();
  fromClock.SetDTUnix(static_cast<long>(std::time(nullptr)));
  EXPECT_LE(std::abs(now.GetDiffSec(&fromClock)), 2);
  // Null and empty others are now.
  EXPECT_LE(std::abs(now.GetDiffSecSpan(nullptr)), 2);
  const CQZVDateTime empty;
  EXPECT_LE(std::abs(now.GetDiffSecSpan(&empty)), 2);
}

TEST_F(LocalTimeZoneTest, DaySpansRepairTheirDates) {
  // This with no calendar date starts on 1900-01-01 (time kept); an other
  // whose date fields are all 0 gets 1900-01-01 too, in the caller's value.
  CQZVDateTime self = Dt(2010, 2, 30, 6, 0, 0);
  CQZVDateTime other;
  other.hour = 18;
  EXPECT_FLOAT_EQ(self.GetDiffDaysSpan(&other), 0.5f);
  EXPECT_EQ(Fields(self), "1900-01-01 06:00:00");
  EXPECT_EQ(Fields(other), "1900-01-01 18:00:00");
  // The end of a day keeps its date.
  CQZVDateTime midnight = Dt(2010, 6, 5, 24, 0, 0);
  CQZVDateTime next = Dt(2010, 6, 6, 12, 0, 0);
  EXPECT_NEAR(midnight.GetDiffDaysSpan(&next), 0.5f, 1.0f / 24);
  EXPECT_EQ(Fields(midnight), "2010-06-05 24:00:00");
  CQZVDateTime past = Dt(2000, 1, 1);
  EXPECT_GT(past.GetDiffDaysSpan(nullptr), 3000.0f);
}

}  // namespace
