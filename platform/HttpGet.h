// Fetching one web page over HTTP or HTTPS: WinINet on Windows, libcurl
// elsewhere.
//
// A session is one internet connection in WinINet's sense (InternetOpenA):
// it carries the agent name, the proxy settings and the time limits, and any
// number of GETs are made through it one after another. The proxy is the
// system's preconfigured one: on Windows the Internet settings
// (INTERNET_OPEN_TYPE_PRECONFIG), elsewhere libcurl's environment variables
// (http_proxy, https_proxy, all_proxy, no_proxy and their upper-case forms).
// HTTPS certificates are checked against the system's trusted authorities.
//
// A session is used by one thread at a time.
#ifndef QUILLET_PLATFORM_HTTPGET_H
#define QUILLET_PLATFORM_HTTPGET_H

#include <memory>
#include <string>

namespace quillet::plat {

/// Redirects a GET follows (to http: and https: addresses only).
constexpr int kHttpMaxRedirects = 5;

/// Time limits of one GET, in milliseconds (each at least 1).
struct HttpLimits {
  /// To reach the server: name lookup, connection, TLS handshake.
  int connectMs = 5000;
  /// The whole GET, connection included, to the last byte read. libcurl
  /// applies it to the whole transfer. WinINet has no limit for a whole
  /// transfer: there it bounds each wait for the server (sending the request,
  /// the reply's headers, each block of its body), which ends a server that
  /// accepts and never answers as surely.
  int transferMs = 10000;
};

/// How a GET ended.
enum class HttpGetStatus {
  kOk,          ///< the reply was read (its body up to the byte limit)
  kOpenFailed,  ///< no reply: bad address, no connection, no headers in time, too many
                ///< redirects, or an error status (400 and above)
  kReadFailed,  ///< the reply's headers came but its body did not: the connection closed
                ///< or the time ran out before the body (up to the byte limit) arrived
};

/// What a GET brought back.
struct HttpReply {
  int status = 0;      ///< the final reply's status code (after redirects); 0 without one
  std::string date;    ///< the final reply's Date header as sent; '' when it has none
  std::string body;    ///< the body's first bytes, up to the byte limit
  std::string reason;  ///< a failure's cause, in the system's or libcurl's words
};

class HttpSession {
 public:
  /// Opens a session that names itself `agent` (the User-Agent of its
  /// requests). IsOpen tells whether it could be opened.
  HttpSession(const char* agent, const HttpLimits& limits);
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  /// false when the session could not be opened (InternetOpenA or
  /// curl_easy_init failed); Get then fails with kOpenFailed.
  bool IsOpen() const;

  /// Replaces the time limits for the GETs that follow (a caller with a
  /// deadline of its own shrinks them to what is left of it).
  void SetLimits(const HttpLimits& limits);

  /// One GET of an http:// or https:// address, from the server itself
  /// (no cache: WinINet's INTERNET_FLAG_RELOAD, and "Cache-Control: no-cache"
  /// and "Pragma: no-cache" for caches on the way), following up to
  /// kHttpMaxRedirects redirects. The body is read up to maxBytes bytes (0:
  /// none) or its end, whichever comes first; the rest is not read. reply is
  /// filled anew.
  HttpGetStatus Get(const std::string& address, int maxBytes, HttpReply& reply);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quillet::plat

#endif
