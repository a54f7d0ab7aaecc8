#include "platform/HttpGet.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/LoadableModule.h"

namespace quillet::plat {

namespace {

/// libcurl, loaded by the first session rather than with the program: it
/// brings some thirty libraries of its own (TLS, Kerberos, LDAP, IDN), whose
/// loading cost every run of the program though only the time check
/// fetches a page.
constexpr char kCurlLibrary[] = "libcurl.so.4";

// The libcurl functions the sessions call.
struct CurlApi {
  decltype(&::curl_global_init) globalInit = nullptr;
  decltype(&::curl_easy_init) easyInit = nullptr;
  decltype(&::curl_easy_setopt) easySetopt = nullptr;
  decltype(&::curl_easy_perform) easyPerform = nullptr;
  decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&::curl_easy_strerror) easyStrerror = nullptr;
  decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&::curl_slist_append) slistAppend = nullptr;
  decltype(&::curl_slist_free_all) slistFreeAll = nullptr;
  std::string error;  ///< why libcurl cannot serve; '' when it can
};

template <typename Function>
bool Find(Function& function, const char* name, std::string& error) {
  function = reinterpret_cast<Function>(LoadModuleFunction(kCurlLibrary, name, error));
  return function != nullptr;
}

CurlApi LoadCurl() {
  CurlApi api;
  std::string& error = api.error;
  const bool found = Find(api.globalInit, "curl_global_init", error) &&
                     Find(api.easyInit, "curl_easy_init", error) &&
                     Find(api.easySetopt, "curl_easy_setopt", error) &&
                     Find(api.easyPerform, "curl_easy_perform", error) &&
                     Find(api.easyGetinfo, "curl_easy_getinfo", error) &&
                     Find(api.easyStrerror, "curl_easy_strerror", error) &&
                     Find(api.easyCleanup, "curl_easy_cleanup", error) &&
                     Find(api.slistAppend, "curl_slist_append", error) &&
                     Find(api.slistFreeAll, "curl_slist_free_all", error);
  if (!found)
    error = std::string("cannot load ") + kCurlLibrary + " (" + error + ")";
  else if (api.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    error = "libcurl could not be initialised";
  return api;
}

// libcurl, loaded and initialised once per process (curl_global_init is not
// safe to run twice at once); it stays until the process ends.
const CurlApi& Curl() {
  static const CurlApi api = LoadCurl();
  return api;
}

// What one transfer gathers while it runs.
struct Transfer {
  HttpReply* reply = nullptr;
  std::size_t maxBytes = 0;
  int status = 0;            ///< the status of the reply whose headers come now
  bool headersDone = false;  ///< the headers of a final reply (not 1xx, not a redirect) ended
  bool full = false;         ///< the byte limit was reached: the transfer was stopped
};

bool StartsWithNoCase(const char* text, std::size_t size, const char* prefix) {
  std::size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i >= size) return false;
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

std::string Trimmed(const char* text, std::size_t size) {
  std::size_t begin = 0, end = size;
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == '\r' || text[end - 1] == '\n' || text[end - 1] == ' ' ||
                         text[end - 1] == '\t'))
    --end;
  return std::string(text + begin, end - begin);
}

// Header lines, one per call; every reply (each redirect's too) starts with
// its status line, so what an earlier reply said is forgotten there.
size_t OnHeader(char* text, size_t size, size_t count, void* user) {
  Transfer& transfer = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (StartsWithNoCase(text, n, "http/")) {
    // "HTTP/1.1 200 OK": the code follows the first blank.
    const std::string line = Trimmed(text, n);
    const std::size_t blank = line.find(' ');
    transfer.status = blank == std::string::npos ? 0 : std::atoi(line.c_str() + blank + 1);
    transfer.reply->date.clear();
    transfer.headersDone = false;
  } else if (StartsWithNoCase(text, n, "date:")) {
    transfer.reply->date = Trimmed(text + 5, n - 5);
  } else if (Trimmed(text, n).empty()) {
    transfer.headersDone =
        transfer.status >= 200 && (transfer.status < 300 || transfer.status >= 400);
  }
  return n;
}

// Body bytes up to the limit; then the transfer is stopped.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  Transfer& transfer = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  std::string& body = transfer.reply->body;
  const std::size_t room = transfer.maxBytes - std::min(transfer.maxBytes, body.size());
  body.append(data, std::min(n, room));
  if (body.size() < transfer.maxBytes) return n;
  transfer.full = true;
  return n <= room ? n : 0;  // a short count ends the transfer
}

}  // namespace

struct HttpSession::Impl {
  CURL* curl = nullptr;
  curl_slist* headers = nullptr;
};

HttpSession::HttpSession(const char* agent, const HttpLimits& limits) : impl_(new Impl) {
  const CurlApi& api = Curl();
  if (!api.error.empty()) return;
  CURL* curl = api.easyInit();
  if (curl == nullptr) return;
  impl_->curl = curl;
  impl_->headers = api.slistAppend(impl_->headers, "Cache-Control: no-cache");
  impl_->headers = api.slistAppend(impl_->headers, "Pragma: no-cache");
  const auto setopt = api.easySetopt;
  setopt(curl, CURLOPT_USERAGENT, agent != nullptr ? agent : "");
  setopt(curl, CURLOPT_HTTPHEADER, impl_->headers);
  setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(kHttpMaxRedirects));
  SetLimits(limits);
  // Time limits without signals: safe beside other threads.
  setopt(curl, CURLOPT_NOSIGNAL, 1L);
}

HttpSession::~HttpSession() {
  if (impl_->curl != nullptr) Curl().easyCleanup(impl_->curl);
  if (impl_->headers != nullptr) Curl().slistFreeAll(impl_->headers);
}

bool HttpSession::IsOpen() const { return impl_->curl != nullptr; }

void HttpSession::SetLimits(const HttpLimits& limits) {
  if (impl_->curl == nullptr) return;
  const auto setopt = Curl().easySetopt;
  setopt(impl_->curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(1, limits.connectMs)));
  setopt(impl_->curl, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1, limits.transferMs)));
}

HttpGetStatus HttpSession::Get(const std::string& address, int maxBytes, HttpReply& reply) {
  reply = HttpReply();
  const CurlApi& api = Curl();
  if (impl_->curl == nullptr) {
    reply.reason = api.error.empty() ? "no internet session" : api.error;
    return HttpGetStatus::kOpenFailed;
  }
  const auto setopt = api.easySetopt;
  CURL* curl = impl_->curl;
  Transfer transfer;
  transfer.reply = &reply;
  transfer.maxBytes = static_cast<std::size_t>(std::max(0, maxBytes));
  char error[CURL_ERROR_SIZE] = "";
  setopt(curl, CURLOPT_URL, address.c_str());
  setopt(curl, CURLOPT_ERRORBUFFER, error);
  setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
  setopt(curl, CURLOPT_HEADERDATA, &transfer);
  setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  setopt(curl, CURLOPT_WRITEDATA, &transfer);
  const CURLcode code = api.easyPerform(curl);
  setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  long status = 0;
  api.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  reply.status = static_cast<int>(status);

  if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && transfer.full)) {
    reply.reason = error[0] != '\0' ? error : api.easyStrerror(code);
    return transfer.headersDone && status > 0 && status < 400 ? HttpGetStatus::kReadFailed
                                                              : HttpGetStatus::kOpenFailed;
  }
  if (status >= 400 || status == 0) {
    reply.reason = "the server answered with status " + std::to_string(status);
    return HttpGetStatus::kOpenFailed;
  }
  if (status >= 300) {
    reply.reason = "the server's redirect leads nowhere (status " + std::to_string(status) + ")";
    return HttpGetStatus::kOpenFailed;
  }
  return HttpGetStatus::kOk;
}

}  // namespace quillet::plat
