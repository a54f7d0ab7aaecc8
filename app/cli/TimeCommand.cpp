/*
 * Runs the time command. Options are parsed into a TimeRequest. The server's time is then read
 * either from a time page, fetched repeatedly until its second changes, or from one reply's Date
 * header. Each fetch gives a range of possible offsets (local clock minus server, in ms); the
 * ranges are intersected, and the midpoint and half-width are printed as the offset and its
 * uncertainty. A single deadline from --timeout bounds every fetch, and with --sync the reading
 * must pass SyncRefusal before the clock is set.
 */
#include "app/cli/TimeCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/cli/CliCommands.h"
#include "app/cli/CliOutput.h"
#include "app/cli/CommandLine.h"
#include "app/cli/HttpDate.h"
#include "datetime/CQZVDateTime.h"
#include "datetime/CivilCalendar.h"
#include "datetime/ClockServices.h"
#include "datetime/TimePage.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/HttpGet.h"
#include "support/Settings.h"
#include "txt/AsciiCase.h"
#include "txt/CTxt.h"
#include "txt/Version.h"

namespace quillet::cli {

namespace {

// ---- The command line ---------------------------------------------------------

// "--name VALUE" or "--name=VALUE" at args[i]; true when it is that option.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
               std::string& value, std::string& error) {
  // Returns true whenever args[i] is this option, even when the value is missing; the caller
  // checks error to tell the two cases apart.
  const std::string& arg = args[i];
  if (arg == name) {
    if (i + 1 >= args.size()) {
      error = name + " needs a value";
      return true;
    }
    // The separate-word form consumes the next argument, so the caller's loop skips it.
    value = args[++i];
  } else if (arg.rfind(name + "=", 0) == 0) {
    value = arg.substr(name.size() + 1);
  } else {
    return false;
  }
  // "--host=" matches the option but leaves value empty, which is an error as well.
  if (value.empty()) error = name + " needs a value";
  return true;
}

// The largest number of seconds a limit takes (about 31 years).
constexpr double kMaxLimitSeconds = 1e9;

// "--name S": a number of seconds above 0, in decimals ("20", "0.5").
bool TakeSeconds(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
                 double& seconds, std::string& error) {
  std::string value;
  if (!TakeValue(args, i, name, value, error)) return false;
  if (!error.empty()) return true;
  // Only digits with at most one point count as sound: "1.2.3", "-1", "1e3" and " 5" are refused
  // before strtod can read them.
  bool digits = false, point = false, sound = true;
  for (char c : value) {
    if (c >= '0' && c <= '9')
      digits = true;
    else if (c == '.' && !point)
      point = true;
    else
      sound = false;
  }
  // "." is sound but has no digits, so it reads as 0 and gets the "above 0" error.
  const double read = sound && digits ? std::strtod(value.c_str(), nullptr) : 0;
  if (read <= 0)
    error = name + " needs a number of seconds above 0, not '" + value + "'";
  else if (read > kMaxLimitSeconds)
    error = name + " takes at most 1000000000 seconds, not '" + value + "'";
  else
    seconds = read;
  return true;
}

// The scheme an address names ("file" for "file:///x"), in lower case; ''
// when it names none. What stands before the first ':' is a scheme when it
// could be one (a letter, then letters, digits, '+', '-', '.') and what
// follows is no port ("example.org:8080/x" names a host and its port).
std::string SchemeOf(const std::string& url) {
  // A colon at position 0 (":x") names no scheme.
  const std::size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return "";
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = AsciiToLower(url[i]);
    const bool letter = c >= 'a' && c <= 'z';
    // The first character must be a letter; later ones may also be digits, '+', '-' or '.'.
    if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
      return "";
    scheme += c;
  }
  std::size_t end = colon + 1;
  while (end < url.size() && url[end] >= '0' && url[end] <= '9') ++end;
  // "example.org:8080/x" gives digits up to '/', so it is a port and no scheme; "localhost:80" is
  // a port too, since the digits reach the end.
  const bool port = end > colon + 1 &&
                    (end == url.size() || url[end] == '/' || url[end] == '?' || url[end] == '#');
  return port ? "" : scheme;
}

bool IsWebScheme(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

std::string CheckedRequest(const TimeRequest& r, bool hostGiven) {
  // Conflicting options are reported before the host's form or the address is looked at.
  if (!r.dateUrl.empty() && (hostGiven || r.eastern))
    return "--http-date reads a web server's Date header: it goes with neither --host nor --gov";
  if (r.eastern && r.sync)
    return "--sync sets the clock from universal time: it does not go with --gov";
  if (hostGiven && !dt::IsTimeHost(r.host))
    return "'" + r.host + "' is no host (HOST or HOST:PORT, after http:// or https://)";
  const std::string scheme = SchemeOf(r.dateUrl);
  if (!scheme.empty() && !IsWebScheme(scheme))
    return "'" + r.dateUrl + "' is a " + scheme +
           ": address; --http-date reads http:// and https:// addresses only";
  if (!r.dateUrl.empty() && HttpDateAddress(r.dateUrl).empty())
    return "'" + r.dateUrl + "' is no web address";
  return "";
}

// ---- Reading the server's time -----------------------------------------------

using SteadyClock = std::chrono::steady_clock;

// The offsets (local clock minus the server's, in milliseconds) a reading
// allows.
struct OffsetRange {
  // Offsets in ms, low and high both inclusive; an empty range (low > high) can arise only while
  // CombinedRange is intersecting.
  std::int64_t low = 0, high = 0;
};

// A reading of the server's clock beside the local one.
struct Reading {
  CQZVDateTime server;  ///< the server's time (UTC; US Eastern time with --gov)
  const char* zone = "UTC";
  std::string address;       ///< where it was read
  std::int64_t localMs = 0;  ///< the local clock when the server's page was made, in the same zone
  OffsetRange offset;        ///< the offsets the fetches allow
};

// Day count from dt::DaysFromCivil, on the same scale that dt::CivilFromDays turns back into a
// date.
std::int64_t DaysOf(const CQZVDateTime& v) {
  return dt::DaysFromCivil(v.GetYear(), v.month, v.day);
}

// What one fetch allows: its page, made between sending and receiving, shows
// the whole second the server's clock was in.
OffsetRange RangeOf(const dt::TimePageFetch& fetch, std::int64_t zoneMs) {
  // The server clock was in [S, S+1 s) while its page was made, somewhere between sentMs and
  // receivedMs. For example, sent 10000, received 10400 and S = 9 s give offsets 10000-10000 = 0
  // up to 10400-9000 = 1400.
  return {fetch.sentMs + zoneMs - (fetch.shownSeconds + 1) * 1000,
          fetch.receivedMs + zoneMs - fetch.shownSeconds * 1000};
}

// What all the fetches that read a time allow together: in mode 1 the
// fetches before and after the page's second changed hold the moment of the
// change between them, far closer than a whole second. A server whose pages
// contradict each other is taken at its last page alone.
OffsetRange CombinedRange(const std::vector<dt::TimePageFetch>& fetches, std::int64_t zoneMs) {
  OffsetRange range, last;
  bool any = false;
  for (const dt::TimePageFetch& fetch : fetches) {
    if (!fetch.read) continue;
    last = RangeOf(fetch, zoneMs);
    // Intersection: [0,1400] and [300,900] leave [300,900].
    range =
        any ? OffsetRange{std::max(range.low, last.low), std::min(range.high, last.high)} : last;
    any = true;
  }
  // If the pages contradict each other, the intersection ends up empty and the last fetch's own
  // range is used instead.
  return range.low <= range.high ? range : last;
}

// The local clock midway through a fetch: the moment its page was most
// likely made.
std::int64_t MidwayMs(const dt::TimePageFetch& fetch, std::int64_t zoneMs) {
  // Sent 10000 and received 10400 give 10200 before zoneMs is added.
  return fetch.sentMs + (fetch.receivedMs - fetch.sentMs) / 2 + zoneMs;
}

// Seconds as the user writes them: "20", "1.5".
std::string SecondsText(double seconds) {
  char text[48];
  // Trailing zeros are trimmed but stop at the point: 20 gives "20.000", then "20"; 1.5 gives
  // "1.5"; and 1e9 keeps all its integer zeros.
  std::snprintf(text, sizeof text, "%.3f", seconds);
  std::string shown = text;
  while (shown.back() == '0') shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  return shown;
}

void PrintTimedOut(const TimeRequest& r, const std::string& address, std::FILE* err) {
  PrintText(
      err,
      "quillet: no usable time from %s within the time limit of %s s (--timeout S changes it)\n",
      address.c_str(), SecondsText(r.timeoutSeconds).c_str());
}

std::string TimeHost(const TimeRequest& r) {
  // --host takes precedence over the setting; an empty setting yields "", which ReadTimePage
  // reports.
  if (!r.host.empty()) return r.host;
  CTxt host;
  ReadSetting(kSectionInternet, kKeyTimeHost, "", host);
  return static_cast<const char*>(host);
}

// The time page, read in mode 1: just after the server's second changed.
int ReadTimePage(const TimeRequest& r, SteadyClock::time_point deadline, Reading& reading,
                 std::FILE* err) {
  const std::string host = TimeHost(r);
  if (host.empty()) {
    PrintText(err,
              "quillet: no time server: name one with --host HOST or in the setting %s of "
              "section %s (or use --http-date URL)\n",
              kKeyTimeHost, kSectionInternet);
    return kExitFailed;
  }
  const dt::TimePageKind& page = r.eastern ? dt::kEasternTimePage : dt::kUtcTimePage;
  if (!dt::TimePageAddress(host, page.query, reading.address)) {
    PrintText(err, "quillet: the setting %s of section %s ('%s') is no host\n", kKeyTimeHost,
              kSectionInternet, host.c_str());
    return kExitFailed;
  }
  CTxt message;
  std::string reason;
  dt::TimePageRun run;
  run.deadline = deadline;
  // The run records each fetch's send and receive times and shown second; these feed the offset
  // range below.
  const int result = dt::FetchTimePage(reading.server, message, 1, page, host, &reason, &run);
  // A timeout is reported ahead of whatever result code the fetch returned.
  if (run.timedOut) {
    PrintTimedOut(r, reading.address, err);
    return kExitFailed;
  }
  if (result == CQZVDateTime::kTimePageNotFound) {
    PrintText(err,
              "quillet: %s (%s shows no usable time, or no change of its second, in %d "
              "fetches)\n",
              static_cast<const char*>(message), reading.address.c_str(),
              CQZVDateTime::kMaxTimePageFetches);
    return kExitFailed;
  }
  if (result != 0) {
    PrintText(err, "quillet: %s (%s: %s)\n", static_cast<const char*>(message),
              reading.address.c_str(), reason.c_str());
    return kExitFailed;
  }
  // run.fetches must be non-empty, because fetches.back() is used below.
  if (!reading.server.IsValid() || run.fetches.empty()) {
    PrintText(err, "quillet: %s shows a time without a date\n", reading.address.c_str());
    return kExitFailed;
  }
  // zoneMs shifts the local clock into the zone the page shows, so both sides of the offset share
  // one zone.
  const std::int64_t zoneMs = r.eastern ? dt::EstOffsetSeconds() * 1000LL : 0;
  reading.zone = r.eastern ? "US Eastern time" : "UTC";
  // The last fetch is the one taken after the second changed.
  reading.localMs = MidwayMs(run.fetches.back(), zoneMs);
  reading.offset = CombinedRange(run.fetches, zoneMs);
  return kExitOk;
}

// The Date header of a reply: a reply with an error status carries the
// server's time as well.
int ReadHttpDate(const TimeRequest& r, SteadyClock::time_point deadline, Reading& reading,
                 std::FILE* err) {
  reading.address = HttpDateAddress(r.dateUrl);
  const dt::TimePageLimits limits = dt::CurrentTimePageLimits();
  plat::HttpLimits httpLimits;
  httpLimits.connectMs = limits.connectMs;
  httpLimits.transferMs = limits.transferMs;
  const std::string agent = std::string("Quillet/") + QuilletVersion();
  plat::HttpSession session(agent.c_str(), httpLimits);
  if (!session.IsOpen()) {
    PrintText(err, "quillet: cannot open an internet session\n");
    return kExitFailed;
  }
  dt::TimePageRun run;
  run.deadline = deadline;
  dt::TimePageFetch fetch;
  plat::HttpReply reply;
  const plat::HttpGetStatus status = dt::TimedGet(session, reading.address, 0, reply, &run, fetch);
  // Any reply with a Date header is used, even one with an error status; a failed status matters
  // only when there is no date.
  if (reply.date.empty()) {
    if (run.timedOut)
      PrintTimedOut(r, reading.address, err);
    else if (status != plat::HttpGetStatus::kOk)
      PrintText(err, "quillet: cannot read %s (%s)\n", reading.address.c_str(),
                reply.reason.c_str());
    else
      PrintText(err, "quillet: %s sent no Date header\n", reading.address.c_str());
    return kExitFailed;
  }
  if (!ParseHttpDate(reply.date, reading.server)) {
    PrintText(err, "quillet: %s sent a Date header that is no HTTP date: '%s'\n",
              reading.address.c_str(), reply.date.c_str());
    return kExitFailed;
  }
  fetch.read = true;
  // The parsed date is turned into seconds on the same scale as a time page's shown second, so
  // RangeOf can treat this single fetch the same way.
  fetch.shownSeconds = DaysOf(reading.server) * dt::kSecondsPerDay + reading.server.GetTimeSec();
  reading.zone = "UTC";
  reading.localMs = MidwayMs(fetch, 0);
  // With only one fetch, the range spans the round trip plus a whole second: a 400 ms round trip
  // gives a width of 1400 ms.
  reading.offset = RangeOf(fetch, 0);
  return kExitOk;
}

// ---- Output -------------------------------------------------------------------

std::int64_t OffsetMs(const Reading& reading) {
  // Midpoint of the range: [300,900] gives 600.
  return reading.offset.low + (reading.offset.high - reading.offset.low) / 2;
}

std::int64_t UncertaintyMs(const Reading& reading) {
  // Half the inclusive width, rounded up: [300,900] has 601 values and gives 300, while a width of
  // 1400 gives 700.
  return (reading.offset.high - reading.offset.low + 1) / 2;
}

// Tenths of a second, rounded up: the uncertainty is never shown smaller
// than it is.
double TenthsUp(std::int64_t ms) { return static_cast<double>((ms + 99) / 100) / 10.0; }

void PrintReading(const Reading& reading, std::FILE* out) {
  const CQZVDateTime& s = reading.server;
  PrintText(out, "server: %04d-%02d-%02d %02d:%02d:%02d %s (%s)\n", s.GetYear(), s.month, s.day,
            s.hour, s.minute, s.second, reading.zone, reading.address.c_str());
  // Floor division, so negative times still split correctly: -1500 ms gives second -2 and a
  // millisecond part of 500.
  const std::int64_t localSeconds =
      reading.localMs >= 0 ? reading.localMs / 1000 : -((-reading.localMs + 999) / 1000);
  const std::int64_t days = localSeconds >= 0
                                ? localSeconds / dt::kSecondsPerDay
                                : -((-localSeconds + dt::kSecondsPerDay - 1) / dt::kSecondsPerDay);
  // days is floored the same way, so second is always within 0 to one day minus 1.
  const int second = static_cast<int>(localSeconds - days * dt::kSecondsPerDay);
  const dt::CivilDate date = dt::CivilFromDays(days);
  PrintText(out, "local:  %04d-%02d-%02d %02d:%02d:%02d.%03d %s\n", static_cast<int>(date.year),
            date.month, date.day, second / 3600, second / 60 % 60, second % 60,
            static_cast<int>(reading.localMs - localSeconds * 1000), reading.zone);
  char shown[48];
  std::snprintf(shown, sizeof shown, "%+.1f", static_cast<double>(OffsetMs(reading)) / 1000.0);
  // Offsets under 0.05 s would print as "+0.0" or "-0.0"; both are shown as "0.0".
  if (std::atof(shown) == 0) std::snprintf(shown, sizeof shown, "0.0");
  // The clock is called ahead or behind only when the whole range lies on one side of 0.
  PrintText(out, "offset: %s s \u00b1 %.1f s (%s)\n", shown, TenthsUp(UncertaintyMs(reading)),
            reading.offset.low > 0    ? "the local clock is ahead"
            : reading.offset.high < 0 ? "the local clock is behind"
                                      : "the local clock is in step");
}

// ---- Setting the clock ----------------------------------------------------------

// The day this program was built (the compiler's "Mmm dd yyyy"), in days
// since 1970: no true time lies before it.
std::int64_t BuildDay(int& year, int& month, int& day) {
  // __DATE__ has the form "Mmm dd yyyy"; the day begins at index 4 and may be blank-padded, which
  // atoi skips, and the year at index 7.
  static const char kBuilt[] = __DATE__;
  static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const char* at = std::strstr(kMonths, std::string(kBuilt, 3).c_str());
  // Each month name takes 3 characters, so a match at offset 9 gives April; a name that is not
  // found gives January.
  month = at != nullptr ? static_cast<int>(at - kMonths) / 3 + 1 : 1;
  day = std::atoi(kBuilt + 4);
  year = std::atoi(kBuilt + 7);
  return dt::DaysFromCivil(year, month, day);
}

// Why the clock must not be set from the reading (one line); '' when it may.
std::string SyncRefusal(const TimeRequest& r, const Reading& reading) {
  char why[200];
  int year = 0, month = 0, day = 0;
  const CQZVDateTime& s = reading.server;
  // The build-date check comes first and does not depend on the limits the user sets.
  if (DaysOf(s) < BuildDay(year, month, day)) {
    std::snprintf(why, sizeof why,
                  "the server's date %04d-%02d-%02d is before this program was built "
                  "(%04d-%02d-%02d)",
                  s.GetYear(), s.month, s.day, year, month, day);
    return why;
  }
  const std::int64_t offset = OffsetMs(reading);
  // The offset's absolute value is compared with the limit in ms; the defaults in the usage text
  // allow one day.
  if (static_cast<double>(offset < 0 ? -offset : offset) > r.maxStepSeconds * 1000) {
    std::snprintf(why, sizeof why,
                  "a step of %+.1f s is beyond the bound of %s s (--max-step S changes it)",
                  static_cast<double>(-offset) / 1000.0, SecondsText(r.maxStepSeconds).c_str());
    return why;
  }
  // The same rounded-up tenths that PrintReading shows are used in the message, so the two stay
  // consistent.
  if (static_cast<double>(UncertaintyMs(reading)) > r.maxUncertaintySeconds * 1000) {
    std::snprintf(why, sizeof why,
                  "the offset is known only to \u00b1 %.1f s, beyond the bound of %s s "
                  "(--max-uncertainty S changes it)",
                  TenthsUp(UncertaintyMs(reading)), SecondsText(r.maxUncertaintySeconds).c_str());
    return why;
  }
  return "";
}

int Sync(const TimeRequest& r, const Reading& reading, std::FILE* out, std::FILE* err) {
  const std::string refusal = SyncRefusal(r, reading);
  if (!refusal.empty()) {
    PrintText(err, "quillet: the clock is not set: %s\n", refusal.c_str());
    return kExitFailed;
  }
  CTxt message;
  float adjusted = 0;
  // On failure, message holds the reason; on success it describes the change, which is printed
  // below.
  if (reading.server.SyncGMT(message, &adjusted) != 0) {
    PrintText(err, "quillet: cannot set the clock: %s\n", static_cast<const char*>(message));
    return kExitFailed;
  }
  PrintText(out, "set:    %s\n", static_cast<const char*>(message));
  return kExitOk;
}

}  // namespace

// args[0] is skipped, and parsing stops at the first error, so only that error is reported.
TimeRequest ParseTimeCommand(const std::vector<std::string>& args) {
  TimeRequest r;
  bool hostGiven = false;
  for (std::size_t i = 1; i < args.size() && r.error.empty(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    if (arg == "--help" || arg == "-h" || arg == kSlashHelp) {
      r.help = true;
    } else if (arg == "--gov") {
      r.eastern = true;
    } else if (arg == "--sync") {
      r.sync = true;
    } else if (TakeValue(args, i, "--host", value, r.error)) {
      r.host = value;
      hostGiven = true;
    } else if (TakeValue(args, i, "--http-date", value, r.error)) {
      r.dateUrl = value;
    } else if (TakeSeconds(args, i, "--timeout", r.timeoutSeconds, r.error) ||
               TakeSeconds(args, i, "--max-step", r.maxStepSeconds, r.error) ||
               TakeSeconds(args, i, "--max-uncertainty", r.maxUncertaintySeconds, r.error)) {
    } else if (arg.size() > 1 && arg[0] == '-') {
      r.error = "unknown option '" + arg + "'";
    } else {
      r.error = "unexpected argument '" + arg + "'";
    }
  }
  // Combination checks are skipped with --help, so help is still shown even when the other options
  // conflict.
  if (r.error.empty() && !r.help) r.error = CheckedRequest(r, hostGiven);
  return r;
}

std::string HttpDateAddress(const std::string& url) {
  // Blanks, control characters, non-ASCII bytes and the listed characters reject the whole URL.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F || c == '"' ||
        c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' || c == '{' || c == '|' ||
        c == '}')
      return "";
  std::string address = url;
  std::size_t hostStart = 0;
  for (const char* scheme : {"http://", "https://"}) {
    const std::size_t n = std::strlen(scheme);
    if (url.size() >= n && AsciiEqualFolded(url.data(), scheme, n)) hostStart = n;
  }
  if (hostStart == 0) {
    if (!SchemeOf(url).empty()) return "";
    address = "http://" + url, hostStart = 7;
  }
  const std::size_t hostEnd = address.find_first_of("/?#", hostStart);
  const std::string host = address.substr(hostStart, hostEnd - hostStart);
  // A host containing '@' (a user-info part) is refused, as are a missing host and a bare ":port".
  if (host.empty() || host[0] == ':' || host.find('@') != std::string::npos) return "";
  return address;
}

namespace {

constexpr char kTimeUsageStart[] =
    "Usage: quillet time [--host HOST] [--gov] [--sync] [LIMITS]\n"
    "       quillet time --http-date URL [--sync] [LIMITS]\n"
    "Checks the local clock against a time server and, with --sync, sets it.\n"
    "\n"
    "  --host HOST      the time page's server: HOST or HOST:PORT, after https://\n"
    "                   for a secure one; the page read is\n"
    "                   http://HOST/timezone.cgi?UTC/s/0. Default: the setting\n"
    "                   TimeHost of section INTERNET (empty at first)\n"
    "  --gov            the US Eastern time page (timezone.cgi?Eastern/d/-5 EST),\n"
    "                   against the local clock's Eastern time; not with --sync\n"
    "  --http-date URL  the time of the Date header of any web server's reply to\n"
    "                   URL instead, in whole seconds; an http:// or https://\n"
    "                   address (http:// when it names no scheme)\n";

// The right to set the clock, in the words of each system.
constexpr char kPosixSyncOption[] =
    "  --sync           set the clock from the server's time (needs the right to\n"
    "                   set it: root or CAP_SYS_TIME on Linux, an administrator on\n"
    "                   Windows)\n"
    "  --help           show this help\n";
constexpr char kWindowsSyncOption[] =
    "  --sync           set the clock from the server's time (needs the right to\n"
    "                   set it: run it as an administrator)\n"
    "  /?, --help       show this help\n";

constexpr char kTimeUsageEnd[] =
    "LIMITS, in seconds (decimals allowed):\n"
    "  --timeout S      the whole command's time limit, every fetch and pause\n"
    "                   included (default 20)\n"
    "  --max-step S     --sync sets no clock that is further than this from the\n"
    "                   server's time (default 86400, a day)\n"
    "  --max-uncertainty S\n"
    "                   --sync sets no clock whose offset is known less closely\n"
    "                   than this (default 1)\n"
    "\n"
    "Prints the server's time, the local clock, and the local clock's offset from\n"
    "the server in seconds (positive: the local clock is ahead), with its\n"
    "uncertainty: 'offset: +0.1 s \u00b1 0.4 s'. The local clock is read midway\n"
    "through each fetch, and the uncertainty is what the fetches leave open: half\n"
    "of each fetch's round trip, and the server's whole second. The time page is\n"
    "fetched again (up to 15 times, 0.1 s apart) until its second changes, which\n"
    "narrows the offset to about a tenth of a second from a nearby, quick server;\n"
    "a Date header gives it to half a second at best. A slow server widens the\n"
    "uncertainty instead of moving the offset.\n"
    "--sync refuses, saying why and leaving the clock alone, a step beyond\n"
    "--max-step, an uncertainty beyond --max-uncertainty, and always a server's\n"
    "date before the day this program was built; it sets the clock to the\n"
    "server's whole second, to within about a second. Over plain http anyone on\n"
    "the way can change the time read: use a server's https address for --sync\n"
    "where it has one. Each fetch also gives up after 5 seconds without a\n"
    "connection or 10 seconds in all.\n"
    "Exit status: 0 done; 1 the time could not be read in time or the clock not\n"
    "set; 2 the command line is wrong.\n";

}  // namespace

// The text is built once and kept in a static string, so the returned pointer stays valid; the
// separator character picks the Windows or POSIX help for --sync.
const char* TimeUsageText() {
  static const std::string text =
      std::string(kTimeUsageStart) +
      (quillet::plat::kDirSeparator == '\\' ? kWindowsSyncOption : kPosixSyncOption) +
      kTimeUsageEnd;
  return text.c_str();
}

// Returns kExitUsage for command-line errors, kExitOk after help or a successful reading, and
// otherwise the reading's or Sync's status.
int RunTimeCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  const TimeRequest request = ParseTimeCommand(args);
  if (!request.error.empty()) {
    PrintText(err, "quillet: time: %s (try 'quillet time --help')\n", request.error.c_str());
    return kExitUsage;
  }
  if (request.help) {
    PutText(out, TimeUsageText());
    return kExitOk;
  }
  // One deadline for every fetch and pause of the command.
  const SteadyClock::time_point deadline =
      SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                               std::chrono::duration<double>(request.timeoutSeconds));
  Reading reading;
  // Any --http-date URL replaces the time page entirely; CheckedRequest has already refused it
  // together with --host or --gov.
  const int status = request.dateUrl.empty() ? ReadTimePage(request, deadline, reading, err)
                                             : ReadHttpDate(request, deadline, reading, err);
  if (status != kExitOk) return status;
  PrintReading(reading, out);
  // The reading is always printed before any attempt to set the clock, so a refused --sync still
  // shows the offset.
  return request.sync ? Sync(request, reading, out, err) : kExitOk;
}

}  // namespace quillet::cli
