// A small HTTP server on 127.0.0.1 for download tests: it answers from a table of paths on its
// own thread, one connection at a time, and stops by itself after a bounded number of
// connections or seconds, so a test that forgets it cannot hang the run.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <thread>

struct LoopbackRoute {
  int status = 200;
  std::string body;
  std::string location;  // a Location header, for redirects
  bool stall = false;    // accept the request and send nothing until the server stops
};

inline LoopbackRoute Loopback_Body(int status, std::string body) { return {status, std::move(body), {}, false}; }
inline LoopbackRoute Loopback_Redirect(std::string location) { return {302, {}, std::move(location), false}; }
inline LoopbackRoute Loopback_Stall() { return {200, {}, {}, true}; }

class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(std::map<std::string, LoopbackRoute> routes, int maxConnections = 64,
                              int maxSeconds = 30);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // "http://127.0.0.1:<port>" followed by the path.
  std::string Url(const std::string& path) const;
  int Requests() const { return requests_; }

 private:
  void Serve();
  void Answer(int connection);

  std::map<std::string, LoopbackRoute> routes_;
  int listener_ = -1;
  int port_ = 0;
  int maxConnections_;
  int maxSeconds_;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};
