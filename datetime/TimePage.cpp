#include "datetime/TimePage.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "datetime/CivilCalendar.h"
#include "datetime/ClockServices.h"
#include "datetime/DateTimeText.h"
#include "platform/Clock.h"
#include "platform/HttpGet.h"
#include "support/Log.h"
#include "txt/AsciiCase.h"
#include "txt/CTxt.h"
#include "txt/LineReader.h"

namespace quillet::dt {

namespace {

// ---- The address ------------------------------------------------------------

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsNameChar(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' ||
         c == '_';
}

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Takes a scheme prefix off host; true for https.
bool TakeScheme(std::string& host) {
  for (const char* scheme : {"http://", "https://"}) {
    const std::size_t n = std::strlen(scheme);
    if (host.size() >= n && AsciiEqualFolded(host.data(), scheme, n)) {
      host.erase(0, n);
      return n == 8;
    }
  }
  return false;
}

// ":PORT" with 1..65535, or nothing.
bool IsPortPart(const std::string& text) {
  if (text.empty()) return true;
  if (text[0] != ':' || text.size() < 2 || text.size() > 6) return false;
  long port = 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
    port = port * 10 + (text[i] - '0');
  }
  return port >= 1 && port <= 65535;
}

bool IsHostPort(const std::string& host) {
  if (host.empty()) return false;
  std::size_t end = 0;
  if (host[0] == '[') {
    end = host.find(']');
    if (end == std::string::npos || end < 2) return false;
    for (std::size_t i = 1; i < end; ++i)
      if (!IsHexDigit(host[i]) && host[i] != ':' && host[i] != '.') return false;
    ++end;
  } else {
    while (end < host.size() && IsNameChar(host[end])) ++end;
    if (end == 0) return false;
  }
  return IsPortPart(host.substr(end));
}

// The characters a query holds as they are; every other byte is written
// %XX.
bool IsQueryChar(char c) {
  return IsNameChar(c) || c == '~' || c == '!' || c == '$' || c == '&' || c == '\'' || c == '(' ||
         c == ')' || c == '*' || c == '+' || c == ',' || c == ';' || c == '=' || c == ':' ||
         c == '@' || c == '/' || c == '?';
}

std::string EncodedQuery(const char* query) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char* p = query; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (IsQueryChar(*p)) {
      encoded += *p;
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return encoded;
}

// ---- The search ---------------------------------------------------------------

void UpperCase(char* line) {
  for (char* p = line; *p != '\0'; ++p) *p = AsciiToUpper(*p);
}

// A time 'hh:mm:ss<' whose ':' stand at p - 3 and p and whose '<' at p + 3.
bool TimeAt(const char* line, int p) {
  return line[p - 3] == ':' && line[p] == ':' && line[p + 3] == '<';
}

// The text from `from` up to the next '<' (at most kFieldBuffer - 1
// characters), read as a time.
int TimeFrom(const char* from) {
  char field[CQZVDateTime::kFieldBuffer];
  int n = 0;
  while (from[n] != '\0' && from[n] != '<' && n < CQZVDateTime::kFieldBuffer - 1) {
    field[n] = from[n];
    ++n;
  }
  field[n] = '\0';
  return CQZVDateTime::GetTimeAlpha(field);
}

// The date in comma-separated fields 2 to 3 of a line ('SATURDAY, JUNE 05,
// 2010'): month name, day and year separated by blanks.
int DateOfLine(const char* line) {
  TextField fields(line, ',', 2, 3);
  StrTrimBlanks(fields.text);
  return CQZVDateTime::GetDateAlpha(fields.text, 3, 1, 2, ' ');
}

// Scans the line for a time; at one, the next line (read into the same
// buffer, where the scan goes on) is its date, and a reading SetDT takes
// ends the scan. time and date are what was read last.
void ScanLine(char* line, int size, CQZVDateTime& value, CTxt& message, int& time, int& date) {
  for (int p = 5; p + 3 < static_cast<int>(std::strlen(line)); ++p) {
    if (!TimeAt(line, p)) continue;
    time = TimeFrom(line + p - 5);
    if (ReadLine(line, size) < 0) continue;
    date = DateOfLine(line);
    if (value.SetDT(static_cast<unsigned long>(date), static_cast<unsigned long>(time)) >= 0)
      return;
    message.Format(kInvalidReadingFormat, line, date, time);
  }
}

// ---- The fetch ------------------------------------------------------------------

// ---- The deadline --------------------------------------------------------------

using SteadyClock = std::chrono::steady_clock;

// A GET cut short by a limit shrunk to the deadline may end a little before
// it: the system's timers are coarse (about 16 ms on Windows).
constexpr long long kDeadlineSlackMs = 50;

// Milliseconds left before the run's deadline; INT_MAX without one.
long long MillisecondsLeft(const TimePageRun* run) {
  if (run == nullptr || run->deadline == SteadyClock::time_point::max()) return INT_MAX;
  return std::chrono::duration_cast<std::chrono::milliseconds>(run->deadline - SteadyClock::now())
      .count();
}

// The next fetch's limits: the configured ones, cut to what is left.
plat::HttpLimits FetchLimits(const TimePageLimits& limits, long long left) {
  plat::HttpLimits http;
  http.connectMs =
      static_cast<int>(std::max<long long>(1, std::min<long long>(limits.connectMs, left)));
  http.transferMs =
      static_cast<int>(std::max<long long>(1, std::min<long long>(limits.transferMs, left)));
  return http;
}

std::int64_t SecondsOf(const CQZVDateTime& v) {
  return DaysFromCivil(v.GetYear(), v.month, v.day) * kSecondsPerDay + v.GetTimeSec();
}

int FetchFailed(CTxt& message, const char* text, int result, const std::string& address,
                const std::string& cause, std::string* reason) {
  message = text;
  LogTrace(kTimePageLogSource, 0, "%s %s (%s)", text, address.c_str(), cause.c_str());
  if (reason != nullptr) *reason = cause;
  return result;
}

}  // namespace

bool IsTimeHost(const std::string& host) {
  std::string rest = host;
  TakeScheme(rest);
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  return IsHostPort(rest);
}

bool TimePageAddress(const std::string& host, const char* query, std::string& address) {
  address.clear();
  if (!IsTimeHost(host)) return false;
  std::string rest = host;
  const bool secure = TakeScheme(rest);
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  address = (secure ? "https://" : "http://") + rest + kTimePagePath + "?" +
            EncodedQuery(query != nullptr ? query : "");
  return true;
}

std::int64_t UtcMillisecondsNow() {
  const plat::LocalTime t = plat::UtcTimeNow();
  return (DaysFromCivil(t.year, t.month, t.day) * kSecondsPerDay + t.hour * 3600 + t.minute * 60 +
          t.second) *
             1000 +
         t.milliseconds;
}

int SearchTimePage(std::string& page, CQZVDateTime& value, CQZVDateTime& first, int mode,
                   CTxt& message, bool* found) {
  if (found != nullptr) *found = false;
  message = kTimeNotFound;
  int result = CQZVDateTime::kTimePageNotFound;
  char line[CQZVDateTime::kTimePageMaxLine + 1];
  if (OpenLineReaderMemory(page.data(), static_cast<int>(page.size())) == 0) {
    while (ReadLine(line, sizeof line) >= 0) {
      UpperCase(line);
      if (line[0] == '\0') continue;
      int time = 0, date = 0;
      ScanLine(line, sizeof line, value, message, time, date);
      if (time <= 0 || date <= 0) continue;
      if (found != nullptr) *found = true;
      value.GetTxt(message, 0);
      if (first.IsEmpty() && mode == 1)
        first = value;
      else if (first.Compare(&value, 6) != 0)
        result = 0;
      break;
    }
  }
  ResetLineReader();
  return result;
}

plat::HttpGetStatus TimedGet(plat::HttpSession& session, const std::string& address, int maxBytes,
                             plat::HttpReply& reply, TimePageRun* run, TimePageFetch& record) {
  const long long left = MillisecondsLeft(run);
  if (left <= 0) {
    reply = plat::HttpReply();
    reply.reason = "the time limit has passed";
    run->timedOut = true;
    record.sentMs = record.receivedMs = UtcMillisecondsNow();
    return plat::HttpGetStatus::kOpenFailed;
  }
  session.SetLimits(FetchLimits(CurrentTimePageLimits(), left));
  const SteadyClock::time_point sent = SteadyClock::now();
  const plat::HttpGetStatus status = session.Get(address, maxBytes, reply);
  // One reading of the wall clock; the time the GET took comes from the
  // steady clock, which no change of the wall clock moves.
  record.receivedMs = UtcMillisecondsNow();
  record.sentMs =
      record.receivedMs -
      std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - sent).count();
  if (status != plat::HttpGetStatus::kOk && run != nullptr &&
      MillisecondsLeft(run) <= kDeadlineSlackMs)
    run->timedOut = true;
  return status;
}

int FetchTimePage(CQZVDateTime& value, CTxt& message, int mode, const TimePageKind& page,
                  const std::string& host, std::string* reason, TimePageRun* run) {
  const TimePageLimits limits = CurrentTimePageLimits();
  plat::HttpSession session(page.agent, FetchLimits(limits, INT_MAX));
  if (!session.IsOpen())
    return FetchFailed(message, kInternetOpenError, -1, "", "no internet session", reason);

  std::string address;
  if (!TimePageAddress(host, page.query, address))
    return FetchFailed(message, kUrlOpenError, -2, host,
                       host.empty() ? "no time host is set" : "the time host is not a host name",
                       reason);
  CQZVDateTime first;
  for (int fetch = 1;; ++fetch) {
    if (run != nullptr && MillisecondsLeft(run) <= 0) {
      run->timedOut = true;
      message = kTimeNotFound;
      return CQZVDateTime::kTimePageNotFound;
    }
    plat::HttpReply reply;
    TimePageFetch record;
    const plat::HttpGetStatus status =
        TimedGet(session, address, CQZVDateTime::kTimePageMaxBytes, reply, run, record);
    if (status == plat::HttpGetStatus::kOpenFailed)
      return FetchFailed(message, kUrlOpenError, -2, address, reply.reason, reason);
    if (status == plat::HttpGetStatus::kReadFailed)
      return FetchFailed(message, kUrlReadError, -3, address, reply.reason, reason);
    const int result = SearchTimePage(reply.body, value, first, mode, message, &record.read);
    if (run != nullptr) {
      if (record.read) record.shownSeconds = SecondsOf(value);
      run->fetches.push_back(record);
    }
    if (result != CQZVDateTime::kTimePageNotFound) return result;
    if (fetch >= CQZVDateTime::kMaxTimePageFetches) {
      message = kTimeNotFound;
      return CQZVDateTime::kTimePageNotFound;
    }
    WaitMilliseconds(
        static_cast<int>(std::min<long long>(limits.repeatPauseMs, MillisecondsLeft(run))));
  }
}

}  // namespace quillet::dt
