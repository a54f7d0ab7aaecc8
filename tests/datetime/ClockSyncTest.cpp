// Setting the clock from a value (with a clock and a setter of the test's
// own: no test sets the machine's clock), the Eastern offset from the
// zone's biases, and the UTC clock.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "datetime/CQZVDateTime.h"
#include "datetime/CivilCalendar.h"
#include "datetime/ClockServices.h"
#include "platform/ClockSetter.h"
#include "platform/SysError.h"
#include "platform/TimeZone.h"
#include "tests/datetime/DateTimeTestSupport.h"
#include "txt/CTxt.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

using quillet::plat::LocalTime;
using quillet::test::Dt;
using quillet::test::Fields;

#ifdef _WIN32
constexpr int kNoRight = 1314;  // ERROR_PRIVILEGE_NOT_HELD
#else
constexpr int kNoRight = EPERM;
#endif

// A local clock that moves only when the test (or the code under test,
// through wait and the setter) moves it, in milliseconds from 1970 as a
// clock without zone counts them.
struct FakeClock {
  std::int64_t ms = 0;
  std::vector<int> waits;
  std::vector<LocalTime> sets;
  int refuseWith = 0;      ///< the setter's error; 0: it sets the clock
  int setTakesMs = 0;      ///< the clock moves on while it is set
  int readingTakesMs = 0;  ///< and while it is read

  LocalTime Read() {
    LocalTime t;
    const std::int64_t days = ms / 1000 / quillet::dt::kSecondsPerDay;
    const quillet::dt::CivilDate date = quillet::dt::CivilFromDays(days);
    const int second = static_cast<int>(ms / 1000 % quillet::dt::kSecondsPerDay);
    t.year = static_cast<int>(date.year);
    t.month = date.month;
    t.day = date.day;
    t.hour = second / 3600;
    t.minute = second / 60 % 60;
    t.second = second % 60;
    t.milliseconds = static_cast<int>(ms % 1000);
    ms += readingTakesMs;
    return t;
  }
  void SetTo(const CQZVDateTime& v, int milliseconds) {
    ms = (quillet::dt::DaysFromCivil(v.GetYear(), v.month, v.day) * quillet::dt::kSecondsPerDay +
          v.GetTimeSec()) *
             1000 +
         milliseconds;
  }
  void Install() {
    quillet::dt::ClockServices services;
    services.localClock = [this] { return Read(); };
    services.wait = [this](int n) {
      waits.push_back(n);
      ms += n;
    };
    services.setLocalClock = [this](const LocalTime& t, int& error) {
      sets.push_back(t);
      if (refuseWith != 0) {
        error = refuseWith;
        return false;
      }
      CQZVDateTime v = Dt(t.year, t.month, t.day, t.hour, t.minute, t.second);
      SetTo(v, t.milliseconds + setTakesMs);
      return true;
    };
    quillet::dt::SetClockServices(services);
  }
};

class ClockSyncTest : public quillet::test::DateTimeTest {
 protected:
  void SetUp() override {
    DateTimeTest::SetUp();
    clock.Install();
  }
  void TearDown() override {
    quillet::dt::ResetClockServices();
    DateTimeTest::TearDown();
  }

  // The value's local time, as SyncGMT sets it.
  static CQZVDateTime LocalOf(const CQZVDateTime& utc) {
    CQZVDateTime local = utc;
    local.AdjToLocal();
    return local;
  }

  FakeClock clock;
};

TEST_F(ClockSyncTest, WaitsForTheStartOfASecondAndReportsTheJump) {
  const CQZVDateTime utc = Dt(2010, 6, 5, 12, 0, 5);
  const CQZVDateTime target = LocalOf(utc);
  CQZVDateTime behind = target;
  behind.ShiftTime(-3);
  clock.SetTo(behind, 350);  // the local clock is 2.65 s behind
  clock.setTakesMs = 4;

  CTxt message;
  float adjusted = -1;
  EXPECT_EQ(utc.SyncGMT(message, &adjusted), 0);
  EXPECT_EQ(clock.waits, std::vector<int>{650});
  ASSERT_EQ(clock.sets.size(), 1u);
  const LocalTime& set = clock.sets[0];
  EXPECT_EQ(Fields(Dt(set.year, set.month, set.day, set.hour, set.minute, set.second)),
            Fields(target));
  EXPECT_EQ(set.milliseconds, 0);
  EXPECT_EQ(set.dayOfWeek, target.GetWeekDay(0));
  // Before: one second after the 350 ms reading, at .000; after: the target
  // and the 4 ms the setting took.
  EXPECT_FLOAT_EQ(adjusted, 2004 * 0.001f);
  CQZVDateTime before = behind;
  before.ShiftTime(1);
  char expected[200];
  std::snprintf(expected, sizeof expected,
                "Adjusted  2.004 Sec to %d/%d/%d %02d:%02d:%02d.000 (From %d/%d/%d "
                "%02d:%02d:%02d.000) DiffNow=3",
                target.month, target.day, target.GetYear(), target.hour, target.minute,
                target.second, before.month, before.day, before.GetYear(), before.hour,
                before.minute, before.second);
  EXPECT_STREQ(message, expected);
}

TEST_F(ClockSyncTest, TheWaitDependsOnTheMillisecondsOfTheSecond) {
  // Up to 100 ms into the second the clock is set at once; past them at
  // the next second (at most 899 ms later).
  const struct {
    int milliseconds;
    std::vector<int> waits;
  } cases[] = {{0, {}}, {100, {}}, {101, {899}}, {350, {650}}, {999, {1}}};
  const CQZVDateTime utc = Dt(2010, 6, 5, 12, 0, 5);
  for (const auto& c : cases) {
    clock.waits.clear();
    clock.SetTo(LocalOf(utc), c.milliseconds);
    CTxt message;
    EXPECT_EQ(utc.SyncGMT(message, nullptr), 0);
    EXPECT_EQ(clock.waits, c.waits) << c.milliseconds;
  }
}

TEST_F(ClockSyncTest, ARefusalCarriesTheSystemsCodeAndText) {
  const CQZVDateTime utc = Dt(2010, 6, 5, 12, 0, 5);
  clock.SetTo(LocalOf(utc), 350);
  clock.refuseWith = kNoRight;
  clock.readingTakesMs = 1;
  CTxt message;
  float adjusted = -1;
  EXPECT_EQ(utc.SyncGMT(message, &adjusted), -1);
  const std::string reason = quillet::plat::SystemErrorReason(kNoRight);
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(std::string(message),
            "SetLocalTime failed (Error " + std::to_string(kNoRight) + "=" + reason + ")");
#ifndef _WIN32
  EXPECT_STREQ(message, "SetLocalTime failed (Error 1=Operation not permitted)");
#endif
  // The clock did not move: the jump is the time between the readings.
  EXPECT_NEAR(adjusted, 0.001f, 1e-6);
}

#ifndef _WIN32
// Where the process may set the clock, a mistake in the setter's checks
// would set it: these tests run only without that right, where EINVAL
// shows the refusal came before the call (EPERM would mean it was made).
#define SKIP_WITH_THE_RIGHT_TO_SET_THE_CLOCK() \
  if (geteuid() == 0) GTEST_SKIP() << "root may set the clock"

TEST_F(ClockSyncTest, AValueThatIsNoDateIsNotSet) {
  SKIP_WITH_THE_RIGHT_TO_SET_THE_CLOCK();
  // The setter is the system's: it refuses fields that are no calendar
  // time before anything is set (month 0 here).
  quillet::dt::ClockServices services;
  services.localClock = [this] { return clock.Read(); };
  services.wait = [](int) {};
  quillet::dt::SetClockServices(services);
  const CQZVDateTime empty;
  CTxt message;
  EXPECT_EQ(empty.SyncGMT(message, nullptr), -1);
  EXPECT_STREQ(message, "SetLocalTime failed (Error 22=Invalid argument)");
}
#endif

#ifndef _WIN32
TEST(ClockSetterTest, RefusesFieldsOutOfRangeBeforeAnyCall) {
  SKIP_WITH_THE_RIGHT_TO_SET_THE_CLOCK();
  LocalTime t;
  t.year = 2010;
  t.month = 6;
  t.day = 5;
  const struct {
    const char* what;
    LocalTime time;
  } cases[] = {
      {"month 13",
       [&] {
         LocalTime x = t;
         x.month = 13;
         return x;
       }()},
      {"31 June",
       [&] {
         LocalTime x = t;
         x.day = 31;
         return x;
       }()},
      {"hour 24",
       [&] {
         LocalTime x = t;
         x.hour = 24;
         return x;
       }()},
      {"second 60",
       [&] {
         LocalTime x = t;
         x.second = 60;
         return x;
       }()},
      {"1000 ms",
       [&] {
         LocalTime x = t;
         x.milliseconds = 1000;
         return x;
       }()},
      {"year 1600",
       [&] {
         LocalTime x = t;
         x.year = 1600;
         return x;
       }()},
  };
  for (const auto& c : cases) {
    int error = 0;
    EXPECT_FALSE(quillet::plat::SetLocalClock(c.time, error)) << c.what;
    EXPECT_EQ(error, EINVAL) << c.what;
  }
  int error = 0;
  EXPECT_FALSE(quillet::plat::SetLocalClock(t, error));
  EXPECT_EQ(error, EPERM);
}
#endif

// The Eastern offset from the zone's standard bias B and active bias A.
TEST_F(ClockSyncTest, EasternOffsetFromTheZonesBiases) {
  const struct {
    bool known;
    int standard, active;
    int offset;
  } cases[] = {
      {true, 300, 300, -18000},    // New York in winter
      {true, 300, 240, -14400},    // New York in summer
      {true, -60, -120, -14400},   // Berlin in summer
      {true, -330, -330, -18000},  // Kolkata
      {true, -630, -660, -14400},  // Lord Howe Island in summer: a 30-minute shift
      {true, 0, 60, -18000},       // winter time given as a negative daylight saving
      {false, 300, 240, -18000},   // no information
  };
  for (const auto& c : cases) {
    quillet::dt::ClockServices services;
    services.zoneBiases = [c](quillet::plat::ZoneBiases& biases) {
      biases.standard = c.standard;
      biases.active = c.active;
      return c.known;
    };
    quillet::dt::SetClockServices(services);
    EXPECT_EQ(quillet::dt::EstOffsetSeconds(), c.offset) << c.standard << " " << c.active;

    CQZVDateTime eastern, utc;
    eastern.SetNowEST();
    utc.SetNowGMT();
    EXPECT_NEAR(utc.GetDiffSec(&eastern), c.offset, 2);
  }
}

TEST(ClockSourcesTest, UtcFromTheMachinesClock) {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
#ifdef _WIN32
  gmtime_s(&parts, &now);
#else
  gmtime_r(&now, &parts);
#endif
  CQZVDateTime fromC = Dt(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                          parts.tm_min, parts.tm_sec);
  CQZVDateTime v;
  v.SetNowGMT();
  EXPECT_TRUE(v.IsValid());
  EXPECT_LE(std::abs(fromC.GetDiffSec(&v)), 2);
}

// The machine's own zone (the registry's values on Windows), whatever it is:
// its active bias is the offset between the local and the UTC clock, and
// AdjToLocal of the UTC time now is the local time now.
TEST(ClockSourcesTest, TheMachinesZone) {
  quillet::plat::ZoneBiases biases;
  ASSERT_TRUE(quillet::plat::ZoneBiasesNow(biases));
  EXPECT_EQ(biases.active, quillet::plat::ActiveBiasMinutesNow());
  CQZVDateTime local, utc;
  local.SetNow();
  utc.SetNowGMT();
  EXPECT_NEAR(local.GetDiffSec(&utc), biases.active * 60, 2);
  utc.AdjToLocal();
  EXPECT_NEAR(local.GetDiffSec(&utc), 0, 2);
  const int eastern = quillet::dt::EstOffsetSeconds();
  EXPECT_TRUE(eastern == -18000 || eastern == -14400) << eastern;
}

}  // namespace
