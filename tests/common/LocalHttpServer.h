// A small HTTP server for tests, on 127.0.0.1 at a free port chosen when it
// starts, answering in a thread of its own until it is destroyed. Each
// request is answered as the test's handler says: a reply, a reply cut
// short, no reply at all, or a closed connection. Connections are served
// one after another; every reply carries "Connection: close".
#ifndef QUILLET_TESTS_COMMON_LOCALHTTPSERVER_H
#define QUILLET_TESTS_COMMON_LOCALHTTPSERVER_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillet::test {

/// One request as it arrived.
struct HttpRequest {
  std::string target;     ///< the request target: path and query, as sent
  std::string userAgent;  ///< the User-Agent header; '' without one
  std::string head;       ///< request line and headers, as sent
};

/// What the server does with a request.
struct HttpAnswer {
  enum Kind {
    kReply,   ///< sends `bytes`, then closes
    kCutOff,  ///< sends `bytes` (a reply begun), then closes at once
    kClose,   ///< closes without a word
    kSilent,  ///< says nothing and keeps the connection open until the client gives up
  };
  Kind kind = kReply;
  std::string bytes;

  /// A complete reply: status line, Content-Type text/html, Content-Length,
  /// a Date header when date is not '', Connection: close, and the body.
  static HttpAnswer Page(const std::string& body, int status = 200, const std::string& date = "");
  /// A 302 reply whose Location is `location`.
  static HttpAnswer Redirect(const std::string& location);
  /// The headers of a page of `announced` bytes and only the first part of
  /// its body, then the connection closes.
  static HttpAnswer CutOff(const std::string& bodyPart, int announced);
  static HttpAnswer Close();
  static HttpAnswer Silent();
};

/// Answers the request; index counts the requests from 0.
using HttpHandler = std::function<HttpAnswer(const HttpRequest& request, int index)>;

class LocalHttpServer {
 public:
  /// Starts listening on 127.0.0.1 at a free port. Port() is 0 when the
  /// server could not start (the reason is in Error()).
  explicit LocalHttpServer(HttpHandler handler);
  /// Stops the server and waits for its thread.
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int Port() const { return port_; }
  /// "127.0.0.1:PORT".
  std::string Host() const;
  const std::string& Error() const { return error_; }
  /// The requests so far, oldest first.
  std::vector<HttpRequest> Requests() const;

 private:
  void Serve();
  void Answer(std::intptr_t connection);

  HttpHandler handler_;
  std::intptr_t listener_ = -1;
  int port_ = 0;
  std::string error_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<HttpRequest> requests_;
  std::thread thread_;
};

}  // namespace quillet::test

#endif
