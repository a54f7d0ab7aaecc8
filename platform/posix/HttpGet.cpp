#include "platform/HttpGet.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace quillet::plat {

namespace {

// curl_global_init is not safe to run twice at once; it runs once per
// process, and its resources live until the process ends.
bool CurlReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ready;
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
  if (!CurlReady()) return;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return;
  impl_->curl = curl;
  impl_->headers = curl_slist_append(impl_->headers, "Cache-Control: no-cache");
  impl_->headers = curl_slist_append(impl_->headers, "Pragma: no-cache");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, agent != nullptr ? agent : "");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, impl_->headers);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(kHttpMaxRedirects));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(std::max(1, limits.connectMs)));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1, limits.transferMs)));
  // Time limits without signals: safe beside other threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
}

HttpSession::~HttpSession() {
  if (impl_->curl != nullptr) curl_easy_cleanup(impl_->curl);
  curl_slist_free_all(impl_->headers);
}

bool HttpSession::IsOpen() const { return impl_->curl != nullptr; }

HttpGetStatus HttpSession::Get(const std::string& address, int maxBytes, HttpReply& reply) {
  reply = HttpReply();
  if (impl_->curl == nullptr) {
    reply.reason = "no internet session";
    return HttpGetStatus::kOpenFailed;
  }
  CURL* curl = impl_->curl;
  Transfer transfer;
  transfer.reply = &reply;
  transfer.maxBytes = static_cast<std::size_t>(std::max(0, maxBytes));
  char error[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  reply.status = static_cast<int>(status);

  if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && transfer.full)) {
    reply.reason = error[0] != '\0' ? error : curl_easy_strerror(code);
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
