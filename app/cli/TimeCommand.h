// `quillet time`: the local clock checked (and with --sync set) against a
// time page server, or against the Date header of any web server's reply.
#ifndef QUILLET_APP_CLI_TIMECOMMAND_H
#define QUILLET_APP_CLI_TIMECOMMAND_H

#include <cstdio>
#include <string>
#include <vector>

namespace quillet::cli {

/// The command's name, the first argument.
inline constexpr char kTimeCommand[] = "time";

/// The command's limits unless its options change them, in seconds: the
/// whole command's time, the uncertainty and the step --sync accepts.
inline constexpr double kDefaultTimeoutSeconds = 20;
inline constexpr double kDefaultMaxUncertaintySeconds = 1;
inline constexpr double kDefaultMaxStepSeconds = 86400;

/// What `quillet time ...` asks for.
struct TimeRequest {
  bool help = false;     ///< --help: the command's help, nothing else
  std::string host;      ///< --host HOST; '' for the setting INTERNET/TimeHost
  bool eastern = false;  ///< --gov: the US Eastern time page
  bool sync = false;     ///< --sync: set the clock from the server's time
  std::string dateUrl;   ///< --http-date URL: the Date header of that reply instead
  /// --timeout S: the whole command's time limit
  double timeoutSeconds = kDefaultTimeoutSeconds;
  /// --max-uncertainty S: --sync's bound on the offset's uncertainty
  double maxUncertaintySeconds = kDefaultMaxUncertaintySeconds;
  /// --max-step S: --sync's bound on the step
  double maxStepSeconds = kDefaultMaxStepSeconds;
  std::string error;  ///< a usage error, one line; '' when the request is sound
};

/// Reads the arguments of `time` (args[0] is "time"): [--host HOST] [--gov]
/// [--sync], or --http-date URL [--sync], each with [--timeout S]
/// [--max-step S] [--max-uncertainty S] (S: seconds above 0 in decimals, at
/// most 1e9); --name=VALUE too. A later value wins. --gov and --sync
/// together are refused (the clock is set from universal time only), as are
/// a host that is no host and a URL that is no http(s) address, a URL of
/// another scheme named as such.
TimeRequest ParseTimeCommand(const std::vector<std::string>& args);

/// The command's help (several lines, ending in LF).
const char* TimeUsageText();

/// The address `quillet time --http-date URL` asks: URL itself when it
/// starts with "http://" or "https://" (any case), else "http://" + URL
/// when URL names no scheme ("example.org:8080/x" names a host and port).
/// '' when it is no web address: another scheme ("file:///x"), no host, or a
/// byte outside the printable ASCII characters an address holds.
std::string HttpDateAddress(const std::string& url);

/// Runs `quillet time` with args (args[0] is "time"): the server's time,
/// the local clock and its offset from the server in seconds with its
/// uncertainty on out, and with --sync the clock set unless a bound refuses
/// it. Every fetch and pause keeps to one deadline, --timeout after the
/// start. Exit code: 0 done; 1 the time could not be had in time or the
/// clock not set (the reason on err); 2 a usage error.
int RunTimeCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace quillet::cli

#endif
