/*
 * Answers HTTP requests on the loopback address from a table of routes, on a single thread that
 * the constructor starts. Serve takes connections one after another and hands each to Answer,
 * which reads the request head, looks up the path and writes one response before Serve closes the
 * connection. Both wait through WaitReadable, so a stop or a deadline ends either wait. While the
 * thread runs only the atomics stop_ and requests_ change, so the other members need no lock.
 */
#include "support/loopback_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace {

// Waits until the socket can be read or the server is told to stop; false when it stops.
bool WaitReadable(int fd, const std::atomic<bool>& stop, std::chrono::steady_clock::time_point until) {
  while (!stop && std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    // The 20 ms step bounds how late a stop is noticed. A hang-up also makes poll return above 0,
    // and the caller then learns of it from recv.
    if (poll(&p, 1, 20) > 0) return true;
  }
  return false;
}

void SendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    // MSG_NOSIGNAL turns a write to a peer that hung up into an error return instead of a SIGPIPE
    // that would end the test process.
    const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(std::map<std::string, LoopbackRoute> routes, int maxConnections,
                                       int maxSeconds)
    : routes_(std::move(routes)), maxConnections_(maxConnections), maxSeconds_(maxSeconds) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname reads back below.
  address.sin_port = 0;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 8) != 0)
    return;
  socklen_t length = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  stop_ = true;
  // Joined before the close, so Serve never polls a closed descriptor.
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) close(listener_);
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::Serve() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(maxSeconds_);
  for (int served = 0; served < maxConnections_ && WaitReadable(listener_, stop_, until); ++served) {
    const int connection = accept(listener_, nullptr, nullptr);
    if (connection < 0) continue;
    Answer(connection);
    close(connection);
  }
}

void LoopbackHttpServer::Answer(int connection) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::string request;
  char buffer[1024];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
    if (!WaitReadable(connection, stop_, until)) return;
    const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.append(buffer, static_cast<size_t>(n));
  }
  ++requests_;
  // "GET /path HTTP/1.1"
  const size_t start = request.find(' ') + 1;
  // For "GET /a HTTP/1.1" start is 4 and the next space is at 6, so the path is "/a".
  const std::string path = request.substr(start, request.find(' ', start) - start);
  const auto found = routes_.find(path);
  LoopbackRoute route;
  if (found != routes_.end()) route = found->second;
  else route.status = 404, route.body = "not here";
  // A stalled route holds the only thread, so no later connection is answered before the stop.
  if (route.stall) {
    while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return;
  }
  std::string head = "HTTP/1.1 " + std::to_string(route.status) + (route.status < 300 ? " OK" : " Other") + "\r\n";
  if (!route.location.empty()) head += "Location: " + route.location + "\r\n";
  head += "Content-Length: " + std::to_string(route.body.size()) + "\r\nConnection: close\r\n\r\n";
  SendAll(connection, head + route.body);
}
