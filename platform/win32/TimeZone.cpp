/*
 * Converts between calendar seconds and the local wall clock, and reads the zone's standard and
 * current biases in minutes. Both conversions pass seconds through FILETIME and SYSTEMTIME and the
 * system's current zone (the null zone argument), and they return false at the first step that
 * fails, leaving the output untouched. ZoneBiasesNow reads both biases from the registry. When
 * those values are missing, it takes them from GetTimeZoneInformation and ActiveBiasMinutesNow
 * instead.
 */
#include "platform/TimeZone.h"

#include <windows.h>

#include "platform/win32/TimeParts.h"

namespace quillet::plat {

bool LocalTimeAt(std::int64_t calendarSeconds, LocalTime& local) {
  FILETIME asUtc;
  SYSTEMTIME utc, parts;
  // The seconds are read as UTC, and the null zone means the zone the system has set now.
  if (!FileTimeFromSeconds(calendarSeconds, 0, asUtc) || !FileTimeToSystemTime(&asUtc, &utc) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &parts))
    return false;
  local = LocalTimeFromSystemTime(parts);
  // The result has second precision, so milliseconds are set to 0 whatever the conversion left
  // there.
  local.milliseconds = 0;
  return true;
}

bool CalendarSecondsOfLocal(std::int64_t wallSeconds, std::int64_t& calendarSeconds) {
  FILETIME asWall, asUtc;
  SYSTEMTIME wall, utc;
  // This is the reverse path: the seconds are read as a local SYSTEMTIME, and
  // TzSpecificLocalTimeToSystemTime gives UTC from it.
  if (!FileTimeFromSeconds(wallSeconds, 0, asWall) || !FileTimeToSystemTime(&asWall, &wall) ||
      !TzSpecificLocalTimeToSystemTime(nullptr, &wall, &utc) || !SystemTimeToFileTime(&utc, &asUtc))
    return false;
  calendarSeconds = SecondsFromFileTime(asUtc);
  return true;
}

namespace {

constexpr char kZoneKey[] = "SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation";

bool ReadInt32(HKEY key, const char* name, int& value) {
  DWORD type = 0, data = 0, size = sizeof data;
  // Only a REG_DWORD of exactly four bytes is accepted, so a missing value or another type makes
  // the read fail.
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof data)
    return false;
  // The value goes through LONG so that a stored 0xFFFFFFC4 reads as -60, the bias of a zone east
  // of UTC.
  value = static_cast<int>(static_cast<LONG>(data));
  return true;
}

}  // namespace

bool ZoneBiasesNow(ZoneBiases& biases) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kZoneKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return false;
  ZoneBiases read;
  const bool ok =
      ReadInt32(key, "Bias", read.standard) && ReadInt32(key, "ActiveTimeBias", read.active);
  RegCloseKey(key);
  if (!ok) {
    // The key without its values (Wine writes only the zone's names): the
    // system's own time-zone information gives the same two biases.
    TIME_ZONE_INFORMATION zone;
    if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) return false;
    // A bias is the number of minutes added to local time to give UTC, so a zone at UTC+1 has Bias
    // -60.
    read.standard = static_cast<int>(zone.Bias + zone.StandardBias);
    read.active = ActiveBiasMinutesNow();
  }
  biases = read;
  return true;
}

int ActiveBiasMinutesNow() {
  TIME_ZONE_INFORMATION zone;
  // The bias that applies depends on whether the system reports standard or daylight time now. A
  // zone without daylight saving falls to the default case and uses Bias alone, and a failure
  // gives 0.
  switch (GetTimeZoneInformation(&zone)) {
    case TIME_ZONE_ID_STANDARD:
      return static_cast<int>(zone.Bias + zone.StandardBias);
    case TIME_ZONE_ID_DAYLIGHT:
      return static_cast<int>(zone.Bias + zone.DaylightBias);
    case TIME_ZONE_ID_INVALID:
      return 0;
    default:
      return static_cast<int>(zone.Bias);
  }
}

}  // namespace quillet::plat
