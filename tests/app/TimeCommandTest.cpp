// `quillet time`: its command line, the HTTP dates it reads, and the
// program run against a time page server of the test's own on 127.0.0.1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/cli/HttpDate.h"
#include "app/cli/TimeCommand.h"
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

TEST(TimeCommandTest, ReadsItsOptions) {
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
  };
  for (const auto& c : cases) {
    const TimeRequest r = ParseTimeCommand(c.args);
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(r.error, c.error);
    if (!c.error.empty()) continue;
    EXPECT_EQ(r.host, c.host);
    EXPECT_EQ(r.dateUrl, c.dateUrl);
    EXPECT_EQ(r.eastern, c.eastern);
    EXPECT_EQ(r.sync, c.sync);
    EXPECT_EQ(r.help, c.help);
  }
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
  };
  for (const auto& c : cases) EXPECT_EQ(HttpDateAddress(c.url), c.address) << c.url;
}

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
    CQZVDateTime v;
    v.SetDT(20000101UL, 10000UL);
    const bool read = ParseHttpDate(c.text, v);
    EXPECT_EQ(read, c.fields[0] != '\0') << c.text;
    char fields[32];
    std::snprintf(fields, sizeof fields, "%04d-%02d-%02d %02d:%02d:%02d", v.GetYear(), v.month,
                  v.day, v.hour, v.minute, v.second);
    EXPECT_EQ(fields, std::string(read ? c.fields : "2000-01-01 01:00:00")) << c.text;
  }
}

// The text written to a text stream with LF line ends (Windows writes CR LF).
std::string Lines(const std::string& text) {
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
    std::vector<std::string> all = {"time"};
    all.insert(all.end(), args.begin(), args.end());
    quillet::test::ProgramResult result = quillet::test::RunProgram(
        quillet::test::QuilletProgram(), all, dir.Path(), dir.Path(),
        {{"QUILLET_HOME", dir.Path()}, {"no_proxy", "*"}, {"NO_PROXY", "*"}, {"TZ", "UTC"}});
    result.out = Lines(result.out);
    result.err = Lines(result.err);
    return result;
  }

  // The offset line's number of seconds.
  static double Offset(const std::string& out) {
    const std::size_t at = out.find("offset: ");
    EXPECT_NE(at, std::string::npos) << out;
    return at == std::string::npos ? 1e9 : std::atof(out.c_str() + at + 8);
  }

  LocalHttpServer live{
      [](const HttpRequest& request, int) { return quillet::test::LiveTimeAnswer(request); }};
};

TEST_F(TimeRunTest, ChecksTheClockAgainstTheTimePage) {
  const auto result = Run({"--host", live.Host()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::string address = "http://" + live.Host() + "/timezone.cgi?UTC/s/0";
  EXPECT_NE(result.out.find("server: "), std::string::npos);
  EXPECT_NE(result.out.find(" UTC (" + address + ")"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("local:  "), std::string::npos) << result.out;
  EXPECT_LT(std::abs(Offset(result.out)), 1.5) << result.out;
  // Mode 1: the page was fetched again until its second changed.
  EXPECT_GE(live.Requests().size(), 2u);
}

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
  EXPECT_LT(std::abs(Offset(result.out)), 2.0) << result.out;
  ASSERT_EQ(live.Requests().size(), 1u);
  EXPECT_EQ(live.Requests()[0].target, "/any/page");
}

TEST_F(TimeRunTest, Failures) {
  LocalHttpServer still([](const HttpRequest&, int) {
    return HttpAnswer::Page(quillet::test::TimePageText(1275747704));  // always 14:21:44
  });
  LocalHttpServer noDate([](const HttpRequest&, int) { return HttpAnswer::Page("<B>x</B>"); });
  int freePort;
  {
    LocalHttpServer gone([](const HttpRequest&, int) { return HttpAnswer::Close(); });
    freePort = gone.Port();
  }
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
      {{"--gov", "--sync"},
       2,
       "quillet: time: --sync sets the clock from universal time: it does not go with --gov "
       "(try 'quillet time --help')\n"},
  };
  for (const auto& c : cases) {
    const auto result = Run(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_EQ(result.err.substr(0, c.errStart.size()), c.errStart);
    EXPECT_EQ(result.out, "");
  }
  const auto help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("Usage: quillet time [--host HOST] [--gov] [--sync]\n", 0), 0u);
}

#ifndef _WIN32
TEST_F(TimeRunTest, SyncWithoutTheRightFails) {
  // Only without the right to set the clock: the program's setter is the
  // system's. (The server's time is the machine's own, all the same.)
  if (geteuid() == 0) GTEST_SKIP() << "root may set the clock";
  const auto result = Run({"--host", live.Host(), "--sync"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.out.find("offset: "), std::string::npos) << result.out;
  EXPECT_EQ(result.err,
            "quillet: cannot set the clock: SetLocalTime failed (Error 1=Operation not "
            "permitted)\n");
}
#endif

}  // namespace
