#include "platform/HttpGet.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <vector>

#include "platform/SysError.h"

namespace quillet::plat {

namespace {

constexpr char kNoCacheHeaders[] = "Cache-Control: no-cache\r\nPragma: no-cache\r\n";

// WinINet's own error codes (12001..12192) have their texts in wininet.dll's
// message table, not in the system's.
std::string ErrorReason(DWORD code) {
  if (code >= INTERNET_ERROR_BASE && code <= INTERNET_ERROR_LAST) {
    char* buffer = nullptr;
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
  return text.empty() ? "error " + std::to_string(code) : text;
}

bool QueryNumber(HINTERNET request, DWORD what, DWORD& value) {
  DWORD size = sizeof value, index = 0;
  return HttpQueryInfoA(request, what | HTTP_QUERY_FLAG_NUMBER, &value, &size, &index) != FALSE;
}

std::string QueryText(HINTERNET request, DWORD what) {
  char buffer[256];
  DWORD size = sizeof buffer, index = 0;
  if (!HttpQueryInfoA(request, what, buffer, &size, &index)) return std::string();
  return std::string(buffer, size);
}

}  // namespace

struct HttpSession::Impl {
  HINTERNET internet = nullptr;
};

HttpSession::HttpSession(const char* agent, const HttpLimits& limits) : impl_(new Impl) {
  HINTERNET internet = InternetOpenA(agent != nullptr ? agent : "", INTERNET_OPEN_TYPE_PRECONFIG,
                                     nullptr, nullptr, 0);
  if (internet == nullptr) return;
  DWORD connect = static_cast<DWORD>(std::max(1, limits.connectMs));
  DWORD transfer = static_cast<DWORD>(std::max(1, limits.transferMs));
  InternetSetOptionA(internet, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect);
  InternetSetOptionA(internet, INTERNET_OPTION_SEND_TIMEOUT, &transfer, sizeof transfer);
  InternetSetOptionA(internet, INTERNET_OPTION_RECEIVE_TIMEOUT, &transfer, sizeof transfer);
  impl_->internet = internet;
}

HttpSession::~HttpSession() {
  if (impl_->internet != nullptr) InternetCloseHandle(impl_->internet);
}

bool HttpSession::IsOpen() const { return impl_->internet != nullptr; }

HttpGetStatus HttpSession::Get(const std::string& address, int maxBytes, HttpReply& reply) {
  reply = HttpReply();
  if (impl_->internet == nullptr) {
    reply.reason = "no internet session";
    return HttpGetStatus::kOpenFailed;
  }
  const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI |
                      INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_AUTH;
  HINTERNET request = InternetOpenUrlA(impl_->internet, address.c_str(), kNoCacheHeaders,
                                       static_cast<DWORD>(-1L), flags, 0);
  if (request == nullptr) {
    reply.reason = ErrorReason(GetLastError());
    return HttpGetStatus::kOpenFailed;
  }
  DWORD status = 0;
  QueryNumber(request, HTTP_QUERY_STATUS_CODE, status);
  reply.status = static_cast<int>(status);
  reply.date = QueryText(request, HTTP_QUERY_DATE);
  if (status == 0 || status >= 300) {
    reply.reason = "the server answered with status " + std::to_string(status);
    InternetCloseHandle(request);
    return HttpGetStatus::kOpenFailed;
  }

  // The body's first bytes, up to the limit or its end (a read of 0 bytes).
  const DWORD wanted = static_cast<DWORD>(std::max(0, maxBytes));
  std::vector<char> buffer(wanted + 1);
  DWORD got = 0, n = 1;
  bool ok = true;
  while (ok && got < wanted && n > 0) {
    n = 0;
    ok = InternetReadFile(request, buffer.data() + got, wanted - got, &n) != FALSE;
    got += n;
  }
  const DWORD error = ok ? 0 : GetLastError();
  // A body shorter than its announced length ended early.
  DWORD length = 0;
  if (ok && got < wanted && QueryNumber(request, HTTP_QUERY_CONTENT_LENGTH, length) &&
      got < length) {
    ok = false;
    reply.reason = "the connection closed before the page was complete";
  }
  InternetCloseHandle(request);
  if (!ok) {
    if (reply.reason.empty()) reply.reason = ErrorReason(error);
    return HttpGetStatus::kReadFailed;
  }
  reply.body.assign(buffer.data(), got);
  return HttpGetStatus::kOk;
}

}  // namespace quillet::plat
