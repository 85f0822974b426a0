/*
 * Connects to loopback ports with retries and runs one raw request and response exchange over a
 * plain socket.
 */
#include "support/loopback_client.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace qrtest {

int connect_loopback(int port, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (;;) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // Each attempt uses a fresh socket, and a socket whose connect failed is closed rather than
    // reused.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
    ::close(fd);
    // A zero timeout gives exactly one attempt; otherwise attempts repeat every 20 ms until the
    // deadline.
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string exchange(int port, const std::string& request) {
  const int fd = connect_loopback(port);
  if (fd < 0) return "<no connection>";
  std::string_view pending = request;
  while (!pending.empty()) {
    // MSG_NOSIGNAL keeps a peer that already closed from raising SIGPIPE; the send fails instead
    // and the loop stops.
    const ssize_t n = ::send(fd, pending.data(), pending.size(), MSG_NOSIGNAL);
    if (n <= 0) break;
    pending.remove_prefix(static_cast<std::size_t>(n));
  }
  ::shutdown(fd, SHUT_WR);
  std::string response;
  char buffer[8192];
  // Reads until the server closes or recv fails.
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
    response.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return response;
}

}  // namespace qrtest
