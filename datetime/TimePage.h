// The time page behind CQZVDateTime::SetNowTimeEST and SetNowTimeGov (not
// installed): its address, the fetch, and the search for the time in it.
// The command line's `quillet time` uses it with a host of its own.
#ifndef QUILLET_DATETIME_TIMEPAGE_H
#define QUILLET_DATETIME_TIMEPAGE_H

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "datetime/CQZVDateTime.h"
#include "platform/HttpGet.h"

class CTxt;

namespace quillet::dt {

/// Path of the time page on its server.
inline constexpr char kTimePagePath[] = "/timezone.cgi";

/// The two pages: the agent name of the internet session and the query.
struct TimePageKind {
  const char* agent;
  const char* query;
};
/// Universal time (SetNowTimeEST).
inline constexpr TimePageKind kUtcTimePage = {"SetNowTimeEST", "UTC/s/0"};
/// US Eastern time (SetNowTimeGov).
inline constexpr TimePageKind kEasternTimePage = {"SetNowTimeGov", "Eastern/d/-5 EST"};

/// The messages of the time page members.
inline constexpr char kInternetOpenError[] = "SyncTime: Internet open error!";
inline constexpr char kUrlOpenError[] = "SyncTime: URL open error!";
inline constexpr char kUrlReadError[] = "SyncTime: URL reading error!";
inline constexpr char kTimeNotFound[] = "SetGMT:  Clould not find Universal time";
inline constexpr char kInvalidReadingFormat[] = "Invalid date/time in %s (%d, %d)";

/// Log source of the fetch's failures (their causes go to the log).
inline constexpr char kTimePageLogSource[] = "SyncTime";

/// true when host is a time host: HOST or HOST:PORT (letters, digits, '.',
/// '-', '_', an [IPv6] address, a port of 1..5 digits), optionally after
/// "http://" or "https://" (any case) and before one '/'. Nothing that
/// would change the address's path or query, or name a user, passes.
bool IsTimeHost(const std::string& host);

/// The page's address: "http://HOST/timezone.cgi?QUERY" (https when host
/// says so), the query's blanks and other bytes outside the URL's query
/// characters percent-encoded ("Eastern/d/-5%20EST"). false (address '')
/// for a host that IsTimeHost refuses, '' included.
bool TimePageAddress(const std::string& host, const char* query, std::string& address);

/// The UTC clock now, in milliseconds since 1970-01-01 00:00 (plat::UtcTimeNow).
std::int64_t UtcMillisecondsNow();

/// One fetch as a caller that weighs the server's time against the local
/// clock sees it. The page was made between sentMs and receivedMs.
struct TimePageFetch {
  std::int64_t sentMs = 0;        ///< the UTC clock as the request went out (ms since 1970)
  std::int64_t receivedMs = 0;    ///< the UTC clock as the reply had been read
  bool read = false;              ///< the page showed a usable time
  std::int64_t shownSeconds = 0;  ///< that time: seconds since 1970 in the page's zone
};

/// A deadline for FetchTimePage and what its fetches saw. No fetch or pause
/// starts after the deadline, and each fetch's own limits shrink to what is
/// left of it.
struct TimePageRun {
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  std::vector<TimePageFetch> fetches;  ///< out: every fetch made, oldest first
  bool timedOut = false;               ///< out: the call ended because the deadline came
};

/// One GET through session, timed, for a caller with a run (may be null):
/// no GET starts after its deadline (kOpenFailed, reason and timedOut set);
/// the GET's limits are CurrentTimePageLimits' cut to what is left of it;
/// a GET that fails once the deadline has come sets run->timedOut. record
/// receives the GET's times (its reading is left to the caller).
plat::HttpGetStatus TimedGet(plat::HttpSession& session, const std::string& address, int maxBytes,
                             plat::HttpReply& reply, TimePageRun* run, TimePageFetch& record);

/// The time page members' work with the host given: opens one internet
/// session, fetches the page (at most CQZVDateTime::kMaxTimePageFetches
/// times, CurrentTimePageLimits' pause between fetches) and searches it, as
/// CQZVDateTime.h describes. Results 0, -1, -2, -3, kTimePageNotFound with
/// the message; for -1..-3, `reason` (may be null) receives the cause in the
/// system's words, which also goes to the log. With `run` (may be null) the
/// call keeps to its deadline and records each fetch there: when it comes
/// between fetches the result is kTimePageNotFound, when it cuts a fetch
/// short that fetch's failure; run->timedOut either way.
int FetchTimePage(CQZVDateTime& value, CTxt& message, int mode, const TimePageKind& page,
                  const std::string& host, std::string* reason = nullptr,
                  TimePageRun* run = nullptr);

/// Searches one page's bytes, as one fetch of FetchTimePage does: the line
/// reader is pointed at them and given up afterwards. first is the mode 1
/// first reading, kept across fetches. Result 0 when a usable reading that
/// counts was found (mode 0: any; mode 1: one that differs from first),
/// otherwise kTimePageNotFound. found (may be null) tells whether the page
/// showed a usable time at all, counted or not.
int SearchTimePage(std::string& page, CQZVDateTime& value, CQZVDateTime& first, int mode,
                   CTxt& message, bool* found = nullptr);

}  // namespace quillet::dt

#endif
