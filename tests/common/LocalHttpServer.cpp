/*
 * Runs a loopback HTTP server whose background thread polls the listener, takes one connection at
 * a time, reads the request head, records the request and lets the handler choose the answer. The
 * constructor prepares the listener and starts the thread only on success; the destructor raises
 * stop_, joins, then closes the listener. requests_ is shared with the test thread under mutex_,
 * and every wait polls in 50 ms steps so stop_ is seen quickly.
 */
#include "tests/common/LocalHttpServer.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace quillet::test {

namespace {

#ifdef _WIN32
using Socket = SOCKET;
constexpr Socket kNoSocket = INVALID_SOCKET;
void CloseSocket(Socket s) { closesocket(s); }
int LastSocketError() { return WSAGetLastError(); }
// The static local runs WSAStartup once per process and caches its result, so a failure is not
// retried.
bool StartSockets() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}
#else
using Socket = int;
constexpr Socket kNoSocket = -1;
void CloseSocket(Socket s) { close(s); }
int LastSocketError() { return errno; }
bool StartSockets() { return true; }
#endif

// The header keeps handles as std::intptr_t; this converts them back for the socket calls.
Socket AsSocket(std::intptr_t s) { return static_cast<Socket>(s); }

// Waits up to `ms` for the socket to become readable.
bool Readable(Socket s, int ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval wait;
  // The wait is split into seconds and microseconds: 50 ms gives 0 s and 50000 µs. Timeouts and
  // select errors both count as not readable.
  wait.tv_sec = ms / 1000;
  wait.tv_usec = (ms % 1000) * 1000;
  return select(static_cast<int>(s) + 1, &set, nullptr, nullptr, &wait) > 0;
}

bool SendAll(Socket s, const std::string& bytes) {
  std::size_t sent = 0;
  // send may take only part of the bytes, so it loops; an error or zero leaves the reply partly
  // sent and returns false.
  while (sent < bytes.size()) {
    const int n = send(s, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::string HeaderValue(const std::string& head, const char* name) {
  // Lowercasing maps byte to byte, so offsets found in the copy are used on the original head and
  // the value keeps its case; name must be lowercase.
  const std::string lowerHead = [&] {
    std::string lower = head;
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
  }();
  // The leading CRLF keeps the request line from matching and keeps a name from matching the tail
  // of a longer header name.
  const std::string key = std::string("\r\n") + name + ":";
  const std::size_t at = lowerHead.find(key);
  if (at == std::string::npos) return "";
  std::size_t begin = at + key.size();
  while (begin < head.size() && head[begin] == ' ') ++begin;
  const std::size_t end = head.find("\r\n", begin);
  // request.head ends before the blank line, so its last header has no CRLF and its value runs to
  // the end.
  return head.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

std::string StatusText(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// Content-Length is passed apart from the body so CutOff can announce more bytes than it sends;
// extra must end with its own CRLF.
std::string Head(int status, std::size_t length, const std::string& date,
                 const std::string& extra) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) + "\r\n";
  head += "Content-Type: text/html\r\n";
  head += "Content-Length: " + std::to_string(length) + "\r\n";
  if (!date.empty()) head += "Date: " + date + "\r\n";
  head += extra;
  head += "Connection: close\r\n\r\n";
  return head;
}

}  // namespace

HttpAnswer HttpAnswer::Page(const std::string& body, int status, const std::string& date) {
  return {kReply, Head(status, body.size(), date, "") + body};
}

HttpAnswer HttpAnswer::Redirect(const std::string& location) {
  return {kReply, Head(302, 0, "", "Location: " + location + "\r\n")};
}

HttpAnswer HttpAnswer::CutOff(const std::string& bodyPart, int announced) {
  // With announced above bodyPart.size(), the client sees its body end early when the server
  // closes.
  return {kCutOff, Head(200, static_cast<std::size_t>(announced), "", "") + bodyPart};
}

HttpAnswer HttpAnswer::Close() { return {kClose, ""}; }

HttpAnswer HttpAnswer::Silent() { return {kSilent, ""}; }

// On any failure error_ is set, port_ stays 0 and no thread starts; the destructor closes the
// listener only when port_ is nonzero.
LocalHttpServer::LocalHttpServer(HttpHandler handler) : handler_(std::move(handler)) {
  if (!StartSockets()) {
    error_ = "the sockets cannot be started";
    return;
  }
  Socket s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == kNoSocket) {
    error_ = "socket: " + std::to_string(LastSocketError());
    return;
  }
  sockaddr_in address;
  std::memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose; getsockname then reads the chosen port back into address.
  address.sin_port = 0;  // a free port
  socklen_t size = sizeof address;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 8) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    error_ = "bind/listen: " + std::to_string(LastSocketError());
    CloseSocket(s);
    return;
  }
  // Both fields are set before the thread starts, since Serve reads listener_.
  listener_ = static_cast<std::intptr_t>(s);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  // Setting stop_ before the join lets the serving loops end within one 50 ms poll; the listener
  // is closed only after the thread can no longer use it.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (port_ != 0) CloseSocket(AsSocket(listener_));
}

std::string LocalHttpServer::Host() const { return "127.0.0.1:" + std::to_string(port_); }

std::vector<HttpRequest> LocalHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // A copy is returned under the lock because Answer appends from the server thread.
  return requests_;
}

void LocalHttpServer::Serve() {
  const Socket listener = AsSocket(listener_);
  while (!stop_) {
    if (!Readable(listener, 50)) continue;
    const Socket connection = accept(listener, nullptr, nullptr);
    // A failed accept is simply retried on the next poll.
    if (connection == kNoSocket) continue;
    Answer(static_cast<std::intptr_t>(connection));
    CloseSocket(connection);
  }
}

void LocalHttpServer::Answer(std::intptr_t handle) {
  const Socket connection = AsSocket(handle);
  // The request's head, read within two seconds.
  std::string head;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // Reading stops at the blank line, 64 KiB, stop_ or two seconds; an incomplete head is still
  // recorded and answered, while a closed or failed recv drops the request unrecorded.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && !stop_ &&
         std::chrono::steady_clock::now() < giveUp) {
    if (!Readable(connection, 50)) continue;
    char buffer[4096];
    const int n = recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  HttpRequest request;
  request.head = head.substr(0, head.find("\r\n\r\n"));
  // The target lies between the first two spaces: "GET /time?Eastern HTTP/1.1" gives
  // "/time?Eastern"; otherwise it stays empty.
  const std::size_t targetStart = head.find(' ');
  const std::size_t targetEnd = head.find(' ', targetStart + 1);
  if (targetStart != std::string::npos && targetEnd != std::string::npos)
    request.target = head.substr(targetStart + 1, targetEnd - targetStart - 1);
  request.userAgent = HeaderValue(request.head, "user-agent");
  int index;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // index and push_back happen under one lock, so index matches the request's place in
    // Requests().
    index = static_cast<int>(requests_.size());
    requests_.push_back(request);
  }
  // The handler runs outside the lock, so it may call Requests() without deadlocking on the
  // non-recursive mutex.
  const HttpAnswer answer = handler_(request, index);
  // kClose sends nothing and kCutOff stops right after sending; Serve then closes the socket.
  if (answer.kind == HttpAnswer::kClose) return;
  if (answer.kind != HttpAnswer::kSilent && !SendAll(connection, answer.bytes)) return;
  if (answer.kind == HttpAnswer::kCutOff) return;
  // A reply: the client reads it and closes (within a second, or the next
  // connection goes on). Silent: the connection stays until the client gives
  // up or the server stops.
  const bool reply = answer.kind == HttpAnswer::kReply;
  // Shutting down only the sending side marks the reply's end while the loop below still reads,
  // letting the client close first.
  if (reply) {
#ifdef _WIN32
    shutdown(connection, SD_SEND);
#else
    shutdown(connection, SHUT_WR);
#endif
  }
  const auto closeBy = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  // A reply waits at most one second for the client's close; a silent answer has no limit, so no
  // other connection is served until the client closes or the server stops.
  while (!stop_ && (!reply || std::chrono::steady_clock::now() < closeBy)) {
    if (!Readable(connection, 50)) continue;
    char buffer[4096];
    if (recv(connection, buffer, sizeof buffer, 0) <= 0) return;
  }
}

}  // namespace quillet::test
