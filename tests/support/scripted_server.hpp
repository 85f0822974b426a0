#pragma once
// A loopback server that answers every request with fixed bytes, for answers no well-behaved
// HTTP server library would send (a body cut short, a connection closed mid-answer).

#include <atomic>
#include <string>
#include <thread>

namespace qrtest {

class ScriptedServer {
 public:
  /// Reads each request (head and Content-Length body), writes `answer`, then closes.
  explicit ScriptedServer(std::string answer);
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;
  ~ScriptedServer();

  int port() const { return port_; }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int connections() const { return connections_; }

 private:
  void serve();
  std::string answer_;
  int port_ = 0;  // set while fd_ is initialised, so declared first
  int fd_ = -1;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

}  // namespace qrtest
