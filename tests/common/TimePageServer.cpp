// A time page server for trying `quillet time` by hand, without a time
// server on the internet: it serves the page of the machine's own clock (UTC,
// or US Eastern time for the Eastern query) at every path, with a Date
// header, on 127.0.0.1 at a free port, which it prints.
//
//   quillet_timepage_server [SECONDS]   serves for SECONDS (default 600)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/common/LiveTimePage.h"
#include "tests/common/LocalHttpServer.h"

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
  quillet::test::LocalHttpServer server([](const quillet::test::HttpRequest& request, int) {
    return quillet::test::LiveTimeAnswer(request);
  });
  if (server.Port() == 0) {
    std::fprintf(stderr, "quillet_timepage_server: %s\n", server.Error().c_str());
    return 1;
  }
  std::printf("serving the time page at %s for %d s\n", server.Host().c_str(), seconds);
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  return 0;
}
