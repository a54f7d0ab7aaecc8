// `quillet time`: its command line, the HTTP dates it reads, and the
// program run against a time page server of the test's own on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/cli/HttpDate.h"
#include "app/cli/TimeCommand.h"
#include "datetime/ClockServices.h"
#include "support/Settings.h"
#include "tests/app/ProgramRun.h"
#include "tests/common/LiveTimePage.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/TestDir.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

using namespace quillet::cli;
using quillet::test::HttpAnswer;
using quillet::test::HttpRequest;
using quillet::test::LocalHttpServer;

// Table-driven check of ParseTimeCommand: each row is a command line and the request it should
// give, with the error text the parser should report ("" when it accepts). Among the rows, a
// repeated --host keeps the last value, --gov shows up as eastern, and a bare host or port for
// --http-date is kept exactly as typed.
TEST(TimeCommandTest, ReadsItsOptions) {
  // One row: the words after the program name, the fields expected in the parsed request, and the
  // expected error text.
  const struct {
    std::vector<std::string> args;
    std::string host, dateUrl;
    bool eastern, sync, help;
    std::string error;
  } cases[] = {
      {{"time"}, "", "", false, false, false, ""},
      {{"time", "--host", "h:8080", "--sync"}, "h:8080", "", false, true, false, ""},
      {{"time", "--host=https://h", "--gov"}, "https://h", "", true, false, false, ""},
      {{"time", "--host", "a", "--host", "b"}, "b", "", false, false, false, ""},
      {{"time", "--http-date", "example.org", "--sync"}, "", "example.org", false, true, false, ""},
      {{"time", "--help", "--bogus"}, "", "", false, false, true, "unknown option '--bogus'"},
      {{"time", "-h"}, "", "", false, false, true, ""},
      {{"time", "--host"}, "", "", false, false, false, "--host needs a value"},
      {{"time", "--host="}, "", "", false, false, false, "--host needs a value"},
      {{"time", "--http-date"}, "", "", false, false, false, "--http-date needs a value"},
      {{"time", "--now"}, "", "", false, false, false, "unknown option '--now'"},
      {{"time", "h"}, "", "", false, false, false, "unexpected argument 'h'"},
      {{"time", "--gov", "--sync"},
       "",
       "",
       true,
       true,
       false,
       "--sync sets the clock from universal time: it does not go with --gov"},
      {{"time", "--http-date", "x", "--host", "h"},
       "h",
       "x",
       false,
       false,
       false,
       "--http-date reads a web server's Date header: it goes with neither --host nor --gov"},
      {{"time", "--host", "h/x?y"},
       "h/x?y",
       "",
       false,
       false,
       false,
       "'h/x?y' is no host (HOST or HOST:PORT, after http:// or https://)"},
      {{"time", "--http-date", "a b"}, "", "a b", false, false, false, "'a b' is no web address"},
      {{"time", "--http-date", "file:///etc/passwd"},
       "",
       "",
       false,
       false,
       false,
       "'file:///etc/passwd' is a file: address; --http-date reads http:// and https:// "
       "addresses only"},
      {{"time", "--http-date", "FTP://example.org/x"},
       "",
       "",
       false,
       false,
       false,
       "'FTP://example.org/x' is a ftp: address; --http-date reads http:// and https:// "
       "addresses only"},
      {{"time", "--http-date", "mailto:a@example.org"},
       "",
       "",
       false,
       false,
       false,
       "'mailto:a@example.org' is a mailto: address; --http-date reads http:// and https:// "
       "addresses only"},
      {{"time", "--http-date", "localhost:8080/x"},
       "",
       "localhost:8080/x",
       false,
       false,
       false,
       ""},
      {{"time", "--timeout", "0"},
       "",
       "",
       false,
       false,
       false,
       "--timeout needs a number of seconds above 0, not '0'"},
      {{"time", "--timeout=2s"},
       "",
       "",
       false,
       false,
       false,
       "--timeout needs a number of seconds above 0, not '2s'"},
      {{"time", "--max-step", "-1"},
       "",
       "",
       false,
       false,
       false,
       "--max-step needs a number of seconds above 0, not '-1'"},
      {{"time", "--max-uncertainty", ".5x"},
       "",
       "",
       false,
       false,
       false,
       "--max-uncertainty needs a number of seconds above 0, not '.5x'"},
  };
  // Every row is parsed on its own, so no state carries from one row to the next.
  for (const auto& c : cases) {
    const TimeRequest r = ParseTimeCommand(c.args);
    // Failures are labelled with the row's last word; for the plain {"time"} row that label is
    // "time" itself.
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(r.error, c.error);
    // When an error is expected, only its text is compared; the other fields in those rows go
    // unchecked, so "--help --bogus" sets help true without that being tested.
    if (!c.error.empty()) continue;
    EXPECT_EQ(r.host, c.host);
    EXPECT_EQ(r.dateUrl, c.dateUrl);
    EXPECT_EQ(r.eastern, c.eastern);
    EXPECT_EQ(r.sync, c.sync);
    EXPECT_EQ(r.help, c.help);
  }
}

// With no limit options the parser gives 20 s for the timeout, 1 s for the uncertainty bound and
// one day (86400 s) for the step bound; the second call mixes the "--opt value" and "--opt=value"
// forms to show that both are read.
TEST(TimeCommandTest, LimitsAndTheirDefaults) {
  const TimeRequest plain = ParseTimeCommand({"time"});
  EXPECT_EQ(plain.timeoutSeconds, 20.0);
  EXPECT_EQ(plain.maxUncertaintySeconds, 1.0);
  EXPECT_EQ(plain.maxStepSeconds, 86400.0);
  // Fractional seconds such as 2.5 and 0.25 are accepted, and a step bound above one day is
  // allowed.
  const TimeRequest set = ParseTimeCommand(
      {"time", "--timeout", "2.5", "--max-step=90000", "--max-uncertainty", "0.25"});
  EXPECT_EQ(set.error, "");
  EXPECT_EQ(set.timeoutSeconds, 2.5);
  EXPECT_EQ(set.maxStepSeconds, 90000.0);
  EXPECT_EQ(set.maxUncertaintySeconds, 0.25);
}

TEST(TimeCommandTest, WebAddresses) {
  const struct {
    const char* url;
    const char* address;
  } cases[] = {
      {"example.org", "http://example.org"},
      {"example.org:8080/x?y=1", "http://example.org:8080/x?y=1"},
      {"HTTPS://example.org/", "HTTPS://example.org/"},
      {"http://[::1]:80/", "http://[::1]:80/"},
      {"", ""},
      {"http://", ""},
      {"http:///x", ""},
      {"user@example.org", ""},
      {"example.org/a b", ""},
      {"example.org/\x7f", ""},
      {"example.org/{x}", ""},
      {"file:///etc/passwd", ""},
      {"ftp://example.org/", ""},
      {"localhost:8080", "http://localhost:8080"},
  };
  // The input is streamed after a failure so the row can be told apart.
  for (const auto& c : cases) EXPECT_EQ(HttpDateAddress(c.url), c.address) << c.url;
}

// The three HTTP date forms are covered: the comma form with a four-digit year, the weekday-name
// form with a two-digit year, and the asctime form with a space-padded day. Two-digit years 70 and
// up read as 19xx, lower ones as 20xx, so 69 gives 2069; second 60 is read as 59, and UTC is
// accepted next to GMT. Refused are a non-leap 29 Feb, hour 24, minute 60, another zone, a missing
// second, a two-digit year in the comma form, the years 1899 and 2156, a missing weekday, a
// misspelt month and empty text.
TEST(HttpDateTest, TheThreeFormsAndWhatIsRefused) {
  const struct {
    const char* text;
    const char* fields;  // '' when refused
  } cases[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", "1994-11-06 08:49:37"},
      {"Sunday, 06-Nov-94 08:49:37 GMT", "1994-11-06 08:49:37"},
      {"Sun Nov  6 08:49:37 1994", "1994-11-06 08:49:37"},
      {"  sat, 05 JUN 2010 14:21:44 gmt ", "2010-06-05 14:21:44"},
      {"Thursday, 01-Jan-70 00:00:00 GMT", "1970-01-01 00:00:00"},
      {"Monday, 01-Jan-69 00:00:00 GMT", "2069-01-01 00:00:00"},
      {"Wed, 31 Dec 2008 23:59:60 GMT", "2008-12-31 23:59:59"},
      {"Thu, 29 Feb 2024 12:00:00 UTC", "2024-02-29 12:00:00"},
      {"Wed, 29 Feb 2023 12:00:00 GMT", ""},
      {"Sun, 06 Nov 1994 24:00:00 GMT", ""},
      {"Sun, 06 Nov 1994 08:60:00 GMT", ""},
      {"Sun, 06 Nov 1994 08:49:37 PST", ""},
      {"Sun, 06 Nov 1994 08:49 GMT", ""},
      {"Sun, 06 Nov 94 08:49:37 GMT", ""},
      {"Sun, 06 Nov 1899 08:49:37 GMT", ""},
      {"Sun, 06 Nov 2156 08:49:37 GMT", ""},
      {"06 Nov 1994 08:49:37 GMT", ""},
      {"Sun, 06 Nvember 1994 08:49:37 GMT", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    // The value is preset to a known moment, which the refused rows expect back as "2000-01-01
    // 01:00:00", so a refused parse is shown to leave it untouched.
    CQZVDateTime v;
    v.SetDT(20000101UL, 10000UL);
    const bool read = ParseHttpDate(c.text, v);
    // A row whose expected fields are "" must be refused; any other row must be read.
    EXPECT_EQ(read, c.fields[0] != '\0') << c.text;
    char fields[32];
    // The fields are printed as YYYY-MM-DD hh:mm:ss and compared with the row on success, or with
    // the preset on refusal.
    std::snprintf(fields, sizeof fields, "%04d-%02d-%02d %02d:%02d:%02d", v.GetYear(), v.month,
                  v.day, v.hour, v.minute, v.second);
    EXPECT_EQ(fields, std::string(read ? c.fields : "2000-01-01 01:00:00")) << c.text;
  }
}

// The text written to a text stream with LF line ends (Windows writes CR LF).
std::string Lines(const std::string& text) {
  // A CR is dropped only when an LF follows it, so "a\r\nb\r" becomes "a\nb\r": a lone CR, and the
  // last byte, stay as they are.
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) plain += text[i];
  return plain;
}

// The program, run in a folder of its own with its home there, against a
// server that serves the machine's own time.
class TimeRunTest : public quillet::test::TempDirTest {
 protected:
  // Its output with LF line ends.
  quillet::test::ProgramResult Run(const std::vector<std::string>& args) {
    // The subcommand word is put first, so tests pass only what follows it.
    std::vector<std::string> all = {"time"};
    all.insert(all.end(), args.begin(), args.end());
    quillet::test::ProgramResult result = quillet::test::RunProgram(
        quillet::test::QuilletProgram(), all, dir.Path(), dir.Path(),
        {{"QUILLET_HOME", dir.Path()}, {"no_proxy", "*"}, {"NO_PROXY", "*"}, {"TZ", "UTC"}});
    // Both streams are normalised so the expected texts can use "\n" on every platform.
    result.out = Lines(result.out);
    result.err = Lines(result.err);
    return result;
  }

  // The offset line's number of seconds.
  static double Offset(const std::string& out) {
    // "offset: " is 8 characters long, so atof starts reading at the number; atof reads the
    // leading digits and stops at the first character it cannot use.
    const std::size_t at = out.find("offset: ");
    EXPECT_NE(at, std::string::npos) << out;
    // A missing line gives 1e9, which fails every range check that follows without crashing.
    return at == std::string::npos ? 1e9 : std::atof(out.c_str() + at + 8);
  }
  // The offset line's uncertainty: the seconds after "± " (1e9 without).
  static double Uncertainty(const std::string& out) {
    // The search for " ± " starts at the offset line, so a ± earlier in the output is not picked
    // up; when that line is missing, find from npos also gives npos, and the result is 1e9.
    const std::size_t line = out.find("offset: ");
    const std::size_t at = out.find(" \u00b1 ", line);
    EXPECT_NE(at, std::string::npos) << out;
    return line == std::string::npos || at == std::string::npos
               ? 1e9
               : std::atof(out.c_str() + at + std::strlen(" \u00b1 "));
  }

  // Each request is answered by LiveTimeAnswer from this machine's clock, so the true offset is 0;
  // the request's index is ignored.
  LocalHttpServer live{
      [](const HttpRequest& request, int) { return quillet::test::LiveTimeAnswer(request); }};
};

// --host leads to the UTC time page /timezone.cgi?UTC/s/0 on the given host, and both the page
// address and the server and local lines must appear in the output.
TEST_F(TimeRunTest, ChecksTheClockAgainstTheTimePage) {
  const auto result = Run({"--host", live.Host()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::string address = "http://" + live.Host() + "/timezone.cgi?UTC/s/0";
  EXPECT_NE(result.out.find("server: "), std::string::npos);
  EXPECT_NE(result.out.find(" UTC (" + address + ")"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("local:  "), std::string::npos) << result.out;
  // The server reads the same clock as the program, so anything beyond 1.5 s would be the
  // program's own error.
  EXPECT_LT(std::abs(Offset(result.out)), 1.5) << result.out;
  // The change of the page's second pins the server's clock down to the
  // fetches around it, far closer than a whole second.
  EXPECT_LE(Uncertainty(result.out), 0.5) << result.out;
  // Mode 1: the page was fetched again until its second changed.
  EXPECT_GE(live.Requests().size(), 2u);
}

// The host comes from the TimeHost setting in quillet.ini in the program's home, not from the
// command line; --gov then fetches the Eastern page, /timezone.cgi?Eastern/d/-5%20EST.
TEST_F(TimeRunTest, TheEasternPageAndTheHostSetting) {
  WriteSetting(kSectionInternet, kKeyTimeHost, live.Host().c_str(),
               dir.File("quillet.ini").c_str());
  const auto result = Run({"--gov"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("US Eastern time (http://" + live.Host() +
                            "/timezone.cgi?Eastern/d/-5%20EST)"),
            std::string::npos)
      << result.out;
  EXPECT_LT(std::abs(Offset(result.out)), 1.5) << result.out;
}

TEST_F(TimeRunTest, ChecksTheClockAgainstADateHeader) {
  const auto result = Run({"--http-date", live.Host() + "/any/page"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("UTC (http://" + live.Host() + "/any/page)"), std::string::npos)
      << result.out;
  // The bound is wider than for the time page because a Date header gives only whole seconds.
  EXPECT_LT(std::abs(Offset(result.out)), 2.0) << result.out;
  ASSERT_EQ(live.Requests().size(), 1u);
  EXPECT_EQ(live.Requests()[0].target, "/any/page");
}

// Each failure has to end with nothing on standard output and with the start of a known error
// line: exit code 1 for a failed fetch or read, 2 for a usage error, which also carries the "(try
// ... --help)" hint.
TEST_F(TimeRunTest, Failures) {
  LocalHttpServer still([](const HttpRequest&, int) {
    // The page never changes its second, so no change of second can ever be seen and the program
    // gives up after its fetches.
    return HttpAnswer::Page(quillet::test::TimePageText(1275747704));  // always 14:21:44
  });
  // The page carries a time of no use, and the server sends no Date header either.
  LocalHttpServer noDate([](const HttpRequest&, int) { return HttpAnswer::Page("<B>x</B>"); });
  int freePort;
  {
    // A server made only for its port and destroyed when the block ends; after that, nothing this
    // test made listens on that port.
    LocalHttpServer gone([](const HttpRequest&, int) { return HttpAnswer::Close(); });
    freePort = gone.Port();
  }
  // The address the "cannot connect" rows point at.
  const std::string nobody = "127.0.0.1:" + std::to_string(freePort);
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string errStart;
  } cases[] = {
      {{},
       1,
       "quillet: no time server: name one with --host HOST or in the setting TimeHost of "
       "section INTERNET (or use --http-date URL)\n"},
      {{"--host", nobody},
       1,
       "quillet: SyncTime: URL open error! (http://" + nobody + "/timezone.cgi?UTC/s/0: "},
      {{"--host", still.Host()},
       1,
       "quillet: SetGMT:  Clould not find Universal time (http://" + still.Host() +
           "/timezone.cgi?UTC/s/0 shows no usable time, or no change of its second, in 15 "
           "fetches)\n"},
      {{"--http-date", nobody}, 1, "quillet: cannot read http://" + nobody + " ("},
      {{"--http-date", noDate.Host()},
       1,
       "quillet: http://" + noDate.Host() + " sent no Date header\n"},
      {{"--http-date", "file:///etc/passwd"},
       2,
       "quillet: time: 'file:///etc/passwd' is a file: address; --http-date reads http:// and "
       "https:// addresses only (try 'quillet time --help')\n"},
      {{"--gov", "--sync"},
       2,
       "quillet: time: --sync sets the clock from universal time: it does not go with --gov "
       "(try 'quillet time --help')\n"},
  };
  for (const auto& c : cases) {
    const auto result = Run(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    // Only the start of the error is compared, because the tail (the system's error text and
    // similar) varies from machine to machine.
    EXPECT_EQ(result.err.substr(0, c.errStart.size()), c.errStart);
    EXPECT_EQ(result.out, "");
  }
  // --help succeeds, begins with the usage line (rfind at 0 is a prefix test) and names each limit
  // option.
  const auto help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("Usage: quillet time [--host HOST] [--gov] [--sync] [LIMITS]\n", 0), 0u);
  for (const char* option : {"--timeout S", "--max-step S", "--max-uncertainty S"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

// Servers on this machine (true offset 0) that take their time: the offset
// they give is honest when the range it prints holds 0.
TEST_F(TimeRunTest, ASlowServerWidensTheOffsetsRangeInsteadOfMovingIt) {
  using std::chrono::milliseconds;
  // Delays put into the server: madeAfterMs before the answer is built, sentAfterMs between
  // building it and returning it, so the time shown goes stale on its way to the program.
  const struct {
    const char* name;
    bool dateHeader;
    int madeAfterMs;  // the page is made this long after the request came
    int sentAfterMs;  // and sent this long after it was made
  } cases[] = {
      {"time page sent 0.8 s after it was made", false, 0, 800},
      {"time page that takes 1.3 s to answer", false, 1300, 0},
      {"Date header sent 0.8 s after it was made", true, 0, 800},
  };
  // The true offset is 0, so the check is that 0 lies inside offset ± uncertainty, with 0.1 s to
  // spare, and that the range is no wider than 2 s.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // c is captured by reference; the server is destroyed at the end of each pass, so it never
    // outlives the row.
    LocalHttpServer slow([&c](const HttpRequest& request, int) {
      std::this_thread::sleep_for(milliseconds(c.madeAfterMs));
      HttpAnswer answer = quillet::test::LiveTimeAnswer(request);
      std::this_thread::sleep_for(milliseconds(c.sentAfterMs));
      return answer;
    });
    const auto result =
        c.dateHeader ? Run({"--http-date", slow.Host()}) : Run({"--host", slow.Host()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const double offset = Offset(result.out), uncertainty = Uncertainty(result.out);
    EXPECT_LE(std::abs(offset), uncertainty + 0.1) << result.out;
    EXPECT_LE(uncertainty, 2.0) << result.out;
  }
}

// One --timeout has to cover all fetches together, whether the server answers slowly with a
// useless page or never answers at all.
TEST_F(TimeRunTest, TheWholeCommandEndsAtItsTimeout) {
  // Each fetch gets a page without a usable time after 1.5 s, or no answer
  // at all: without one deadline for all fetches these take minutes.
  LocalHttpServer slow([](const HttpRequest&, int) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return HttpAnswer::Page("<B>x</B>");
  });
  LocalHttpServer silent([](const HttpRequest&, int) { return HttpAnswer::Silent(); });
  // A row: the command's words, the address the error should name, and the server whose requests
  // are counted.
  const struct {
    std::vector<std::string> args;
    std::string address;
    LocalHttpServer* server;
  } cases[] = {
      {{"--host", slow.Host(), "--timeout", "2"},
       "http://" + slow.Host() + "/timezone.cgi?UTC/s/0",
       &slow},
      {{"--host", silent.Host(), "--timeout=1.5"},
       "http://" + silent.Host() + "/timezone.cgi?UTC/s/0",
       &silent},
      {{"--http-date", silent.Host(), "--timeout", "1"}, "http://" + silent.Host(), &silent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    // slow and silent serve more than one row, so only the requests added by this run are counted.
    const std::size_t before = c.server->Requests().size();
    const auto start = std::chrono::steady_clock::now();
    const auto result = Run(c.args);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(result.exitCode, 1) << result.err;
    // The limit in the message is the text after '=' in the last word; with no '=' (as in "2"),
    // find gives npos, npos + 1 wraps to 0, and the whole word is used.
    EXPECT_EQ(result.err, "quillet: no usable time from " + c.address +
                              " within the time limit of " +
                              c.args.back().substr(c.args.back().find('=') + 1) +
                              " s (--timeout S changes it)\n");
    EXPECT_EQ(result.out, "");
    // Well under the minutes these fetches would take if each had its own limit.
    EXPECT_LT(seconds, 6.0);
    EXPECT_LE(c.server->Requests().size() - before, 2u);
  }
}

// The command run in this process, its clock setter replaced by one that
// only records what it was asked: nothing here can set the machine's clock.
class TimeSyncTest : public quillet::test::TempDirTest {
 protected:
  // The command runs inside this process, so the proxy variables are set here, and the clock
  // setter is swapped for one that only counts calls in sets and reports success.
  void SetUp() override {
    quillet::test::SetEnv("no_proxy", "*");
    quillet::test::SetEnv("NO_PROXY", "*");
    quillet::dt::ClockServices services;
    services.setLocalClock = [this](const quillet::plat::LocalTime&, int&) {
      ++sets;
      return true;
    };
    quillet::dt::SetClockServices(services);
  }
  // The real clock services are put back, so later tests see the system setter again.
  void TearDown() override { quillet::dt::ResetClockServices(); }

  struct Outcome {
    int exitCode = 0;
    std::string out, err;
  };
  // RunTimeCommand writes to two temporary files, which are read back after it returns and then
  // closed.
  Outcome Run(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"time"};
    all.insert(all.end(), args.begin(), args.end());
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Outcome o;
    // The exit code comes straight from the function, not from a process.
    o.exitCode = RunTimeCommand(all, out, err);
    o.out = Lines(Contents(out));
    o.err = Lines(Contents(err));
    std::fclose(out);
    std::fclose(err);
    return o;
  }
  // The stream is rewound first, because the command left the position at the end of what it
  // wrote.
  static std::string Contents(std::FILE* f) {
    std::string text;
    std::rewind(f);
    char buffer[4096];
    // Reads in 4 KiB blocks until fread gives 0.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    return text;
  }

  // How many times the command asked to set the clock; each run resets it to 0.
  int sets = 0;
};

// Whole seconds since the Unix epoch from the system clock, in the same count the server pages
// use.
std::int64_t SecondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// With --sync, a step larger than --max-step (one day by default) is refused, and so is a date
// before the build even when the step bound is raised; the 1900 and 2020 rows raise it to 1e9 s so
// that the date check is what refuses them.
TEST_F(TimeSyncTest, AStepBeyondItsBoundOrBeforeTheBuildIsRefused) {
  constexpr std::int64_t kDay = 86400;
  constexpr std::int64_t k2150 = 5680281600;   // 2150-01-01 00:00 UTC
  constexpr std::int64_t k1900 = -2208988800;  // 1900-01-01 00:00 UTC
  constexpr std::int64_t k2020 = 1577836800;   // 2020-01-01 00:00 UTC
  const std::string kStep = "quillet: the clock is not set: a step of ";
  const std::string kBuilt = "quillet: the clock is not set: the server's date ";
  // A row: a label, the server's time as a shift from now or as a fixed moment, extra options, and
  // the expected start of the refusal.
  const struct {
    const char* name;
    std::int64_t shift;  // the server's time: now + shift, or this moment when absolute
    bool absolute;
    std::vector<std::string> options;
    std::string errStart;  // '' when the clock is set
  } cases[] = {
      {"the year 2150", k2150, true, {}, kStep},
      {"the year 1900", k1900, true, {"--max-step", "1000000000"}, kBuilt},
      {"before the build", k2020, true, {"--max-step", "1000000000"}, kBuilt},
      {"two days ahead", 2 * kDay, false, {}, kStep},
      // Backwards only briefly: a step back into a day before the build is
      // refused as such (see below).
      {"two minutes behind", -120, false, {"--max-step", "60"}, kStep},
      {"two days ahead, allowed", 2 * kDay, false, {"--max-step", "180000"}, ""},
      {"now", 0, false, {}, ""},
  };
  // Every row is run twice: once against the time page and once against the Date header.
  for (bool dateHeader : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (dateHeader ? " (Date header)" : " (time page)"));
      // Each fetch gets a page and a Date header for the same moment, so both sources agree.
      LocalHttpServer server([&c](const HttpRequest&, int index) {
        const std::int64_t now = SecondsNow();
        // Far dates tick on with each fetch, so the time page's second changes.
        const std::int64_t shown = c.absolute ? c.shift + index : now + c.shift;
        return HttpAnswer::Page(quillet::test::TimePageText(shown), 200,
                                quillet::test::HttpDateText(shown));
      });
      std::vector<std::string> args = {dateHeader ? "--http-date" : "--host", server.Host(),
                                       "--sync"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      // Reset so that each run's count stands on its own.
      sets = 0;
      const Outcome o = Run(args);
      // The offset is printed whether or not the clock is then set.
      EXPECT_NE(o.out.find("offset: "), std::string::npos) << o.out;
      if (c.errStart.empty()) {
        EXPECT_EQ(o.exitCode, 0) << o.err;
        // Exactly one call to the setter when the step is accepted.
        EXPECT_EQ(sets, 1);
        EXPECT_NE(o.out.find("set:    "), std::string::npos) << o.out;
      } else {
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_EQ(sets, 0);
        // Just after midnight, two minutes back is yesterday, which may be
        // before the build: then either refusal is right.
        const std::int64_t now = SecondsNow();
        // Dividing by kDay gives the UTC day number: at now = N·86400 + 60, now − 120 falls into
        // day N − 1, so the server's moment is in yesterday.
        const bool dayBack = !c.absolute && (now + c.shift) / kDay != now / kDay;
        const std::string start = dayBack ? "quillet: the clock is not set: " : c.errStart;
        EXPECT_EQ(o.err.substr(0, start.size()), start) << o.err;
        EXPECT_EQ(o.out.find("set:    "), std::string::npos) << o.out;
      }
    }
  }
}

TEST_F(TimeSyncTest, AnOffsetKnownTooLooselyIsNotSet) {
  // A Date header gives whole seconds: its offset is never known to better
  // than half a second.
  LocalHttpServer live(
      [](const HttpRequest& request, int) { return quillet::test::LiveTimeAnswer(request); });
  // Half a second or more for a Date header is above 0.4, so setting the clock is refused and the
  // setter is never called.
  const Outcome refused = Run({"--http-date", live.Host(), "--sync", "--max-uncertainty", "0.4"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(sets, 0);
  EXPECT_EQ(
      refused.err.rfind("quillet: the clock is not set: the offset is known only to \u00b1 ", 0),
      0u)
      << refused.err;
  EXPECT_NE(refused.err.find(", beyond the bound of 0.4 s (--max-uncertainty S changes it)\n"),
            std::string::npos)
      << refused.err;
  // The default bound of 1 s lets the same source through.
  const Outcome set = Run({"--http-date", live.Host(), "--sync"});
  EXPECT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(sets, 1);
}

#ifndef _WIN32
// Here the program's own setter is used, so an unprivileged run must fail while setting the clock,
// after the offset has been printed.
TEST_F(TimeRunTest, SyncWithoutTheRightFails) {
  // Only without the right to set the clock: the program's setter is the
  // system's. (The server's time is the machine's own, all the same.)
  if (geteuid() == 0) GTEST_SKIP() << "root may set the clock";
  const auto result = Run({"--host", live.Host(), "--sync"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.out.find("offset: "), std::string::npos) << result.out;
  // The whole error text is fixed: it names SetLocalTime and the system error 1 with its text.
  EXPECT_EQ(result.err,
            "quillet: cannot set the clock: SetLocalTime failed (Error 1=Operation not "
            "permitted)\n");
}

// A Date header in the year 2150 must be refused by the step bound, so the setter is never
// reached; the output shows a negative offset and the refusal a positive step.
TEST_F(TimeRunTest, AFarDateIsRefusedBeforeTheClockIsAsked) {
  // Only without the right to set the clock, should the refusal ever fail.
  if (geteuid() == 0) GTEST_SKIP() << "root may set the clock";
  // Every fetch gets the same fixed Date header, whatever the request.
  LocalHttpServer far([](const HttpRequest&, int) {
    return HttpAnswer::Page("x", 200, "Sat, 01 Jan 2150 00:00:00 GMT");
  });
  const auto result = Run({"--http-date", far.Host(), "--sync"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.out.find("offset: -"), std::string::npos) << result.out;
  EXPECT_EQ(result.err.rfind("quillet: the clock is not set: a step of +", 0), 0u) << result.err;
}
#endif

}  // namespace
