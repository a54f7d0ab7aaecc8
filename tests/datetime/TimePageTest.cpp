// The time page: fetched from a server of the test's own on 127.0.0.1, which
// serves the pages and misbehaves as each test says.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "datetime/CQZVDateTime.h"
#include "datetime/ClockServices.h"
#include "datetime/TimePage.h"
#include "support/Settings.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/datetime/DateTimeTestSupport.h"
#include "txt/CTxt.h"

namespace {

using quillet::test::Dt;
using quillet::test::Fields;
using quillet::test::HttpAnswer;
using quillet::test::HttpRequest;
using quillet::test::LocalHttpServer;

constexpr int kBound = CQZVDateTime::kMaxTimePageFetches;
constexpr int kNotFound = CQZVDateTime::kTimePageNotFound;

// A page as the time servers wrote it: the time in one line, directly
// followed by '<', the date on the next.
std::string TimePage(const std::string& time,
                     const std::string& dateLine = "SATURDAY, JUNE 05, 2010") {
  return "<HTML><HEAD><TITLE>What time is it?</TITLE></HEAD>\r\n<BODY><CENTER>\r\n"
         "<FONT SIZE=7><B>" +
         time + "<BR>\r\n</B></FONT><FONT SIZE=5>" + dateLine +
         "<BR>\r\n</FONT></CENTER></BODY></HTML>\r\n";
}

// The fetches go to the test's server, with short time limits and no pause
// between fetches; no proxy is asked.
class TimePageTest : public quillet::test::DateTimeTest {
 protected:
  void SetUp() override {
    DateTimeTest::SetUp();
    quillet::test::SetEnv("no_proxy", "*");
    quillet::test::SetEnv("NO_PROXY", "*");
    quillet::dt::TimePageLimits limits;
    limits.connectMs = 2000;
    limits.transferMs = 700;
    limits.repeatPauseMs = 0;
    quillet::dt::SetTimePageLimits(limits);
  }
  void TearDown() override {
    quillet::dt::ResetClockServices();
    DateTimeTest::TearDown();
  }

  void UseHost(const std::string& host) {
    WriteSetting(kSectionInternet, kKeyTimeHost, host.c_str());
  }

  // A server that answers every request with the handler, named by the
  // setting.
  LocalHttpServer& Serve(quillet::test::HttpHandler handler) {
    server_ = std::make_unique<LocalHttpServer>(std::move(handler));
    EXPECT_NE(server_->Port(), 0) << server_->Error();
    UseHost(server_->Host());
    return *server_;
  }
  // A server that answers with these pages in turn, the last one for ever.
  LocalHttpServer& ServePages(std::vector<std::string> pages) {
    return Serve([pages](const HttpRequest&, int index) {
      return HttpAnswer::Page(pages[std::min<std::size_t>(index, pages.size() - 1)]);
    });
  }

  std::unique_ptr<LocalHttpServer> server_;
};

TEST_F(TimePageTest, ReadsTheTimeAndTheDateOnTheNextLine) {
  LocalHttpServer& server = ServePages({TimePage("14:21:44")});
  CQZVDateTime v;
  CTxt message;
  EXPECT_EQ(v.SetNowTimeEST(message, 0), 0);
  EXPECT_EQ(Fields(v), "2010-06-05 14:21:44");
  EXPECT_STREQ(message, "20100605 14:21:44");
  const std::vector<HttpRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/timezone.cgi?UTC/s/0");
  EXPECT_EQ(requests[0].userAgent, "SetNowTimeEST");
}

TEST_F(TimePageTest, TheEasternPageHasItsOwnQueryAndAgent) {
  LocalHttpServer& server = ServePages({TimePage("09:21:44", "Saturday, June 05, 2010")});
  CQZVDateTime v;
  CTxt message;
  EXPECT_EQ(v.SetNowTimeGov(message, 0), 0);
  EXPECT_EQ(Fields(v), "2010-06-05 09:21:44");
  const std::vector<HttpRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/timezone.cgi?Eastern/d/-5%20EST");
  EXPECT_EQ(requests[0].userAgent, "SetNowTimeGov");
}

TEST_F(TimePageTest, SetNowUrlTellsWhetherTheValueIsValid) {
  ServePages({TimePage("14:21:44")});
  CQZVDateTime v;
  EXPECT_EQ(v.SetNowURL(), 0);
  EXPECT_EQ(Fields(v), "2010-06-05 14:21:44");

  UseHost("");
  CQZVDateTime empty;
  EXPECT_EQ(empty.SetNowURL(), -2);
}

// Lines the search must pass over. Alone on a page, the page is fetched up
// to the bound; before the lines of a page with a usable time, that time is
// found behind them.
TEST_F(TimePageTest, LinesWithoutAUsableTime) {
  const std::string cases[] = {
      "12:34:56",                            // no '<' after the time
      "12:34:56 <",                          // not directly
      "1:23:45<",                            // one-digit hour: the colons stand elsewhere
      "12:34<",                              // no seconds
      "00:00:00<",                           // midnight reads as 0
      "25:61:61<\nSATURDAY, JUNE 05, 2010",  // no time of day
      std::string("\x01\xff\xfe:\x80\x90:\xa0\xb0<\x1b[0m\tbinary\r", 22),  // binary bytes
      std::string("12:34\0:56<", 10),                                       // a NUL ends the line
  };
  for (const std::string& line : cases) {
    {
      LocalHttpServer& server = ServePages({"<HTML>\n" + line});
      CQZVDateTime v;
      CTxt message;
      EXPECT_EQ(v.SetNowTimeEST(message, 0), kNotFound) << line;
      EXPECT_STREQ(message, "SetGMT:  Clould not find Universal time");
      EXPECT_EQ(server.Requests().size(), static_cast<std::size_t>(kBound)) << line;
    }
    ServePages({line + "\n" + TimePage("14:21:44")});
    CQZVDateTime v;
    CTxt message;
    EXPECT_EQ(v.SetNowTimeEST(message, 0), 0) << line;
    EXPECT_EQ(Fields(v), "2010-06-05 14:21:44") << line;
  }
}

TEST_F(TimePageTest, ATimeOnTheLastLineHasNoDate) {
  LocalHttpServer& server = ServePages({"<HTML>\n<B>12:34:56<BR>"});
  CQZVDateTime v;
  CTxt message;
  EXPECT_EQ(v.SetNowTimeEST(message, 0), kNotFound);
  EXPECT_STREQ(message, "SetGMT:  Clould not find Universal time");
  EXPECT_TRUE(v.IsEmpty());
  EXPECT_EQ(server.Requests().size(), static_cast<std::size_t>(kBound));
}

TEST_F(TimePageTest, MidnightIsFetchedAgain) {
  LocalHttpServer& server = ServePages({TimePage("00:00:00"), TimePage("00:00:01")});
  CQZVDateTime v;
  CTxt message;
  EXPECT_EQ(v.SetNowTimeEST(message, 0), 0);
  EXPECT_EQ(Fields(v), "2010-06-05 00:00:01");
  EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(TimePageTest, ATimeWithoutAUsableDateKeepsTheValuesDate) {
  // The date line is there but holds no date: the time is taken, the date
  // stays, and the reading counts.
  ServePages({TimePage("14:21:44", "SATURDAY, SOMEDAY 05, 2010")});
  CQZVDateTime v = Dt(2009, 1, 2, 3, 4, 5);
  CTxt message;
  EXPECT_EQ(v.SetNowTimeEST(message, 0), 0);
  EXPECT_EQ(Fields(v), "2009-01-02 14:21:44");
  EXPECT_STREQ(message, "20090102 14:21:44");
  EXPECT_EQ(LogTexts(), std::vector<std::string>{"Invalid Date: 2"});
  // From an empty value the result is no valid value: SetNowURL says so.
  CQZVDateTime empty;
  EXPECT_EQ(empty.SetNowURL(), -2);
  EXPECT_EQ(Fields(empty), "1900-00-00 14:21:44");
}

TEST_F(TimePageTest, ModeOneWaitsForTheServersSecondToChange) {
  LocalHttpServer& server = ServePages(
      {TimePage("14:21:44"), TimePage("14:21:44"), TimePage("14:21:45"), TimePage("14:21:46")});
  CQZVDateTime v;
  CTxt message;
  EXPECT_EQ(v.SetNowTimeEST(message, 1), 0);
  EXPECT_EQ(Fields(v), "2010-06-05 14:21:45");
  EXPECT_STREQ(message, "20100605 14:21:45");
  EXPECT_EQ(server.Requests().size(), 3u);
}

// What a caller that times the server sees: each fetch, whether its page
// showed a time, and that time.
TEST_F(TimePageTest, ARunRecordsEachFetchAndWhatItShowed) {
  ServePages({TimePage("14:21:44"), "no time here", TimePage("14:21:45")});
  quillet::dt::TimePageRun run;
  CQZVDateTime v;
  CTxt message;
  const std::int64_t before = quillet::dt::UtcMillisecondsNow();
  EXPECT_EQ(quillet::dt::FetchTimePage(v, message, 1, quillet::dt::kUtcTimePage, server_->Host(),
                                       nullptr, &run),
            0);
  const std::int64_t after = quillet::dt::UtcMillisecondsNow();
  EXPECT_FALSE(run.timedOut);
  ASSERT_EQ(run.fetches.size(), 3u);
  const std::int64_t day = 14765;  // 2010-06-05, in days since 1970
  const std::int64_t shown[] = {day * 86400 + 14 * 3600 + 21 * 60 + 44, 0,
                                day * 86400 + 14 * 3600 + 21 * 60 + 45};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(run.fetches[i].read, i != 1);
    EXPECT_EQ(run.fetches[i].shownSeconds, shown[i]);
    EXPECT_LE(before, run.fetches[i].sentMs);
    EXPECT_LE(run.fetches[i].sentMs, run.fetches[i].receivedMs);
    EXPECT_LE(run.fetches[i].receivedMs, after);
    if (i > 0) {
      EXPECT_LE(run.fetches[i - 1].receivedMs, run.fetches[i].sentMs);
    }
  }
}

// A deadline ends the fetches, and cuts a fetch that would outlast it.
TEST_F(TimePageTest, ARunEndsAtItsDeadline) {
  quillet::dt::TimePageLimits limits = quillet::dt::CurrentTimePageLimits();
  limits.transferMs = 10000;
  limits.repeatPauseMs = 100;
  quillet::dt::SetTimePageLimits(limits);
  for (bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "a server that never answers" : "a page that never changes");
    LocalHttpServer& server = Serve([silent](const HttpRequest&, int) {
      return silent ? HttpAnswer::Silent() : HttpAnswer::Page(TimePage("14:21:44"));
    });
    quillet::dt::TimePageRun run;
    run.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    CQZVDateTime v;
    CTxt message;
    const auto start = std::chrono::steady_clock::now();
    const int result = quillet::dt::FetchTimePage(v, message, 1, quillet::dt::kUtcTimePage,
                                                  server.Host(), nullptr, &run);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(run.timedOut);
    EXPECT_EQ(result, silent ? -2 : kNotFound);
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_LT(server.Requests().size(), static_cast<std::size_t>(kBound));
  }
}

TEST_F(TimePageTest, APageThatNeverChangesEndsAtTheBound) {
  LocalHttpServer& server = ServePages({TimePage("14:21:44")});
  CQZVDateTime v;
  CTxt message;
  EXPECT_EQ(v.SetNowTimeEST(message, 1), kNotFound);
  EXPECT_STREQ(message, "SetGMT:  Clould not find Universal time");
  EXPECT_EQ(Fields(v), "2010-06-05 14:21:44");
  EXPECT_EQ(server.Requests().size(), static_cast<std::size_t>(kBound));
}

TEST_F(TimePageTest, ThePauseBetweenFetchesIsTaken) {
  std::vector<int> waits;
  quillet::dt::ClockServices services;
  services.wait = [&waits](int ms) { waits.push_back(ms); };
  quillet::dt::SetClockServices(services);
  quillet::dt::TimePageLimits limits = quillet::dt::CurrentTimePageLimits();
  limits.repeatPauseMs = 100;
  quillet::dt::SetTimePageLimits(limits);
  ServePages({"no time here"});
  CQZVDateTime v;
  CTxt message;
  EXPECT_EQ(v.SetNowTimeEST(message, 0), kNotFound);
  EXPECT_EQ(waits, std::vector<int>(kBound - 1, 100));
}

// One read of at most 10,000 bytes: a page whose date line ends on the last
// byte read is whole; one byte more and the year is cut to '201'.
TEST_F(TimePageTest, OnlyTheFirstTenThousandBytesAreRead) {
  const std::string tail = "<B>14:21:44<BR>\nSATURDAY, JUNE 05, 2010";
  const std::size_t fill = CQZVDateTime::kTimePageMaxBytes - tail.size();
  const std::string rest = "\n" + std::string(20000, 'x') + "\n";
  for (std::size_t padding : {fill, fill + 1}) {
    std::string page;
    while (page.size() + 100 < padding) page += std::string(99, '.') + "\n";
    page += std::string(padding - page.size(), '.');
    ASSERT_EQ(page.size(), padding);
    LocalHttpServer& server = ServePages({page + tail + rest});
    CQZVDateTime v;
    CTxt message;
    EXPECT_EQ(v.SetNowTimeEST(message, 0), 0);
    EXPECT_EQ(Fields(v), padding == fill ? "2010-06-05 14:21:44" : "1900-00-00 14:21:44");
    EXPECT_EQ(server.Requests().size(), 1u);
  }
}

TEST_F(TimePageTest, LongLinesAreCutAt999Characters) {
  // The time's '<' as character 999 of a line is read; as character 1000 it
  // is cut off.
  for (std::size_t before : {990u, 991u}) {
    ServePages({std::string(before, '.') + "12:34:56<\nSATURDAY, JUNE 05, 2010\n"});
    CQZVDateTime v;
    CTxt message;
    EXPECT_EQ(v.SetNowTimeEST(message, 0), before == 990u ? 0 : kNotFound) << before;
  }
}

TEST_F(TimePageTest, FollowsARedirect) {
  LocalHttpServer& server = Serve([](const HttpRequest& request, int) {
    if (request.target.rfind("/moved/", 0) == 0) return HttpAnswer::Page(TimePage("14:21:44"));
    return HttpAnswer::Redirect("/moved" + request.target);
  });
  CQZVDateTime v;
  CTxt message;
  EXPECT_EQ(v.SetNowTimeEST(message, 0), 0);
  EXPECT_EQ(Fields(v), "2010-06-05 14:21:44");
  const std::vector<HttpRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].target, "/moved/timezone.cgi?UTC/s/0");
}

// Servers that fail: each ends the call with its result and message, after
// one request (a repeated fetch that fails ends the same way).
TEST_F(TimePageTest, ServersThatFail) {
  struct Case {
    const char* what;
    HttpAnswer answer;
    int result;
    const char* message;
    bool redirects = false;
  };
  const Case cases[] = {
      {"closes without a reply", HttpAnswer::Close(), -2, "SyncTime: URL open error!"},
      {"answers 404", HttpAnswer::Page("<B>14:21:44<BR>\nJUNE 05, 2010", 404), -2,
       "SyncTime: URL open error!"},
      {"answers 500", HttpAnswer::Page("", 500), -2, "SyncTime: URL open error!"},
      {"redirects to itself", HttpAnswer::Redirect("/timezone.cgi?UTC/s/0"), -2,
       "SyncTime: URL open error!", true},
      {"closes in the middle of the page", HttpAnswer::CutOff("<HTML><B>14:21", 500), -3,
       "SyncTime: URL reading error!"},
  };
  for (const Case& c : cases) {
    LocalHttpServer& server = Serve([&c](const HttpRequest&, int) { return c.answer; });
    CQZVDateTime v;
    CTxt message;
    EXPECT_EQ(v.SetNowTimeEST(message, 0), c.result) << c.what;
    EXPECT_STREQ(message, c.message) << c.what;
    EXPECT_TRUE(v.IsEmpty()) << c.what;
    if (c.redirects) {
      EXPECT_GT(server.Requests().size(), 1u) << c.what;
      EXPECT_LE(server.Requests().size(), 20u) << c.what;
    } else {
      EXPECT_EQ(server.Requests().size(), 1u) << c.what;
    }
  }
  // The repeated fetch fails: the first page holds no time.
  Serve([](const HttpRequest&, int index) {
    return index == 0 ? HttpAnswer::Page("nothing") : HttpAnswer::Close();
  });
  CQZVDateTime v;
  CTxt message;
  EXPECT_EQ(v.SetNowTimeEST(message, 1), -2);
  EXPECT_STREQ(message, "SyncTime: URL open error!");
}

TEST_F(TimePageTest, AServerThatNeverAnswersIsGivenUpInTime) {
  LocalHttpServer& server = Serve([](const HttpRequest&, int) { return HttpAnswer::Silent(); });
  CQZVDateTime v;
  CTxt message;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(v.SetNowTimeEST(message, 0), -2);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_STREQ(message, "SyncTime: URL open error!");
  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(TimePageTest, NoServerOrNoHostIsAPageThatCannotBeOpened) {
  int freePort;
  {
    LocalHttpServer gone([](const HttpRequest&, int) { return HttpAnswer::Close(); });
    freePort = gone.Port();
  }
  const std::string hosts[] = {
      "",                                       // the default: no server is assumed
      "127.0.0.1:" + std::to_string(freePort),  // nobody listens there
      "https://127.0.0.1:" + std::to_string(freePort),
  };
  for (const std::string& host : hosts) {
    UseHost(host);
    CQZVDateTime v;
    CTxt message;
    EXPECT_EQ(v.SetNowTimeEST(message, 0), -2) << host;
    EXPECT_STREQ(message, "SyncTime: URL open error!");
    EXPECT_EQ(v.SetNowTimeGov(message, 1), -2) << host;
  }
}

TEST_F(TimePageTest, AHostSettingThatIsNoHostIsNotAsked) {
  LocalHttpServer& server = ServePages({TimePage("14:21:44")});
  for (const std::string& host : {server.Host() + "/other?x=", "user@" + server.Host(),
                                  "127.0.0.1 :" + std::to_string(server.Port()),
                                  server.Host() + "#x", "ftp://" + server.Host()}) {
    UseHost(host);
    CQZVDateTime v;
    CTxt message;
    EXPECT_EQ(v.SetNowTimeEST(message, 0), -2) << host;
    EXPECT_STREQ(message, "SyncTime: URL open error!");
  }
  EXPECT_TRUE(server.Requests().empty());
  // The forms a host may take.
  for (const std::string& host :
       {server.Host(), "http://" + server.Host() + "/", "HTTP://" + server.Host()}) {
    UseHost(host);
    CQZVDateTime v;
    CTxt message;
    EXPECT_EQ(v.SetNowTimeEST(message, 0), 0) << host;
  }
}

TEST(TimePageAddressTest, HostsAndQueries) {
  struct Case {
    const char* host;
    const char* query;
    const char* address;  // '' for a host that is refused
  };
  const Case cases[] = {
      {"time.example.org", "UTC/s/0", "http://time.example.org/timezone.cgi?UTC/s/0"},
      {"time.example.org:8080", "Eastern/d/-5 EST",
       "http://time.example.org:8080/timezone.cgi?Eastern/d/-5%20EST"},
      {"https://time.example.org/", "UTC/s/0", "https://time.example.org/timezone.cgi?UTC/s/0"},
      {"[::1]:80", "a\"<>#%\x7f\xc3", "http://[::1]:80/timezone.cgi?a%22%3C%3E%23%25%7F%C3"},
      {"", "UTC/s/0", ""},
      {"http://", "UTC/s/0", ""},
      {"host:0", "UTC/s/0", ""},
      {"host:65536", "UTC/s/0", ""},
      {"host:", "UTC/s/0", ""},
      {"a b", "UTC/s/0", ""},
      {"host/path", "UTC/s/0", ""},
      {"[::1", "UTC/s/0", ""},
  };
  for (const Case& c : cases) {
    std::string address = "old";
    EXPECT_EQ(quillet::dt::TimePageAddress(c.host, c.query, address), c.address[0] != '\0')
        << c.host;
    EXPECT_EQ(address, c.address) << c.host;
  }
}

}  // namespace
