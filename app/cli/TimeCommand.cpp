#include "app/cli/TimeCommand.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/cli/CliCommands.h"
#include "app/cli/HttpDate.h"
#include "datetime/CQZVDateTime.h"
#include "datetime/CivilCalendar.h"
#include "datetime/ClockServices.h"
#include "datetime/TimePage.h"
#include "platform/Clock.h"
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
  const std::string& arg = args[i];
  if (arg == name) {
    if (i + 1 >= args.size()) {
      error = name + " needs a value";
      return true;
    }
    value = args[++i];
  } else if (arg.rfind(name + "=", 0) == 0) {
    value = arg.substr(name.size() + 1);
  } else {
    return false;
  }
  if (value.empty()) error = name + " needs a value";
  return true;
}

std::string CheckedRequest(const TimeRequest& r, bool hostGiven) {
  if (!r.dateUrl.empty() && (hostGiven || r.eastern))
    return "--http-date reads a web server's Date header: it goes with neither --host nor --gov";
  if (r.eastern && r.sync)
    return "--sync sets the clock from universal time: it does not go with --gov";
  if (hostGiven && !dt::IsTimeHost(r.host))
    return "'" + r.host + "' is no host (HOST or HOST:PORT, after http:// or https://)";
  if (!r.dateUrl.empty() && HttpDateAddress(r.dateUrl).empty())
    return "'" + r.dateUrl + "' is no web address";
  return "";
}

// ---- Reading the server's time -----------------------------------------------

// A reading of the server's clock beside the local one.
struct Reading {
  CQZVDateTime server;  ///< the server's time (UTC; US Eastern time with --gov)
  const char* zone = "UTC";
  std::string address;       ///< where it was read
  std::int64_t localMs = 0;  ///< the local clock at the reading, in the same zone
  int serverFractionMs = 0;  ///< the moment within the server's second the reading stands for
  int decimals = 0;          ///< the offset's decimals worth printing
};

std::int64_t MillisecondsOf(const plat::LocalTime& t) {
  return (dt::DaysFromCivil(t.year, t.month, t.day) * dt::kSecondsPerDay + t.hour * 3600 +
          t.minute * 60 + t.second) *
             1000 +
         t.milliseconds;
}

std::int64_t MillisecondsOf(const CQZVDateTime& v) {
  return (dt::DaysFromCivil(v.GetYear(), v.month, v.day) * dt::kSecondsPerDay + v.GetTimeSec()) *
         1000;
}

std::string TimeHost(const TimeRequest& r) {
  if (!r.host.empty()) return r.host;
  CTxt host;
  ReadSetting(kSectionInternet, kKeyTimeHost, "", host);
  return static_cast<const char*>(host);
}

// The time page, read in mode 1: just after the server's second changed.
int ReadTimePage(const TimeRequest& r, Reading& reading, std::FILE* err) {
  const std::string host = TimeHost(r);
  if (host.empty()) {
    std::fprintf(err,
                 "quillet: no time server: name one with --host HOST or in the setting %s of "
                 "section %s (or use --http-date URL)\n",
                 kKeyTimeHost, kSectionInternet);
    return kExitFailed;
  }
  const dt::TimePageKind& page = r.eastern ? dt::kEasternTimePage : dt::kUtcTimePage;
  if (!dt::TimePageAddress(host, page.query, reading.address)) {
    std::fprintf(err, "quillet: the setting %s of section %s ('%s') is no host\n", kKeyTimeHost,
                 kSectionInternet, host.c_str());
    return kExitFailed;
  }
  CTxt message;
  std::string reason;
  const int result = dt::FetchTimePage(reading.server, message, 1, page, host, &reason);
  const plat::LocalTime now = plat::UtcTimeNow();
  if (result == CQZVDateTime::kTimePageNotFound) {
    std::fprintf(err,
                 "quillet: %s (%s shows no usable time, or no change of its second, in %d "
                 "fetches)\n",
                 static_cast<const char*>(message), reading.address.c_str(),
                 CQZVDateTime::kMaxTimePageFetches);
    return kExitFailed;
  }
  if (result != 0) {
    std::fprintf(err, "quillet: %s (%s: %s)\n", static_cast<const char*>(message),
                 reading.address.c_str(), reason.c_str());
    return kExitFailed;
  }
  if (!reading.server.IsValid()) {
    std::fprintf(err, "quillet: %s shows a time without a date\n", reading.address.c_str());
    return kExitFailed;
  }
  reading.zone = r.eastern ? "US Eastern time" : "UTC";
  reading.localMs = MillisecondsOf(now) + (r.eastern ? dt::EstOffsetSeconds() * 1000LL : 0);
  reading.serverFractionMs = 0;
  reading.decimals = 1;
  return kExitOk;
}

// The Date header of a reply: a reply with an error status carries the
// server's time as well.
int ReadHttpDate(const TimeRequest& r, Reading& reading, std::FILE* err) {
  reading.address = HttpDateAddress(r.dateUrl);
  const dt::TimePageLimits limits = dt::CurrentTimePageLimits();
  plat::HttpLimits httpLimits;
  httpLimits.connectMs = limits.connectMs;
  httpLimits.transferMs = limits.transferMs;
  const std::string agent = std::string("Quillet/") + QuilletVersion();
  plat::HttpSession session(agent.c_str(), httpLimits);
  if (!session.IsOpen()) {
    std::fprintf(err, "quillet: cannot open an internet session\n");
    return kExitFailed;
  }
  plat::HttpReply reply;
  const plat::HttpGetStatus status = session.Get(reading.address, 0, reply);
  const plat::LocalTime now = plat::UtcTimeNow();
  if (reply.date.empty()) {
    if (status != plat::HttpGetStatus::kOk)
      std::fprintf(err, "quillet: cannot read %s (%s)\n", reading.address.c_str(),
                   reply.reason.c_str());
    else
      std::fprintf(err, "quillet: %s sent no Date header\n", reading.address.c_str());
    return kExitFailed;
  }
  if (!ParseHttpDate(reply.date, reading.server)) {
    std::fprintf(err, "quillet: %s sent a Date header that is no HTTP date: '%s'\n",
                 reading.address.c_str(), reply.date.c_str());
    return kExitFailed;
  }
  reading.zone = "UTC";
  reading.localMs = MillisecondsOf(now);
  reading.serverFractionMs = 500;  // somewhere in that second
  reading.decimals = 0;
  return kExitOk;
}

// ---- Output -------------------------------------------------------------------

void PrintReading(const Reading& reading, std::FILE* out) {
  const CQZVDateTime& s = reading.server;
  std::fprintf(out, "server: %04d-%02d-%02d %02d:%02d:%02d %s (%s)\n", s.GetYear(), s.month, s.day,
               s.hour, s.minute, s.second, reading.zone, reading.address.c_str());
  const std::int64_t days = reading.localMs / 1000 / dt::kSecondsPerDay;
  const int second = static_cast<int>(reading.localMs / 1000 % dt::kSecondsPerDay);
  const dt::CivilDate date = dt::CivilFromDays(days);
  std::fprintf(out, "local:  %04d-%02d-%02d %02d:%02d:%02d.%03d %s\n", static_cast<int>(date.year),
               date.month, date.day, second / 3600, second / 60 % 60, second % 60,
               static_cast<int>(reading.localMs % 1000), reading.zone);
  const double offset =
      static_cast<double>(reading.localMs - MillisecondsOf(s) - reading.serverFractionMs) / 1000.0;
  char shown[32];
  std::snprintf(shown, sizeof shown, "%+.*f", reading.decimals, offset);
  const double rounded = std::atof(shown);
  if (rounded == 0) std::snprintf(shown, sizeof shown, "%.*f", reading.decimals, 0.0);
  std::fprintf(out, "offset: %s s (%s)\n", shown,
               rounded > 0   ? "the local clock is ahead"
               : rounded < 0 ? "the local clock is behind"
                             : "the local clock is in step");
}

int Sync(const Reading& reading, std::FILE* out, std::FILE* err) {
  CTxt message;
  float adjusted = 0;
  if (reading.server.SyncGMT(message, &adjusted) != 0) {
    std::fprintf(err, "quillet: cannot set the clock: %s\n", static_cast<const char*>(message));
    return kExitFailed;
  }
  std::fprintf(out, "set:    %s\n", static_cast<const char*>(message));
  return kExitOk;
}

}  // namespace

TimeRequest ParseTimeCommand(const std::vector<std::string>& args) {
  TimeRequest r;
  bool hostGiven = false;
  for (std::size_t i = 1; i < args.size() && r.error.empty(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    if (arg == "--help" || arg == "-h") {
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
    } else if (arg.size() > 1 && arg[0] == '-') {
      r.error = "unknown option '" + arg + "'";
    } else {
      r.error = "unexpected argument '" + arg + "'";
    }
  }
  if (r.error.empty() && !r.help) r.error = CheckedRequest(r, hostGiven);
  return r;
}

std::string HttpDateAddress(const std::string& url) {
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
  if (hostStart == 0) address = "http://" + url, hostStart = 7;
  const std::size_t hostEnd = address.find_first_of("/?#", hostStart);
  const std::string host = address.substr(hostStart, hostEnd - hostStart);
  if (host.empty() || host[0] == ':' || host.find('@') != std::string::npos) return "";
  return address;
}

const char* TimeUsageText() {
  return "Usage: quillet time [--host HOST] [--gov] [--sync]\n"
         "       quillet time --http-date URL [--sync]\n"
         "Checks the local clock against a time server and, with --sync, sets it.\n"
         "\n"
         "  --host HOST      the time page's server: HOST or HOST:PORT, after https://\n"
         "                   for a secure one; the page read is\n"
         "                   http://HOST/timezone.cgi?UTC/s/0. Default: the setting\n"
         "                   TimeHost of section INTERNET (empty at first)\n"
         "  --gov            the US Eastern time page (timezone.cgi?Eastern/d/-5 EST),\n"
         "                   against the local clock's Eastern time; not with --sync\n"
         "  --http-date URL  the time of the Date header of any web server's reply to\n"
         "                   URL instead, in whole seconds\n"
         "  --sync           set the clock from the server's time (needs the right to\n"
         "                   set it: root or CAP_SYS_TIME on Linux, an administrator on\n"
         "                   Windows)\n"
         "  --help           show this help\n"
         "\n"
         "Prints the server's time, the local clock, and the local clock's offset from\n"
         "the server in seconds (positive: the local clock is ahead). The time page\n"
         "shows whole seconds and is read just after its second changes (it is fetched\n"
         "up to 15 times, for about a second and a half), so the offset is good to about\n"
         "a tenth of a second; a Date header gives it to about a second, and --sync sets\n"
         "the clock to within about a second. Over plain http anyone on the way can\n"
         "change the time read: use a server's https address for --sync where it has\n"
         "one. Each fetch gives up after 5 seconds without a connection or 10 seconds in\n"
         "all.\n"
         "Exit status: 0 done; 1 the time could not be read or the clock not set; 2 the\n"
         "command line is wrong.\n";
}

int RunTimeCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  const TimeRequest request = ParseTimeCommand(args);
  if (!request.error.empty()) {
    std::fprintf(err, "quillet: time: %s (try 'quillet time --help')\n", request.error.c_str());
    return kExitUsage;
  }
  if (request.help) {
    std::fputs(TimeUsageText(), out);
    return kExitOk;
  }
  Reading reading;
  const int status = request.dateUrl.empty() ? ReadTimePage(request, reading, err)
                                             : ReadHttpDate(request, reading, err);
  if (status != kExitOk) return status;
  PrintReading(reading, out);
  return request.sync ? Sync(reading, out, err) : kExitOk;
}

}  // namespace quillet::cli
