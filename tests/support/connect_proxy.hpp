#pragma once
// A loopback HTTP proxy that tunnels every CONNECT to one local port, whatever host was asked
// for, so the tool's requests to fixed public origins reach a fake server.

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qrtest {

class ConnectProxy {
 public:
  /// Tunnels to 127.0.0.1:<upstream_port>.
  explicit ConnectProxy(int upstream_port);
  ConnectProxy(const ConnectProxy&) = delete;
  ConnectProxy& operator=(const ConnectProxy&) = delete;
  ~ConnectProxy();

  /// "http://127.0.0.1:<port>", the value for https_proxy.
  std::string url() const;
  /// The "host:port" of every CONNECT received, in order.
  std::vector<std::string> targets() const;

 private:
  void accept_loop(std::stop_token stop);
  void tunnel(int client_fd, std::stop_token stop);

  int listen_fd_ = -1;
  int port_ = 0;
  int upstream_port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> targets_;
  std::vector<std::jthread> tunnels_;
  std::jthread acceptor_;
};

}  // namespace qrtest
