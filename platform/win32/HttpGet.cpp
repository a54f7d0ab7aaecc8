/*
 * Fetches a web page with an HTTP GET through WinINet. HttpSession opens one internet handle
 * carrying the time limits, and each request runs through Impl::Send on a fresh connection and
 * request pair held by OpenRequest. Get follows redirects itself, up to kHttpMaxRedirects, taking
 * each Location relative to the address it came from. It then reads at most maxBytes of the body
 * of an answer whose status is below 300. Every failure comes back as a status together with a
 * readable reason, drawn from WinINet's message table or the system's.
 */
#include "platform/HttpGet.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/SysError.h"

namespace quillet::plat {

namespace {

// Sent with every request so that caches along the way hand over a fresh copy rather than a stored
// one.
constexpr char kNoCacheHeaders[] = "Cache-Control: no-cache\r\nPragma: no-cache\r\n";

// WinINet's own error codes (12001..12192) have their texts in wininet.dll's
// message table, not in the system's.
std::string ErrorReason(DWORD code) {
  if (code >= INTERNET_ERROR_BASE && code <= INTERNET_ERROR_LAST) {
    char* buffer = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes FormatMessageA allocate the text itself and store its
    // address in buffer, which is why the buffer's address is passed through the cast and the text
    // is released with LocalFree.
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS |
                                       FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                   GetModuleHandleA("wininet.dll"), code, 0,
                                   reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string text;
    if (n > 0 && buffer != nullptr) text.assign(buffer, n);
    if (buffer != nullptr) LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!text.empty()) return text;
    return "WinINet error " + std::to_string(code);
  }
  const std::string text = SystemErrorReason(static_cast<int>(code));
  // Every other code is looked up in the system's table; an unknown code becomes "error N".
  return text.empty() ? "error " + std::to_string(code) : text;
}

// HTTP_QUERY_FLAG_NUMBER makes WinINet parse the header into a DWORD. On failure value is not set,
// so callers preset it, as Get does with status = 0.
bool QueryNumber(HINTERNET request, DWORD what, DWORD& value) {
  DWORD size = sizeof value, index = 0;
  return HttpQueryInfoA(request, what | HTTP_QUERY_FLAG_NUMBER, &value, &size, &index) != FALSE;
}

std::string QueryText(HINTERNET request, DWORD what) {
  std::vector<char> buffer(256);
  for (;;) {
    DWORD size = static_cast<DWORD>(buffer.size()), index = 0;
    if (HttpQueryInfoA(request, what, buffer.data(), &size, &index))
      return std::string(buffer.data(), size);
    // On ERROR_INSUFFICIENT_BUFFER, size holds the length needed and the loop tries again with a
    // larger buffer. If the size does not grow, the loop stops instead of spinning. Any other
    // failure, such as an absent header, yields an empty string.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size <= buffer.size()) return std::string();
    buffer.resize(size + 1);
  }
}

// 304 carries no Location, so it is not followed; Get then rejects it through its status >= 300
// check.
bool IsRedirect(DWORD status) { return status >= 300 && status < 400 && status != 304; }

// The address a redirect leads to: its Location taken relative to the
// address it came from; '' when it leads nowhere WinINet can go (http and
// https only).
std::string RedirectTarget(const std::string& from, const std::string& location) {
  if (location.empty()) return std::string();
  // If this room is too small, the combine fails, and the redirect is then treated as leading
  // nowhere.
  std::vector<char> buffer(from.size() + location.size() + 64);
  DWORD size = static_cast<DWORD>(buffer.size());
  if (!InternetCombineUrlA(from.c_str(), location.c_str(), buffer.data(), &size, ICU_NO_ENCODE))
    return std::string();
  const std::string target(buffer.data(), size);
  // With no "://", find gives npos, and npos + 3 wraps to 2, so only the first two characters are
  // taken; these never match either scheme.
  std::string scheme = target.substr(0, target.find("://") + 3);
  for (char& c : scheme)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return scheme == "http://" || scheme == "https://" ? target : std::string();
}

// An open request and the connection it belongs to, closed together.
struct OpenRequest {
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;
  OpenRequest() = default;
  OpenRequest(const OpenRequest&) = delete;
  OpenRequest& operator=(const OpenRequest&) = delete;
  ~OpenRequest() { Close(); }
  // The request is closed before its parent connection. The handles are reset to null so that a
  // second Close, or the destructor after one, does nothing.
  void Close() {
    if (request != nullptr) InternetCloseHandle(request);
    if (connection != nullptr) InternetCloseHandle(connection);
    request = connection = nullptr;
  }
};

// Limits below 1 are raised to 1 ms. Sending and receiving share the transfer limit.
void SetTimeouts(HINTERNET handle, const HttpLimits& limits) {
  DWORD connect = static_cast<DWORD>(std::max(1, limits.connectMs));
  DWORD transfer = static_cast<DWORD>(std::max(1, limits.transferMs));
  InternetSetOptionA(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect);
  InternetSetOptionA(handle, INTERNET_OPTION_SEND_TIMEOUT, &transfer, sizeof transfer);
  InternetSetOptionA(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &transfer, sizeof transfer);
}

}  // namespace

struct HttpSession::Impl {
  HINTERNET internet = nullptr;
  HttpLimits limits;

  // Sends a GET of address, its time limits set on the connection and the
  // request (where WinINet applies them; set on the session alone, Wine's
  // WinINet ignores them). false with the cause in reason.
  bool Send(const std::string& address, OpenRequest& open, std::string& reason) const {
    // The structure is zeroed so that WinINet fills only the host, path and extra parts, whose
    // buffers and capacities are set below.
    URL_COMPONENTSA parts;
    std::memset(&parts, 0, sizeof parts);
    parts.dwStructSize = sizeof parts;
    char host[INTERNET_MAX_HOST_NAME_LENGTH + 1], path[INTERNET_MAX_PATH_LENGTH + 1],
        extra[INTERNET_MAX_PATH_LENGTH + 1];
    parts.lpszHostName = host;
    parts.dwHostNameLength = sizeof host;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = sizeof path;
    parts.lpszExtraInfo = extra;
    parts.dwExtraInfoLength = sizeof extra;
    // Any cracking failure gets this reason, including one caused by a part too long for its
    // buffer.
    if (!InternetCrackUrlA(address.c_str(), static_cast<DWORD>(address.size()), 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)) {
      reason = "not an http or https address";
      return false;
    }
    const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    open.connection = InternetConnectA(internet, host, parts.nPort, nullptr, nullptr,
                                       INTERNET_SERVICE_HTTP, 0, 0);
    if (open.connection == nullptr) {
      reason = ErrorReason(GetLastError());
      return false;
    }
    SetTimeouts(open.connection, limits);
    // Redirects are followed by Get, not by WinINet, which sets them no bound.
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI |
                        INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_AUTH |
                        INTERNET_FLAG_NO_AUTO_REDIRECT | (secure ? INTERNET_FLAG_SECURE : 0);
    const std::string target = std::string(path[0] != '\0' ? path : "/") + extra;
    open.request = HttpOpenRequestA(open.connection, "GET", target.c_str(), nullptr, nullptr,
                                    nullptr, flags, 0);
    if (open.request == nullptr) {
      reason = ErrorReason(GetLastError());
      return false;
    }
    SetTimeouts(open.request, limits);
    // A header length of -1 tells WinINet that the headers end at their NUL.
    if (!HttpSendRequestA(open.request, kNoCacheHeaders, static_cast<DWORD>(-1L), nullptr, 0)) {
      reason = ErrorReason(GetLastError());
      return false;
    }
    return true;
  }
};

// A null agent is sent as an empty one. If InternetOpenA fails, internet stays null, IsOpen
// reports false, and Get answers kOpenFailed.
HttpSession::HttpSession(const char* agent, const HttpLimits& limits) : impl_(new Impl) {
  impl_->limits = limits;
  impl_->internet = InternetOpenA(agent != nullptr ? agent : "", INTERNET_OPEN_TYPE_PRECONFIG,
                                  nullptr, nullptr, 0);
  if (impl_->internet != nullptr) SetTimeouts(impl_->internet, limits);
}

HttpSession::~HttpSession() {
  if (impl_->internet != nullptr) InternetCloseHandle(impl_->internet);
}

bool HttpSession::IsOpen() const { return impl_->internet != nullptr; }

// The session takes the new timeouts at once; later Sends set them on their own handles as well.
void HttpSession::SetLimits(const HttpLimits& limits) {
  impl_->limits = limits;
  if (impl_->internet != nullptr) SetTimeouts(impl_->internet, limits);
}

HttpGetStatus HttpSession::Get(const std::string& address, int maxBytes, HttpReply& reply) {
  // Cleared so that no field from an earlier call survives into this one.
  reply = HttpReply();
  if (impl_->internet == nullptr) {
    reply.reason = "no internet session";
    return HttpGetStatus::kOpenFailed;
  }
  std::string current = address;
  OpenRequest open;
  DWORD status = 0;
  for (int redirects = 0;; ++redirects) {
    // Each hop closes the previous handles, since a redirect may lead to another host.
    open.Close();
    if (!impl_->Send(current, open, reply.reason)) return HttpGetStatus::kOpenFailed;
    status = 0;
    // If the status cannot be read, it stays 0. That is not a redirect, so the loop ends, and the
    // check below reports it.
    QueryNumber(open.request, HTTP_QUERY_STATUS_CODE, status);
    if (!IsRedirect(status)) break;
    const std::string target =
        RedirectTarget(current, QueryText(open.request, HTTP_QUERY_LOCATION));
    // redirects counts the hops already followed. With a limit of 5, five redirects are followed,
    // and a sixth redirect answer fails.
    if (target.empty() || redirects == kHttpMaxRedirects) {
      reply.status = static_cast<int>(status);
      reply.reason = target.empty()
                         ? "the server's redirect leads nowhere"
                         : "more than " + std::to_string(kHttpMaxRedirects) + " redirects";
      return HttpGetStatus::kOpenFailed;
    }
    current = target;
  }
  reply.status = static_cast<int>(status);
  // Read before the status check, so the date is returned even for an error status.
  reply.date = QueryText(open.request, HTTP_QUERY_DATE);
  if (status == 0 || status >= 300) {
    reply.reason = "the server answered with status " + std::to_string(status);
    return HttpGetStatus::kOpenFailed;
  }

  // The body's first bytes, up to the limit or its end (a read of 0 bytes).
  const DWORD wanted = static_cast<DWORD>(std::max(0, maxBytes));
  // One spare byte keeps data() valid when wanted is 0. In that case no read happens and the body
  // is empty.
  std::vector<char> buffer(wanted + 1);
  // n starts at 1 so that the loop runs at all; a successful read of 0 bytes marks the body's end.
  DWORD got = 0, n = 1;
  bool ok = true;
  while (ok && got < wanted && n > 0) {
    n = 0;
    ok = InternetReadFile(open.request, buffer.data() + got, wanted - got, &n) != FALSE;
    got += n;
  }
  // Taken at once, before later WinINet calls can replace the last error.
  const DWORD error = ok ? 0 : GetLastError();
  // A body shorter than its announced length ended early.
  DWORD length = 0;
  // Checked only when reading stopped short of the limit and a Content-Length exists. For example,
  // a length of 1000, maxBytes of 4096 and 600 bytes read give kReadFailed.
  if (ok && got < wanted && QueryNumber(open.request, HTTP_QUERY_CONTENT_LENGTH, length) &&
      got < length) {
    ok = false;
    reply.reason = "the connection closed before the page was complete";
  }
  if (!ok) {
    // The early-close reason is kept; otherwise the failed read's code is explained.
    if (reply.reason.empty()) reply.reason = ErrorReason(error);
    return HttpGetStatus::kReadFailed;
  }
  reply.body.assign(buffer.data(), got);
  return HttpGetStatus::kOk;
}

}  // namespace quillet::plat
