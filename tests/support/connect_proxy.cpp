/*
 * Runs a loopback HTTP proxy that sends every tunnel to one fixed upstream port. An acceptor
 * thread polls the listening socket and starts one jthread per connection. Each tunnel reads a
 * request head, records the CONNECT target under the mutex, connects to the upstream port and then
 * copies bytes both ways. Every loop polls with a short timeout, so stop requests from the
 * destructor are seen within kPollMs.
 */
#include "support/connect_proxy.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "support/fake_server.hpp"
#include "support/loopback_client.hpp"

#include "core/files.hpp"

namespace qrtest {

namespace {

// Poll timeout in milliseconds; it bounds how long a stop request can go unnoticed by any loop.
constexpr int kPollMs = 50;

bool send_all(int fd, std::string_view bytes) { return qr::write_all(fd, bytes).ok(); }

// Reads up to the end of the request head; whatever follows it is returned in `rest`.
bool read_head(int fd, std::string& head, std::string& rest, const std::stop_token& stop) {
  std::string data;
  char buffer[4096];
  while (!stop.stop_requested()) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // End of file or a read error before a complete head means there is no request to serve.
    if (n <= 0) return false;
    data.append(buffer, static_cast<std::size_t>(n));
    // The search runs over everything read so far, so a terminator split across two reads is still
    // found.
    if (const auto end = data.find("\r\n\r\n"); end != std::string::npos) {
      head = data.substr(0, end);
      rest = data.substr(end + 4);
      return true;
    }
  }
  return false;
}

}  // namespace

ConnectProxy::ConnectProxy(int upstream_port) : upstream_port_(upstream_port) {
  listen_fd_ = listen_on_loopback(&port_);
  // Started only after listen_fd_ and port_ are set, because the loop reads listen_fd_ at once.
  acceptor_ = std::jthread([this](std::stop_token stop) { accept_loop(stop); });
}

ConnectProxy::~ConnectProxy() {
  // The acceptor stops first, so no tunnel can be added while tunnels_ is being cleared below.
  acceptor_.request_stop();
  acceptor_.join();
  tunnels_.clear();  // each jthread asks its tunnel to stop and joins it
  ::close(listen_fd_);
}

std::string ConnectProxy::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> ConnectProxy::targets() const {
  std::lock_guard lock(mutex_);
  return targets_;
}

void ConnectProxy::accept_loop(std::stop_token stop) {
  while (!stop.stop_requested()) {
    pollfd p{listen_fd_, POLLIN, 0};
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    // A failed accept is skipped and the loop keeps serving.
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    tunnels_.emplace_back([this, fd](std::stop_token tunnel_stop) { tunnel(fd, tunnel_stop); });
  }
}

void ConnectProxy::tunnel(int client_fd, std::stop_token stop) {
  const qr::UniqueFd client(client_fd);
  std::string head;
  std::string rest;
  if (!read_head(client.get(), head, rest, stop)) return;
  const std::string request_line = head.substr(0, head.find("\r\n"));
  const auto first_space = request_line.find(' ');
  const auto second_space = request_line.find(' ', first_space + 1);
  // Anything other than a CONNECT with a target is answered 405, and its target is not recorded.
  if (request_line.compare(0, first_space, "CONNECT") != 0 || second_space == std::string::npos) {
    send_all(client.get(), "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n");
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // For "CONNECT host:443 HTTP/1.1" this records "host:443", the text between the two spaces.
    targets_.push_back(request_line.substr(first_space + 1, second_space - first_space - 1));
  }
  // One attempt: an upstream that is not listening is answered with 502 at once.
  const qr::UniqueFd upstream(connect_loopback(upstream_port_, std::chrono::milliseconds(0)));
  if (!upstream.valid()) {
    send_all(client.get(), "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
    return;
  }
  // Any bytes the client sent after the head are passed upstream before the relay loop starts.
  if (!send_all(client.get(), "HTTP/1.1 200 Connection established\r\n\r\n") ||
      !send_all(upstream.get(), rest)) {
    return;
  }
  char buffer[16384];
  while (!stop.stop_requested()) {
    pollfd fds[2] = {{client.get(), POLLIN, 0}, {upstream.get(), POLLIN, 0}};
    if (::poll(fds, 2, kPollMs) <= 0) continue;
    // Each ready side is read once and written whole to the other side before the next poll.
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) return;  // either side closed: the tunnel ends
      if (!send_all(fds[1 - i].fd, std::string_view(buffer, static_cast<std::size_t>(n)))) return;
    }
  }
}

}  // namespace qrtest
